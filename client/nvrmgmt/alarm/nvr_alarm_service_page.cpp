// The motion-detection page of the alarm window (and the further kinds, which are edited on
// its controls): the source, the day, the four time slots of the day and the NVR's own
// actions linked to each; the settings come from the NVR once per kind and source and are
// kept, with every edit, until the window closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/date_time_ctrl.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

using namespace alarmrec;

// A schedule record is numbered day * 4 + slot - 1, with slots counted from 1 and Monday as day 0.
// Wednesday's third slot is 2 * 4 + 3 - 1 = 10.
constexpr int kSlotsPerDay = 4, kDays = 7, kOutputs = 10;
// The top byte of an item's tag tells a camera from the NVR itself; LinkDevice tests it.
constexpr uint32_t kTagCamera = 0x06u << 24, kTagNvr = 0x03u << 24;
// The time controls need a full date, but the records hold hours and minutes only, so one fixed
// day carries every time shown.
constexpr int kShownYear = 2010, kShownMonth = 9, kShownDay = 4;
// A slot that ends before it starts, two slots that overlap; the end of a fresh slot.
constexpr int kTextSlotEndsFirst = 9335, kTextSlotsOverlap = 9336;
constexpr uint8_t kLastHour = 23, kLastMinute = 59;

// The order is the order of the days in the schedule record, so an index here is used directly as
// the day number. The alarm-input page has its own set of boxes.
const char* const kDayOptions[kDays] = {"nvralarmschedule_mon", "nvralarmschedule_tue", "nvralarmschedule_wed",
                                        "nvralarmschedule_thu", "nvralarmschedule_fri", "nvralarmschedule_sat",
                                        "nvralarmschedule_sun"};

// The prefix of the video loss page's link boxes.
constexpr char kVlBoxes[] = "nvralarm_vl_";

// The format must hold exactly one %d, and a prefix joined to it beforehand must bring no percent
// sign. A name is cut at 63 characters, and a cut name would no longer match its control.
std::string Numbered(const char* format, int a) {
    char name[64];
    std::snprintf(name, sizeof(name), format, a);
    return name;
}
std::string Numbered(const char* format, int a, int b) {
    char name[64];
    std::snprintf(name, sizeof(name), format, a, b);
    return name;
}

// Packs, from the top byte down, the camera mark, the NVR, the device and the channel: NVR 1,
// device 5, channel 2 give 0x06010502.
uint32_t CameraTag(uint8_t ins, const TAlarmChannel& c) {
    return kTagCamera | uint32_t(ins) << 16 | uint32_t(c.byDevId) << 8 | c.byChn;
}
// Takes the device byte, so 0x06010502 gives source 5. The NVR's own item in the source combo has
// tag 0 and therefore gives source 0.
int SourceOfTag(UINT_PTR tag) { return int(tag >> 8 & 0xFF); }

// The source combo's item for a source: every channel of an encoder is an item of the same
// source, so the item selected stays when it is of that source (the channel the operator
// picked, or the one shown before the source's setting came), else the first item of it,
// else the first item.
int SourceItemOf(CComboUI* combo, int wantedSrc) {
    const int shown = combo->GetCurSel();
    if (shown >= 0 && shown < combo->GetCount() && SourceOfTag(combo->GetItemAt(shown)->GetTag()) == wantedSrc)
        return shown;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (SourceOfTag(combo->GetItemAt(i)->GetTag()) == wantedSrc) return i;
    // Item 0 is the answer even for an empty list, so the caller has to check the count first, as
    // ChooseSource does.
    return 0;
}

// The number ending a control's name ("..._check3" gives 3), 0 when there is none.
int TrailingNumber(const std::string& name) {
    // Reads backwards from the end, so other digits in the name do not matter: "_output10_check3"
    // gives 3.
    size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    return i < name.size() ? std::atoi(name.c_str() + i) : 0;
}

}  // namespace

// Maps an alarm kind to the store's list for it; the further kinds are indexed from 0 by their
// distance from kBaseAlarmTypes. The video loss list is not reachable here because its records
// have another type; CurrentVlCfg searches it. Callers must expect null for a kind without a list.
std::vector<std::unique_ptr<TSrvAlarmCfg>>* CNVRAlarmManagerWnd::KindVector(int kind) {
    if (kind == kAlarmTypeMd) return &m_pStore->md;
    if (kind == kAlarmTypeAi) return &m_pStore->ai;
    if (kind >= kBaseAlarmTypes && kind < kAllAlarmTypes) return &m_pStore->ext[size_t(kind - kBaseAlarmTypes)];
    return nullptr;
}

// Finds the record the page is showing by kind, source and, for alarm inputs, the input; the other
// kinds are kept under input 0. It only searches what the store already holds and requests
// nothing, so the result is null until the setting has been read. The store keeps ownership of the
// record.
TSrvAlarmCfg* CNVRAlarmManagerWnd::CurrentCfg() {
    auto* vec = KindVector(m_nCurAlarmType);
    if (!vec || m_nCurSrcId < 0) return nullptr;
    const uint8_t input = m_nCurAlarmType == kAlarmTypeAi ? uint8_t(m_nCurSrcChn) : 0;
    for (auto& cfg : *vec)
        if (cfg->bySrcId == uint8_t(m_nCurSrcId) && cfg->byInput == input) return cfg.get();
    return nullptr;
}

// The source combo has to be filled first, because SelectMdSource takes the current source from
// the item it selects there.
void CNVRAlarmManagerWnd::BuildMdPage(int wantedSrc, int day) {
    FillSourceCombo(false);
    FillMdCopyCombos();
    SelectMdSource(wantedSrc, day);
}

// Builds the wanted list of texts and tags first and touches the combo only when that list differs
// from the one shown. With withNvr the NVR itself comes first under tag 0, which reads back as
// source 0.
void CNVRAlarmManagerWnd::FillSourceCombo(bool withNvr) {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("nvralarmsourcecombo"));
    if (!combo) return;
    std::vector<std::pair<std::string, UINT_PTR>> wanted;
    if (withNvr) wanted.emplace_back(AlarmNvrItemText(), 0);
    const std::vector<TAlarmChannel> channels =
        m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
    for (const TAlarmChannel& c : channels) wanted.emplace_back(AlarmCameraItemText(c), CameraTag(m_byNvrInsId, c));
    // A list that already holds these sources is kept: a source picked from its open list
    // rebuilds the page, and a refill would close the list under the operator's keys.
    bool same = combo->GetCount() == int(wanted.size());
    // Text and tag are both compared in order, so a camera whose text changed causes a refill even
    // when the devices are the same.
    for (int i = 0; same && i < combo->GetCount(); ++i) {
        const CControlUI* item = combo->GetItemAt(i);
        same = item->GetTag() == wanted[size_t(i)].second && item->GetText().Str() == wanted[size_t(i)].first;
    }
    if (same) return;
    // While this flag is set, the page's selection and edit handlers return at once, so filling a
    // control is not taken for an edit by the operator. It must be lowered again after each fill.
    m_bFilling = true;
    combo->RemoveAll();
    for (const auto& [text, tag] : wanted) {
        auto* item = new CListLabelElementUI;
        item->SetText(text.c_str());
        item->SetTag(tag);
        combo->Add(item);
    }
    m_bFilling = false;
}

