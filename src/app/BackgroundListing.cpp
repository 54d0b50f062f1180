/*
 * Lists folders on one worker thread and passes the rows to receivers on the window's thread.
 * Start leaves a job in a single waiting slot, Work picks it up, and Run and Deposit put rows into
 * buffers guarded by mutex_. PostHandOver then queues HandOver, which empties those buffers and
 * calls the receivers. Start and Cancel both raise generation_, which is how rows of an older
 * listing are recognised and dropped.
 */
#include "app/BackgroundListing.h"

#include <iterator>
#include <utility>

namespace velmor::app {

BackgroundListing::BackgroundListing(Receivers receivers)
    : receivers_(std::move(receivers)), thread_([this] { Work(); }) {}

BackgroundListing::~BackgroundListing() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.reset();
        cancel_ = true;
    }
    // Wakes a worker idle in Work so that it sees stopping_; without this, join() would wait for
    // ever.
    changed_.notify_all();
    thread_.join();
}

void BackgroundListing::Start(std::string folder, listing::ListingInputs inputs,
                              listing::ListingServices services) {
    {
        const std::lock_guard lock(mutex_);
        ++generation_;
        // Overwrites a job the worker has not yet picked up, so quick successive calls do not
        // queue.
        waiting_ = Job{std::move(folder), std::move(inputs), std::move(services)};
        arrived_.clear();
        ended_.reset();
        all_.clear();
        // The listing running stops after its current folder; the next one clears the flag.
        cancel_ = true;
    }
    running_ = true;
    changed_.notify_all();
}

// Returns early once rowCount rows are buffered or the listing has ended; after a timeout it hands
// over whatever is there. The receivers run inside this call.
void BackgroundListing::WaitForFirstRows(std::size_t rowCount, std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout,
                          [&] { return ended_.has_value() || arrived_.size() >= rowCount; });
    }
    HandOver();
}

void BackgroundListing::Cancel() {
    {
        const std::lock_guard lock(mutex_);
        ++generation_;
        waiting_.reset();
        arrived_.clear();
        ended_.reset();
        all_.clear();
        cancel_ = true;
    }
    running_ = false;
}

void BackgroundListing::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || waiting_.has_value(); });
        if (stopping_) {
            return;
        }
        const Job job = std::move(*waiting_);
        waiting_.reset();
        // Read under the same lock as the job, so the two belong together. If Start raises
        // generation_ from 5 to 6 during Run, whatever still comes in with 5 is dropped.
        const std::uint64_t generation = generation_;
        lock.unlock();
        Run(job, generation);
        lock.lock();
    }
}

void BackgroundListing::Run(const Job& job, std::uint64_t generation) {
    listing::ListingServices services = job.services;
    services.cancel = &cancel_;
    services.progress = nullptr;
    services.rowsAdded = [this, generation](std::span<const FileEntry> added) {
        Deposit(generation, added);
    };
    std::vector<FileEntry> rows;
    std::optional<listing::ListingOutcome> outcome =
        listing::ListFolder(job.folder, job.inputs, services, rows);
    {
        const std::lock_guard lock(mutex_);
        if (generation == generation_ && !stopping_) {
            // The outer optional says that the listing ended; the inner one is ListFolder's result
            // and may itself be empty.
            ended_ = outcome;
            all_ = std::move(rows);
            PostHandOver();
        }
    }
    changed_.notify_all();
    // A dropped listing's rows are freed here, off the window's thread.
}

void BackgroundListing::Deposit(std::uint64_t generation, std::span<const FileEntry> added) {
    // Copied outside the lock: the window's thread waits only for the move below.
    std::vector<FileEntry> copies(added.begin(), added.end());
    {
        const std::lock_guard lock(mutex_);
        if (generation != generation_ || stopping_) {
            return;
        }
        if (arrived_.empty()) {
            arrived_ = std::move(copies);
        } else {
            arrived_.insert(arrived_.end(), std::make_move_iterator(copies.begin()),
                            std::make_move_iterator(copies.end()));
        }
        PostHandOver();
    }
    changed_.notify_all();
}

// Call with mutex_ held. One queued HandOver serves all deposits made before it runs, so fast
// listings do not flood the event loop.
void BackgroundListing::PostHandOver() {
    if (!handOverPosted_) {
        handOverPosted_ = true;
        QMetaObject::invokeMethod(
            this, [this] { HandOver(); }, Qt::QueuedConnection);
    }
}

void BackgroundListing::HandOver() {
    std::vector<FileEntry> arrived;
    std::optional<std::optional<listing::ListingOutcome>> ended;
    std::vector<FileEntry> all;
    {
        const std::lock_guard lock(mutex_);
        handOverPosted_ = false;
        arrived.swap(arrived_);
        ended.swap(ended_);
        all.swap(all_);
    }
    if (ended) {
        // The whole list takes the place of any rows still on their way.
        running_ = false;
        receivers_.finished(*ended, std::move(all));
    } else if (!arrived.empty()) {
        receivers_.rowsArrived(std::move(arrived));
    }
}

}  // namespace velmor::app
