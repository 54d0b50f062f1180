#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "listing/Listing.h"
#include "model/FileEntry.h"

namespace velmor::app {

/// Lists folders on a thread of its own and hands the rows over on the thread that made it, in
/// scan order as the scan finds them, then its end with the last ones; the rows exist only once,
/// and the receiver sorts them. One listing counts at a time: starting another, or cancelling,
/// drops what the one before would still hand over.
class BackgroundListing : public QObject {
  public:
    struct Receivers {
        /// Rows in scan order, after the ones handed over before; expected is how many rows the
        /// listing has made room for.
        std::function<void(std::vector<FileEntry>&& rows, std::size_t expected)> rowsArrived;
        /// The end: nullopt when the folder could not be opened, else the outcome; rows are the
        /// last ones, not handed over before, and expected as for rowsArrived. The rows come
        /// unsorted: the receiver sorts the whole list.
        std::function<void(const std::optional<listing::ListingOutcome>& outcome,
                           std::vector<FileEntry>&& rows, std::size_t expected)>
            finished;
    };

    explicit BackgroundListing(Receivers receivers);
    /// Stops the listing and waits for its thread.
    ~BackgroundListing() override;
    BackgroundListing(const BackgroundListing&) = delete;
    BackgroundListing& operator=(const BackgroundListing&) = delete;

    /// Lists folder, stopping the listing before at once. What services point to must outlive
    /// this object; its progress, rowsAdded, cancel and abandon are replaced.
    void Start(std::string folder, listing::ListingInputs inputs,
               listing::ListingServices services);
    /// Blocks until the listing started last has found rowCount rows or ended, or timeout has
    /// passed, then hands over what there is: a small folder is listed in full before the
    /// window paints, a large one shows its first rows at once. Returns at once while an older
    /// listing still runs.
    void WaitForFirstRows(std::size_t rowCount, std::chrono::milliseconds timeout);
    /// Drops the listing running: nothing more is handed over from it.
    void Cancel();
    /// Frees rows on the listing's thread: a list of 100,000 rows takes a while to free.
    void Discard(std::vector<FileEntry>&& rows);
    /// Started and not yet handed over its end.
    bool Running() const { return running_; }

  private:
    struct Job {
        std::string folder;
        listing::ListingInputs inputs;
        listing::ListingServices services;
    };

    void Work();
    void Run(const Job& job, std::uint64_t generation);
    void Deposit(std::uint64_t generation, std::vector<FileEntry>&& rows);
    /// Under mutex_: a hand-over is queued unless one is already waiting.
    void PostHandOver();
    void HandOver();

    Receivers receivers_;
    bool running_ = false;
    QElapsedTimer rowsHandedOver_;  // since the last rows were handed over
    std::atomic<bool> abandon_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_. The generation counts the listings started; rows of an older one are
    // dropped on arrival.
    std::uint64_t generation_ = 0;
    std::optional<Job> waiting_;
    std::vector<FileEntry> arrived_;
    std::size_t expected_ = 0;
    std::optional<std::optional<listing::ListingOutcome>> ended_;
    bool handOverPosted_ = false;
    std::vector<std::vector<FileEntry>> discarded_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything it reads is made
};

}  // namespace velmor::app
