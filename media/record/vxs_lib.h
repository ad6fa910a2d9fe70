// The VXS library's interface object: at most one open VXS file, read and delivered on
// the library's timer to a packet callback.
#pragma once

#include <memory>

#include "media/record/vxs_format.h"

class CVxsLibFile;

class CVxsLib {
public:
    CVxsLib();
    virtual ~CVxsLib();
    CVxsLib(const CVxsLib&) = delete;
    CVxsLib& operator=(const CVxsLib&) = delete;

    u16 Create();
    u16 BeginRead(const char* path, PVXSREADCALLBACK callback, uintptr_t context);
    u16 StartAutoRead();
    u16 StopAutoRead();
    u16 PauseAutoRead();
    u16 ResumeAutoRead();
    u16 SetReadPos(u32 second);
    // Type 0 normal, 1 fast (factor = value), 2 slow (factor = 1 / value).
    u16 SetPlayRate(u8 type, u8 value);
    u16 Release();
    CVxsLibFile* File() { return m_pcFile.get(); }

private:
    std::unique_ptr<CVxsLibFile> m_pcFile;
};

// Starts the library: the lock switch from *pdwLock (first call) and the timer task.
u16 VxsLibStartup(const u32* pdwLock);
// True while the library's file operations take their file's lock.
bool VxsLockSwitch();
// Prints through the library's formatter ("[VxsLib]:" and the text).
void VxsPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

extern "C" {
void vxsver();
void vxswrite();
}