// Selects an item and takes the current source from that item, not from wantedSrc. If source 7 is
// wanted but absent and the first item is source 3, the page goes on with source 3. An empty or
// absent combo leaves m_nCurSrcId as it was.
void CNVRAlarmManagerWnd::ChooseSource(CComboUI* combo, int wantedSrc) {
    if (!combo || combo->GetCount() <= 0) return;
    const int chosen = SourceItemOf(combo, wantedSrc);
    m_bFilling = true;
    combo->SelectItem(chosen, false);
    m_bFilling = false;
    m_nCurSrcId = SourceOfTag(combo->GetItemAt(chosen)->GetTag());
}

// Shows a source on the motion-detection controls in two rounds. The first asks for the setting
// and draws what is held, which may be nothing; when the setting has come, the callback runs this
// method again with the same source and day. The further kinds pass through here too, since the
// kind is taken from m_nCurAlarmType.
void CNVRAlarmManagerWnd::SelectMdSource(int wantedSrc, int day) {
    // The three page builders accept NVR ids 1 to 128 only and leave the page untouched for
    // others.
    if (m_byNvrInsId < 1 || m_byNvrInsId > 128) return;
    ++m_nPageTurn;
    if (day < 0 || day >= kDays) day = 0;
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("nvralarmsourcecombo"));
    ChooseSource(combo, wantedSrc);
    // With no source chosen yet, as when the combo is empty, the page works with source 0 instead
    // of letting -1 wrap to 255.
    const uint8_t src = uint8_t(m_nCurSrcId < 0 ? 0 : m_nCurSrcId);
    if (m_nCurSrcId < 0) m_nCurSrcId = src;
    // The page shows empty while its setting is read, and again when it has come.
    ReadShownCfg({m_nCurAlarmType, src, 0}, [this, src, day] { SelectMdSource(src, day); });
    TSrvAlarmCfg* cfg = HeldCfg(m_nCurAlarmType, src, 0);
    ShowSourceCfg(cfg, day);
}

// A source's setting as held: the linked devices, its alias and the day's schedule.
void CNVRAlarmManagerWnd::ShowSourceCfg(TSrvAlarmCfg* cfg, int day) {
    // This refill reads m_nCurSrcId to mark the source's own camera, so the source must be settled
    // before this method is called.
    FillLinkDevices();
    const std::string alias = cfg ? AliasText(cfg->alias.data()) : std::string();
    // Without the flag OnAliasChanged could write the shown text back into the record and mark an
    // unedited setting as modified.
    m_bFilling = true;
    SetTextOf("nvralarmsourceotheredit", alias.c_str());
    m_bFilling = false;
    ShowMdDay(cfg, day);
}

// Draws one day of a setting: the day's box, then for each slot its switch, its times and the
// NVR's own actions. A slot record starts with start hour, start minute, end hour, end minute and
// the switch, so 8, 30, 17, 45, 1 is an active slot from 08:30 to 17:45. It changes no record and
// does not set m_nCurDay; a caller that moves to another day does that itself.
void CNVRAlarmManagerWnd::ShowMdDay(TSrvAlarmCfg* cfg, int day) {
    if (day < 0 || day >= kDays) day = 0;
    const std::string p = std::string("nvralarm_") + PageWord() + "_";
    const std::string dayOption = std::string(kDayOptions[day]) + (m_nCurAlarmType == kAlarmTypeAi ? "_ai" : "");
    // Selecting the box under m_bFilling keeps OnDayOption from treating it as a click and drawing
    // the day a second time.
    if (auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(dayOption.c_str()))) {
        m_bFilling = true;
        option->Selected(true);
        m_bFilling = false;
    }
    static const uint8_t kEmpty[kLinkLen] = {};
    static const uint8_t kNoSlot[kSlotLen] = {};
    for (int s = 1; s <= kSlotsPerDay; ++s) {
        const int index = day * kSlotsPerDay + s - 1;
        const uint8_t* t = cfg ? cfg->Time(index) : kNoSlot;
        const uint8_t* h = cfg ? cfg->Link(index) : kEmpty;
        const bool on = t[4] != 0;
        if (auto* slot = dynamic_cast<CCheckButtonUI*>(
                m_PaintManager.FindControl(Numbered((p + "scheduleslot%d").c_str(), s).c_str())))
            slot->SetCheck(on);
        const struct {
            const char* format;
            int hour, minute;
        } times[] = {{"start_timeslot%d", t[0], t[1]}, {"end_timeslot%d", t[2], t[3]}};
        for (const auto& tm : times)
            if (auto* ctl = dynamic_cast<CDuiTimeCtrl*>(
                    m_PaintManager.FindControl(Numbered((p + tm.format).c_str(), s).c_str()))) {
                ctl->SetTime(MakeTime64(kShownYear, kShownMonth, kShownDay, tm.hour, tm.minute, 0));
                // The times of a slot that is switched off stay visible but cannot be edited.
                ctl->SetEnabled(on);
            }
        ShowLinkBoxes(h, p, s, &on);
    }
    RefreshLinkageList();
}

// Ticks the buzzer, e-mail and output boxes of one slot from its linkage. The prefix picks the
// page, so video loss uses this with its single slot 1. A null enable leaves the enabled state of
// the boxes alone, which suits video loss because it has no slot switch to follow.
void CNVRAlarmManagerWnd::ShowLinkBoxes(const uint8_t* link, const std::string& prefix, int slot, const bool* enable) {
    auto setBox = [&](const std::string& name, bool checked) {
        if (auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(name.c_str()))) {
            box->SetCheck(checked);
            if (enable) box->SetEnabled(*enable);
        }
    };
    // Both words are 16-bit little-endian. The bit of an output comes from m_adwOutputBit and must
    // not be computed from its number.
    const uint16_t action = LoadLe16(link + kLinkActionAt), outputs = LoadLe16(link + kLinkOutputsAt);
    setBox(Numbered((prefix + "buzzer_check%d").c_str(), slot), action & kActionBuzzer);
    setBox(Numbered((prefix + "nvremail_check%d").c_str(), slot), action & kActionEmail);
    for (int n = 1; n <= kOutputs; ++n)
        setBox(Numbered((prefix + "output%d_check%d").c_str(), n, slot), outputs & m_adwOutputBit[size_t(n - 1)]);
}

// The day is stored before anything is drawn, because ShowLinkPanel reads the slot switches of
// m_nCurDay and would otherwise enable the camera boxes by the previous day.
void CNVRAlarmManagerWnd::ShowScheduleDay(int day) {
    m_nCurDay = day;
    ShowMdDay(CurrentCfg(), day);
    ShowLinkPanel();
}

