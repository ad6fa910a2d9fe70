/*
 * Runs the serial keyboards from start to stop, each stored in a map under its COM port. A start
 * reads the NVR's system parameters, stores the keyboard and sets a reopen timer for its port. The
 * worker thread then polls the keyboards and passes their events to the NVR each is bound to. The
 * map is shared between that thread and the callers, so every access holds m_lock.
 */
#include "client/app/main_keyboards.h"

#include <cstdio>

#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr uint32_t SYS_PARAM_BASE = 1;
constexpr uint32_t SYS_PARAM_BASE_LEN = 352;

// Accepts NVR ids 1 to 128 and gives null as soon as one link from data centre to dispatcher is
// absent, so callers need only one check.
INVRDisp* NvrDispOf(CNcLocalDataCenter* dc, uint16_t insId) {
    if (insId < 1 || insId > 128 || !dc) return nullptr;
    CNcNvrData* nvr = dc->GetNvrData(insId);
    IManagerDisp* manager = nvr ? nvr->GetManagerDisp() : nullptr;
    return manager ? manager->GetNVRDisp() : nullptr;
}

}  // namespace

CMainKeyboards::CMainKeyboards(std::function<HWND()> wnd, std::function<CNcLocalDataCenter*()> dataCenter)
    : m_wnd(std::move(wnd)),
      m_dataCenter(std::move(dataCenter)),
      m_msgReg({{WM_NC_MKB_READ_ERROR, [this](UINT, WPARAM w, LPARAM) { StopMonitorKeyboardOfNvr(uint16_t(w)); }}}) {}

CMainKeyboards::~CMainKeyboards() { Clear(); }

void CMainKeyboards::Clear() {
    // The thread must be joined before m_lock is taken: it takes the same lock on each pass, so
    // joining while holding it could wait forever.
    StopKeyboardThreads();
    std::lock_guard<std::recursive_mutex> lk(m_lock);
    m_mapKeyboards.clear();
}

bool CMainKeyboards::StartMonitorKeyboard(SERIALHANDLE hCom, uint16_t insId, uint8_t port,
                                          const TMkbSerialSettings& settings) {
    INVRDisp* disp = NvrDispOf(m_dataCenter(), insId);
    if (!disp) return false;
    uint8_t params[SYS_PARAM_BASE_LEN] = {};
    // The parameters are read before the map is touched, so a failure here leaves a keyboard
    // already running on this port in place.
    if (disp->GetSystemParam(SYS_PARAM_BASE, params, sizeof params) != 0) {
        std::printf("[CMainFrame]监控键盘: 获取nvr系统参数失败! \n");
        NcLogError("[CMainFrame]监控键盘: 获取nvr系统参数失败! \n");
        return false;
    }
    auto keyboard = std::make_unique<CComMgr>(hCom, params[0], insId, settings);
    std::lock_guard<std::recursive_mutex> lk(m_lock);
    // A port holds one keyboard: starting on a used port destroys the previous one. The timer id
    // is the base plus the port, so SetTimer likewise replaces that port's timer rather than
    // adding a second.
    m_mapKeyboards[port] = std::move(keyboard);
    SetTimer(m_wnd(), TIMER_KEYBOARD_REOPEN_BASE + port, KEYBOARD_REOPEN_MS, nullptr);
    return true;
}

bool CMainKeyboards::StopMonitorKeyboard(uint8_t port) {
    std::lock_guard<std::recursive_mutex> lk(m_lock);
    auto it = m_mapKeyboards.find(port);
    if (it == m_mapKeyboards.end()) return false;
    KillTimer(m_wnd(), TIMER_KEYBOARD_REOPEN_BASE + port);
    m_mapKeyboards.erase(it);  // its task ends, its port closes
    return true;
}

