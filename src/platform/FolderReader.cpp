#include "platform/FolderReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Paths.h"

// getxattrat came with Linux 6.13; its number is the same on every architecture.
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif

namespace velmor::platform {

namespace {

constexpr const char* kDosAttribName = "user.DOSATTRIB";
constexpr std::uint32_t kDosInfoAttribValid = 0x1;
// Samba's own values are under 100 bytes; a longer one is not its format.
constexpr std::size_t kDosAttribCapacity = 256;

// The names of a folder are handed to the threads in batches of this many: few enough that a
// folder of 100 entries keeps two threads busy, enough that handing them out costs next to
// nothing beside their system calls.
constexpr std::size_t kBatchEntries = 32;
// A folder's first entries, names and status alike, are read by one of the threads from the
// folder's opening on: a search that opens the next folders early has them read while it turns
// the current one's entries into rows. Enough for a folder of 100 entries whole.
constexpr std::size_t kFirstEntries = 128;
// The batches read ahead of the caller after those: four at first, twice as many after each one
// the caller has taken, up to the most. A caller that stops after a few entries wastes little;
// one that reads on keeps the threads busy, with a bounded amount of memory.
constexpr std::size_t kFirstBatchesAhead = 4;
constexpr std::size_t kMostBatchesAhead = 128;
// One getdents64 call reads this many bytes of entries (about 700 names of 20 bytes).
constexpr std::size_t kDirentBytes = 32 * 1024;
constexpr unsigned kMostWorkers = 3;
constexpr std::chrono::microseconds kSpinForWork{100};

struct XattrArgs {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

// Whether the kernel has getxattrat: 1 yes, -1 no (or a filter forbids it), 0 not yet known.
std::atomic<int> gHasGetxattrat{0};

bool IsDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::uint32_t Le16(std::string_view v, std::size_t at) {
    return static_cast<unsigned char>(v[at]) | (static_cast<unsigned char>(v[at + 1]) << 8);
}

std::uint32_t Le32(std::string_view v, std::size_t at) {
    return Le16(v, at) | (Le16(v, at + 2) << 16);
}

// "0x20" as Samba's sscanf("%x") reads it: an optional 0x, then hex digits.
std::optional<std::uint32_t> ParseHexText(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::uint32_t Attributes(const char* name, bool isFolder, bool readOnly,
                         std::optional<std::uint32_t> dosBits) {
    std::uint32_t bits = 0;
    if (isFolder) {
        bits |= dos::kFolder;
    }
    if (readOnly) {
        bits |= dos::kReadOnly;
    }
    if (name[0] == '.') {
        bits |= dos::kHidden;
    }
    if (dosBits) {
        bits |= *dosBits & (dos::kHidden | dos::kSystem | dos::kArchive);
    }
    return bits;
}

EntryStatus StatusOf(const struct stat& st) {
    EntryStatus status;
    status.isFolder = S_ISDIR(st.st_mode);
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.modified = st.st_mtim.tv_sec;
    status.device = st.st_dev;
    status.inode = st.st_ino;
    return status;
}

// What the threads read of an open folder: fixed while the folder is open, but for the
// attribute switch, which any of them may turn off.
struct EntrySource {
    int fd = -1;
    std::string path;  // for the lgetxattr fallback where getxattrat is missing
    std::atomic<bool> dosAttributes{false};
    Lstat lstat = Lstat::Always;
};

// The DOS bits of entry name; nullopt when it has none or they cannot be read, with gone set
// when the entry itself is no longer there.
std::optional<std::uint32_t> EntryDosAttrib(EntrySource& source, const char* name, bool& gone) {
    char buffer[kDosAttribCapacity];
    ssize_t length = -1;
    if (gHasGetxattrat.load(std::memory_order_relaxed) >= 0) {
        XattrArgs args{reinterpret_cast<std::uintptr_t>(buffer), sizeof buffer, 0};
        length = syscall(SYS_getxattrat, source.fd, name, AT_SYMLINK_NOFOLLOW, kDosAttribName,
                         &args, sizeof args);
        if (length < 0 && (errno == ENOSYS || errno == EPERM)) {
            gHasGetxattrat.store(-1, std::memory_order_relaxed);
        } else {
            gHasGetxattrat.store(1, std::memory_order_relaxed);
        }
    }
    if (gHasGetxattrat.load(std::memory_order_relaxed) < 0) {
        length =
            lgetxattr(JoinPath(source.path, name).c_str(), kDosAttribName, buffer, sizeof buffer);
    }
    if (length < 0) {
        gone = errno == ENOENT;
        if (errno == ENOTSUP) {
            // The file system keeps no extended attributes: none of its entries has any.
            source.dosAttributes.store(false, std::memory_order_relaxed);
        }
        return std::nullopt;
    }
    return ParseDosAttrib(std::string_view(buffer, static_cast<std::size_t>(length)));
}

struct PendingEntry {
    std::uint32_t nameAt = 0;  // in Batch::names
    std::uint32_t nameLength = 0;
    bool present = false;             // false when the entry was gone by its lstat
    unsigned char type = DT_UNKNOWN;  // as getdents64 gave it
    EntryStatus status;
};

// Whether the DOS bits of an entry of this kind are read: links and devices have none of theirs.
bool HasDosAttributes(bool isFile, bool isFolder, const EntrySource& source) {
    return (isFile || isFolder) && source.dosAttributes.load(std::memory_order_relaxed);
}

// The status of an entry whose kind getdents64 gave, without its lstat.
void ReadKindOnly(EntrySource& source, PendingEntry& entry, const char* name) {
    const bool isFolder = entry.type == DT_DIR;
    std::optional<std::uint32_t> dosBits;
    bool gone = false;
    if (HasDosAttributes(entry.type == DT_REG, isFolder, source)) {
        dosBits = EntryDosAttrib(source, name, gone);
    }
    entry.present = !gone;
    entry.status = EntryStatus();
    entry.status.isFolder = isFolder;
    entry.status.attributes = Attributes(name, isFolder, false, dosBits);
}

struct Batch;

// The names of an open folder as getdents64 gives them.
struct NameStream {
    int fd = -1;
    std::unique_ptr<char[]> dirents;  // what the last getdents64 gave
    std::size_t at = 0;
    std::size_t end = 0;
    bool atEnd = false;
    int error = 0;  // errno of a failed read

    // Fills batch with up to count of the names that follow.
    void ReadNames(Batch& batch, std::size_t count);
};

// Names read from a folder, and their status once one of the threads has read it.
struct Batch {
    EntrySource* source = nullptr;
    // Set for a batch whose names the thread reads too (the first of a folder): the stream is
    // the thread's until the batch is done.
    NameStream* namesFrom = nullptr;
    std::string names;  // each name followed by its NUL
    std::vector<PendingEntry> entries;
    bool done = false;  // guarded by the pool's mutex

    void Read() {
        if (namesFrom != nullptr) {
            namesFrom->ReadNames(*this, kFirstEntries);
        }
        for (PendingEntry& entry : entries) {
            const char* name = names.data() + entry.nameAt;
            if (source->lstat == Lstat::WhereKindUnknown && entry.type != DT_UNKNOWN) {
                ReadKindOnly(*source, entry, name);
                continue;
            }
            struct stat st;
            // An entry removed since the folder was read is no longer an entry.
            entry.present = fstatat(source->fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (!entry.present) {
                continue;
            }
            std::optional<std::uint32_t> dosBits;
            bool gone = false;
            if (HasDosAttributes(S_ISREG(st.st_mode), S_ISDIR(st.st_mode), *source)) {
                dosBits = EntryDosAttrib(*source, name, gone);
            }
            entry.status = StatusOf(st);
            entry.status.attributes =
                Attributes(name, S_ISDIR(st.st_mode),
                           !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0, dosBits);
        }
    }
};

void NameStream::ReadNames(Batch& batch, std::size_t count) {
    batch.names.clear();
    batch.entries.clear();
    while (batch.entries.size() < count) {
        if (at == end) {
            if (atEnd) {
                return;
            }
            if (!dirents) {
                dirents = std::make_unique_for_overwrite<char[]>(kDirentBytes);
            }
            const ssize_t length = getdents64(fd, dirents.get(), kDirentBytes);
            if (length <= 0) {
                if (length < 0) {
                    error = errno;
                }
                atEnd = true;
                return;
            }
            at = 0;
            end = static_cast<std::size_t>(length);
        }
        const auto* entry = reinterpret_cast<const dirent64*>(dirents.get() + at);
        at += entry->d_reclen;
        if (IsDot(entry->d_name)) {
            continue;
        }
        const std::size_t length = std::strlen(entry->d_name);
        batch.entries.push_back({static_cast<std::uint32_t>(batch.names.size()),
                                 static_cast<std::uint32_t>(length),
                                 false,
                                 entry->d_type,
                                 {}});
        batch.names.append(entry->d_name, length + 1);
    }
}

// Worker threads reading batches in the order they were queued. The thread that waits for a
// batch reads queued ones itself meanwhile, so no core sits idle while it waits and a machine
// with one core needs no worker at all. The workers start with the first folder that gives
// more than one batch and stop when the pool goes.
class StatPool {
  public:
    void Submit(Batch& batch) {
        bool start = false;
        {
            const std::lock_guard lock(mutex_);
            batch.done = false;
            queue_.push_back(&batch);
            queuedCount_.store(queue_.size(), std::memory_order_relaxed);
            start = !started_ && queue_.size() > 1;
            started_ = started_ || start;
        }
        if (start) {
            StartWorkers();
        } else {
            queued_.notify_one();
        }
    }

    /// Returns once batch has been read, reading queued batches meanwhile.
    void Await(Batch& batch) {
        std::unique_lock lock(mutex_);
        while (!batch.done) {
            if (queue_.empty()) {
                finished_.wait(lock);
            } else {
                ReadFront(lock);
            }
        }
    }

    /// Takes batch back unread if no thread has started it, else waits until it is read.
    void Withdraw(Batch& batch) {
        std::unique_lock lock(mutex_);
        const auto queued = std::find(queue_.begin(), queue_.end(), &batch);
        if (queued != queue_.end()) {
            queue_.erase(queued);
            queuedCount_.store(queue_.size(), std::memory_order_relaxed);
            batch.done = true;
            return;
        }
        finished_.wait(lock, [&batch] { return batch.done; });
    }

  private:
    void StartWorkers() {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned count = std::min(cores > 1 ? cores - 1 : 0, kMostWorkers);
        for (unsigned i = 0; i < count; ++i) {
            try {
                workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
            } catch (const std::system_error&) {
                break;  // the waiting thread reads every batch itself
            }
        }
    }

    void Work(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (queue_.empty()) {
                lock.unlock();
                SpinForWork(stop);
                lock.lock();
            }
            if (!queued_.wait(lock, stop, [this] { return !queue_.empty(); })) {
                return;
            }
            ReadFront(lock);
        }
    }

    // Between two folders of a search the queue is empty for a few microseconds, less than
    // falling asleep and being woken takes: a worker looks for work a little before it sleeps.
    void SpinForWork(const std::stop_token& stop) const {
        const auto until = std::chrono::steady_clock::now() + kSpinForWork;
        while (queuedCount_.load(std::memory_order_relaxed) == 0 && !stop.stop_requested() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
    }

    void ReadFront(std::unique_lock<std::mutex>& lock) {
        Batch* batch = queue_.front();
        queue_.pop_front();
        queuedCount_.store(queue_.size(), std::memory_order_relaxed);
        lock.unlock();
        batch->Read();
        lock.lock();
        batch->done = true;
        finished_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable_any queued_;
    std::condition_variable finished_;
    std::deque<Batch*> queue_;
    std::atomic<std::size_t> queuedCount_{0};  // queue_.size(), for a look without the lock
    bool started_ = false;
    std::vector<std::jthread> workers_;  // last: stopped and joined before the rest goes
};

}  // namespace

std::optional<std::uint32_t> ParseDosAttrib(std::string_view value) {
    const std::size_t nul = value.find('\0');
    const std::optional<std::uint32_t> hex = ParseHexText(value.substr(0, nul));
    if (nul == std::string_view::npos) {
        return hex;
    }
    // NDR: the text with its NUL, the version as a 16-bit value aligned to 2, the union's level
    // (the same number again), then the info structure aligned to 4, little-endian.
    const std::size_t versionAt = (nul + 2) & ~std::size_t{1};
    if (versionAt + 4 > value.size()) {
        return hex;
    }
    const std::uint32_t version = Le16(value, versionAt);
    const std::size_t infoAt = (versionAt + 4 + 3) & ~std::size_t{3};
    switch (version) {
        case 1:  // attrib first
            if (infoAt + 4 <= value.size()) {
                return Le32(value, infoAt);
            }
            break;
        case 2:  // flags, then attrib
            if (infoAt + 8 <= value.size()) {
                return Le32(value, infoAt + 4);
            }
            break;
        case 3:
        case 4:
        case 5:  // valid_flags, then attrib when the flags say it is set
            if (infoAt + 8 <= value.size()) {
                if ((Le32(value, infoAt) & kDosInfoAttribValid) == 0) {
                    return std::nullopt;
                }
                return Le32(value, infoAt + 4);
            }
            break;
        default:
            break;
    }
    return hex;
}

std::optional<std::uint32_t> ReadDosAttrib(const std::string& path) {
    char buffer[kDosAttribCapacity];
    const ssize_t length = lgetxattr(path.c_str(), kDosAttribName, buffer, sizeof buffer);
    if (length < 0) {
        return std::nullopt;
    }
    return ParseDosAttrib(std::string_view(buffer, static_cast<std::size_t>(length)));
}

std::size_t FoldersToOpenAhead() {
    constexpr rlim_t kMost = 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    return static_cast<std::size_t>(std::min(limit.rlim_cur / 16, kMost));
}

int FolderAccessError(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    close(fd);
    return 0;
}

class FolderReader::Folder {
  public:
    // Takes fd (closed with the folder); a negative fd gives a folder that is not open, with
    // error as its reason.
    Folder(int fd, std::string path, bool dosAttributes, Lstat lstat, int error,
           const Folder* parent)
        : error_(error),
          dosRequested_(dosAttributes),
          pool_(parent != nullptr ? parent->pool_ : std::make_shared<StatPool>()) {
        source_.path = std::move(path);
        source_.dosAttributes = dosAttributes;
        source_.lstat = lstat;
        if (fd < 0) {
            return;
        }
        struct stat st;
        if (fstat(fd, &st) != 0) {
            error_ = errno;
            close(fd);
            return;
        }
        self_ = StatusOf(st);
        if (parent != nullptr && parent->self_.device == self_.device) {
            // A file system that refused extended attributes refuses them in every folder.
            source_.dosAttributes = parent->source_.dosAttributes.load(std::memory_order_relaxed);
        }
        source_.fd = fd;
        names_.fd = fd;
        std::unique_ptr<Batch> first = TakeBatch();
        first->namesFrom = &names_;
        namesAway_ = true;
        pool_->Submit(*first);
        ahead_.push_back(std::move(first));
    }

    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    ~Folder() {
        // The threads must be done with the folder's names and descriptor before they go.
        WithdrawAhead();
        if (source_.fd >= 0) {
            close(source_.fd);
        }
    }

    bool IsOpen() const { return source_.fd >= 0; }
    int Error() const { return error_ != 0 || namesAway_ ? error_ : names_.error; }
    const EntryStatus& Self() const { return self_; }

    std::unique_ptr<Folder> OpenSubfolder(std::string_view name) const {
        const std::string childName(name);
        std::string childPath = JoinPath(source_.path, childName);
        if (!IsOpen()) {
            return std::make_unique<Folder>(-1, std::move(childPath), dosRequested_, source_.lstat,
                                            EBADF, this);
        }
        const int fd =
            openat(source_.fd, childName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        return std::make_unique<Folder>(fd, std::move(childPath), dosRequested_, source_.lstat,
                                        fd < 0 ? errno : 0, this);
    }

    bool Next(std::string_view& name, EntryStatus& status) {
        if (!IsOpen()) {
            return false;
        }
        if (!started_) {
            started_ = true;
            // Opened a while ago and removed since: what was read ahead of it is gone too.
            struct stat st;
            if (fstat(source_.fd, &st) == 0 && st.st_nlink == 0) {
                WithdrawAhead();
                names_.atEnd = true;
            }
        }
        for (;;) {
            if (reading_ != nullptr) {
                while (readAt_ < reading_->entries.size()) {
                    const PendingEntry& entry = reading_->entries[readAt_++];
                    if (entry.present) {
                        name = std::string_view(reading_->names.data() + entry.nameAt,
                                                entry.nameLength);
                        status = entry.status;
                        return true;
                    }
                }
                spare_.push_back(std::move(ahead_.front()));
                ahead_.pop_front();
                reading_ = nullptr;
                mostAhead_ = std::min(mostAhead_ * 2, kMostBatchesAhead);
            }
            ReadAhead();
            if (ahead_.empty()) {
                return false;
            }
            pool_->Await(*ahead_.front());
            if (namesAway_) {
                // The first batch is done: the names that follow are this thread's to read.
                namesAway_ = false;
                ReadAhead();
            }
            reading_ = ahead_.front().get();
            readAt_ = 0;
        }
    }

  private:
    void WithdrawAhead() {
        for (const std::unique_ptr<Batch>& batch : ahead_) {
            pool_->Withdraw(*batch);
        }
        ahead_.clear();
        reading_ = nullptr;
        namesAway_ = false;
    }

    std::unique_ptr<Batch> TakeBatch() {
        std::unique_ptr<Batch> batch;
        if (spare_.empty()) {
            batch = std::make_unique<Batch>();
            batch->source = &source_;
        } else {
            batch = std::move(spare_.back());
            spare_.pop_back();
            batch->namesFrom = nullptr;
        }
        return batch;
    }

    // Queues batches of the names that follow until mostAhead_ are queued or the folder ends;
    // none while the thread reading the first batch reads the names.
    void ReadAhead() {
        while (!namesAway_ && !names_.atEnd && ahead_.size() < mostAhead_) {
            std::unique_ptr<Batch> batch = TakeBatch();
            names_.ReadNames(*batch, kBatchEntries);
            if (batch->entries.empty()) {
                spare_.push_back(std::move(batch));
                break;
            }
            pool_->Submit(*batch);
            ahead_.push_back(std::move(batch));
        }
    }

    EntrySource source_;
    int error_ = 0;  // of the opening
    EntryStatus self_;
    bool dosRequested_ = false;  // what the caller asked for; source_ knows whether still asked
    std::shared_ptr<StatPool> pool_;

    NameStream names_;
    bool namesAway_ = false;                    // names_ is the first batch's until that is done
    std::deque<std::unique_ptr<Batch>> ahead_;  // queued, in the folder's order
    std::vector<std::unique_ptr<Batch>> spare_;
    std::size_t mostAhead_ = kFirstBatchesAhead;
    const Batch* reading_ = nullptr;  // ahead_'s first, read, handed out from readAt_
    std::size_t readAt_ = 0;
    bool started_ = false;  // Next has been called
};

FolderReader::FolderReader(std::unique_ptr<Folder> folder) : folder_(std::move(folder)) {}
FolderReader::FolderReader(FolderReader&& other) noexcept = default;
FolderReader& FolderReader::operator=(FolderReader&& other) noexcept = default;
FolderReader::~FolderReader() = default;

FolderReader FolderReader::Open(const std::string& path, bool dosAttributes, Lstat lstat) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return FolderReader(
        std::make_unique<Folder>(fd, path, dosAttributes, lstat, fd < 0 ? errno : 0, nullptr));
}

FolderReader FolderReader::OpenSubfolder(std::string_view name) const {
    if (folder_ == nullptr) {
        return FolderReader(
            std::make_unique<Folder>(-1, std::string(name), false, Lstat::Always, EBADF, nullptr));
    }
    return FolderReader(folder_->OpenSubfolder(name));
}

bool FolderReader::IsOpen() const {
    return folder_ != nullptr && folder_->IsOpen();
}

int FolderReader::Error() const {
    return folder_ != nullptr ? folder_->Error() : 0;
}

const EntryStatus& FolderReader::Self() const {
    return folder_->Self();
}

bool FolderReader::Next(std::string_view& name, EntryStatus& status) {
    return folder_ != nullptr && folder_->Next(name, status);
}

}  // namespace velmor::platform