// Checks the four slots of one day and returns the number of the message for the first fault, or
// an empty CTextNo when there is none. A day outside 0 to 6 counts as faultless. Slots that are
// switched off take no part, whatever times they hold.
CTextNo AlarmDaySlotFault(const TSrvAlarmCfg& cfg, int day) {
    if (day < 0 || day >= kDays) return CTextNo();
    int start[kSlotsPerDay], end[kSlotsPerDay];
    bool on[kSlotsPerDay];
    for (int s = 0; s < kSlotsPerDay; ++s) {
        const uint8_t* t = cfg.sched.data() + kTimesAt + size_t(day * kSlotsPerDay + s) * kSlotLen;
        on[s] = t[4] != 0;
        // Times are compared as minutes since midnight: 08:30 is 8 * 60 + 30 = 510.
        start[s] = t[0] * 60 + t[1];
        end[s] = t[2] * 60 + t[3];
        // Equal times are refused as well, so 08:00 to 08:00 is a fault. Past this loop each
        // active slot has its start before its end, which the overlap test relies on.
        if (on[s] && start[s] >= end[s]) return TextNo(kTextSlotEndsFirst);
    }
    // Slots whose ends touch overlap too.
    auto within = [&](int at, int slot) { return at >= start[slot] && at <= end[slot]; };
    // Two slots overlap exactly when one of them starts inside the other, so testing both starts
    // is enough. For 08:00 to 12:00 (480 to 720) and 12:00 to 14:00 (720 to 840), 720 lies within
    // 480 to 720 and is refused; a second slot from 12:01 passes.
    for (int a = 0; a < kSlotsPerDay; ++a)
        for (int b = a + 1; b < kSlotsPerDay; ++b)
            if (on[a] && on[b] && (within(start[a], b) || within(start[b], a))) return TextNo(kTextSlotsOverlap);
    return CTextNo();
}

// The gate passed before the page leaves a day, a source or an input and before a save starts. It
// looks at the shown day only. False means that a fault was found and its tip is already on
// screen, so a caller just puts its control back and stops; true is also the answer when no source
// or day is chosen.
bool CNVRAlarmManagerWnd::CheckTimeSlots() {
    if (m_nCurSrcId < 0 || m_nCurDay < 0 || m_nCurDay >= kDays) return true;
    // Every kind's record of the shown source is checked, whatever kind is shown: the md
    // record, the ai record of the shown input, then the further kinds.
    std::vector<const TSrvAlarmCfg*> records;
    // Adds the kind's first record for the shown source and input. A kind whose setting has not
    // been read has no record and is passed over.
    auto add = [&](int kind, int input) {
        auto* vec = KindVector(kind);
        if (!vec) return;
        for (auto& cfg : *vec)
            if (cfg->bySrcId == uint8_t(m_nCurSrcId) && cfg->byInput == uint8_t(input))
                return records.push_back(cfg.get());
    };
    add(kAlarmTypeMd, 0);
    add(kAlarmTypeAi, m_nCurSrcChn);
    for (int kind = kBaseAlarmTypes; kind < kAllAlarmTypes; ++kind) add(kind, 0);
    for (const TSrvAlarmCfg* cfg : records)
        if (const CTextNo fault = AlarmDaySlotFault(*cfg, m_nCurDay)) {
            ShowServiceTip(m_byNvrInsId, LangStrOf(fault), true);
            return false;
        }
    return true;
}

// Selects an item without the handlers acting on it; the selection handlers use it to undo a pick.
// An index outside the list, such as -1 for no earlier item, changes nothing.
void CNVRAlarmManagerWnd::SelectComboSilently(const char* name, int index) {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(name));
    if (!combo || index < 0 || index >= combo->GetCount()) return;
    m_bFilling = true;
    combo->SelectItem(index, false);
    m_bFilling = false;
}

// Moves the day mark without changing the day shown. The names come from m_dayNames on the
// alarm-input page and from kDayOptions on the others.
void CNVRAlarmManagerWnd::SelectDayBox(int day) {
    if (day < 0 || day >= kDays) return;
    const std::string name = m_nCurAlarmType == kAlarmTypeAi ? m_dayNames[size_t(day)] : kDayOptions[day];
    auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(name.c_str()));
    if (!option || option->IsSelected()) return;
    m_bFilling = true;
    option->Selected(true);
    m_bFilling = false;
}

int CNVRAlarmManagerWnd::SelectedDayBox() {
    for (int day = 0; day < kDays; ++day) {
        const std::string name = m_nCurAlarmType == kAlarmTypeAi ? m_dayNames[size_t(day)] : kDayOptions[day];
        if (auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(name.c_str()));
            option && option->IsSelected())
            return day;
    }
    return -1;
}

// Acts on a pick in the source combo; msg.lParam carries the index selected before. The combo has
// already changed when this runs, while m_nCurSrcId still names the source being left, so the slot
// check covers the old source's edits.
void CNVRAlarmManagerWnd::OnSourceSelected(TNotifyUI& msg) {
    if (m_bFilling) return;
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("nvralarmsourcecombo"));
    if (!combo || combo->GetCurSel() < 0) return;
    const int src = SourceOfTag(combo->GetItemAt(combo->GetCurSel())->GetTag());
    const int old = int(msg.lParam);
    if (!CheckTimeSlots()) {
        // A faulty slot sends the combo back to the earlier item. Another channel of the same
        // encoder is left selected, since it stands for the same source and the same record.
        if (src != m_nCurSrcId) SelectComboSilently("nvralarmsourcecombo", old);
        return;
    }
    ClearSelectAll();
    if (old < 0 || old == combo->GetCurSel()) return;
    // The day is carried over to the new source. The input number is only a wish: BuildAiPage
    // falls back to the first input when the new source has fewer.
    if (m_nCurAlarmType == kAlarmTypeAi) return BuildAiPage(src, m_nCurDay, m_nCurSrcChn, false);
    if (m_nCurAlarmType == kAlarmTypeVl) return BuildVlPage(src);
    SelectMdSource(src, m_nCurDay);
}

// The clicked box is already marked at this point, so when the slots of the day being left are
// faulty the mark is moved back to m_nCurDay and that day stays on screen.
void CNVRAlarmManagerWnd::OnDayOption(int day) {
    if (m_bFilling) return;
    if (!CheckTimeSlots()) {
        SelectDayBox(m_nCurDay);
        return;
    }
    ClearSelectAll();
    ShowScheduleDay(day);
}

// Never switches the day; it only puts the mark back when a faulty slot holds the operator on the
// current day. CheckTimeSlots shows the tip as a side effect.
void CNVRAlarmManagerWnd::OnDaySelectChanged() {
    if (m_bFilling || CheckTimeSlots()) return;
    if (m_nCurAlarmType != kAlarmTypeMd && m_nCurAlarmType != kAlarmTypeAi) return;
    if (SelectedDayBox() != m_nCurDay) SelectDayBox(m_nCurDay);
}

