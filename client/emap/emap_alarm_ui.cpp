/*
 * Keeps the alarm panel's list in step with the alarm records of the data manager and lets the
 * operator locate or cancel an alarm. The manager's hints arrive in Update, which adds, removes or
 * rebuilds rows; each row carries its alarm id as its tag, and the record is fetched from the
 * manager when needed. BindControls must succeed first, as Update and Notify ignore everything
 * until m_bBound is set. Button clicks come in through Notify, and a new alarm can also move the
 * map to its camera.
 */
#include "client/emap/emap_alarm_ui.h"

#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "client/emap/emap_find_control.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/liveview/pane_env.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/list.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/msg/nvr_type_tests.h"

namespace {

constexpr char kList[] = "emapex_list_alarmcamera", kShow[] = "emapex_show_alarm", kCancel[] = "emapex_cancel_alarm";
// The range holds 15 texts, 41155 to 41169, as many as there are types from 0 to 14.
constexpr int kFirstTypeText = 41155, kLastTypeText = 41169, kLastType = 14;
constexpr int kTextSelectFirst = 41115, kCaptionEMap = 41106;
constexpr uint8_t kCancelState = 1;
constexpr uint32_t kTypeVideoLoss = 11;

// An alarm id packs NVR, device and channel into its low three bytes: 0x020501 is NVR 2, device 5,
// channel 1.
uint8_t NvrOfAlarm(uint32_t alarmId) { return uint8_t(alarmId >> 16); }
uint8_t DevOfAlarm(uint32_t alarmId) { return uint8_t(alarmId >> 8); }
uint8_t ChnOfAlarm(uint32_t alarmId) { return uint8_t(alarmId); }

std::string Cell(const std::string& text) { return "{x 0} " + text; }

}  // namespace

// A type above 14 gives an empty string rather than null, so callers can build text from it
// directly.
const char* EMapAlarmTypeText(uint32_t type) {
    return type <= kLastType ? LangStrOf(TextNoIn(kFirstTypeText, kLastTypeText, int(type))) : "";
}

// Video loss is left out for the large NVRs only. A negative type means the NVR's type is unknown,
// and then the alarm is listed.
bool EMapAlarmListed(uint32_t alarmType, int32_t nvrType) {
    if (alarmType != kTypeVideoLoss || nvrType < 0) return true;
    return !NvrTypeTest(kNvrTest_IsLargeNvrA, nvrType, 0) && !NvrTypeTest(kNvrTest_IsLargeNvrB, nvrType, 0);
}

// The reverse of EMapAlarmOfNvrRecord: the stored alarm goes back field by field at the same
// offsets, with only the state byte replaced. All 128 links are copied, whatever the NVR's
// version.
TNvrAlarmInfo EMapCancelRecord(const TEMapAlarmInfo& a) {
    TNvrAlarmInfo r{};
    uint8_t* h = r.abyHead;
    h[0] = kCancelState;
    h[1] = a.byCategory;
    StoreLe32(h + 2, a.dwAlarmType);
    StoreLe32(h + 6, a.dwValue1);
    h[10] = a.byDevId;
    h[11] = a.byByte1;
    h[12] = a.byByte2;
    StoreLe32(h + 13, a.dwValue2);
    StoreLe32(h + 17, a.dwValue3);
    for (int i = 0; i < 128; ++i) r.aLink[i] = {a.atLink[i].dwValue, a.atLink[i].byValue1, a.atLink[i].byValue2};
    r.adwTail[0] = a.dwValue4;
    r.adwTail[1] = a.dwValue5;
    return r;
}

CEMapAlarmUI::CEMapAlarmUI(CPaintManagerUI* manager, CControlUI* root, CNCDataEMapManagerEx* data, TEMapAlarmEnv env)
    : CEMapWndUI(manager, root), m_pData(data), m_env(std::move(env)) {
    // Hints can arrive from here on, before the controls are bound. The destructor calls Detach on
    // the same manager, so the manager must outlive the panel.
    if (m_pData) m_pData->Attach(this);
}

CEMapAlarmUI::~CEMapAlarmUI() {
    if (m_pData) m_pData->Detach(this);
}

int CEMapAlarmUI::BindControls() {
    CControlUI *list = nullptr, *show = nullptr, *cancel = nullptr;
    FindSubControlByNameStr(m_pPaintManager, kList, m_pRoot, &list);
    FindSubControlByNameStr(m_pPaintManager, kShow, m_pRoot, &show);
    FindSubControlByNameStr(m_pPaintManager, kCancel, m_pRoot, &cancel);
    m_pList = dynamic_cast<CListUI*>(list);
    m_pShow = dynamic_cast<CButtonUI*>(show);
    m_pCancel = dynamic_cast<CButtonUI*>(cancel);
    if (!m_pList || !m_pShow || !m_pCancel) return 0;
    // Set before UpdateButtons, which does nothing while the panel is unbound.
    m_bBound = 1;
    UpdateButtons();
    return 1;
}

