/*
 * Saves bytes by filling a uniquely named sibling of the target and renaming it into place. Both
 * public overloads end in WriteChecked, which picks a name, creates the file, copies the mode,
 * writes, syncs, closes and renames in that order. Each step runs only if the data survived the
 * one before, and the first error is the one reported. Descriptor closes the file on the paths
 * that return early.
 */
#include "platform/win/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <string>

namespace platform {
namespace {

// How many fresh names are tried before the save gives up with EEXIST.
constexpr int kNameAttempts = 16;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }
    // A close can report a write that failed late (network folders).
    bool Close() {
        if (fd_ < 0) return true;
        const int closed = ::close(fd_);
        // Cleared whatever close returned, so the destructor can't close the same number again
        // after it has been given to another file.
        fd_ = -1;
        return closed == 0;
    }

private:
    int fd_;
};

// A name no other writer picks: two processes may save at the same time.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    // Seeded once per thread, so threads share no generator state; the counter is shared and
    // therefore atomic.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string suffix = "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-";
    const unsigned long long value = generator();
    // Takes the low 32 bits as eight hex digits, lowest first: a value ending in 0x1A gives "a1"
    // and then six more.
    for (int i = 0; i < 8; ++i) suffix += "0123456789abcdef"[(value >> (i * 4)) & 0xF];
    std::filesystem::path name = path.filename();
    name += suffix + ".tmp";
    return path.parent_path() / name;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A signal before any byte was written is no failure; the same range is tried again.
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so it is reported as a full disk instead of looping
        // for ever.
        if (written <= 0) {
            error = written < 0 ? errno : ENOSPC;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A rename is only durable once the folder that holds the name is synced.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which means the current folder.
    Descriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsValid()) static_cast<void>(::fsync(fd.Get()));
}

AtomicWriteResult Failure(int error, bool created) { return AtomicWriteResult{false, error, created}; }

AtomicWriteResult WriteChecked(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                               unsigned mode) {
    // A path such as "folder/" has no file name to rename onto.
    if (path.filename().empty()) return Failure(EINVAL, false);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::filesystem::path temporary = TemporaryNameBeside(path);
        Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                             static_cast<mode_t>(mode & 07777)));
        if (!fd.IsValid()) {
            // O_EXCL refuses a name that exists, so another file is never overwritten; only this
            // error is worth a new name.
            if (errno == EEXIST) continue;
            return Failure(errno, false);
        }
        int error = 0;
        struct stat existing {};
        // fchmod ignores the umask, so the replaced file's exact permissions carry over. It comes
        // before the rename, so the target never shows with other ones.
        if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
            static_cast<void>(::fchmod(fd.Get(), existing.st_mode & 07777));
        bool written = WriteAll(fd.Get(), bytes, error);
        if (written && ::fsync(fd.Get()) != 0) written = false, error = errno;
        // Close runs even after a failed write, but its errno counts only if nothing failed
        // earlier.
        if (!fd.Close() && written) written = false, error = errno;
        if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = false, error = errno;
        if (!written) {
            ::unlink(temporary.c_str());
            return Failure(error, true);
        }
        SyncFolder(path.parent_path());
        return AtomicWriteResult{true, 0, true};
    }
    return Failure(EEXIST, false);
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                      unsigned mode) {
    try {
        return WriteChecked(path, bytes, mode);
    } catch (...) {
        // Building strings and paths can throw; callers get a result instead of the exception.
        return Failure(ENOMEM, false);
    }
}

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view text, unsigned mode) {
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), mode);
}

}  // namespace platform