// Writes the slot's switch into the record and redraws from the record, which also enables or
// disables the slot's times and boxes. Times are kept when a slot is switched off, so switching it
// on again brings them back.
void CNVRAlarmManagerWnd::OnSlotClick(int slot) {
    ClearSelectAll();
    TSrvAlarmCfg* cfg = CurrentCfg();
    auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(
        Numbered((std::string("nvralarm_") + PageWord() + "_scheduleslot%d").c_str(), slot).c_str()));
    if (!cfg || !box || slot < 1 || slot > kSlotsPerDay) return;
    uint8_t* t = cfg->Time(m_nCurDay * kSlotsPerDay + slot - 1);
    t[4] = box->GetCheck() ? 1 : 0;
    // A fresh slot switched on runs to the end of the day.
    if (t[4] && !t[0] && !t[1] && !t[2] && !t[3]) t[2] = kLastHour, t[3] = kLastMinute;
    cfg->dwModified = 1;
    ShowMdDay(cfg, m_nCurDay);
    // The slot's camera actions follow its switch.
    ShowLinkPanel();
}

// Serves all boxes of the NVR's own actions and works out from the control's name what was
// clicked: in a name ending in "_output10_check2" the last number is slot 2 and the one after
// "_output" is output 10. The record changed is the video loss one or that of the shown day's
// slot, and names that fit neither pattern change nothing.
void CNVRAlarmManagerWnd::OnNvrActionClick(TNotifyUI& msg) {
    const std::string name = msg.pSender->GetName().GetData();
    auto* box = dynamic_cast<CCheckButtonUI*>(msg.pSender);
    const int slot = TrailingNumber(name);
    if (!box || slot < 1 || slot > kSlotsPerDay) return;
    uint8_t* h = nullptr;
    uint32_t* modified = nullptr;
    if (m_nCurAlarmType == kAlarmTypeVl) {
        TSrvAlarmCfgVl* vl = CurrentVlCfg();
        if (!vl || slot != 1) return;
        h = vl->Link();
        modified = &vl->dwModified;
    } else {
        TSrvAlarmCfg* cfg = CurrentCfg();
        if (!cfg) return;
        h = cfg->Link(m_nCurDay * kSlotsPerDay + slot - 1);
        modified = &cfg->dwModified;
    }
    // Sets or clears the bit to match the box instead of inverting it, so a repeated notice does
    // no harm. The other bits of the word are kept.
    auto flip = [&](size_t at, uint16_t bit) {
        const uint16_t v = LoadLe16(h + at);
        StoreLe16(h + at, box->GetCheck() ? uint16_t(v | bit) : uint16_t(v & ~bit));
    };
    if (name.find("_buzzer_check") != std::string::npos) {
        flip(kLinkActionAt, kActionBuzzer);
    } else if (name.find("_nvremail_check") != std::string::npos) {
        flip(kLinkActionAt, kActionEmail);
    } else {
        const size_t at = name.find("_output");
        // The 7 skips the length of "_output", and atoi stops at the next underscore, so
        // "_output10_check3" gives 10.
        const int output = at == std::string::npos ? 0 : std::atoi(name.c_str() + at + 7);
        if (output < 1 || output > kOutputs) return;
        flip(kLinkOutputsAt, uint16_t(m_adwOutputBit[size_t(output - 1)]));
    }
    *modified = 1;
    RefreshLinkageList();
}

// One alias edit serves all pages, so the kind decides whether the text goes to a video loss
// record or to a scheduled one. Before the setting has been read there is no record, and the text
// is not stored.
void CNVRAlarmManagerWnd::OnAliasChanged() {
    if (m_bFilling) return;
    if (m_nCurAlarmType == kAlarmTypeVl) {
        if (TSrvAlarmCfgVl* vl = CurrentVlCfg()) {
            SetAliasText(vl->alias.data(), TextOf("nvralarmsourceotheredit"));
            vl->dwModified = 1;
        }
        return;
    }
    TSrvAlarmCfg* cfg = CurrentCfg();
    if (!cfg) return;
    SetAliasText(cfg->alias.data(), TextOf("nvralarmsourceotheredit"));
    cfg->dwModified = 1;
}

// Stores an edited time in the slot record. No order of start and end is enforced here, so the
// operator can change one after the other; CheckTimeSlots judges the pair when the day is left or
// saved.
void CNVRAlarmManagerWnd::OnTimeChanged(TNotifyUI& msg) {
    auto* ctl = dynamic_cast<CDuiTimeCtrl*>(msg.pSender);
    TSrvAlarmCfg* cfg = CurrentCfg();
    if (!ctl || !cfg) return;
    const std::string name = ctl->GetName().GetData();
    const int slot = TrailingNumber(name);
    if (slot < 1 || slot > kSlotsPerDay) return;
    const int64_t t = ctl->GetTime();
    const int hour = TimeGetHour(t), minute = TimeGetMinute(t);
    // Seconds have no place in the record, so they are cleared on screen too. A control already at
    // zero seconds is not set again, which ends any repeat of this notice.
    if (TimeGetSecond(t) != 0) ctl->SetTime(MakeTime64(kShownYear, kShownMonth, kShownDay, hour, minute, 0));
    uint8_t* slotRec = cfg->Time(m_nCurDay * kSlotsPerDay + slot - 1);
    // The name tells which end was edited: a start goes to bytes 0 and 1, an end to bytes 2 and 3.
    const bool start = name.find("_start_") != std::string::npos;
    slotRec[start ? 0 : 2] = uint8_t(hour);
    slotRec[start ? 1 : 3] = uint8_t(minute);
    cfg->dwModified = 1;
}

// Builds the alarm-input page for a source and one of its inputs. With keepInputs both lists stay
// as they are and only the input and its setting change; the read's callback and OnInputSelected
// use it that way, so a list is not refilled under the operator. As on the other pages, the
// callback draws the page again once the setting has come.
void CNVRAlarmManagerWnd::BuildAiPage(int wantedSrc, int day, int wantedInput, bool keepInputs) {
    if (m_byNvrInsId < 1 || m_byNvrInsId > 128) return;
    ++m_nPageTurn;
    if (day < 0 || day >= kDays) day = 0;
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("nvralarmsourcecombo"));
    if (!keepInputs) {
        // The NVR is offered as a source only on models that have alarm inputs and outputs of
        // their own.
        FillSourceCombo(!IsNoAlarmIoModel(Model()));
        FillAiCopyCombos();
        ChooseSource(combo, wantedSrc);
    }
    const uint8_t src = uint8_t(m_nCurSrcId < 0 ? 0 : m_nCurSrcId);
    auto* inputs = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("nvralarminputchncombo"));
    int input = 0;
    if (inputs) {
        m_bFilling = true;
        if (!keepInputs) {
            inputs->RemoveAll();
            constexpr int kNvrInputs = 18;
            // Source 0 is the NVR with its fixed number of inputs; a camera's count is asked from
            // the opener and is 0 when that callback is not set, which leaves the list empty.
            const int count = src == 0 ? kNvrInputs : (m_env.alarmInputs ? m_env.alarmInputs(m_byNvrInsId, src) : 0);
            for (int i = 0; i < count; ++i) {
                auto* item = new CListLabelElementUI;
                item->SetText(Numbered(" %d", i + 1).c_str());
                // The input index sits in a different byte for each case: the third input of NVR 1
                // has tag 0x03010200, the third input of camera 5 has 0x06020500. The selected
                // input is taken from the item's position, not from this tag.
                item->SetTag(src == 0 ? kTagNvr | uint32_t(m_byNvrInsId) << 16 | uint32_t(i) << 8
                                      : kTagCamera | uint32_t(i) << 16 | uint32_t(src) << 8);
                inputs->Add(item);
            }
        }
        // An input the source does not have falls back to the first: input index 5 carried to a
        // camera with two inputs becomes 0.
        if (wantedInput >= 0 && wantedInput < inputs->GetCount()) input = wantedInput;
        if (inputs->GetCount() > 0) inputs->SelectItem(input, false);
        m_bFilling = false;
    }
    // Must be set before the page is drawn, because CurrentCfg finds an alarm-input record by this
    // number.
    m_nCurSrcChn = input;
    ReadShownCfg({kAlarmTypeAi, src, uint8_t(input)}, [this, src, day, input] { BuildAiPage(src, day, input, true); });
    TSrvAlarmCfg* cfg = HeldCfg(kAlarmTypeAi, src, uint8_t(input));
    ShowSourceCfg(cfg, day);
}