int CEMapAlarmUI::RowCount() const { return m_pList ? m_pList->GetCount() : 0; }

// Returns 0 for a row that does not exist, so 0 cannot serve as the id of a listed alarm.
uint32_t CEMapAlarmUI::RowAlarm(int row) const {
    CControlUI* item = m_pList ? m_pList->GetItemAt(row) : nullptr;
    return item ? uint32_t(item->GetTag()) : 0;
}

int CEMapAlarmUI::RowOf(uint32_t alarmId) const {
    for (int i = 0; i < RowCount(); ++i)
        if (RowAlarm(i) == alarmId) return i;
    return -1;
}

// Returns the new row's index, or -1 if the alarm is not to be listed. The caller must have
// removed an older row of the same alarm, as no duplicate is looked for here.
int CEMapAlarmUI::AddAlarmRow(uint32_t alarmId, const TEMapAlarmInfo& record) {
    IPaneEnv* nvr = m_env.nvr;
    const int ins = nvr ? nvr->NvrInsOfLocalId(NvrOfAlarm(alarmId)) : -1;
    // Without an environment ins is -1, so the first test also keeps the null pointer from being
    // used in the second.
    if (ins < 1 || !nvr->HasDataCache(uint16_t(ins))) return -1;
    uint8_t chn[16] = {};
    if (!nvr->GetEncChnInfo(uint16_t(ins), DevOfAlarm(alarmId), ChnOfAlarm(alarmId), chn)) {
        // The camera is gone from its NVR: the alarm goes too.
        m_pData->DelAlarmData(alarmId);
        return -1;
    }
    if (!EMapAlarmListed(record.dwAlarmType, m_env.nvrType ? m_env.nvrType(uint16_t(ins)) : -1)) return -1;
    const std::string source = "NVR(" + nvr->NvrName(uint16_t(ins)) + ") Dvs(" +
                               nvr->ChnDisplayName(uint16_t(ins), DevOfAlarm(alarmId), ChnOfAlarm(alarmId)) + ")";
    auto* row = new CListTextElementUI;
    m_pList->Add(row);
    row->SetTag(alarmId);
    row->SetText(0, Cell(EMapAlarmTypeText(record.dwAlarmType)).c_str());
    row->SetText(1, Cell(source).c_str());
    return m_pList->GetItemIndex(row);
}

int CEMapAlarmUI::RefreshAlarmRow(uint32_t alarmId) {
    if (!m_bBound) return -1;
    // The old row goes first, so an alarm reported again is listed once and with its current data.
    // If the record is gone by now, the row just disappears.
    if (const int old = RowOf(alarmId); old >= 0) m_pList->RemoveAt(old);
    TEMapAlarmInfo record;
    int row = -1;
    if (m_pData->GetAlarmData(alarmId, &record)) row = AddAlarmRow(alarmId, record);
    UpdateCameraAlarmState(alarmId);
    if (m_pData->m_bAutoFindAlarmCamera) LocateAlarmCamera(alarmId);
    return row;
}

int CEMapAlarmUI::RemoveAlarmRow(uint32_t alarmId) {
    const int row = m_bBound ? RowOf(alarmId) : -1;
    if (row >= 0) m_pList->RemoveAt(row);
    UpdateCameraAlarmState(alarmId);
    return row;
}

void CEMapAlarmUI::RebuildAlarmList() {
    if (!m_bBound) return;
    m_pList->RemoveAll();
    for (uint32_t id : m_pData->AlarmIds()) RefreshAlarmRow(id);
}

// Acts once: m_bFirstAlarm is cleared on the first pass, so later alarms do not reopen a panel the
// operator has hidden.
void CEMapAlarmUI::UpdateCameraAlarmState(uint32_t) {
    // The first alarm shows the panel; the cameras' own alarm states follow the records.
    if (!m_bFirstAlarm) return;
    if (m_env.body && m_pPaintManager) {
        // The three alarm timers give way to the single watch timer.
        for (UINT id : {kTimerAlarm1, kTimerAlarm2, kTimerAlarm3}) m_pPaintManager->KillTimer(m_env.body, id);
        m_pPaintManager->SetTimer(m_env.body, kTimerAlarmWatch, kAlarmWatchMs);
    }
    m_bFirstAlarm = 0;
    if (m_pRoot) m_pRoot->SetVisible(true);
    m_bHidden = 0;
    if (m_env.updateButton) m_env.updateButton();
    if (m_env.startAlarmDisplay) m_env.startAlarmDisplay();
}

void CEMapAlarmUI::ToggleHidden() {
    m_bHidden = m_bHidden ? 0 : 1;
    if (m_pRoot) m_pRoot->SetVisible(!m_bHidden);
}

