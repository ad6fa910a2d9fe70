// Critical sections and counting semaphores behind opaque handles.
#include <mutex>
#include <new>

#include "osbase/osbase.h"
#include "osbase/sem_box.h"

using osbase::CSemBox;

extern "C" {

// A failed allocation yields null instead of an exception, and the lock functions skip null. The
// mutex is recursive, so a thread must unlock as often as it locked before another thread can
// enter.
OSBASE_API void* OSCreateCritiSec(void) { return new (std::nothrow) std::recursive_mutex; }

// Deleting null does nothing. No thread may hold the mutex or wait for it at this point.
OSBASE_API void OSCloseCritiSec(void* pvCritiSec) { delete static_cast<std::recursive_mutex*>(pvCritiSec); }

OSBASE_API s32 OSLockCritiSec(void* pvCritiSec) {
    if (pvCritiSec != nullptr) static_cast<std::recursive_mutex*>(pvCritiSec)->lock();
    return 1;
}

OSBASE_API s32 OSUnlockCritiSec(void* pvCritiSec) {
    if (pvCritiSec != nullptr) static_cast<std::recursive_mutex*>(pvCritiSec)->unlock();
    return 1;
}

OSBASE_API void* OSCreateSem(void) { return new (std::nothrow) CSemBox; }

OSBASE_API s32 OSWaitSem(void* pvSem, s32 l32TimeoutMs) {
    if (pvSem == nullptr) return OS_WAIT_FAILED;
    return static_cast<CSemBox*>(pvSem)->Wait(l32TimeoutMs);
}

OSBASE_API s32 OSSetSem(void* pvSem) {
    if (pvSem == nullptr) return 0;
    // False means the count already stands at the maximum; it stays unchanged and nobody is woken.
    return static_cast<CSemBox*>(pvSem)->Post() ? 1 : 0;
}

OSBASE_API void OSCloseSem(void* pvSem) { delete static_cast<CSemBox*>(pvSem); }

// An event of this library is the same counting semaphore under a second name.
OSBASE_API void* OSCreateEvent(void) __attribute__((alias("OSCreateSem")));
// The alias names its target by symbol, so the target must be defined in this source file with C
// linkage.
OSBASE_API s32 OSWaitEvent(void* pvSem, s32 l32TimeoutMs) __attribute__((alias("OSWaitSem")));
OSBASE_API s32 OSSetEvent(void* pvSem) __attribute__((alias("OSSetSem")));
OSBASE_API void OSCloseEvent(void* pvSem) __attribute__((alias("OSCloseSem")));

}  // extern "C"
