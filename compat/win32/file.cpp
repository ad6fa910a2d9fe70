// Files, folders and searches over POSIX; events and threads over the C++ library.
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

#include "compat/win32/core.h"
#include "compat/win32/kernel_object.h"

namespace corvane::win32::detail {
namespace {

// Maps the errno values listed here; any other is reported as ERROR_INVALID_PARAMETER.
DWORD ErrorFromErrno(int e) {
    switch (e) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ENOTEMPTY: return ERROR_ACCESS_DENIED;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        default: return ERROR_INVALID_PARAMETER;
    }
}

// Must directly follow the failed call, before anything else can change errno. It returns false so
// that a caller can set the error and return in one step.
bool Fail() {
    SetLastErrorCode(ErrorFromErrno(errno));
    return false;
}

// Owns the descriptor and closes it with the last reference. A read or write in progress holds a
// reference of its own, so closing the handle on another thread doesn't pull the descriptor away.
class FileObject : public KernelObject {
public:
    explicit FileObject(int fd) : fd(fd) {}
    ~FileObject() override { close(fd); }
    int fd;
};

// Seconds since 1970 as 100 ns ticks since 1601.
FILETIME ToFileTime(time_t t) {
    // 11644473600 is the number of seconds from 1601 to 1970, so t = 0 gives 116444736000000000
    // ticks.
    uint64_t ticks = (uint64_t(t) + 11644473600ULL) * 10000000ULL;
    return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}

void FillFind(const std::string& dir, const std::string& name, WIN32_FIND_DATAA* out) {
    memset(out, 0, sizeof *out);
    // Zeroed first, so a name that stat can't follow, such as a dangling link, is reported as a
    // plain file of size 0.
    struct stat st {};
    stat((dir + "/" + name).c_str(), &st);
    out->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Dot files are shown as hidden, the Unix custom, but not the entries for the folder itself
    // and its parent.
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") out->dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    // POSIX stat has no creation time; this is the time of the last change to the file's status.
    out->ftCreationTime = ToFileTime(st.st_ctime);
    out->ftLastAccessTime = ToFileTime(st.st_atime);
    out->ftLastWriteTime = ToFileTime(st.st_mtime);
    // The 64-bit size is split in two: 5368709120 bytes (5 GB) give high 1 and low 1073741824.
    out->nFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
    out->nFileSizeLow = DWORD(st.st_size);
    snprintf(out->cFileName, sizeof out->cFileName, "%s", name.c_str());
}

// A search is a list of names taken once by FindFirstFileA; next is the index of the entry to hand
// out next.
class FindObject : public KernelObject {
public:
    std::string dir;
    std::vector<std::string> names;
    size_t next = 0;
};

// Waits for a condition, for ever (INFINITE) or for a time; false when the time ran out.
template <typename Pred>
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, DWORD timeoutMs, Pred ready) {
    // INFINITE is a number like any other to wait_for and would end after about 49 days, so it has
    // its own branch. A timeout of 0 only tests the condition. The predicate is tested again after
    // each wake-up, so spurious ones do no harm.
    if (timeoutMs == INFINITE) {
        cv.wait(lock, ready);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

class EventObject : public KernelObject {
public:
    std::mutex m;
    std::condition_variable cv;
    bool manual = false;
    bool set = false;
    DWORD Wait(DWORD timeoutMs) override {
        std::unique_lock<std::mutex> lock(m);
        // The test and the reset below happen under one lock, so two waiters can't both take the
        // same signal of an auto-reset event.
        if (!WaitUntil(lock, cv, timeoutMs, [&] { return set; })) return WAIT_TIMEOUT;
        if (!manual) set = false;  // an auto-reset event lets one waiter through
        return WAIT_OBJECT_0;
    }
};

// Shared by the handle and the running thread. Once ended is set it stays set, so later waits
// return at once.
class ThreadObject : public KernelObject {
public:
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    DWORD code = STILL_ACTIVE;
    DWORD Wait(DWORD timeoutMs) override {
        std::unique_lock<std::mutex> lock(m);
        return WaitUntil(lock, cv, timeoutMs, [&] { return ended; }) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }
};

}  // namespace
}  // namespace corvane::win32::detail