// Stops the first keyboard in port order that is bound to this NVR. The return right after the
// erase is needed, since the erased iterator cannot be advanced.
void CMainKeyboards::StopMonitorKeyboardOfNvr(uint16_t insId) {
    std::lock_guard<std::recursive_mutex> lk(m_lock);
    for (auto it = m_mapKeyboards.begin(); it != m_mapKeyboards.end(); ++it) {
        if (it->second->InsId() != insId) continue;
        KillTimer(m_wnd(), TIMER_KEYBOARD_REOPEN_BASE + it->first);
        m_mapKeyboards.erase(it);
        return;
    }
}

// Either output may be null when the caller does not want it, and neither is written when the port
// has no keyboard.
bool CMainKeyboards::KeyboardOf(uint8_t port, TOspCommState* line, uint16_t* ins) {
    std::lock_guard<std::recursive_mutex> lk(m_lock);
    auto it = m_mapKeyboards.find(port);
    if (it == m_mapKeyboards.end()) return false;
    const TMkbSerialSettings& s = it->second->Settings();
    // Reset first, so that fields not copied below hold their defaults instead of the caller's old
    // values.
    if (line) {
        *line = TOspCommState{};
        line->BaudRate = s.dwBaudRate;
        line->ByteSize = s.byDataBits;
        line->Parity = s.byParity;
        line->StopBits = s.byStopBits;
    }
    if (ins) *ins = it->second->InsId();
    return true;
}

bool CMainKeyboards::StartMonitorKeyboard(SERIALHANDLE hCom, uint16_t insId, uint8_t port, const TOspCommState& line) {
    TMkbSerialSettings settings;
    settings.dwBaudRate = line.BaudRate;
    settings.byDataBits = line.ByteSize;
    settings.byParity = line.Parity;
    settings.byStopBits = line.StopBits;
    return StartMonitorKeyboard(hCom, insId, port, settings);
}

size_t CMainKeyboards::KeyboardCount() {
    std::lock_guard<std::recursive_mutex> lk(m_lock);
    return m_mapKeyboards.size();
}

void CMainKeyboards::OnKeyboardReopenTick(uint8_t port) {
    std::lock_guard<std::recursive_mutex> lk(m_lock);
    auto it = m_mapKeyboards.find(port);
    // A tick for a port without a keyboard does nothing, which covers a timer message still queued
    // when the keyboard was stopped.
    if (it != m_mapKeyboards.end()) it->second->Reopen(port);
}

// Takes no lock itself; the keyboard thread calls it with m_lock held. An empty body is refused
// before the dispatcher sees it.
bool CMainKeyboards::SendKeyToNvr(uint16_t insId, const uint8_t* body, uint32_t size) {
    INVRDisp* disp = NvrDispOf(m_dataCenter(), insId);
    if (!disp || !body || size == 0) return false;
    // True only when the dispatcher took the request (it refuses one while a synchronous
    // request of the NVR is outstanding).
    return disp->KeyBoardMsg(body, size) == 0;
}

void CMainKeyboards::StartKeyboardThreads() {
    if (m_keyboardThread.joinable()) return;
    // Cleared before the thread starts; a flag left set by an earlier stop would end the new
    // thread at once. A second start while the thread exists is ignored above.
    m_bKeyboardQuit = false;
    m_keyboardThread = std::thread(s_ThreadMonitorKeyboard, this);
}

void CMainKeyboards::StopKeyboardThreads() {
    m_bKeyboardQuit = true;
    if (m_keyboardThread.joinable()) m_keyboardThread.join();
}

void CMainKeyboards::s_ThreadMonitorKeyboard(CMainKeyboards* self) {
    uint8_t body[MKB_REQUEST_LEN];
    while (!self->m_bKeyboardQuit) {
        // The delay comes before the lock, and the lock ends with each pass, so other callers can
        // get at the map during the wait.
        OspTaskDelay(10);
        std::lock_guard<std::recursive_mutex> lk(self->m_lock);
        for (auto& [port, keyboard] : self->m_mapKeyboards) {
            uint32_t size = 0;
            // At most one event per keyboard is taken in a pass, so a busy keyboard cannot hold up
            // the others.
            if (keyboard->GetKeyEvent(body, &size)) self->SendKeyToNvr(keyboard->InsId(), body, size);
        }
    }
}
