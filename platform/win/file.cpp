/*
 * Carries out the Windows file calls with POSIX system calls. Functions that take a path check it,
 * convert it to UTF-8, make the system call and turn errno into the thread's last error.
 * CreateFileW puts the descriptor into an object behind a handle, and the read, write and size
 * calls fetch it back through FileDescriptorOf. Named pipes branch off to their own functions
 * before file handling starts. Copying and moving share helpers that build on each other, and
 * where these clean up after a failure they save errno first, because the cleanup may overwrite
 * it.
 */
#include "platform/win/file.h"

#include "platform/win/errno_map.h"
#include "platform/win/error.h"
#include "platform/win/named_pipe.h"
#include "platform/win/text.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Owns the descriptor behind a file handle and closes it when the last shared reference goes.
// Copying is disabled because two owners would close the same number twice.
class FileObject final : public KernelObject {
public:
    explicit FileObject(int fd) : fd_(fd) {}
    ~FileObject() override { ::close(fd_); }
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;
    int Descriptor() const { return fd_; }

private:
    int fd_;
};

// Holds a descriptor for the length of one call.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Gives up ownership: the destructor then sees -1 and leaves the descriptor open for its new
    // owner.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

std::string NativePath(LPCWSTR path) { return WideToUtf8(path); }

// ENOENT means a missing file when its folder exists, else a missing path.
DWORD MissingError(const std::string& path) {
    // A bare name such as "a.txt" has an empty parent and counts as lying in an existing folder.
    // For "/x/a.txt" with no folder /x the result is ERROR_PATH_NOT_FOUND.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    struct stat info {};
    if (parent.empty() || (::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

// Expects errno still untouched from the failed call on this path. Only ENOENT needs the path, to
// tell a missing file from a missing folder.
BOOL FailOpen(const std::string& path) {
    if (errno == ENOENT) {
        SetLastError(MissingError(path));
        return FALSE;
    }
    return FailFromErrno();
}

// Access with neither generic bit opens for reading. The default branch serves OPEN_EXISTING, as
// CreateFileW rejects values outside the known dispositions beforehand.
int OpenFlags(DWORD access, DWORD disposition) {
    int flags = O_CLOEXEC;
    const bool reads = (access & GENERIC_READ) != 0;
    const bool writes = (access & GENERIC_WRITE) != 0;
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW: return flags | O_CREAT | O_EXCL;
        case CREATE_ALWAYS: return flags | O_CREAT | O_TRUNC;
        case OPEN_ALWAYS: return flags | O_CREAT;
        case TRUNCATE_EXISTING: return flags | O_TRUNC;
        default: return flags;
    }
}

// Relies on the dispositions being consecutive numbers, 1 to 5.
bool ValidDisposition(DWORD disposition) { return disposition >= CREATE_NEW && disposition <= TRUNCATE_EXISTING; }

// Loops because write may accept only part of the data. A result of zero ends the loop as a
// failure that need not set errno, which is why callers fall back to ERROR_WRITE_FAULT when errno
// is zero.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies from the current offset of the source to its end. A false result can come from either
// side, with errno left by the failing call.
bool CopyContent(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!WriteAll(to, buffer, static_cast<std::size_t>(got))) return false;
    }
}