// Until BuildAiPage runs, m_nCurSrcChn is still the input being left. The slot check therefore
// judges the old input's record, and a fault can put the combo back to it.
void CNVRAlarmManagerWnd::OnInputSelected(TNotifyUI& msg) {
    if (m_bFilling) return;
    auto* inputs = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("nvralarminputchncombo"));
    if (!inputs || inputs->GetCurSel() < 0) return;
    const int input = inputs->GetCurSel();
    if (!CheckTimeSlots()) {
        if (input != m_nCurSrcChn) SelectComboSilently("nvralarminputchncombo", m_nCurSrcChn);
        return;
    }
    ClearSelectAll();
    const int old = int(msg.lParam);
    if (old < 0 || old == input || m_nCurAlarmType != kAlarmTypeAi) return;
    BuildAiPage(m_nCurSrcId, m_nCurDay, input, true);
}

// A video loss record is found by its source alone, since it has neither inputs nor a schedule.
TSrvAlarmCfgVl* CNVRAlarmManagerWnd::CurrentVlCfg() {
    if (m_nCurSrcId < 0) return nullptr;
    for (auto& cfg : m_pStore->vl)
        if (cfg->bySrcId == uint8_t(m_nCurSrcId)) return cfg.get();
    return nullptr;
}

// Shows the video loss setting of a camera: its alias and one linkage, with no days or slots. Like
// the other builders it runs again when the setting has been read.
void CNVRAlarmManagerWnd::BuildVlPage(int wantedSrc) {
    if (m_byNvrInsId < 1 || m_byNvrInsId > 128) return;
    ++m_nPageTurn;
    FillSourceCombo(false);
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("nvralarmsourcecombo"));
    ChooseSource(combo, wantedSrc);
    FillVlCopyCombo();
    // Source 0 is no camera and has no video loss setting, so nothing is requested and the page is
    // drawn empty.
    if (m_nCurSrcId > 0) {
        const uint8_t src = uint8_t(m_nCurSrcId);
        ReadShownCfg({kAlarmTypeVl, src, 0}, [this, src] { BuildVlPage(src); });
    }
    TSrvAlarmCfgVl* cfg = m_nCurSrcId > 0 ? HeldVlCfg(uint8_t(m_nCurSrcId)) : nullptr;
    FillLinkDevices();
    m_bFilling = true;
    SetTextOf("nvralarmsourceotheredit", cfg ? AliasText(cfg->alias.data()).c_str() : "");
    m_bFilling = false;
    static const uint8_t kEmpty[kLinkLen] = {};
    ShowLinkBoxes(cfg ? cfg->Link() : kEmpty, kVlBoxes, 1, nullptr);
    RefreshLinkageList();
}

// Fills the list of devices whose actions can be linked: the NVR first, then each camera channel,
// with an added text on the camera that is the alarm's own source. Every refill goes back to the
// NVR item and redraws the panel for it.
void CNVRAlarmManagerWnd::FillLinkDevices() {
    const std::string name = std::string("nvralarm") + LinkWord() + "_linkdevice_combo";
    auto* link = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(name.c_str()));
    if (!link) return;
    m_bFilling = true;
    link->RemoveAll();
    auto* nvr = new CListLabelElementUI;
    nvr->SetText(AlarmNvrItemText().c_str());
    // The device and channel bytes are filled with 0xFF. LinkDevice recognises this item by its
    // top byte and returns 0 for it.
    nvr->SetTag(kTagNvr | uint32_t(m_byNvrInsId) << 16 | 0xFFFFu);
    link->Add(nvr);
    const std::vector<TAlarmChannel> channels =
        m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
    for (const TAlarmChannel& c : channels) {
        auto* item = new CListLabelElementUI;
        item->SetText(AlarmCameraItemText(c, c.byDevId == m_nCurSrcId ? LangStr(9332) : "").c_str());
        item->SetTag(CameraTag(m_byNvrInsId, c));
        link->Add(item);
    }
    link->SelectItem(0, false);
    m_bFilling = false;
    ShowLinkPanel();
}

// Returns 0 when nothing is selected, and SelectLinkDeviceTag ignores 0, so a remembered tag can
// be handed back without a check.
UINT_PTR CNVRAlarmManagerWnd::LinkDeviceTag() {
    const std::string name = std::string("nvralarm") + LinkWord() + "_linkdevice_combo";
    auto* link = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(name.c_str()));
    return link && link->GetCurSel() >= 0 ? link->GetItemAt(link->GetCurSel())->GetTag() : 0;
}

// Selects the device with this tag and redraws its actions. If the list no longer holds the tag,
// the current selection stays.
void CNVRAlarmManagerWnd::SelectLinkDeviceTag(UINT_PTR tag) {
    const std::string name = std::string("nvralarm") + LinkWord() + "_linkdevice_combo";
    auto* link = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(name.c_str()));
    if (!link || tag == 0) return;
    for (int i = 0; i < link->GetCount(); ++i)
        if (link->GetItemAt(i)->GetTag() == tag) {
            if (i == link->GetCurSel()) return;
            m_bFilling = true;
            link->SelectItem(i, false);
            m_bFilling = false;
            ShowLinkPanel();
            return;
        }
}

// Returns -1 when nothing is selected, 0 for the NVR and the device id for a camera. The channel
// is written only for a camera: tag 0x06010502 gives 5 and channel 2.
int CNVRAlarmManagerWnd::LinkDevice(uint8_t* chn) {
    const std::string name = std::string("nvralarm") + LinkWord() + "_linkdevice_combo";
    auto* link = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(name.c_str()));
    if (!link || link->GetCurSel() < 0) return -1;
    const UINT_PTR tag = link->GetItemAt(link->GetCurSel())->GetTag();
    if ((tag >> 24) == (kTagNvr >> 24)) return 0;
    if (chn) *chn = uint8_t(tag);
    return int(tag >> 8 & 0xFF);
}

