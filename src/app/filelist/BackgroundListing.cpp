#include "app/filelist/BackgroundListing.h"

#include <malloc.h>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <utility>

namespace velmor::app {

namespace {

constexpr qint64 kRowsInterval = 100;  // milliseconds between two hand-overs of rows

}  // namespace

BackgroundListing::BackgroundListing(Receivers receivers)
    : receivers_(std::move(receivers)), thread_([this] { Work(); }) {}

BackgroundListing::~BackgroundListing() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.reset();
        abandon_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundListing::Start(std::string folder, listing::ListingInputs inputs,
                              listing::ListingServices services) {
    {
        const std::lock_guard lock(mutex_);
        ++generation_;
        waiting_ = Job{std::move(folder), std::move(inputs), std::move(services)};
        arrived_.clear();
        ended_.reset();
        expected_ = 0;
        // The listing running stops at once.
        abandon_ = true;
    }
    running_ = true;
    rowsHandedOver_.invalidate();
    changed_.notify_all();
}

void BackgroundListing::WaitForFirstRows(std::size_t rowCount, std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(mutex_);
        // A listing left behind stops at its next entry, so this one starts at once.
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
        expected_ = 0;
        abandon_ = true;
    }
    running_ = false;
}

void BackgroundListing::Discard(std::vector<FileEntry>&& rows) {
    {
        const std::lock_guard lock(mutex_);
        discarded_.push_back(std::move(rows));
    }
    changed_.notify_all();
}

void BackgroundListing::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock,
                      [this] { return stopping_ || waiting_.has_value() || !discarded_.empty(); });
        if (stopping_) {
            return;
        }
        // A listing waiting goes first: freeing can wait, the user cannot.
        if (!waiting_) {
            std::vector<std::vector<FileEntry>> discarded;
            discarded.swap(discarded_);
            lock.unlock();
            discarded.clear();
            // Rows are many small blocks: without this their memory stays with the process.
            malloc_trim(0);
            lock.lock();
            continue;
        }
        const Job job = std::move(*waiting_);
        waiting_.reset();
        const std::uint64_t generation = generation_;
        // A Start from here on stops this listing.
        abandon_ = false;
        lock.unlock();
        Run(job, generation);
        lock.lock();
    }
}

void BackgroundListing::Run(const Job& job, std::uint64_t generation) {
    listing::ListingServices services = job.services;
    services.cancel = nullptr;
    services.abandon = &abandon_;
    services.progress = nullptr;
    services.rowsAdded = [this, generation](std::vector<FileEntry>&& rows) {
        Deposit(generation, std::move(rows));
    };
    // Every row goes to rowsAdded: rows stays empty.
    std::vector<FileEntry> rows;
    std::optional<listing::ListingOutcome> outcome =
        listing::ListFolder(job.folder, job.inputs, services, rows);
    {
        const std::lock_guard lock(mutex_);
        if (generation == generation_ && !stopping_) {
            ended_ = outcome;
            // Even while rows wait for their turn: the end is handed over at once.
            handOverPosted_ = false;
            PostHandOver();
        }
    }
    changed_.notify_all();
}

void BackgroundListing::Deposit(std::uint64_t generation, std::vector<FileEntry>&& rows) {
    // A dropped listing's rows are freed here, off the window's thread.
    std::vector<FileEntry> dropped;
    {
        const std::lock_guard lock(mutex_);
        if (generation != generation_ || stopping_) {
            dropped = std::move(rows);
            return;
        }
        if (arrived_.empty()) {
            // The first rows come with the room taken for all that are expected.
            expected_ = std::max(expected_, rows.capacity());
            arrived_ = std::move(rows);
        } else {
            arrived_.insert(arrived_.end(), std::make_move_iterator(rows.begin()),
                            std::make_move_iterator(rows.end()));
        }
        PostHandOver();
    }
    changed_.notify_all();
}

void BackgroundListing::PostHandOver() {
    if (!handOverPosted_) {
        handOverPosted_ = true;
        QMetaObject::invokeMethod(
            this, [this] { HandOver(); }, Qt::QueuedConnection);
    }
}

void BackgroundListing::HandOver() {
    std::vector<FileEntry> arrived;
    std::size_t expected = 0;
    std::optional<std::optional<listing::ListingOutcome>> ended;
    qint64 wait = 0;
    {
        const std::lock_guard lock(mutex_);
        const qint64 since = rowsHandedOver_.isValid() ? rowsHandedOver_.elapsed() : kRowsInterval;
        if (!ended_ && since < kRowsInterval) {
            // Rows come a few times a second: painting each thousand would take the processor
            // from the listing. handOverPosted_ stays set, so the listing posts only its end.
            wait = kRowsInterval - since;
        } else {
            handOverPosted_ = false;
            arrived.swap(arrived_);
            expected = expected_;
            ended.swap(ended_);
        }
    }
    if (wait > 0) {
        QTimer::singleShot(std::chrono::milliseconds(wait), this, [this] { HandOver(); });
    } else if (ended) {
        running_ = false;
        rowsHandedOver_.invalidate();
        receivers_.finished(*ended, std::move(arrived), expected);
    } else if (!arrived.empty()) {
        rowsHandedOver_.start();
        receivers_.rowsArrived(std::move(arrived), expected);
    }
}

}  // namespace velmor::app