// Device and inode together identify a file, so hard links to one file compare as equal although
// their paths differ.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Copies an open regular file into a new file at `target`, which must not exist.
BOOL CopyIntoNewFile(int source, const struct stat& sourceInfo, const std::string& target) {
    // O_EXCL joins the existence check and the creation in one step, so a file that appears in
    // between isn't overwritten. The permission bits of the source are still reduced by the
    // process's umask.
    Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, sourceInfo.st_mode & 0777));
    if (!out.IsValid()) {
        if (errno == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        return FailOpen(target);
    }
    // The data is flushed before success is reported, because MoveByCopy deletes the source on the
    // strength of this result.
    if (!CopyContent(source, out.Get()) || ::fsync(out.Get()) != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        SetLastError(error ? ErrorFromErrno(error) : ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

BOOL OpenSource(const std::string& source, Descriptor& in, struct stat& info) {
    in.Reset(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.IsValid()) return FailOpen(source);
    // The check uses the open descriptor, not the name, so type and mode belong to the very file
    // that will be read even if the name is replaced meanwhile.
    if (::fstat(in.Get(), &info) != 0) return FailFromErrno();
    if (!S_ISREG(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

// The copy goes to a fresh name beside the target and replaces it in one rename.
BOOL CopyReplacing(int source, const struct stat& sourceInfo, const std::string& target) {
    // Staying in the target's folder keeps both names in one directory, where the final rename can
    // swap them in one step.
    std::string temporary = target + ".copy-XXXXXX";
    // mkostemp overwrites the X characters in this string, so from here on it holds the real name
    // that rename and unlink need.
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out.IsValid()) return FailOpen(target);
    // mkostemp creates the file with access for its owner alone, so the source's permissions are
    // set explicitly. Unlike the mode given to open, fchmod isn't reduced by the umask.
    const bool copied = CopyContent(source, out.Get()) && ::fchmod(out.Get(), sourceInfo.st_mode & 0777) == 0 &&
                        ::fsync(out.Get()) == 0;
    if (!copied || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        SetLastError(error ? ErrorFromErrno(error) : ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

BOOL CopyPath(const std::string& source, const std::string& target, bool failIfExists) {
    Descriptor in;
    struct stat sourceInfo {};
    if (!OpenSource(source, in, sourceInfo)) return FALSE;
    struct stat targetInfo {};
    const bool targetExists = ::stat(target.c_str(), &targetInfo) == 0;
    // Checked before anything is created or replaced. With failIfExists the source itself is
    // simply an existing target, hence the different code.
    if (targetExists && SameFile(sourceInfo, targetInfo)) {
        SetLastError(failIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    // With failIfExists the earlier stat doesn't decide: exclusive creation does, so a target that
    // appears after the stat still makes the copy fail.
    if (failIfExists || !targetExists) return CopyIntoNewFile(in.Get(), sourceInfo, target);
    // A rename needs write permission on the folder, not on the file it replaces, so a read-only
    // target has to be refused here.
    if (S_ISDIR(targetInfo.st_mode) || !(targetInfo.st_mode & S_IWUSR)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return CopyReplacing(in.Get(), sourceInfo, target);
}

// Moves by copying, for targets on another file system; the target must not exist.
BOOL MoveByCopy(const std::string& source, const std::string& target) {
    Descriptor in;
    struct stat info {};
    if (!OpenSource(source, in, info)) return FALSE;
    if (!CopyIntoNewFile(in.Get(), info, target)) {
        // The copy helper reports an existing target in CopyFileW's terms; a move reports the same
        // case as ERROR_ALREADY_EXISTS.
        if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // If the source can't be removed, the new copy is deleted again, so that a failed move doesn't
    // leave two files.
    if (::unlink(source.c_str()) != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        SetLastError(ErrorFromErrno(error));
        return FALSE;
    }
    return TRUE;
}

// A rename that never replaces: renameat2 where the file system has it,
// else a hard link (which fails on an existing name) and an unlink.
int RenameNoReplace(const std::string& source, const std::string& target) {
    // Returns an errno value, zero for success, and leaves the last error to the caller. EINVAL
    // and ENOSYS mean that the flag or the call isn't supported; other failures are final.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // link gives EPERM where hard links aren't possible. Reporting it as EXDEV sends MovePath on
    // to its copying branch.
    if (::link(source.c_str(), target.c_str()) != 0) return errno == EPERM ? EXDEV : errno;
    ::unlink(source.c_str());
    return 0;
}

BOOL MovePath(const std::string& source, const std::string& target, DWORD flags) {
    struct stat info {};
    // lstat doesn't follow a symbolic link, so the link itself is what gets moved. It also settles
    // that the source exists, which lets a later ENOENT be blamed on the target's path.
    if (::lstat(source.c_str(), &info) != 0) return FailOpen(source);
    const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    const int error = replace ? (::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno)
                              : RenameNoReplace(source, target);
    if (error == 0) return TRUE;
    if (error == EEXIST || (error == ENOTEMPTY && !replace)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (error != EXDEV) {
        SetLastError(error == ENOENT ? MissingError(target) : ErrorFromErrno(error));
        return FALSE;
    }
    // Only regular files can be moved by copying; a folder or symbolic link bound for another file
    // system ends here even with MOVEFILE_COPY_ALLOWED.
    if (!(flags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(info.st_mode)) {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
    }
    if (!replace) return MoveByCopy(source, target);
    // The target's former content is gone once this succeeds, so a failed unlink afterwards leaves
    // both files in place and reports the error.
    if (!CopyPath(source, target, false)) return FALSE;
    if (::unlink(source.c_str()) != 0) return FailFromErrno();
    return TRUE;
}

// Sets the last error itself, so callers just return their failure value. Null is a bad parameter,
// an empty string a missing path.
bool ValidPath(LPCWSTR path) {
    if (path && *path) return true;
    SetLastError(path ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return false;
}

}  // namespace

// The descriptor is borrowed: it stays owned by the handle's object, so callers must neither close
// it nor keep it beyond the life of the handle.
int FileDescriptorOf(HANDLE file) {
    const std::shared_ptr<FileObject> object = LookupHandleAs<FileObject>(file);
    return object ? object->Descriptor() : -1;
}

// The type is tested first because folders carry execute bits too, meaning permission to enter
// them. Relative paths are refused, so the answer doesn't depend on the current folder.
bool IsExecutableFile(std::wstring_view path) {
    if (path.empty() || path.front() != L'/') return false;
    const std::string native = WideToUtf8(path);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return ::access(native.c_str(), X_OK) == 0;
}

}  // namespace platform

using namespace platform;

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE) {
    if (!ValidPath(path)) return INVALID_HANDLE_VALUE;
    if (IsNamedPipeName(path)) return OpenNamedPipeClient(path);
    if (!ValidDisposition(disposition)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string native = NativePath(path);
    struct stat before {};
    // Recorded before the open, since open with O_CREAT doesn't tell whether it created the file.
    const bool existed = ::stat(native.c_str(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // The mode counts only when open creates the file; an existing file keeps its permissions.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    Descriptor fd(::open(native.c_str(), OpenFlags(access, disposition), mode));
    if (!fd.IsValid()) {
        if (errno == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
        } else {
            FailOpen(native);
        }
        return INVALID_HANDLE_VALUE;
    }
    const bool reportsExisting = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    // The last error is set on success too: OPEN_ALWAYS on an existing file leaves
    // ERROR_ALREADY_EXISTS, while OPEN_EXISTING leaves ERROR_SUCCESS.
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return InsertHandle(std::make_shared<FileObject>(fd.Release()));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, DWORD* read, LPOVERLAPPED overlapped) {
    if (IsNamedPipeHandle(file)) return ReadNamedPipe(file, buffer, size, read, overlapped);
    // Cleared first, so a read that fails after some bytes arrived reports zero.
    if (read) *read = 0;
    const int fd = FileDescriptorOf(file);
    if (fd < 0) return FALSE;
    if (overlapped || (!buffer && size > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* bytes = static_cast<char*>(buffer);
    DWORD done = 0;
    // Reaching the end of the file is a success with a smaller count: asking for 100 bytes with 60
    // left reads 60, then gets 0, and returns TRUE with 60.
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FailFromErrno();
        if (got == 0) break;
        done += static_cast<DWORD>(got);
    }
    if (read) *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, DWORD* written, LPOVERLAPPED overlapped) {
    if (IsNamedPipeHandle(file)) return WriteNamedPipe(file, buffer, size, written, overlapped);
    // The count stays zero on failure, even if part of the data has already reached the file.
    if (written) *written = 0;
    const int fd = FileDescriptorOf(file);
    if (fd < 0) return FALSE;
    if (overlapped || (!buffer && size > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!WriteAll(fd, static_cast<const char*>(buffer), size)) {
        return errno ? FailFromErrno() : (SetLastError(ERROR_WRITE_FAULT), FALSE);
    }
    if (written) *written = size;
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
    const int fd = FileDescriptorOf(file);
    if (fd < 0) return FALSE;
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) return FailFromErrno();
    size->QuadPart = static_cast<LONGLONG>(info.st_size);
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path) {
    if (!ValidPath(path)) return INVALID_FILE_ATTRIBUTES;
    const std::string native = NativePath(path);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) {
        FailOpen(native);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Only the owner's write bit decides, not whether the caller may write. CopyPath and
    // DeleteFileW apply the same test.
    if (!S_ISDIR(info.st_mode) && !(info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    const std::string name = std::filesystem::path(native).filename().string();
    // ".profile" is hidden, while "." and ".." are not, as they refer to folders and aren't names
    // of their own.
    if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL is returned only when no other attribute applies.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
    if (!ValidPath(path)) return FALSE;
    const std::string native = NativePath(path);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) return FailOpen(native);
    // Folders keep their permissions: Windows ignores read-only on them too.
    if (S_ISDIR(info.st_mode)) return TRUE;
    mode_t mode = info.st_mode & 07777;
    // Setting read-only clears all write bits, but removing it restores only the owner's: 0664
    // becomes 0444, then 0644.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    // An unchanged mode skips chmod, which would fail for a caller who doesn't own the file.
    if (mode != (info.st_mode & 07777) && ::chmod(native.c_str(), mode) != 0) return FailFromErrno();
    return TRUE;
}

BOOL CopyFileW(LPCWSTR source, LPCWSTR target, BOOL failIfExists) {
    if (!ValidPath(source) || !ValidPath(target)) return FALSE;
    return CopyPath(NativePath(source), NativePath(target), failIfExists != FALSE);
}

BOOL MoveFileExW(LPCWSTR source, LPCWSTR target, DWORD flags) {
    if (!ValidPath(source) || !ValidPath(target)) return FALSE;
    return MovePath(NativePath(source), NativePath(target), flags);
}

BOOL DeleteFileW(LPCWSTR path) {
    if (!ValidPath(path)) return FALSE;
    const std::string native = NativePath(path);
    struct stat info {};
    if (::lstat(native.c_str(), &info) != 0) return FailOpen(native);
    // unlink looks at the folder's permissions, not the file's, so the read-only rule is enforced
    // here. Because of lstat, a symbolic link to a folder counts as a link and can be deleted.
    if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(native.c_str()) != 0) return FailFromErrno();
    return TRUE;
}