namespace {
// The camera actions the panel offers and their index in the action bits.
const struct {
    // The word is the middle part of a control's name, used both to find a slot's box and to
    // recognise a clicked one, so it must be spelled as the controls are.
    const char* word;
    size_t action;
} kCamActions[] = {{"rec", 0},     {"snap", 1},      {"swicthlive", 2}, {"caption", 3},        {"preset", 4},
                   {"client", 10}, {"auxiliary", 9}, {"onescreen", 12}, {"auxiliary_hdmi", 13}};
// A camera's actions take two lines, in the panel's header and in each slot's row.
constexpr int kOneLineRow = 24, kCameraRow = 46;

// The optional columns of the camera panel: the header label and the word of each slot's box.
enum ECamColumn { kColAuxiliary, kColAuxHdmi, kColOneScreen, kColSnap, kCamColumns };
// The rows must stay in the order of ECamColumn, which indexes them. Header and box names are kept
// apart because the one-screen header has a name of its own.
const struct {
    const char* label;
    const char* word;
} kCamColumnNames[kCamColumns] = {{"auxiliary", "auxiliary"},
                                  {"auxiliary_hdmi", "auxiliary_hdmi"},
                                  {"onescreen_name", "onescreen"},
                                  {"snap", "snap"}};
// From this firmware the auxiliary outputs of model set D are numbered.
constexpr uint16_t kVerAuxNumbered = 12825;

// The TV-wall action, its decoder device and channel in a device entry, and the combo's
// first item (no TV wall).
constexpr size_t kTvWallAction = 8, kDevDecAt = 4, kDevDecChnAt = 6, kPresetAction = 4;
// The device entry keeps the preset in one byte, so 255 is the highest number that fits.
constexpr int kFirstPreset = 1, kLastPreset = 255;
constexpr int kNoTvWallText = 43000;

// Looks for the device's entry in a linkage. Id 0 marks a free entry, so dev must be above 0. The
// whole table is searched for the device before a free entry is considered, so a device in the
// third entry is found even when the first is free. The free entry is returned unclaimed;
// CameraEntry writes the id.
uint8_t* DeviceEntry(uint8_t* link, int dev, bool create) {
    for (size_t i = 0; i < kDevs; ++i)
        if (link[kLinkDevAt + i * kDevLen + kDevIdAt] == dev) return link + kLinkDevAt + i * kDevLen;
    if (!create) return nullptr;
    for (size_t i = 0; i < kDevs; ++i)
        if (link[kLinkDevAt + i * kDevLen + kDevIdAt] == 0) return link + kLinkDevAt + i * kDevLen;
    return nullptr;
}

// The linkage's entry of the camera (dev, chn): its own, else a free one, which becomes its;
// null when every entry holds another camera.
uint8_t* CameraEntry(uint8_t* link, int dev, uint8_t chn) {
    // A free entry is claimed at once, before any action is set in it, so this is called on the
    // way to an edit and not for display.
    uint8_t* entry = DeviceEntry(link, dev, true);
    if (entry && entry[kDevIdAt] == 0) {
        entry[kDevIdAt] = uint8_t(dev);
        entry[kDevChnAt] = chn;
    }
    return entry;
}
}  // namespace

// Finds the entry to edit for the selected camera and the slot that ends the control's name,
// claiming a free one when needed. It returns null for the NVR item, an unknown slot or a full
// linkage. The shown links are filled in either case, and the caller must set their modified flag
// after its change.
uint8_t* CNVRAlarmManagerWnd::SlotCameraEntry(const std::string& name, TShownLinks* shown) {
    *shown = ShownLinks();
    uint8_t chn = 0;
    const int dev = LinkDevice(&chn);
    const int slot = TrailingNumber(name);
    if (shown->links.empty() || dev <= 0 || slot < 1 || size_t(slot) > shown->links.size()) return nullptr;
    return CameraEntry(shown->links[size_t(slot - 1)], dev, chn);
}

// The height belongs to the parent of the named control and is set only when it differs.
void CNVRAlarmManagerWnd::SetRowHeight(const char* name, int height) {
    CControlUI* c = m_PaintManager.FindControl(name);
    if (CControlUI* row = c ? c->GetParent() : nullptr; row && row->GetFixedHeight() != height)
        row->SetFixedHeight(height);
}

// Draws the linkage panel for the selected device: the NVR's own actions or, for a camera, its
// actions, TV wall and preset in each slot. It needs the current kind, source, input and day to be
// set. Entries are looked up without creating any, so merely looking through the cameras changes
// no setting.
void CNVRAlarmManagerWnd::ShowLinkPanel() {
    const int dev = LinkDevice(nullptr);
    const std::string p = std::string("nvralarm_") + LinkWord() + "_";
    const bool camera = dev > 0, vl = m_nCurAlarmType == kAlarmTypeVl;
    SetShown((p + "nvr_head").c_str(), !camera);
    SetShown((p + "cam_head").c_str(), camera);
    SetRowHeight((p + "cam_head").c_str(), camera ? kCameraRow : kOneLineRow);
    const TShownLinks shown = ShownLinks();
    TSrvAlarmCfg* cfg = vl ? nullptr : CurrentCfg();
    const int slots = vl ? 1 : kSlotsPerDay;
    if (camera) ShowCameraColumns(p, slots);
    if (!camera) ShowOutputs(p, slots, !IsNoAlarmIoModel(Model()));
    for (int s = 1; s <= slots; ++s) {
        SetShown(Numbered((p + "nvr_actions%d").c_str(), s).c_str(), !camera);
        SetShown(Numbered((p + "cam_actions%d").c_str(), s).c_str(), camera);
        SetRowHeight(Numbered((p + "cam_actions%d").c_str(), s).c_str(), camera ? kCameraRow : kOneLineRow);
        if (!camera) continue;
        // A camera without an entry in this slot is shown with no action ticked and no TV wall.
        const uint8_t* entry =
            size_t(s) <= shown.links.size() ? DeviceEntry(shown.links[size_t(s - 1)], dev, false) : nullptr;
        const uint16_t bits = entry ? LoadLe16(entry + kDevActionAt) : 0;
        // A video-loss setting has no schedule: its one linkage is always open.
        const bool on = vl ? !shown.links.empty() : cfg && cfg->Time(m_nCurDay % kDays * kSlotsPerDay + s - 1)[4] != 0;
        for (const auto& a : kCamActions)
            if (auto* box = dynamic_cast<CCheckButtonUI*>(
                    m_PaintManager.FindControl(Numbered((p + a.word + "_check%d").c_str(), s).c_str()))) {
                // A zero bit means the action has no place in this NVR's action word; its box is
                // then unticked and disabled even in an active slot.
                const uint32_t bit = m_adwActionBit[a.action];
                box->SetCheck(bit && (bits & bit));
                box->SetEnabled(on && bit);
            }
        FillTvWallCombo(Numbered(("nvralarmmd_" + std::string(LinkWord()) + "_tvwall_combo%d").c_str(), s), entry, on);
        if (CControlUI* edit = m_PaintManager.FindControl(Numbered((p + "preset_edit%d").c_str(), s).c_str())) {
            const int preset = entry ? entry[kDevPresetAt] : 0;
            const bool presetOn = bits & m_adwActionBit[kPresetAction];
            m_bFilling = true;
            // An unused preset of 0 is shown as 1, the first number allowed. When the preset
            // action is set, the stored number is shown as it is, even 0.
            edit->SetText(std::to_string(preset == 0 && !presetOn ? 1 : preset).c_str());
            m_bFilling = false;
            edit->SetEnabled(on);
        }
    }
}

