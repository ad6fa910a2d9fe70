// The alarm panel of the map body: one row per alarm the e-map holds for a placed camera,
// with its type and source, the way to show the alarm's camera on its map and the cancel
// of the alarm at its NVR. A new alarm's camera is brought into view when the setting asks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/emap/emap_records.h"
#include "client/emap/emap_wnd_ui.h"
#include "client/uikit/subject.h"
#include "nvrlink/core/msg/user_records.h"

class CButtonUI;
class CListUI;
class CNCDataEMapManagerEx;
class IPaneEnv;
struct TNotifyUI;

// What the panel asks of the client: the NVRs (names, channel records) and the cancel of an
// alarm at its NVR (the NVR's local number and the record to send).
struct TEMapAlarmEnv {
    IPaneEnv* nvr = nullptr;
    std::function<void(uint8_t localNvr, const TNvrAlarmInfo& record)> cancel;
    std::function<void(const std::string& text, const std::string& caption)> message;
    // Whether the page is shown (the automatic location waits for it).
    std::function<bool()> pageVisible;
    // The map body that keeps the panel's timers.
    CControlUI* body = nullptr;
    // The body keeps a camera (map in the top byte) to highlight once its map has loaded.
    std::function<void(uint32_t key)> focusAfterLoad;
    // The body's alarm display (the blinking) starts.
    std::function<void()> startAlarmDisplay;
    // The body's alarm list button follows the list's hidden flag.
    std::function<void()> updateButton;
    // The device-type code of the NVR at a position of the NVR table; -1 when unknown.
    std::function<int32_t(uint16_t ins)> nvrType;
};

class CEMapAlarmUI : public CObserver, public CEMapWndUI {
public:
    // The map body's timer that lets the next alarm change the map again, half a second
    // after an alarm was located.
    static constexpr UINT kTimerLocateReady = 105, kLocateGapMs = 500;
    // The body's alarm timers: the first alarm stops the three short ones and starts the
    // five-second one.
    static constexpr UINT kTimerAlarm1 = 101, kTimerAlarm2 = 102, kTimerAlarm3 = 103;
    static constexpr UINT kTimerAlarmWatch = 104, kAlarmWatchMs = 5000;

    CEMapAlarmUI(CPaintManagerUI* manager, CControlUI* root, CNCDataEMapManagerEx* data, TEMapAlarmEnv env);
    ~CEMapAlarmUI() override;
    int BindControls() override;
    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t) override;
    // 1 when taken.
    int Notify(TNotifyUI& msg);

    int RefreshAlarmRow(uint32_t alarmId);
    int RemoveAlarmRow(uint32_t alarmId);
    void RebuildAlarmList();
    void ShowAlarm();
    void CancelAlarm();
    void UpdateButtons();
    // The locate gap is over: the next alarm may change the map again.
    void ResetLocate() { m_bLocate = 1; }
    bool LocateReady() const { return m_bLocate != 0; }
    // The operator's button shows or hides the list.
    void ToggleHidden();
    bool Hidden() const { return m_bHidden != 0; }

    int RowCount() const;
    uint32_t RowAlarm(int row) const;

private:
    int AddAlarmRow(uint32_t alarmId, const TEMapAlarmInfo& record);
    int RowOf(uint32_t alarmId) const;
    void UpdateCameraAlarmState(uint32_t alarmId);
    void LocateAlarmCamera(uint32_t alarmId);

    CNCDataEMapManagerEx* m_pData;
    TEMapAlarmEnv m_env;
    CListUI* m_pList = nullptr;
    CButtonUI *m_pShow = nullptr, *m_pCancel = nullptr;
    uint32_t m_bFirstAlarm = 1, m_bLocate = 1, m_bHidden = 1;
};

// The alarm type's text (41155 + type for the types 0 to 14), empty for another type.
const char* EMapAlarmTypeText(uint32_t type);
// Whether an alarm of a type is listed for an NVR of a device-type code: the large NVR
// families report their video loss otherwise, so it is not listed for them.
bool EMapAlarmListed(uint32_t alarmType, int32_t nvrType);
// The NVR record that cancels an alarm: state 1 and the alarm's own fields.
TNvrAlarmInfo EMapCancelRecord(const TEMapAlarmInfo& alarm);
