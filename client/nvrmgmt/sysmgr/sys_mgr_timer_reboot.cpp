#include "client/nvrmgmt/sysmgr/sys_mgr_timer_reboot.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/core/nvr_asker.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/notify_types.h"

using namespace sysmgr_reboot;

namespace {

constexpr int kDateYear = 2001, kDateMonth = 1, kDateDay = 1;
constexpr int kMonthDays = 31, kWeekDays = 7, kSunday = 0;
// The result of a save whose NVR is gone: nothing could be sent.
constexpr uint16_t kNotConnected = 56;

// What each type shows: the time, the placeholder day, the weekday or the day of the month.
struct TLayout {
    bool time, placeholder, week, month;
};
constexpr TLayout kLayouts[kTypeCount] = {
    {false, true, false, false}, {true, true, false, false}, {true, false, true, false}, {true, false, false, true}};

bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }
bool From(const TNotifyUI& msg, const char* name) {
    return msg.pSender && strcasecmp(msg.pSender->GetName().GetData(), name) == 0;
}

}  // namespace

namespace sysmgr_reboot {

TNvrTimerReboot ComposeTimerReboot(const TNvrTimerReboot& held, uint8_t type, int dayIndex, int64_t timeOfDay) {
    TNvrTimerReboot rec = held;
    rec.type = type;
    if (type == kNever || type == kDaily) {
        rec.time.wYear = kDateYear;
        rec.time.byMonth = kDateMonth;
        rec.time.byDay = kDateDay;
    } else if (type == kWeekly || type == kMonthly) {
        rec.time.wYear = kDateYear;
        rec.time.byMonth = kDateMonth;
        if (dayIndex + 1 >= 1 && dayIndex + 1 <= kMonthDays) rec.time.byDay = uint8_t(dayIndex + 1);
    }
    const int hour = TimeGetHour(timeOfDay), minute = TimeGetMinute(timeOfDay), second = TimeGetSecond(timeOfDay);
    if (hour >= 0 && hour < 24) rec.time.byHour = uint8_t(hour);
    if (minute >= 0 && minute < 60) rec.time.byMinute = uint8_t(minute);
    if (second >= 0 && second < 60) rec.time.bySecond = uint8_t(second);
    return rec;
}

int64_t TimerRebootShownTime(const TNvrTimerReboot& rec) {
    const TNvrTime& t = rec.time;
    if (IsNvrTimeZero(t) || NvrTimeToTime(t) < 0) return MakeTime64(1970, 1, 2, 0, 0, 0);
    return MakeTime64(t.wYear, t.byMonth, t.byDay, t.byHour, t.byMinute, t.bySecond);
}

int WeekItemOf(int64_t shown) {
    const int day = TimeGetDayOfWeek(shown);
    return day == kSunday ? kWeekDays - 1 : day - 1;
}

}  // namespace sysmgr_reboot

CNcSysMgrTimerReboot::CNcSysMgrTimerReboot(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("maintenanceparam", owner, nvrIndex),
      m_pTips(tips),
      m_load(owner, "maintenanceparam", tips, nvrIndex) {
    UpdateData(nullptr, false);
    InitPage();
}

CComboUI* CNcSysMgrTimerReboot::Combo(const char* name) const {
    CControlUI* c = m_pOwner ? m_pOwner->FindControl(name) : nullptr;
    return c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
}

int CNcSysMgrTimerReboot::Selected(const char* combo) const {
    CComboUI* c = Combo(combo);
    return c ? c->GetCurSel() : -1;
}

void CNcSysMgrTimerReboot::SelectItem(const char* combo, int item) {
    CComboUI* c = Combo(combo);
    if (!c || item < 0 || item >= c->GetCount()) return;
    const bool filling = m_bFilling;
    m_bFilling = true;
    c->SelectItem(item, false);
    m_bFilling = filling;
}

bool CNcSysMgrTimerReboot::InitPage() {
    CComboUI* month = Combo("maintenancemonth");
    if (!month) return false;
    month->RemoveAll();
    for (int d = 1; d <= kMonthDays; ++d) {
        auto* item = new CListLabelElementUI;
        item->SetText(std::to_string(d).c_str());
        month->Add(item);
    }
    return true;
}

bool CNcSysMgrTimerReboot::UpdateData(CControlUI*, bool bSave) {
    CControlUI* c = m_pOwner ? m_pOwner->FindControl("maintenancetime") : nullptr;
    auto* clock = c ? static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl")) : nullptr;
    if (!clock) return false;
    if (bSave)
        m_tShown = clock->GetTime();
    else
        clock->SetTime(m_tShown);
    return true;
}

void CNcSysMgrTimerReboot::ApplyLayout(int type) {
    if (type < 0 || type >= kTypeCount) return;
    const TLayout& l = kLayouts[type];
    const struct {
        const char* name;
        bool shown, enabled;
    } kRows[] = {{"maintenancetime", true, l.time},
                 {"maintenanceday", l.placeholder, false},
                 {"maintenanceweek", l.week, l.week},
                 {"maintenancemonth", l.month, l.month}};
    for (const auto& r : kRows)
        if (CControlUI* c = m_pOwner ? m_pOwner->FindControl(r.name) : nullptr) {
            c->SetVisible(r.shown);
            c->SetEnabled(r.enabled);
        }
}

bool CNcSysMgrTimerReboot::LoadData(CControlUI*) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    // The block waits for the NVR: it is read on the asker's thread.
    m_load.Ask<TRead>(
        TRead{},
        [nvr](TRead& r) {
            uint8_t block[kBlockLen] = {};
            r.read = nvr && nvr->GetSystemParam(kBlockType, block, kBlockLen) == 0;
            if (r.read) std::memcpy(&r.rec, block, kBlockLen);
        },
        [this](const TRead& r) { TakeRead(r); });
    return true;
}