// The NVR's alarm-output columns (their numbers and each slot's boxes) show only on the
// models that have outputs; outputs 1 and 2 never on model set E.
void CNVRAlarmManagerWnd::ShowOutputs(const std::string& prefix, int slots, bool show) {
    const bool setE = InSet(Model(), kNvrSet_IsModelSetE);
    for (int n = 1; n <= kOutputs; ++n) {
        const bool shown = show && !(setE && n <= 2);
        SetShown(Numbered((prefix + "output%d").c_str(), n).c_str(), shown);
        for (int s = 1; s <= slots; ++s) SetShown(Numbered((prefix + "output%d_check%d").c_str(), n, s).c_str(), shown);
    }
}

// Lists "no TV wall" followed by the decoder channels and selects the one the entry links to. A
// null entry selects the first item.
void CNVRAlarmManagerWnd::FillTvWallCombo(const std::string& name, const uint8_t* entry, bool enabled) {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(name.c_str()));
    if (!combo) return;
    m_bFilling = true;
    combo->RemoveAll();
    auto add = [combo](const std::string& text, const std::string& tip, UINT_PTR tag) {
        auto* item = new CListLabelElementUI;
        item->SetText(text.c_str());
        item->SetToolTip(tip.c_str());
        item->SetTag(tag);
        combo->Add(item);
    };
    add(LangStr(kNoTvWallText), LangStr(kNoTvWallText), 0);
    // The decoder fields count only while the TV-wall bit is set, because an entry taken off the
    // wall keeps its old decoder.
    const bool shown = entry && (LoadLe16(entry + kDevActionAt) & m_adwActionBit[kTvWallAction]);
    int chosen = 0;
    for (const TAlarmChannel& c :
         m_env.decoderChannels ? m_env.decoderChannels(m_byNvrInsId) : std::vector<TAlarmChannel>{}) {
        // The count before adding is the index the new item will get: with only the first item in
        // the list, the first decoder channel becomes item 1.
        if (shown && entry[kDevDecAt] == c.byDevId && entry[kDevDecChnAt] == c.byChn) chosen = combo->GetCount();
        add(AlarmDecoderItemText(AlarmChannelLabel(c), c.bOnline), AlarmChannelLabel(c),
            UINT_PTR(m_byNvrInsId) << 16 | UINT_PTR(c.byDevId) << 8 | c.byChn);
    }
    combo->SelectItem(chosen, false);
    m_bFilling = false;
    // A single item means that there is no decoder channel to choose, so the combo stays disabled
    // even in an active slot.
    combo->SetEnabled(enabled && combo->GetCount() > 1);
}

void CNVRAlarmManagerWnd::OnTvWallSelected(const std::string& name) {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(name.c_str()));
    if (m_bFilling || !combo || combo->GetCurSel() < 0) return;
    TShownLinks shown;
    // Called only after the guards above, since it may claim a free entry in the linkage.
    uint8_t* entry = SlotCameraEntry(name, &shown);
    if (!entry) return;
    const int k = combo->GetCurSel();
    if (k > 0) {
        const UINT_PTR tag = combo->GetItemAt(k)->GetTag();
        // The tag holds the device above the channel: 0x00010703 stores decoder device 7 and
        // channel 3.
        entry[kDevDecAt] = uint8_t(tag >> 8);
        StoreLe16(entry + kDevDecChnAt, uint16_t(tag & 0xFF));
    }
    // The first item takes the camera off the wall and keeps the decoder channel it had.
    const uint32_t bit = m_adwActionBit[kTvWallAction];
    const uint16_t v = LoadLe16(entry + kDevActionAt);
    StoreLe16(entry + kDevActionAt, k > 0 ? uint16_t(v | bit) : uint16_t(v & ~bit));
    *shown.modified = 1;
    RefreshLinkageList();
}

// Serves all camera action boxes. The control's name gives the action and the slot, the device
// list gives the camera, and the matching bit in that camera's entry is set or cleared.
void CNVRAlarmManagerWnd::OnCameraActionClick(TNotifyUI& msg) {
    const std::string name = msg.pSender->GetName().GetData();
    auto* box = dynamic_cast<CCheckButtonUI*>(msg.pSender);
    const TShownLinks shown = ShownLinks();
    uint8_t chn = 0;
    const int dev = LinkDevice(&chn);
    const int slot = TrailingNumber(name);
    if (!box || shown.links.empty() || dev <= 0 || slot < 1 || size_t(slot) > shown.links.size()) return;
    for (const auto& a : kCamActions) {
        // The underscore before and "_check" after the word make the match exact:
        // "_auxiliary_check" does not occur in "_auxiliary_hdmi_check1".
        if (name.find(std::string("_") + a.word + "_check") == std::string::npos) continue;
        const uint32_t bit = m_adwActionBit[a.action];
        // Tested before CameraEntry so that an action this NVR has no bit for does not use up a
        // free entry.
        if (!bit) return;
        uint8_t* entry = CameraEntry(shown.links[size_t(slot - 1)], dev, chn);
        if (!entry) return;
        // A ticked preset takes its number from the slot's edit; unticked, the number stays.
        if (a.action == kPresetAction && box->GetCheck())
            entry[kDevPresetAt] = uint8_t(
                ShownPreset(Numbered((std::string("nvralarm_") + LinkWord() + "_preset_edit%d").c_str(), slot)));
        const uint16_t v = LoadLe16(entry + kDevActionAt);
        StoreLe16(entry + kDevActionAt, box->GetCheck() ? uint16_t(v | bit) : uint16_t(v & ~bit));
        *shown.modified = 1;
        RefreshLinkageList();
        return;
    }
}

// Returns the preset in an edit if its whole text is a number from 1 to 255. Otherwise it writes 1
// into the edit and returns that: "12" gives 12, while "12a", "300" and an empty text give 1.
int CNVRAlarmManagerWnd::ShownPreset(const std::string& edit) {
    CControlUI* c = m_PaintManager.FindControl(edit.c_str());
    if (!c) return kFirstPreset;
    const std::string text = c->GetText().GetData();
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() && *end == '\0' && value >= kFirstPreset && value <= kLastPreset) return int(value);
    // The correction is made under the flag so that OnPresetEdited does not take it for another
    // edit.
    m_bFilling = true;
    c->SetText(std::to_string(kFirstPreset).c_str());
    m_bFilling = false;
    return kFirstPreset;
}

