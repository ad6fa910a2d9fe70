// The main window's serial control keyboards: one per COM port, each bound to one NVR, with
// the five-minute reopen of their ports and the keyboard thread that hands their events to
// the NVRs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "client/app/com_mgr.h"
#include "client/core/nc_page_msgs.h"
#include "client/monitor/monitor_key_owner.h"

class CNcLocalDataCenter;

class CMainKeyboards : public IMonitorKeyboards {
public:
    // The window that carries the reopen timers and the data centre the NVRs are found in,
    // asked for at each use (both come and go with the main window).
    CMainKeyboards(std::function<HWND()> wnd, std::function<CNcLocalDataCenter*()> dataCenter);
    ~CMainKeyboards() override;

    bool StartMonitorKeyboard(SERIALHANDLE hCom, uint16_t insId, uint8_t port, const TMkbSerialSettings& settings);
    bool StopMonitorKeyboard(uint8_t port) override;
    // The keyboard page's view of the map: a port's line settings and NVR, and a start with
    // the page's line settings.
    bool KeyboardOf(uint8_t port, TOspCommState* line, uint16_t* ins) override;
    bool StartMonitorKeyboard(SERIALHANDLE hCom, uint16_t insId, uint8_t port, const TOspCommState& line) override;
    void StopMonitorKeyboardOfNvr(uint16_t insId);
    bool SendKeyToNvr(uint16_t insId, const uint8_t* body, uint32_t size);
    // The keyboard thread delivers one queued event per keyboard every 10 ms.
    void StartKeyboardThreads();
    void StopKeyboardThreads();
    size_t KeyboardCount();
    void OnKeyboardReopenTick(uint8_t port);
    // Ends the thread and closes every port.
    void Clear();

private:
    static void s_ThreadMonitorKeyboard(CMainKeyboards* self);

    std::function<HWND()> m_wnd;
    std::function<CNcLocalDataCenter*()> m_dataCenter;
    std::recursive_mutex m_lock;
    std::map<uint8_t, std::unique_ptr<CComMgr>> m_mapKeyboards;  // under m_lock
    std::atomic<bool> m_bKeyboardQuit{false};
    std::thread m_keyboardThread;
    // A keyboard whose port no longer reads tells the main window, which hands it here.
    CNcPageMsgs::Registration m_msgReg;
};