void CNcSysMgrTimerReboot::TakeRead(const TRead& r) {
    if (r.read)
        m_tRec = r.rec;
    else
        UikitLogError("读取NVR自动维护参数失败!\n");
    m_tLoaded = m_tRec;
    m_bFilling = true;
    SelectItem("maintenancetype", m_tRec.type);
    m_tShown = TimerRebootShownTime(m_tRec);
    if (m_tRec.type == kWeekly) SelectItem("maintenanceweek", WeekItemOf(m_tShown));
    if (m_tRec.type == kMonthly) SelectItem("maintenancemonth", TimeGetDay(m_tShown) - 1);
    UpdateData(nullptr, false);
    ApplyLayout(m_tRec.type);
    m_bFilling = false;
    SetChannel(0);
}

TNvrTimerReboot CNcSysMgrTimerReboot::FromControls() {
    UpdateData(nullptr, true);
    const int type = Selected("maintenancetype");
    const char* dayCombo = type == kWeekly ? "maintenanceweek" : "maintenancemonth";
    return ComposeTimerReboot(m_tRec, uint8_t(type < 0 ? m_tRec.type : type), Selected(dayCombo), m_tShown);
}

bool CNcSysMgrTimerReboot::IsModified(CControlUI*) {
    if (Loading() || !GetChannel()) return false;
    const TNvrTimerReboot now = FromControls();
    return std::memcmp(&now, &m_tLoaded, kBlockLen) != 0;
}

bool CNcSysMgrTimerReboot::Notify(TNotifyUI& msg) {
    if (m_bFilling || !msg.pSender) return false;
    if (Is(msg, uinotify::kCbnItemselect) && From(msg, "maintenancetype")) {
        SetChannel(1);
        const int type = Selected("maintenancetype");
        ApplyLayout(type);
        if (type == kWeekly) SelectItem("maintenanceweek", 0);
        if (type == kMonthly) SelectItem("maintenancemonth", 0);
        return true;
    }
    if ((Is(msg, uinotify::kCbnItemselect) && (From(msg, "maintenanceweek") || From(msg, "maintenancemonth"))) ||
        (Is(msg, uinotify::kTmctrlTimeChanged) && From(msg, "maintenancetime"))) {
        SetChannel(1);
        return true;
    }
    return false;
}

bool CNcSysMgrTimerReboot::SaveData(CControlUI*) {
    // Nothing is known to save before the NVR has answered.
    if (Loading() || !GetChannel()) return false;
    const TNvrTimerReboot rec = FromControls();
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    // An NVR gone meanwhile took nothing: that is a failure too, not a save.
    const uint16_t r = nvr ? uint16_t(SysMgrAwait(m_byNvrIndex, m_pTips,
                                                  [&] { return nvr->SetSystemParam(kBlockType, &rec, kBlockLen); }))
                           : kNotConnected;
    if (r != 0) {
        // A refusal is an error: the NVR's reason and that nothing was saved, in the error
        // balloon; the page stays changed so the next save tries again.
        UikitLogError("保存NVR自动维护参数失败!\n");
        m_pTips->ShowError((TSysMgrTips::ResultText(r) + "\n" + LangStr(29116)).c_str());
        return false;
    }
    m_tRec = m_tLoaded = rec;
    m_pTips->ShowSuccess(LangStr(29112));
    SetChannel(0);
    return true;
}
