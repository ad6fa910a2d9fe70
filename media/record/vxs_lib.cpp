/*
 * Hands each playing call to the one CVxsLibFile the interface object owns, and answers
 * VXS_ERR_NO_FILE while there is none. Create therefore has to come before BeginRead, and Release
 * drops the file, after which Create can make a new one. VxsLibStartup sets the process-wide lock
 * switch and registers the console commands once, then starts the timer that drives automatic
 * reading.
 */
#include "media/record/vxs_lib.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "media/record/vxs_lib_file.h"
#include "media/record/vxs_timer.h"
#include "platform/osp/osp.h"
#include "base/build_stamp.h"

namespace {

// Set in the first startup and read at each file operation. It should not change while files are
// in use, since some operations would then take the lock and others not.
std::atomic<bool> g_bLockSwitch{false};
std::atomic<bool> g_bWriteDisk{false};
constexpr char kVxsVersion[] = "vxslib v1.1.0 080529";
constexpr size_t kVxsPrintMax = 1024;

}  // namespace

extern "C" {
void vxsver();
void vxswrite();
}

namespace {

// Wraps a function without arguments in the ten-argument form of a console command. The lambda
// captures nothing, which is what lets it convert to a function pointer.
#define VXS_CMD(fn)                                                                              \
    [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, \
       intptr_t) -> intptr_t {                                                                   \
        fn();                                                                                    \
        return 0;                                                                                \
    }
const TOspCmdFunc kVxsVer = VXS_CMD(vxsver);
const TOspCmdFunc kVxsWrite = VXS_CMD(vxswrite);
#undef VXS_CMD

}  // namespace

void VxsPrint(const char* format, ...) {
    char text[kVxsPrintMax + 1];
    va_list args;
    va_start(args, format);
    // Cuts the text at 1024 characters; the extra byte of the buffer holds the terminator.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes in as an argument, so a percent sign in it is not read as a format
    // again.
    OspPrintf(1, 0, "[VxsLib]:%s", text);
}

bool VxsLockSwitch() { return g_bLockSwitch; }

u16 VxsLibStartup(const u32* pdwLock) {
    if (!pdwLock) return VXS_ERR_PARAM;
    static std::once_flag first;
    // Later calls skip this block: after a first call with 0, a call with 1 leaves the lock off.
    // The pointer must still be non-null each time.
    std::call_once(first, [pdwLock] {
        g_bLockSwitch = *pdwLock != 0;
        OspRegCommand("vxsver", kVxsVer, "vxsver()");
        OspRegCommand("vxswrite", kVxsWrite, "vxswrite()");
    });
    // One task serves the one list, however often the library is started.
    return VxsTimerStart() ? 0 : VXS_ERR_SEM;
}

CVxsLib::CVxsLib() = default;
CVxsLib::~CVxsLib() { m_pcFile.reset(); }

u16 CVxsLib::Create() {
    // A second Create keeps the existing object, and with it a file that is being played.
    if (m_pcFile) return 0;
    m_pcFile.reset(new (std::nothrow) CVxsLibFile);
    return m_pcFile ? 0 : VXS_ERR_NO_MEMORY;
}

u16 CVxsLib::BeginRead(const char* path, PVXSREADCALLBACK callback, uintptr_t context) {
    return m_pcFile ? m_pcFile->BeginRead(path, callback, context) : VXS_ERR_NO_FILE;
}
u16 CVxsLib::StartAutoRead() { return m_pcFile ? m_pcFile->StartAutoRead() : VXS_ERR_NO_FILE; }
u16 CVxsLib::StopAutoRead() { return m_pcFile ? m_pcFile->StopAutoRead() : VXS_ERR_NO_FILE; }
u16 CVxsLib::PauseAutoRead() { return m_pcFile ? m_pcFile->PauseAutoRead() : VXS_ERR_NO_FILE; }
u16 CVxsLib::ResumeAutoRead() { return m_pcFile ? m_pcFile->ResumeAutoRead() : VXS_ERR_NO_FILE; }
u16 CVxsLib::SetReadPos(u32 second) { return m_pcFile ? m_pcFile->SetReadPos(second) : VXS_ERR_NO_FILE; }
u16 CVxsLib::SetPlayRate(u8 type, u8 value) { return m_pcFile ? m_pcFile->SetPlayRate(type, value) : VXS_ERR_NO_FILE; }

u16 CVxsLib::Release() {
    if (!m_pcFile) return VXS_ERR_NO_FILE;
    // Destroying the object removes its timers and closes the file, so no separate stop is needed.
    // A second Release returns VXS_ERR_NO_FILE.
    m_pcFile.reset();
    return 0;
}

extern "C" {

__attribute__((visibility("default"))) void vxsver() {
    OspPrintf(1, 0, "vxslib version:  %s  compile time:  %s %s\n", kVxsVersion, BuildStampDate(), BuildStampTime());
}

__attribute__((visibility("default"))) void vxswrite() {
    g_bWriteDisk = !g_bWriteDisk;
    OspPrintf(1, 0, g_bWriteDisk ? "vxs write disk on\n" : "vxs write disk off\n");
}
}