// Moves the view to a new alarm's camera by itself. In edit mode, or while the page is not
// visible, it returns before touching m_bLocate or the timer, so a suppressed alarm does not use
// up the next map change.
void CEMapAlarmUI::LocateAlarmCamera(uint32_t alarmId) {
    if (m_pData->m_byEditMode || (m_env.pageVisible && !m_env.pageVisible())) return;
    const uint8_t map = m_pData->GetAlarmMapId(alarmId);
    if (!map) return;
    // The camera key puts the map id above the 24 bits of the alarm id: map 3 and alarm 0x020501
    // give 0x03020501.
    const uint32_t key = uint32_t(map) << 24 | (alarmId & 0xFFFFFF);
    if (map == m_pData->m_byCurMapId) {
        m_pData->LocateCamera(key);
    } else if (m_bLocate) {
        // Only a change of map is held back by m_bLocate; a camera on the current map is located
        // every time. The camera on the newly selected map is left to focusAfterLoad instead of
        // being located at once.
        m_pData->SelectMap(map);
        if (m_env.focusAfterLoad) m_env.focusAfterLoad(key);
    }
    // A burst of alarms changes the map at most once per gap; the map body's timer ends it.
    m_bLocate = 0;
    if (m_env.body && m_pPaintManager) m_pPaintManager->SetTimer(m_env.body, kTimerLocateReady, kLocateGapMs);
}

// The operator's own request, so neither edit mode nor the gap between map changes holds it back.
// The key is built without a mask and relies on the alarm id's top byte being 0.
void CEMapAlarmUI::ShowAlarm() {
    const int sel = m_pList->GetCurSel();
    if (sel < 0) return;
    const uint32_t alarmId = RowAlarm(sel);
    if (const uint8_t map = m_pData->GetAlarmMapId(alarmId)) m_pData->LocateCamera(uint32_t(map) << 24 | alarmId);
}

void CEMapAlarmUI::CancelAlarm() {
    const int sel = m_pList->GetCurSel();
    if (sel < 0) {
        if (m_env.message) m_env.message(LangStr(kTextSelectFirst), LangStr(kCaptionEMap));
        return;
    }
    const uint32_t alarmId = RowAlarm(sel);
    TEMapAlarmInfo record;
    // The record may have gone while its row was still selected; then nothing is sent.
    if (!m_pData->GetAlarmData(alarmId, &record)) return;
    // The row stays for now; it is removed when the manager reports the alarm as deleted.
    if (m_env.cancel) m_env.cancel(NvrOfAlarm(alarmId), EMapCancelRecord(record));
}

void CEMapAlarmUI::UpdateButtons() {
    if (!m_bBound) return;
    const bool selected = m_pList->GetCurSel() >= 0;
    m_pShow->SetEnabled(selected);
    m_pCancel->SetEnabled(selected);
}

// Returns 1 for a message handled here and 0 for others. The bound test at the top is what lets
// ShowAlarm and CancelAlarm use the list without checking it.
int CEMapAlarmUI::Notify(TNotifyUI& msg) {
    if (!m_bBound || !msg.pSender) return 0;
    const CDuiString& type = msg.sType;
    if (type == uinotify::kBnClick && msg.pSender == m_pCancel) {
        CancelAlarm();
        return 1;
    }
    if (type == uinotify::kBnClick && msg.pSender == m_pShow) {
        ShowAlarm();
        return 1;
    }
    if (type == uinotify::kLlenItemclick || type == uinotify::kLnItemselect) {
        UpdateButtons();
        return 1;
    }
    return 0;
}

void CEMapAlarmUI::Update(CObserver*, uint32_t event, uint32_t value, uint32_t) {
    if (!m_bBound) return;
    switch (event) {
        // Changes no row, but still reaches UpdateButtons below, unlike an unknown event, which
        // returns at once.
        case HINT_EMAP_SELECT: break;
        case HINT_EMAP_ALARM_NVRCLEAR:
            // Runs from the end because a removal moves the later rows up: going forward, removing
            // row 1 would put row 2 in its place and the loop would step over it.
            for (int i = RowCount() - 1; i >= 0; --i)
                if (NvrOfAlarm(RowAlarm(i)) == uint8_t(value)) RemoveAlarmRow(RowAlarm(i));
            if (RowCount()) m_pList->SelectItem(0);
            break;
        case HINT_EMAP_ALARM_ADD:
            // An added row clears the selection, so both buttons are disabled until the operator
            // picks an alarm.
            if (RefreshAlarmRow(value) >= 0) m_pList->SelectItem(-1);
            break;
        case HINT_EMAP_ALARM_DEL:
            // The selection stays at the same place: with three rows, removing row 0 selects the
            // new row 0, while removing row 2 leaves two rows and selects row 1.
            if (const int row = RemoveAlarmRow(value); row >= 0 && RowCount())
                m_pList->SelectItem(row < RowCount() ? row : RowCount() - 1);
            break;
        case HINT_EMAP_ALARM_CLEAR:
            // The list is built again from the records the manager still holds, so alarms that
            // survived the clearing stay listed.
            RebuildAlarmList();
            if (RowCount()) m_pList->SelectItem(0);
            break;
        default: return;
    }
    UpdateButtons();
}
