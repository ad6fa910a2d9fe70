// The NVR auto-connect list of the main window: marked NVRs are connected one at a time,
// each at most once every 3 seconds, while they are not connected. A 500 ms timer of the
// window drives it; NVRs still holding the factory login are taken off the list and unmarked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compat/win32/win32_types.h"

class CNcLocalDataCenter;
class CNcNvrData;

struct TAutoConnectEntry {
    uint32_t dwInsId;
    uint32_t dwTick;
    int32_t nCount;
    uint32_t dwState;
    bool bLookup;
};

// What the list uses of the window: the window carrying the timer, the data centre (set
// after the window is made), the NVR rows' text in every monitor window, and the connect of
// an NVR from the trees (false when it could not start).
struct TAutoConnectEnv {
    std::function<HWND()> wnd;
    std::function<CNcLocalDataCenter*()> center;
    std::function<void(uint16_t insId, const std::string& text)> setItemText;
    std::function<bool(CNcNvrData* nvr)> connect;
};

class CAutoConnectList {
public:
    explicit CAutoConnectList(TAutoConnectEnv env) : m_tEnv(std::move(env)) {}

    void StartAutoConnect();
    void StopAutoConnect();
    // The window closes: the timer goes and the list empties, running or not.
    void ClearAutoConnect();
    void AddAutoConnect(uint16_t insId);
    bool RemoveAutoConnect(uint16_t insId);
    void SetAutoConnectState(uint16_t insId, uint32_t state);
    int GetAutoConnectCount(uint16_t insId) const;
    // One tick of the timer: the next idle NVR of the list whose 3 seconds are over.
    void OnAutoConnectTick();
    const std::vector<TAutoConnectEntry>& AutoConnectList() const { return m_vecAutoConnect; }
    bool Running() const { return m_bAutoConnect; }

private:
    TAutoConnectEnv m_tEnv;
    bool m_bAutoConnect = false;
    size_t m_nAutoConnectPos = 0;
    std::vector<TAutoConnectEntry> m_vecAutoConnect;
};
