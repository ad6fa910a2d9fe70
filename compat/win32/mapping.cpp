// Named file mappings and mutexes in POSIX shared memory. Each named object is one shared
// memory segment whose first page counts the handles and views open on it in every
// process; the last one to go removes the segment, so the name is gone as on Windows. A
// segment that only killed processes held is taken as gone by the next one to open it.
// Creating, opening and closing are serialised across processes by one named semaphore.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "compat/win32/core.h"
#include "compat/win32/kernel_object.h"

namespace corvane::win32::detail {
namespace {

const size_t kHeader = 4096;
const uint32_t kMagic = 0x4D415031;  // "MAP1"

struct SharedHeader {
    uint32_t magic;
    uint32_t refs;
    uint64_t size;
    pthread_mutex_t mutex;        // used by mutex objects
    std::atomic<uint64_t> owner;  // process and thread holding the mutex, 0 when free
    uint32_t depth;               // times the owner holds it
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the owner field works across processes");
static_assert(sizeof(SharedHeader) <= kHeader, "the header fits its page");

// Serialises create/open/close of named objects across processes.
class GlobalLock {
public:
    GlobalLock() {
        static sem_t* sem = [] {
            std::string name = "/corvane." + std::to_string(getuid()) + ".objlock";
            sem_t* s = sem_open(name.c_str(), O_CREAT, 0600, 1);
            return s == SEM_FAILED ? nullptr : s;
        }();
        sem_ = sem;
        if (sem_)
            while (sem_wait(sem_) != 0 && errno == EINTR) {
            }
    }
    ~GlobalLock() {
        if (sem_) sem_post(sem_);
    }

private:
    sem_t* sem_ = nullptr;
};

std::string ShmName(const char* kind, const char* name) {
    std::string n = name;
    for (const char* prefix : {"Global\\", "Local\\"})
        if (n.rfind(prefix, 0) == 0) n = n.substr(strlen(prefix));
    std::string safe;
    for (unsigned char c : n) safe += (c == '/' || c == '\\' || c < 0x20) ? '_' : char(c);
    if (safe.size() > 200) safe = safe.substr(0, 180) + "~" + std::to_string(std::hash<std::string>()(safe));
    return "/corvane." + std::to_string(getuid()) + "." + kind + "." + safe;
}

// One reference to a shared segment (a handle or a view holds one).
class Segment {
public:
    // Opens or creates the segment; *created tells which. Null on failure (error set).
    static std::shared_ptr<Segment> Open(const std::string& shmName, uint64_t size, bool create, bool* created) {
        GlobalLock lock;
        int fd = shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0600);
        // Every holder keeps a shared lock on the segment, which the kernel lets go when the
        // holder ends however it ends. A segment nobody holds was left by processes that were
        // killed: its name is gone, as their handles went with them.
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            close(fd);
            shm_unlink(shmName.c_str());
            fd = -1;
        }
        bool fresh = false;
        if (fd < 0) {
            if (!create) {
                SetLastErrorCode(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 || ftruncate(fd, off_t(kHeader + size)) != 0) {
                if (fd >= 0) {
                    close(fd);
                    shm_unlink(shmName.c_str());
                }
                SetLastErrorCode(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            fresh = true;
        }
        void* head = flock(fd, LOCK_SH | LOCK_NB) == 0
                         ? mmap(nullptr, kHeader, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                         : MAP_FAILED;
        if (head == MAP_FAILED) {
            close(fd);
            if (fresh) shm_unlink(shmName.c_str());
            SetLastErrorCode(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        auto* h = static_cast<SharedHeader*>(head);
        if (fresh) {
            h->magic = kMagic;
            h->refs = 0;
            h->size = size;
            pthread_mutexattr_t a;
            pthread_mutexattr_init(&a);
            pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
            pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
            pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
            pthread_mutex_init(&h->mutex, &a);
            pthread_mutexattr_destroy(&a);
            h->owner = 0;
            h->depth = 0;
        } else if (h->magic != kMagic) {
            munmap(head, kHeader);
            close(fd);
            SetLastErrorCode(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        ++h->refs;
        if (created) *created = fresh;
        auto s = std::shared_ptr<Segment>(new Segment);
        s->name_ = shmName;
        s->fd_ = fd;
        s->header_ = h;
        return s;
    }

    std::shared_ptr<Segment> AddRef() {
        GlobalLock lock;
        ++header_->refs;
        int fd = dup(fd_);
        auto s = std::shared_ptr<Segment>(new Segment);
        s->name_ = name_;
        s->fd_ = fd;
        s->header_ = static_cast<SharedHeader*>(mmap(nullptr, kHeader, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        return s;
    }

    ~Segment() {
        GlobalLock lock;
        if (--header_->refs == 0) shm_unlink(name_.c_str());
        munmap(header_, kHeader);
        close(fd_);
    }

    int Fd() const { return fd_; }
    uint64_t Size() const { return header_->size; }
    pthread_mutex_t* Mutex() { return &header_->mutex; }
    std::atomic<uint64_t>* Owner() { return &header_->owner; }
    uint32_t* Depth() { return &header_->depth; }

private:
    Segment() = default;
    std::string name_;
    int fd_ = -1;
    SharedHeader* header_ = nullptr;
};

class MappingObject : public KernelObject {
public:
    std::shared_ptr<Segment> segment;  // named
    void* anonymous = nullptr;         // unnamed: memory of this process
    uint64_t size = 0;
    ~MappingObject() override {
        if (anonymous) munmap(anonymous, size);
    }
};

struct View {
    void* base;
    size_t length;
    std::shared_ptr<Segment> segment;          // a view keeps a named mapping alive
    std::shared_ptr<MappingObject> anonymous;  // and an unnamed one
};
std::mutex g_viewMutex;
std::map<const void*, View> g_views;

uint64_t Me() { return (uint64_t(getpid()) << 32) | GetCurrentThreadId(); }

// A mutex owned by one thread at a time, taken again by its owner without blocking.
// Ownership is kept beside the lock, so that a release by another thread is refused
// before it reaches the lock.
class MutexObject : public KernelObject {
public:
    std::shared_ptr<Segment> segment;  // named
    pthread_mutex_t local;             // unnamed
    std::atomic<uint64_t> localOwner{0};
    uint32_t localDepth = 0;
    pthread_mutex_t* m = nullptr;
    std::atomic<uint64_t>* owner = nullptr;
    uint32_t* depth = nullptr;

    MutexObject() {
        pthread_mutexattr_t a;
        pthread_mutexattr_init(&a);
        pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&local, &a);
        pthread_mutexattr_destroy(&a);
        m = &local;
        owner = &localOwner;
        depth = &localDepth;
    }
    ~MutexObject() override { pthread_mutex_destroy(&local); }

    void UseShared() {
        m = segment->Mutex();
        owner = segment->Owner();
        depth = segment->Depth();
    }

    DWORD Wait(DWORD timeoutMs) override {
        int r;
        if (timeoutMs == INFINITE) {
            r = pthread_mutex_lock(m);
        } else {
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            ts.tv_sec += timeoutMs / 1000;
            ts.tv_nsec += long(timeoutMs % 1000) * 1000000L;
            if (ts.tv_nsec >= 1000000000L) ts.tv_sec += 1, ts.tv_nsec -= 1000000000L;
            r = pthread_mutex_timedlock(m, &ts);
        }
        DWORD result = WAIT_OBJECT_0;
        if (r == EOWNERDEAD) {  // the owner ended without releasing it
            pthread_mutex_consistent(m);
            *depth = 0;
            result = WAIT_ABANDONED;
        } else if (r == ETIMEDOUT) {
            return WAIT_TIMEOUT;
        } else if (r != 0) {
            SetLastErrorCode(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        *owner = Me();
        ++*depth;
        return result;
    }

    bool Release() {
        if (owner->load() != Me()) return false;
        if (--*depth == 0) *owner = 0;
        pthread_mutex_unlock(m);
        return true;
    }
};

}  // namespace
}  // namespace corvane::win32::detail

using namespace corvane::win32::detail;

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                          LPCSTR name) {
    if (file != INVALID_HANDLE_VALUE) {
        SetLastErrorCode(ERROR_NOT_SUPPORTED);  // only page-file backed mappings are used here
        return nullptr;
    }
    uint64_t size = (uint64_t(sizeHigh) << 32) | sizeLow;
    if (size == 0 || (protect & (PAGE_READWRITE | PAGE_READONLY)) == 0) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto obj = std::make_shared<MappingObject>();
    if (name && *name) {
        bool created = false;
        obj->segment = Segment::Open(ShmName("map", name), size, true, &created);
        if (!obj->segment) return nullptr;
        obj->size = obj->segment->Size();
        HANDLE h = AddHandle(obj);
        SetLastErrorCode(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
        return h;
    }
    obj->anonymous = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (obj->anonymous == MAP_FAILED) {
        obj->anonymous = nullptr;
        SetLastErrorCode(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    obj->size = size;
    SetLastErrorCode(ERROR_SUCCESS);
    return AddHandle(obj);
}

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name) {
    if (!name || !*name) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto obj = std::make_shared<MappingObject>();
    obj->segment = Segment::Open(ShmName("map", name), 0, false, nullptr);
    if (!obj->segment) return nullptr;
    obj->size = obj->segment->Size();
    return AddHandle(obj);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes) {
    auto obj = GetHandleAs<MappingObject>(mapping);
    if (!obj) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    uint64_t offset = (uint64_t(offsetHigh) << 32) | offsetLow;
    if (bytes == 0) bytes = offset < obj->size ? size_t(obj->size - offset) : 0;
    if (offset % 65536 || bytes == 0 || offset + bytes > obj->size) {  // views start on 64 KiB, as on Windows
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int prot = (access & FILE_MAP_WRITE) ? PROT_READ | PROT_WRITE : PROT_READ;
    View v{nullptr, bytes, nullptr, nullptr};
    if (obj->segment) {
        v.base = mmap(nullptr, bytes, prot, MAP_SHARED, obj->segment->Fd(), off_t(kHeader + offset));
        if (v.base == MAP_FAILED) {
            SetLastErrorCode(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        v.segment = obj->segment->AddRef();
    } else {
        v.base = static_cast<char*>(obj->anonymous) + offset;
        v.length = 0;  // part of the object's own memory
        v.anonymous = obj;
    }
    std::lock_guard<std::mutex> lock(g_viewMutex);
    g_views[v.base] = v;
    return v.base;
}

BOOL UnmapViewOfFile(LPCVOID address) {
    View v{};
    {
        std::lock_guard<std::mutex> lock(g_viewMutex);
        auto it = g_views.find(address);
        if (it == g_views.end()) {
            SetLastErrorCode(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        v = it->second;
        g_views.erase(it);
    }
    if (v.length) munmap(v.base, v.length);
    return TRUE;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
    auto obj = std::make_shared<MutexObject>();
    bool created = true;
    if (name && *name) {
        obj->segment = Segment::Open(ShmName("mutex", name), 1, true, &created);
        if (!obj->segment) return nullptr;
        obj->UseShared();
    }
    if (initialOwner && created) obj->Wait(INFINITE);  // an existing mutex is not taken
    HANDLE h = AddHandle(obj);
    SetLastErrorCode(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return h;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name) {
    if (!name || !*name) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto obj = std::make_shared<MutexObject>();
    obj->segment = Segment::Open(ShmName("mutex", name), 1, false, nullptr);
    if (!obj->segment) return nullptr;
    obj->UseShared();
    return AddHandle(obj);
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto obj = GetHandleAs<MutexObject>(mutex);
    if (!obj) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!obj->Release()) {
        SetLastErrorCode(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
