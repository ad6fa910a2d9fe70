/*
 * Edits the alarm inputs of a device, one tab and one parameter block each, through a single set
 * of controls. LoadData reads the blocks, ShowAlarmParam puts the current one into the controls,
 * and CheckData writes the controls back into it. Leaving a tab and saving both go through
 * CheckData, so an input's typed values reach its block before the page moves on. m_nCurrent picks
 * the block and m_nSlot the schedule slot in it; both must still name the old place while
 * CheckData runs. SaveData sends the changed blocks, followed by a caption picture where the name
 * is shown.
 */
#include "client/devicecfg/dvs_param_alarm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/nvr_time.h"
#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/uikit/calendar.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/notify_types.h"

namespace {

// Fields of the alarm input block.
constexpr size_t kMode = 0, kState = 1, kStarts = 2, kDurations = 51, kLinkedChn = 100, kOutput = 101, kShowName = 103,
                 kName = 108, kNameLen = 65, kNameEnd = 172, kNetAlarm = 177;
// Starts and durations are two tables of seven slots lying end to end: with 7 bytes a slot, starts
// fill 2 to 50, durations 51 to 99, and the linked channel follows at 100. A TNvrTime of another
// size would break this layout.
constexpr size_t kSlotLen = sizeof(TNvrTime), kSlots = 7;
constexpr uint8_t kNone = 255;
// The mode list offers four modes, 0 to 3, but only these two of them use the schedule: one date
// uses slot 0, weekly uses one slot per weekday.
constexpr int kModeOff = 0, kModeOneDate = 1, kModeWeekly = 2;
constexpr int kFirstYear = 1981, kLastYear = 2029;
constexpr UINT kTaskModal = 0x2000;
// The device record's counts: video encoders (the linked channels), alarm inputs, alarm outputs.
constexpr size_t kVideoChnCount = 0, kAlarmInCount = 5, kAlarmOutCount = 6;
// Two characters still let 60 to 99 be typed, so CheckData tests the range of each duration part
// itself.
constexpr int kNameMax = 32, kDurationMax = 2;
constexpr uint8_t kTitleCaption = 1;

// Copied out with memcpy because a slot can start at any byte of the record, for example slot 1 of
// the starts at 2 + 7 = 9, where a direct TNvrTime access might be misaligned.
TNvrTime SlotAt(const uint8_t* rec, size_t base, int slot) {
    TNvrTime t;
    std::memcpy(&t, rec + base + size_t(slot) * kSlotLen, kSlotLen);
    return t;
}
void PutSlot(uint8_t* rec, size_t base, int slot, const TNvrTime& t) {
    std::memcpy(rec + base + size_t(slot) * kSlotLen, &t, kSlotLen);
}
// A start at exactly midnight also counts as having no time of day, whatever its date.
bool NoTimeOfDay(const TNvrTime& t) { return !t.byHour && !t.byMinute && !t.bySecond; }

void EnableControl(CControlUI* c, bool on) {
    if (c) c->SetEnabled(on);
}
void ShowControl(CControlUI* c, bool on) {
    if (c) c->SetVisible(on);
}
int Selected(CComboUI* c) { return c ? c->GetCurSel() : -1; }
// An index outside the list, -1 included, leaves the selection as it was, so callers may pass
// unchecked record bytes.
void Select(CComboUI* c, int i) {
    if (c && i >= 0 && i < c->GetCount()) c->SelectItem(i, false);
}
// The list's index for a field byte: its last item (none) for 255.
void SelectOrNone(CComboUI* c, uint8_t v) {
    if (c) Select(c, v == kNone ? c->GetCount() - 1 : v);
}
// The reverse of SelectOrNone: with 4 channels and the none item at index 4, index 2 gives 2 and
// index 4 gives 255. With nothing selected it gives 0, not none.
uint8_t IndexOrNone(CComboUI* c) {
    const int i = Selected(c);
    if (i < 0) return 0;
    return i == c->GetCount() - 1 ? kNone : uint8_t(i);
}
// Empty or non-numeric text counts as 0.
int Number(CEditUI* e) { return e ? std::atoi(e->GetText().GetData()) : 0; }

// Strips spaces only, not tabs, at both ends: "  a b " becomes "a b". Since blanks alone are kept,
// CheckData refuses them as a name with blanks and not as an empty one.
std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return s;  // blanks alone stay as typed
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

CDvsParamAlarm::CDvsParamAlarm(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsCfgPage("alarm_setting", owner, env, tips), m_vecTabs(CollectTabs(owner, "alarmOption")) {
    UpdateData(nullptr, false);
}

bool CDvsParamAlarm::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    BindLabels(&dx, {"IDC_STATIC_DEV_ALARMNAME1", "IDC_STATIC_INPUT_ENCCHN1", "IDC_STATIC_OUTPUT_CHN1",
                     "IDC_STATIC_ALARMINPUT1", "IDC_STATIC_INPUTMODE1", "IDC_STATIC_DETECT_STARTTIME1",
                     "IDC_STATIC_DETECT_DURATION1", "IDC_STATIC_TIME_HOUR1", "IDC_STATIC_TIME_MINUTE1",
                     "IDC_STATIC_TIME_SECOND1"});
    BindEdit(&dx, "IDC_EDIT_DEV_ALARMNAME1", m_pName);
    BindEdit(&dx, "IDC_EDIT_DETECT_DURATION_HOUR1", m_apDuration[0]);
    BindEdit(&dx, "IDC_EDIT_DETECT_DURATION_MINUTE1", m_apDuration[1]);
    BindEdit(&dx, "IDC_EDIT_DETECT_DURATION_SECOND1", m_apDuration[2]);
    BindCheckButton(&dx, "IDC_CHECK_SHOWALARMOSD1", m_pShowName);
    BindCheckButton(&dx, "IDC_CHECK_ETHALARM1", m_pNetAlarm);
    BindCombo(&dx, "IDC_COMBO_INPUTALARMCHN1", m_pLinkedChn);
    BindCombo(&dx, "IDC_COMBO_OUTPUTALARMCHN1", m_pOutput);
    BindCombo(&dx, "IDC_COMBO_ALARMINPUT1", m_pInputState);
    BindCombo(&dx, "IDC_COMBO_INPUTMODE1", m_pMode);
    BindCombo(&dx, "IDC_COMBO_DETECT_CYC_WEEKDAY", m_pWeekday);
    CControlUI* date = nullptr;
    CControlUI* time = nullptr;
    BindControl(&dx, "IDC_DATETIME_DETECT_STARTDATE", date);
    BindControl(&dx, "IDC_DATETIME_DETECT_STARTTIME", time);
    // The binding yields plain controls; the casts leave a null pointer when the control is
    // missing or of another type, which is why each use of these two is tested first.
    m_pStartDate = dynamic_cast<CCMonthUI*>(date);
    m_pStartTime = dynamic_cast<CDuiTimeCtrl*>(time);
    // The network alarm is shown as the device holds it; the page never writes it.
    EnableControl(m_pNetAlarm, false);
    return true;
}

bool CDvsParamAlarm::InitPage() {
    UpdateLanguage(nullptr);
    const int mode = Selected(m_pMode);
    EnableSchedule(mode == kModeOneDate || mode == kModeWeekly);
    EnableControl(m_pLinkedChn, false);
    Select(m_pWeekday, 0);
    return true;
}

// Refills the lists in the current language and keeps the selections where it can. The lists are
// emptied before the device is asked, so they stay empty when it can't be read.
void CDvsParamAlarm::UpdateLanguage(CControlUI*) {
    CComboUI* lists[] = {m_pLinkedChn, m_pOutput, m_pInputState, m_pWeekday, m_pMode};
    int kept[5];
    for (size_t i = 0; i < 5; ++i) {
        kept[i] = Selected(lists[i]);
        if (lists[i]) lists[i]->RemoveAll();
    }
    TDvsCfgDevice dev;
    if (!NvrReady() || !ReadDevice(&dev)) return;
    const struct {
        CComboUI* combo;
        size_t count;
        CTextNo item, none;
    } numbered[] = {{m_pLinkedChn, dev.cap[kVideoChnCount], TextNo(11121), TextNo(11122)},
                    {m_pOutput, dev.cap[kAlarmOutCount], TextNo(11123), TextNo(11124)}};
    for (const auto& n : numbered) {
        if (!n.combo) continue;
        for (size_t i = 0; i < n.count; ++i) {
            char text[128];
            // Items are numbered from 1 for the reader while the tag stays the zero-based index.
            std::snprintf(text, sizeof text, "%s %d", LangStrOf(n.item), int(i + 1));
            AddComboItem(n.combo, text, i);
        }
        // The none item must come last, because SelectOrNone and IndexOrNone know it by its
        // position.
        AddComboItem(n.combo, LangStrOf(n.none), kNone);
        Select(n.combo, 0);
    }
    if (m_pInputState) {
        AddComboItem(m_pInputState, LangStr(11125), 0);
        AddComboItem(m_pInputState, LangStr(11126), 1);
        Select(m_pInputState, 0);
    }
    if (m_pMode) {
        // The tag carries the mode number, which SelectedMode reads back.
        for (int m = 0; m < 4; ++m) AddComboItem(m_pMode, LangStrOf(TextNoIn(11127, 11130, m)), UINT_PTR(m));
        Select(m_pMode, 0);
    }
    if (m_pWeekday)
        for (int d = 0; d < int(kSlots); ++d)
            AddComboItem(m_pWeekday, LangStrOf(TextNoIn(11131, 11137, d)), UINT_PTR(d));
    if (m_pName) m_pName->SetMaxChar(kNameMax);
    for (CEditUI* e : m_apDuration)
        if (e) e->SetMaxChar(kDurationMax);
    // Comes after the defaults above: a kept -1, or an index the new list no longer has, is
    // ignored by Select and leaves the default standing.
    for (size_t i = 0; i < 5; ++i) Select(lists[i], kept[i]);
    const int mode = Selected(m_pMode);
    EnableSchedule(mode == kModeOneDate || mode == kModeWeekly);
    EnableControl(m_pLinkedChn, false);
    Select(m_pWeekday, 0);
}

void CDvsParamAlarm::RefuseYear() {
    // The environment's own handler takes the message if there is one; the message box is the
    // fallback.
    if (m_pEnv && m_pEnv->tell) return m_pEnv->tell(LangStr(11140), "");
    CPaintManagerUI* pm = GetOwner();
    ShowNvrMessageBox(pm ? pm->GetPaintWindow() : nullptr, 255, LangStr(11140), "", kTaskModal);
}

void CDvsParamAlarm::EnableSchedule(bool enable) {
    for (CControlUI* c : {(CControlUI*)m_apDuration[0], (CControlUI*)m_apDuration[1], (CControlUI*)m_apDuration[2],
                          (CControlUI*)m_pStartDate, (CControlUI*)m_pStartTime, (CControlUI*)m_pWeekday})
        EnableControl(c, enable);
}

// The base class takes the new context first, as sizing the blocks and filling the lists both
// depend on the device it names.
void CDvsParamAlarm::SetContext(CControlUI* ctrl, int context) {
    CDvsCfgPage::SetContext(ctrl, context);
    m_nCurrent = 0;
    SizeChnBlocks(&m_tBlocks, m_vecTabs, kAlarmInCount);
    InitPage();
}

bool CDvsParamAlarm::LoadData(CControlUI*) {
    // Makes the next SelectAlarmInput skip CheckData, which would otherwise write what the
    // controls still show over the block just read.
    m_bReload = true;
    TDvsCfgDevice dev;
    if (!ReadDevice(&dev)) return false;
    size_t failed = 0;
    if (!LoadChnBlocks(&m_tBlocks, &failed)) {
        UikitLogInfo("获取报警参数失败 %d\n", int(failed));
        return false;
    }
    m_nCurrent = 0;
    if (!m_vecTabs.empty() && m_tBlocks.Count()) m_vecTabs[0]->Selected(true);
    ShowAlarmParam();
    return true;
}

// Gives the tag of the selected mode, or -1 when nothing is selected; callers take -1 as no mode
// to act on.
int CDvsParamAlarm::SelectedMode() const {
    if (!m_pMode || m_pMode->GetCurSel() < 0) return -1;
    CControlUI* item = m_pMode->GetItemAt(m_pMode->GetCurSel());
    return item ? int(item->GetTag()) : -1;
}

// Goes by the block, not the check box, so the block's byte has to be set before this is called.
void CDvsParamAlarm::EnableNameEdit() {
    const uint8_t* rec = Current();
    EnableControl(m_pName, rec && rec[kShowName] != 0);
}

void CDvsParamAlarm::ShowAlarmParam() {
    uint8_t* rec = Current();
    if (!rec) return;
    // One byte longer than the field and zeroed, so a name filling all 65 bytes still ends in a
    // zero.
    char name[kNameLen + 1] = {};
    std::memcpy(name, rec + kName, kNameLen);
    if (m_pName) m_pName->SetText(name);
    Select(m_pMode, rec[kMode]);
    SelectOrNone(m_pLinkedChn, rec[kLinkedChn]);
    SelectOrNone(m_pOutput, rec[kOutput]);
    Select(m_pInputState, rec[kState] & 1);
    if (m_pShowName) m_pShowName->SetCheck(rec[kShowName] != 0);
    if (m_pNetAlarm) m_pNetAlarm->SetCheck(rec[kNetAlarm] != 0);
    EnableControl(m_pName, m_pShowName && m_pShowName->GetCheck());
    // The order matters: this call chooses the slot for a scheduled mode, and ShowScheduleSlot
    // then shows that slot.
    OnInputModeChanged();
    ShowScheduleSlot();
}

// Fits the schedule controls to the selected mode. The block is only read here; the mode reaches
// it in CheckData.
void CDvsParamAlarm::OnInputModeChanged() {
    const int mode = SelectedMode();
    const uint8_t* rec = Current();
    if (mode < 0 || !rec) return;
    if (mode != kModeOneDate && mode != kModeWeekly) {
        EnableSchedule(false);
        return;
    }
    EnableSchedule(true);
    EnableNameEdit();
    // The stored schedule belongs to the stored mode. When the user has picked another mode, its
    // times would mean something else, so the current time is offered instead.
    const bool asStored = mode == rec[kMode];
    int64_t start = asStored ? NvrTimeToTime(SlotAt(rec, kStarts, m_nSlot)) : 0;
    if (start == 0) start = GetCurrentTime64();
    m_nSlot = 0;
    if (mode == kModeOneDate) {
        ShowControl(m_pWeekday, false);
        ShowControl(m_pStartDate, true);
        if (m_pStartDate) m_pStartDate->SetTimeSilent(start);
        if (m_pStartTime) m_pStartTime->SetTime(start);
    } else {
        ShowControl(m_pWeekday, true);
        ShowControl(m_pStartDate, false);
        if (asStored) {
            // Opens on the first weekday with a time of day: if slots 0 and 1 start at 00:00:00
            // and slot 2 at 08:00:00, slot 2 is shown. If every slot is at midnight, slot 0 stays.
            for (int k = 0; k < int(kSlots); ++k)
                if (!NoTimeOfDay(SlotAt(rec, kStarts, k))) {
                    m_nSlot = k;
                    break;
                }
            start = NvrTimeToTime(SlotAt(rec, kStarts, m_nSlot));
        }
        Select(m_pWeekday, m_nSlot);
        if (m_pStartTime) m_pStartTime->SetTime(start);
    }
    const TNvrTime d = SlotAt(rec, kDurations, m_nSlot);
    const int parts[3] = {d.byHour, d.byMinute, d.bySecond};
    for (int i = 0; i < 3; ++i)
        if (m_apDuration[i]) m_apDuration[i]->SetText(std::to_string(parts[i]).c_str());
}

// The index in the weekday list is the slot number in both tables, so 0 to 6 selects the start and
// the duration together.
void CDvsParamAlarm::ShowWeekdaySlot() {
    const uint8_t* rec = Current();
    if (!rec || Selected(m_pWeekday) < 0) return;
    m_nSlot = Selected(m_pWeekday);
    m_tSlotStart = NvrTimeToTime(SlotAt(rec, kStarts, m_nSlot));
    ShowScheduleSlot();
}

void CDvsParamAlarm::ShowScheduleSlot() {
    const uint8_t* rec = Current();
    if (!rec) return;
    const TNvrTime s = SlotAt(rec, kStarts, m_nSlot);
    int64_t t = NvrTimeToTime(s);
    // An empty or unconvertible start is shown as today at 00:00:00, which gives the date and time
    // controls a valid value.
    if (IsNvrTimeZero(s) || t < 0) {
        const int64_t now = GetCurrentTime64();
        t = MakeTime64(TimeGetYear(now), TimeGetMonth(now), TimeGetDay(now), 0, 0, 0);
    }
    if (m_pStartDate) m_pStartDate->SetTimeSilent(t);
    const int mode = SelectedMode();
    if (mode == kModeWeekly) {
        ShowControl(m_pStartDate, false);
        ShowControl(m_pWeekday, true);
        Select(m_pWeekday, m_nSlot);
        if (m_pStartTime) m_pStartTime->SetTime(t);
    } else {
        ShowControl(m_pWeekday, false);
        ShowControl(m_pStartDate, true);
        if (mode == kModeOneDate && m_pStartTime) m_pStartTime->SetTime(t);
    }
    if (mode < 0) return;
    const TNvrTime d = SlotAt(rec, kDurations, m_nSlot);
    const int parts[3] = {d.byHour, d.byMinute, d.bySecond};
    for (int i = 0; i < 3; ++i)
        if (m_apDuration[i]) m_apDuration[i]->SetText(std::to_string(parts[i]).c_str());
}

// Validates the controls and writes them into the current block. False means a value was refused
// and the caller must not leave the page or send; without a current block there is nothing to
// check.
bool CDvsParamAlarm::CheckData(CControlUI*) {
    uint8_t* rec = Current();
    if (!rec) return true;
    const std::string typed = m_pName ? m_pName->GetText().GetData() : "";
    UikitLogInfo("strAlarmName   %s\n", typed.c_str());
    const std::string name = Trimmed(typed);
    const bool show = m_pShowName && m_pShowName->GetCheck();
    EnableControl(m_pName, show);
    // The name has to be valid only when the picture shows it; a hidden name may be empty or hold
    // blanks. A refusal here returns before the block is touched.
    if (show) {
        const char* refusal = name.empty()                                     ? LangStr(11138)
                              : name.find_first_of(" \t") != std::string::npos ? LangStr(11139)
                                                                               : nullptr;
        if (refusal) {
            // While a tab is being left the balloon is off, and only the focus marks the refused
            // name.
            if (m_bBalloon) {
                if (auto* option = dynamic_cast<COptionUI*>(GetOwner()->FindControl("alarmconfig")))
                    option->Selected(true);
                ShowError(refusal, "IDC_EDIT_DEV_ALARMNAME1");
            }
            if (m_pName) m_pName->SetFocus();
            return false;
        }
    }
    std::memset(rec + kName, 0, kNameLen);
    std::strncpy(reinterpret_cast<char*>(rec + kName), name.c_str(), kNameLen);
    // strncpy writes no terminator when the name has 65 bytes or more, so the last byte is forced
    // to zero and at most 64 bytes of the name are kept.
    rec[kNameEnd] = 0;
    rec[kShowName] = show ? 1 : 0;
    rec[kLinkedChn] = IndexOrNone(m_pLinkedChn);
    rec[kOutput] = IndexOrNone(m_pOutput);
    if (Selected(m_pInputState) >= 0) rec[kState] = uint8_t(Selected(m_pInputState));
    const int mode = SelectedMode();
    if (mode >= 0) rec[kMode] = uint8_t(mode);
    if (mode == kModeOneDate) {
        const int64_t day = m_pStartDate ? m_pStartDate->GetTime() : 0;
        const int year = TimeGetYear(day);
        if (year < kFirstYear || year > kLastYear) {
            RefuseYear();
            return false;
        }
        const int64_t at = m_pStartTime ? m_pStartTime->GetTime() : 0;
        // The day comes from the date control and the time of day from the time control; what each
        // holds of the other half is dropped.
        const int64_t start =
            MakeTime64(year, TimeGetMonth(day), TimeGetDay(day), TimeGetHour(at), TimeGetMinute(at), TimeGetSecond(at));
        TNvrTime s;
        NvrTimeFromTime(&start, &s);
        PutSlot(rec, kStarts, 0, s);
        // The duration written further down goes to m_nSlot, so it must be slot 0 here, the only
        // one this mode uses.
        m_nSlot = 0;
        for (int k = 1; k < int(kSlots); ++k) {
            PutSlot(rec, kStarts, k, TNvrTime());
            PutSlot(rec, kDurations, k, TNvrTime());
        }
    } else if (mode == kModeWeekly) {
        // Starts from the stored slot, so a part that fails its range test below keeps its old
        // value. The slot gets today's date along with the chosen time of day.
        TNvrTime s = SlotAt(rec, kStarts, m_nSlot);
        const int64_t now = GetCurrentTime64();
        const int64_t at = m_pStartTime ? m_pStartTime->GetTime() : 0;
        const int y = TimeGetYear(now), mo = TimeGetMonth(now), d = TimeGetDay(now);
        const int hh = TimeGetHour(at), mm = TimeGetMinute(at), ss = TimeGetSecond(at);
        if (y >= 1900) s.wYear = uint16_t(y);
        if (mo >= 1 && mo <= 12) s.byMonth = uint8_t(mo);
        if (d >= 1 && d <= 31) s.byDay = uint8_t(d);
        if (hh < 24) s.byHour = uint8_t(hh);
        if (mm < 60) s.byMinute = uint8_t(mm);
        if (ss < 60) s.bySecond = uint8_t(ss);
        PutSlot(rec, kStarts, m_nSlot, s);
    }
    TNvrTime dur = SlotAt(rec, kDurations, m_nSlot);
    const int h = Number(m_apDuration[0]), mi = Number(m_apDuration[1]), se = Number(m_apDuration[2]);
    // A part out of range is ignored, not clamped: 75 minutes over a stored 30 leaves 30.
    if (h >= 0 && h < 24) dur.byHour = uint8_t(h);
    if (mi >= 0 && mi < 60) dur.byMinute = uint8_t(mi);
    if (se >= 0 && se < 60) dur.bySecond = uint8_t(se);
    PutSlot(rec, kDurations, m_nSlot, dur);
    return true;
}

// Runs after the tab has changed but while m_nCurrent still names the input being left, so
// CheckData writes the controls into the right block.
void CDvsParamAlarm::SelectAlarmInput() {
    m_bBalloon = false;
    if (!m_bReload && !CheckData(nullptr)) {
        // Goes back to the tab of the refused input. The comparison also stops the recursion
        // should selecting that tab raise another select change.
        if (m_nCurrent < m_vecTabs.size() && SelectedTab(m_vecTabs) != m_nCurrent)
            m_vecTabs[m_nCurrent]->Selected(true);
        m_bBalloon = true;
        return;
    }
    m_bReload = false;
    const size_t tab = SelectedTab(m_vecTabs);
    m_nCurrent = tab < m_tBlocks.Count() ? tab : 0;
    ShowAlarmParam();
    m_bBalloon = true;
}

// Only the current input is checked here; the others went through CheckData when their tabs were
// left.
bool CDvsParamAlarm::SaveData(CControlUI*) {
    if (!CheckData(nullptr)) return false;
    TDvsCfgDevice dev;
    if (!ReadDevice(&dev)) return false;
    bool sent = false;
    for (size_t i = 0; i < m_tBlocks.Count(); ++i) {
        if (!m_tBlocks.Changed(i)) continue;
        if (!ChannelParam(uint8_t(i), DVS_CONFIG_ALARM, m_tBlocks.Edited(i), kDvsAlarmLen, true)) {
            UikitLogInfo("设置报警参数%d失败\n", int(i));
            return false;
        }
        // Done only once the device has taken the block. If input 1 of 0, 1 and 2 fails, 0 has
        // been kept, while 1 and 2 have not.
        m_tBlocks.Keep(i);
        sent = true;
        const uint8_t* rec = m_tBlocks.Edited(i);
        if (rec[kShowName] == 1) {
            char name[kNameLen + 1] = {};
            std::memcpy(name, rec + kName, kNameLen);
            const uint8_t own = m_tCtx.chnId;
            // UploadAlarmTitle builds its address from m_tCtx, so the channel is lent to input i
            // for the call and put back afterwards.
            m_tCtx.chnId = uint8_t(i);
            UploadAlarmTitle(name);
            m_tCtx.chnId = own;
        }
    }
    if (sent) ShowSuccess(LangStr(29112));
    return true;
}

void CDvsParamAlarm::UploadAlarmTitle(const std::string& name) {
    // The picture goes straight from memory to the device: no file is written for it.
    const TOsdGrey grey = m_tOsdGen.Generate(OsdCaptionLines(name), false, CPaintManagerUI::GetLanguage());
    if (grey.levels.empty() || !NvrReady() || !m_pEnv->sendBmpOsd) return;
    uint8_t addr[kDvsChnAddrLen];
    BuildDvsChnAddr(m_tCtx, DVS_CONFIG_ALARM, addr);
    // The packets form one picture file, so the first one refused ends the upload.
    for (const auto& packet : BuildOsdPackets(BuildOsdBmpFile(grey), kTitleCaption))
        if (m_pEnv->sendBmpOsd(m_tCtx.insId, addr, packet.data()) != 0) return;
}

// Returns true only for what it has handled. A change of the output list isn't handled here;
// CheckData picks it up.
bool CDvsParamAlarm::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    if (msg.sType == uinotify::kOpnSelectchanged) {
        for (COptionUI* tab : m_vecTabs)
            if (msg.pSender == tab) {
                SelectAlarmInput();
                return true;
            }
        return false;
    }
    if (msg.sType == uinotify::kCbnItemselect) {
        uint8_t* rec = Current();
        if (msg.pSender == m_pWeekday) {
            ShowWeekdaySlot();
        } else if (msg.pSender == m_pMode) {
            OnInputModeChanged();
        } else if (msg.pSender == m_pLinkedChn) {
            if (rec && Selected(m_pLinkedChn) >= 0) rec[kLinkedChn] = uint8_t(Selected(m_pLinkedChn));
        } else if (msg.pSender == m_pInputState) {
            if (rec && Selected(m_pInputState) >= 0) rec[kState] = uint8_t(Selected(m_pInputState));
        } else {
            return false;
        }
        return true;
    }
    if (msg.sType == uinotify::kBnClick && msg.pSender == m_pShowName) {
        // The block is set first because EnableNameEdit reads it.
        if (uint8_t* rec = Current()) rec[kShowName] = m_pShowName->GetCheck() ? 1 : 0;
        EnableNameEdit();
        return true;
    }
    return false;
}
