// The manager's table of drivers: registered installable drivers (loaded on first use) and
// the built-in ones, plus the sets of live handles so that a stale or foreign handle is
// answered with MMSYSERR_INVALHANDLE instead of being followed.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "compat/acm/acm_types.h"
#include "compat/acm/driver_api.h"

namespace acm {

// One driver id (HACMDRIVERID). The handle header comes first: the HDRVR given to the
// driver points at it.
struct DriverEntry {
    AcmDriverHandleHeader header{};
    std::string alias;
    std::string fileName;
    std::string description;
    DRIVERPROC proc = nullptr;
    bool builtin = false;
    bool loadTried = false;
    DWORD fdwSupport = 0;
};

// One open driver (HACMDRIVER).
struct OpenDriver {
    DriverEntry* entry;
    DWORD_PTR driverId;  // what DRV_OPEN returned
};

// One stream (HACMSTREAM).
struct Stream {
    OpenDriver driver;
    bool ownsDriver;           // opened by the stream itself (no driver given)
    std::vector<uint8_t> src;  // the manager's copies of the two formats
    std::vector<uint8_t> dst;
    ACMDRVSTREAMINSTANCE instance{};
};

class Registry {
public:
    static Registry& Instance();

    bool Register(const char* alias, const char* fileName, const char* description);
    // The usable drivers in order: loads registered drivers not tried yet.
    std::vector<DriverEntry*> Drivers();

    bool IsDriverId(const void* p);
    bool IsOpenDriver(const void* p);
    bool IsStream(const void* p);
    void AddOpenDriver(OpenDriver* p);
    void RemoveOpenDriver(OpenDriver* p);
    void AddStream(Stream* p);
    void RemoveStream(Stream* p);

private:
    Registry();
    bool Load(DriverEntry& e);

    std::mutex m_lock;
    std::vector<std::unique_ptr<DriverEntry>> m_installable;
    std::vector<std::unique_ptr<DriverEntry>> m_builtin;
    std::unordered_set<const void*> m_openDrivers;
    std::unordered_set<const void*> m_streams;
};

// Sends a message to a driver.
LRESULT Send(const OpenDriver& d, UINT uMsg, LPARAM lParam1, LPARAM lParam2);
// Opens a driver instance (DRV_OPEN with an audio-codec description); false when refused.
bool OpenInstance(DriverEntry* e, OpenDriver* out);
void CloseInstance(const OpenDriver& d);

// Size of a caller's wave format: 16 bytes for PCM, 18 + cbSize otherwise.
DWORD FormatSize(const WAVEFORMATEX* pwfx);

}  // namespace acm