using namespace corvane::win32::detail;

// The unnamed parameters (sharing, security, flags and template) have no effect here. Failure is
// INVALID_HANDLE_VALUE, not null.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE) {
    if (!name) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    bool r = access & GENERIC_READ, w = access & GENERIC_WRITE;
    // POSIX needs an access mode, so a call asking for neither reading nor writing opens the file
    // for reading.
    flags |= (r && w) ? O_RDWR : w ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        // Without O_CREAT a missing file is an error, as it is for OPEN_EXISTING.
        case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
        default: SetLastErrorCode(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    std::string path = NativePath(name);
    struct stat st {};
    // Must be asked before open, which may create the file and hide that it was new.
    bool existed = stat(path.c_str(), &st) == 0;
    int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        // Only CREATE_NEW asks for exclusive creation; its error here is ERROR_FILE_EXISTS, where
        // Fail would report ERROR_ALREADY_EXISTS.
        if (errno == EEXIST)
            SetLastErrorCode(ERROR_FILE_EXISTS);
        else
            Fail();
        return INVALID_HANDLE_VALUE;
    }
    bool always = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    // The last error is set on success too: it is how a caller of CREATE_ALWAYS or OPEN_ALWAYS
    // learns whether the file was there before.
    SetLastErrorCode(existed && always ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return AddHandle(std::make_shared<FileObject>(fd));
}

// Returns null, with the last error set, for a handle that is unknown or belongs to another kind
// of object.
static std::shared_ptr<FileObject> FileOf(HANDLE h) {
    auto f = GetHandleAs<FileObject>(h);
    if (!f) SetLastErrorCode(ERROR_INVALID_HANDLE);
    return f;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void*) {
    auto f = FileOf(file);
    // Cleared before any return, so a failed call doesn't leave an old count with the caller.
    if (read) *read = 0;
    if (!f || (!buffer && toRead)) return FALSE;
    size_t done = 0;
    // One POSIX read may return less than asked, as pipes do: of 100 bytes, 60 may come first and
    // 40 on the next turn. An interrupted call is simply repeated.
    while (done < toRead) {
        ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, toRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail();
        if (n == 0) break;  // the end of the file: success with fewer bytes
        done += size_t(n);
    }
    if (read) *read = DWORD(done);
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, void*) {
    auto f = FileOf(file);
    if (written) *written = 0;
    if (!f || (!buffer && toWrite)) return FALSE;
    size_t done = 0;
    while (done < toWrite) {
        ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + done, toWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // On failure the caller still learns how many bytes went out before it.
            if (written) *written = DWORD(done);
            return Fail();
        }
        done += size_t(n);
    }
    if (written) *written = DWORD(done);
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
    auto f = FileOf(file);
    if (!f) return INVALID_SET_FILE_POINTER;
    // With a high word the low one is taken as unsigned: high 1 and low 0 mean 4294967296, high -1
    // and low -10 mean -10. Without it the distance is a signed 32-bit number.
    int64_t d = distanceHigh ? ((int64_t(*distanceHigh) << 32) | uint32_t(distance)) : int64_t(distance);
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    off_t pos = lseek(f->fd, off_t(d), whence);
    if (pos < 0) {
        Fail();
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = LONG(uint64_t(pos) >> 32);
    // A valid position can have the low word 0xFFFFFFFF, the same value as
    // INVALID_SET_FILE_POINTER. The cleared error lets the caller tell the two apart.
    SetLastErrorCode(ERROR_SUCCESS);
    return DWORD(pos);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    auto f = FileOf(file);
    struct stat st {};
    if (!f || fstat(f->fd, &st) != 0) return INVALID_FILE_SIZE;
    // Without sizeHigh the caller sees only the low 32 bits, so a file of 4 GB or more looks
    // smaller than it is.
    if (sizeHigh) *sizeHigh = DWORD(uint64_t(st.st_size) >> 32);
    return DWORD(st.st_size);
}

