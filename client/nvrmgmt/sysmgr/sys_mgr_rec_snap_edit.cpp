// The record and snapshot page's control handlers: channel and day selection, segment
// switches and times, the two views, the day copy, and the record and snapshot edits.
#include <strings.h>

#include <cstdlib>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_rec_param_copy.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_rec_snap.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/notify_types.h"

using namespace sysmgr_recsnap;

namespace {

constexpr int kScheduleTitleHeight = 355, kStrategyTitleHeight = 335;
constexpr UINT kCopyConfirmed = 1;

const char* const kSegChecks[kSegs] = {"checkone", "checktwo", "checkthree", "checkfour"};
const char* const kBegins[kSegs] = {"timebeginone", "timebegintwo", "timebeginthree", "timebeginfour"};
const char* const kEnds[kSegs] = {"timeendone", "timeendtwo", "timeendthree", "timeendfour"};

bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }
bool From(const TNotifyUI& msg, const char* name) {
    return msg.pSender && strcasecmp(msg.pSender->GetName().GetData(), name) == 0;
}

}  // namespace

bool CNcSysMgrRecSnap::Notify(TNotifyUI& msg) {
    if (m_bFilling || !msg.pSender) return false;
    if (Is(msg, uinotify::kCbnItemselect) && (From(msg, "recsnapcombochannel") || From(msg, "recsnapweek"))) {
        OnSelection(static_cast<CComboUI*>(msg.pSender));
        return true;
    }
    if (Is(msg, uinotify::kBnClick)) {
        for (int s = 0; s < kSegs; ++s)
            if (From(msg, kSegChecks[s])) {
                OnSegmentCheck(s);
                return true;
            }
        if (From(msg, "recsnapbtncopy")) {
            OnCopy();
            return true;
        }
    }
    if (Is(msg, uinotify::kTmctrlTimeChanged)) {
        for (int s = 0; s < kSegs; ++s)
            if (From(msg, kBegins[s]) || From(msg, kEnds[s])) {
                OnTimeChanged();
                return true;
            }
    }
    if (Is(msg, uinotify::kOpnSelectchanged) && (From(msg, "recSchedule") || From(msg, "recStrategy"))) {
        OnView(msg);
        return true;
    }
    return OnEdit(msg);
}

void CNcSysMgrRecSnap::OnSelection(CComboUI* changed) {
    if (changed && LastShownHasDuplicate()) {
        m_pTips->ShowError(LangStr(28054));
        const int before = changed == Combo("recsnapweek") ? m_nLastDay : m_nLastChannel;
        m_bFilling = true;
        changed->SelectItem(before, false);
        m_bFilling = false;
        return;
    }
    CComboUI* channel = Combo("recsnapcombochannel");
    CComboUI* week = Combo("recsnapweek");
    const bool both = channel && week && channel->GetCurSel() >= 0 && week->GetCurSel() >= 0;
    if (both) {
        Enable("recsnapbtncopy", true);
        ShowDay();
    }
    for (const char* box : kSegChecks) Enable(box, both);
    if (channel) m_nLastChannel = channel->GetCurSel();
    if (week) m_nLastDay = week->GetCurSel();
}

void CNcSysMgrRecSnap::OnSegmentCheck(int seg) {
    const int entry = SelectedEntry(), day = SelectedDay();
    if (entry < 0 || day < 0 || day >= kDays) return;
    m_pSched->Mark(entry);
    const bool on = Checked(kSegChecks[seg]);
    m_pSched->Seg(entry, day, seg)[kEnable] = on ? 1 : 0;
    Enable(kBegins[seg], on);
    Enable(kEnds[seg], on);
    SetChannel(1);
}

void CNcSysMgrRecSnap::OnTimeChanged() {
    UpdateData(nullptr, true);
    const int entry = SelectedEntry(), day = SelectedDay();
    if (entry >= 0 && day >= 0 && day < kDays) {
        m_pSched->Mark(entry);
        for (int s = 0; s < kSegs; ++s) {
            if (!Checked(kSegChecks[s])) continue;
            uint8_t* g = m_pSched->Seg(entry, day, s);
            g[kEnable] = 1;
            g[kStartHour] = uint8_t(TimeGetHour(m_atBegin[s]));
            g[kStartMin] = uint8_t(TimeGetMinute(m_atBegin[s]));
            g[kEndHour] = uint8_t(TimeGetHour(m_atEnd[s]));
            g[kEndMin] = uint8_t(TimeGetMinute(m_atEnd[s]));
        }
    }
    SetChannel(1);
}