// The edit's name serves twice: to read the number and, through its ending, to find the slot. The
// number is stored whether or not the preset action is ticked.
void CNVRAlarmManagerWnd::OnPresetEdited(const std::string& name) {
    if (m_bFilling) return;
    const int value = ShownPreset(name);
    TShownLinks shown;
    uint8_t* entry = SlotCameraEntry(name, &shown);
    if (!entry) return;
    entry[kDevPresetAt] = uint8_t(value);
    *shown.modified = 1;
    RefreshLinkageList();
}

// Shows or hides the columns that depend on the model, each header together with its box in every
// slot. On model set D the two auxiliary headers also change with the firmware: before 12825 they
// use texts 43002 and 43003, from 12825 on 43004 and 43005.
void CNVRAlarmManagerWnd::ShowCameraColumns(const std::string& p, int slots) {
    const TAlarmNvrModel model = Model();
    const bool setD = InSet(model, kNvrSet_IsModelSetD), numbered = model.wVersion >= kVerAuxNumbered;
    bool shown[kCamColumns] = {};
    shown[kColAuxiliary] = ShowAuxOutputRow(model);
    shown[kColAuxHdmi] = ShowAuxHdmiRow(model);
    shown[kColOneScreen] = ShowOneScreenRow(model);
    shown[kColSnap] = !IsLegacySnapModel(model);
    if (shown[kColAuxiliary])
        SetTextOf((p + "auxiliary").c_str(), !setD ? LangStr(43001) : (numbered ? LangStr(43004) : LangStr(43002)));
    if (shown[kColAuxHdmi] && setD)
        SetTextOf((p + "auxiliary_hdmi").c_str(), numbered ? LangStr(43005) : LangStr(43003));
    for (int c = 0; c < kCamColumns; ++c) {
        SetShown((p + kCamColumnNames[c].label).c_str(), shown[c]);
        for (int s = 1; s <= slots; ++s)
            SetShown(Numbered((p + kCamColumnNames[c].word + "_check%d").c_str(), s).c_str(), shown[c]);
    }
}

namespace {
// The camera actions select-all switches (snapshot only where the NVR stores it, the
// auxiliary HDMI output only where the NVR has one); 5 to 8 stay as they are.
constexpr size_t kSelectAllActions[] = {0, 1, 2, 3, 4, 9, 10, 11, 12};
constexpr size_t kSnapAction = 1, kAuxHdmiAction = 13;
// Select-all does not switch on outputs up to this number on models where IsIo12Locked holds.
constexpr int kLockedOutputs = 2;
}  // namespace

// Unticks the select-all box of each page without touching the linkages, since the tick no longer
// describes the page once a slot, day, source or input changes.
void CNVRAlarmManagerWnd::ClearSelectAll() {
    for (const char* name : {"nvralarm_md_selectall", "nvralarm_ai_selectall", "nvralarm_vl_selectall"})
        if (auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(name)); box && box->GetCheck()) {
            box->SetCheck(false);
            box->Invalidate();
        }
}

// Ticks or clears the actions of the selected device in each active slot of the shown day, or in
// the one linkage of video loss. For the NVR these are buzzer, e-mail and outputs; for a camera,
// the bits gathered from kSelectAllActions. The records are changed first and the page is then
// redrawn from them.
void CNVRAlarmManagerWnd::OnSelectAll() {
    const std::string name = std::string("nvralarm_") + LinkWord() + "_selectall";
    auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(name.c_str()));
    uint8_t chn = 0;
    const int dev = LinkDevice(&chn);
    const TShownLinks shown = ShownLinks();
    if (!box || dev < 0 || shown.links.empty()) return;
    const bool on = box->GetCheck(), vl = m_nCurAlarmType == kAlarmTypeVl;
    TSrvAlarmCfg* cfg = vl ? nullptr : CurrentCfg();
    const TAlarmNvrModel model = Model();
    for (size_t s = 0; s < shown.links.size(); ++s) {
        // Only the slots in use; video loss has its one linkage and no schedule.
        if (!vl && !(cfg && cfg->Time(m_nCurDay % kDays * kSlotsPerDay + int(s))[4])) continue;
        uint8_t* link = shown.links[s];
        if (dev == 0) {
            const uint16_t nvr = kActionBuzzer | kActionEmail, action = LoadLe16(link + kLinkActionAt);
            StoreLe16(link + kLinkActionAt, on ? uint16_t(action | nvr) : uint16_t(action & ~nvr));
            // On these models the output word is left as it is, as their outputs cannot be set
            // here.
            if (vl ? IsVlNoOutputModel(model) : IsNoAlarmIoModel(model)) continue;
            uint16_t outputs = LoadLe16(link + kLinkOutputsAt);
            for (int n = 1; n <= kOutputs; ++n) {
                const uint16_t bit = uint16_t(m_adwOutputBit[size_t(n - 1)]);
                // Clearing covers all ten outputs, ticking may leave some out: on a model with
                // locked outputs 3 to 10 are switched on, while 1 and 2 keep the state they had.
                if (!on)
                    outputs = uint16_t(outputs & ~bit);
                else if (n > kLockedOutputs || !IsIo12Locked(model))
                    outputs = uint16_t(outputs | bit);
            }
            StoreLe16(link + kLinkOutputsAt, outputs);
            continue;
        }
        uint8_t* entry = CameraEntry(link, dev, chn);
        if (!entry) continue;  // every entry of the slot holds another camera
        // Snapshot is left out only when switching on at a legacy model; clearing always includes
        // it, so a bit set earlier is removed. Actions without a bit add nothing to the mask.
        uint32_t bits = 0;
        for (size_t k : kSelectAllActions)
            if (k != kSnapAction || !on || !IsLegacySnapModel(model)) bits |= m_adwActionBit[k];
        if (HasAuxHdmiOutput(model)) bits |= m_adwActionBit[kAuxHdmiAction];
        const uint16_t v = LoadLe16(entry + kDevActionAt);
        StoreLe16(entry + kDevActionAt, on ? uint16_t(v | bits) : uint16_t(v & ~bits));
        // Select-all also switches the preset action on, which needs a number from 1 up; a number
        // already chosen is kept.
        if (on && entry[kDevPresetAt] == 0) entry[kDevPresetAt] = 1;
    }
    *shown.modified = 1;
    if (vl) {
        ShowLinkBoxes(shown.links[0], kVlBoxes, 1, nullptr);
        RefreshLinkageList();
    } else {
        ShowMdDay(cfg, m_nCurDay);
    }
    // The redraw above covers the NVR's own boxes; the camera's boxes, TV wall and preset are
    // drawn by this call.
    ShowLinkPanel();
}