BOOL FlushFileBuffers(HANDLE file) {
    auto f = FileOf(file);
    return f && fsync(f->fd) == 0;
}

// unlink removes the name only; a handle still open on the file can go on reading and writing it.
BOOL DeleteFileA(LPCSTR name) { return name && unlink(NativePath(name).c_str()) == 0 ? TRUE : Fail(); }
BOOL MoveFileA(LPCSTR from, LPCSTR to) {
    if (!from || !to) return FALSE;
    // rename replaces an existing target without an error, so the target has to be looked for
    // first.
    struct stat st {};
    if (stat(NativePath(to).c_str(), &st) == 0) {  // MoveFile does not replace
        SetLastErrorCode(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0 ? TRUE : Fail();
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    if (!from || !to) return FALSE;
    // The whole file passes through memory, so a copy needs as much memory as the file is long.
    std::string data;
    if (!ReadWholeFile(NativePath(from), &data)) return Fail();
    struct stat st {};
    if (failIfExists && stat(NativePath(to).c_str(), &st) == 0) {
        SetLastErrorCode(ERROR_FILE_EXISTS);
        return FALSE;
    }
    return WriteFileAtomically(NativePath(to), data) ? TRUE : Fail();
}

// Makes only the last folder of the path; its parent must exist.
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    return path && mkdir(NativePath(path).c_str(), 0755) == 0 ? TRUE : Fail();
}
// The folder must be empty; otherwise the error is ERROR_ACCESS_DENIED.
BOOL RemoveDirectoryA(LPCSTR path) { return path && rmdir(NativePath(path).c_str()) == 0 ? TRUE : Fail(); }

DWORD GetFileAttributesA(LPCSTR name) {
    struct stat st {};
    if (!name || stat(NativePath(name).c_str(), &st) != 0) {
        Fail();
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Read-only means that this process may not write the file, whichever permission or read-only
    // mount is the cause.
    if (access(NativePath(name).c_str(), W_OK) != 0) a |= FILE_ATTRIBUTE_READONLY;
    return a;
}

// Reads the whole folder at once, fills in the first match and returns a handle for the rest.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    if (!pattern || !data) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string p = NativePath(pattern);
    size_t slash = p.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    std::string mask = slash == std::string::npos ? p : p.substr(slash + 1);
    if (mask == "*.*") mask.assign(1, '*');  // Windows' "every file", dots or not
    DIR* d = opendir(dir.c_str());
    if (!d) {
        Fail();
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    find->dir = dir;
    // Names match without regard to case, as on Windows. A star also matches a leading dot, so "."
    // and ".." are among the results.
    while (dirent* e = readdir(d))
        if (fnmatch(mask.c_str(), e->d_name, FNM_CASEFOLD) == 0) find->names.push_back(e->d_name);
    closedir(d);
    // No match is an error and not an empty search, which also ensures that names[0] exists below.
    if (find->names.empty()) {
        SetLastErrorCode(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // readdir gives no particular order; sorting by bytes makes the results repeatable.
    std::sort(find->names.begin(), find->names.end());
    FillFind(dir, find->names[0], data);
    find->next = 1;
    return AddHandle(find);
}

// Files created since the search began are not seen. Sizes and times are read now, and a file
// deleted meanwhile is still listed, with size 0.
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
    auto f = GetHandleAs<FindObject>(find);
    if (!f || !data) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (f->next >= f->names.size()) {
        // This code tells the normal end of a search from a failure.
        SetLastErrorCode(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    FillFind(f->dir, f->names[f->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    // The kind is checked first, so a file or event handle passed here by mistake is refused and
    // stays open.
    if (!GetHandleAs<FindObject>(find)) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(find);
}

BOOL GetDiskFreeSpaceExA(LPCSTR directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree) {
    struct statvfs s {};
    std::string dir = directory && *directory ? NativePath(directory) : ".";
    if (statvfs(dir.c_str(), &s) != 0) return Fail();
    // f_bavail leaves out the blocks reserved for the superuser, which f_bfree below includes. The
    // cast makes the product 64 bits wide: 2000000 blocks of 4096 bytes are 8192000000 bytes.
    if (freeToCaller) freeToCaller->QuadPart = ULONGLONG(s.f_bavail) * s.f_frsize;
    if (total) total->QuadPart = ULONGLONG(s.f_blocks) * s.f_frsize;
    if (totalFree) totalFree->QuadPart = ULONGLONG(s.f_bfree) * s.f_frsize;
    return TRUE;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (name && *name) {
        SetLastErrorCode(ERROR_NOT_SUPPORTED);  // events stay inside one process here
        return nullptr;
    }
    auto e = std::make_shared<EventObject>();
    e->manual = manualReset != FALSE;
    e->set = initialState != FALSE;
    return AddHandle(e);
}

static BOOL SignalEvent(HANDLE event, bool set) {
    auto e = GetHandleAs<EventObject>(event);
    if (!e) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(e->m);
    e->set = set;
    // All waiters are woken for both kinds of event. With an auto-reset event the first to get the
    // lock clears it, and the others find it clear and go on waiting.
    if (set) e->cv.notify_all();
    return TRUE;
}

BOOL SetEvent(HANDLE event) { return SignalEvent(event, true); }
BOOL ResetEvent(HANDLE event) { return SignalEvent(event, false); }

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
    if (!start || (flags & 0x4)) {  // CREATE_SUSPENDED has no POSIX meaning and is refused
        SetLastErrorCode(start ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The thread keeps its own reference, so closing the handle neither stops it nor frees the
    // object under it.
    auto t = std::make_shared<ThreadObject>();
    std::mutex started;
    std::condition_variable cv;
    DWORD tid = 0;
    // The last three captures are the creator's locals. They are valid only until the creator sees
    // tid, so the thread must not touch them after the inner block.
    std::thread([t, start, param, &started, &cv, &tid] {
        {
            // Notified under the lock: the creator's cv and mutex live until it has returned.
            std::lock_guard<std::mutex> lock(started);
            tid = GetCurrentThreadId();
            cv.notify_all();
        }
        // Runs outside the lock, so the creator can return while the routine is still working.
        DWORD code = start(param);
        // The end and the exit code are set under one lock, so whoever finds the thread ended also
        // reads its final code.
        std::lock_guard<std::mutex> lock(t->m);
        t->ended = true;
        t->code = code;
        t->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(started);
    // Waits for the id so that it can be returned. Testing tid also covers a thread that notified
    // before this wait began.
    cv.wait(lock, [&] { return tid != 0; });
    if (threadId) *threadId = tid;
    return AddHandle(t);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD code) {
    auto t = GetHandleAs<ThreadObject>(thread);
    if (!t || !code) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // While the thread runs the code is STILL_ACTIVE; a routine that returns that same value looks
    // as if it were still running.
    std::lock_guard<std::mutex> lock(t->m);
    *code = t->code;
    return TRUE;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    // The caller must fill in the size field before the call; a smaller structure is refused
    // before anything is written.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) return FALSE;
    // The Windows version the programs expect of their platform (6.1, NT), with the
    // running kernel named in the service-pack text.
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = 2;
    utsname u{};
    uname(&u);
    // Two parts of at most 60 characters and a space make at most 121, which fits the 128 bytes
    // Windows gives this field.
    snprintf(info->szCSDVersion, sizeof info->szCSDVersion, "%.60s %.60s", u.sysname, u.release);
    return TRUE;
}