void CNcSysMgrRecSnap::OnView(TNotifyUI& msg) {
    if (m_pSched->HasDuplicateSegment(SelectedEntry(), SelectedDay(), CheckedMask())) {
        m_pTips->ShowError(LangStr(28054));
        m_bFilling = true;
        Select("recSchedule");
        m_bFilling = false;
        return;
    }
    const bool schedule = From(msg, "recSchedule");
    Show("horrecstrategy", !schedule);
    Show("horrecschedule", schedule);
    if (CControlUI* c = Find("horscheduletitle"))
        c->SetFixedHeight(schedule ? kScheduleTitleHeight : kStrategyTitleHeight);
    SetChannel(1);
}

void CNcSysMgrRecSnap::OnCopy() {
    if (m_pSched->HasDuplicateSegment(SelectedEntry(), SelectedDay(), CheckedMask())) {
        m_pTips->ShowError(LangStr(28054));
        return;
    }
    const int entry = SelectedEntry(), day = SelectedDay();
    if (entry < 0 || day < 0) return;
    int dayChoice = kEveryDay, channelChoice = kEveryChannel;
    CNcSysMgrRecParamCopy copy(m_byNvrIndex, &dayChoice, &channelChoice);
    if (copy.Run(Window()) != kCopyConfirmed) return;
    m_pSched->CopyDay(entry, day, dayChoice, channelChoice);
    SetChannel(1);
}

bool CNcSysMgrRecSnap::OnEdit(TNotifyUI& msg) {
    if (Is(msg, uinotify::kOpnSelectchanged)) {
        if (From(msg, "radiorecstop") || From(msg, "radiorecoldfile")) {
            m_tGlobal.base.fullPolicy = From(msg, "radiorecstop") ? 0 : 1;
        } else if (From(msg, "radiosnapstop") || From(msg, "radiosnapoldfile")) {
            m_dwSnapFull = From(msg, "radiosnapstop") ? 1 : 0;
        } else {
            return false;
        }
        SetChannel(1);
        return true;
    }
    if (Is(msg, uinotify::kBnClick)) {
        if (From(msg, "checkrecrestore"))
            m_tGlobal.base.restore = Checked("checkrecrestore") ? 1 : 0;
        else if (From(msg, "checkEnableRecByTime"))
            m_tGlobal.keepByTime = Checked("checkEnableRecByTime") ? 1 : 0;
        else
            return false;
        SetChannel(1);
        return true;
    }
    if (Is(msg, uinotify::kCbnItemselect)) {
        if (From(msg, "combosnapspace")) {
            CComboUI* combo = Combo("combosnapspace");
            if (combo && combo->GetCurSel() >= 0) m_dwSpace = uint32_t(combo->GetItemAt(combo->GetCurSel())->GetTag());
            SetChannel(1);
            return true;
        }
        if (From(msg, "ipcRecChannelCombo")) {
            ShowKeepTime();
            return true;
        }
        return false;
    }
    if (!Is(msg, uinotify::kEnTextchanged)) return false;
    const TLimitedEdit kLimited[] = {{"editrectimeafteralarm", kAfterAlarmMax, &CNcSysMgrRecSnap::m_nAfterAlarm},
                                     {"editsnaptime", kIntervalMax, &CNcSysMgrRecSnap::m_nInterval},
                                     {"editsnapnum", kCountMax, &CNcSysMgrRecSnap::m_nCount}};
    for (const TLimitedEdit& e : kLimited) {
        if (!From(msg, e.edit)) continue;
        const int typed = Number(e.edit);
        const int value = ClampEdit(typed, e.limit);
        if (value != typed) SetText(e.edit, std::to_string(value));
        this->*e.value = value;
        m_tGlobal.base.afterAlarm = uint16_t(m_nAfterAlarm);
        SetChannel(1);
        return true;
    }
    if (From(msg, "ipcRecDay") || From(msg, "ipcRecHour")) {
        CComboUI* combo = Combo("ipcRecChannelCombo");
        if (combo && combo->GetCurSel() >= 0) {
            const uint8_t dev = TagDevice(uint32_t(combo->GetItemAt(combo->GetCurSel())->GetTag()));
            if (dev < kKeepDevices) m_tGlobal.keep[dev] = KeepSeconds(Number("ipcRecDay"), Number("ipcRecHour"));
        }
        SetChannel(1);
        return true;
    }
    return false;
}
