#include "client/nvrmgmt/sysmgr/nvr_cfg_sys_time.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/core/nc_global.h"
#include "client/uikit/calendar.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/nclib_wm.h"

using namespace sysmgr_time;

namespace {

constexpr char kPage[] = "systimeparam";
constexpr int kShowYear = 1970, kShowMonth = 1, kShowDay = 2;  // shown for a time the NVR has not set
constexpr int kClockYear = 2008;                               // the clock's date part counts for nothing

// The sync sources, in the order of the list; the third one's text follows the edition.
struct TSource {
    uint8_t tag;
    int text;  // 0: "SNTP"
    int whiteBrandText;
};
const TSource kSources[] = {{1, 0, 0}, {2, 28074, 28074}, {4, 28075, 28086}, {5, 28034, 28034}, {6, 28033, 28033}};
const char* const kLevelButtons[] = {"BtnTimeSynLevel_1", "BtnTimeSynLevel_2", "BtnTimeSynLevel_3"};

bool Is(const CDuiString& a, const char* b) { return strcasecmp(a.GetData(), b) == 0; }
bool From(const TNotifyUI& msg, const char* name) { return msg.pSender && Is(msg.pSender->GetName(), name); }

std::string LangRef(int number) { return "StrNum='" + std::to_string(number) + "'"; }

}  // namespace

CDlgNvrCfgSysTime::CDlgNvrCfgSysTime(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage(kPage, owner, nvrIndex), m_pTips(tips), m_load(owner, kPage, tips, nvrIndex) {
    UpdateData(nullptr, false);
    InitPage();
}

CDlgNvrCfgSysTime::~CDlgNvrCfgSysTime() { StopClock(); }

bool CDlgNvrCfgSysTime::HasSyncSource() const {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    return nvr && nvr->GetNvrVersion() >= kSyncVersion;
}

bool CDlgNvrCfgSysTime::UpdateData(CControlUI*, bool) {
    TDataExchange dx;
    dx.pManager = m_pOwner;
    CControlUI* c = m_pOwner ? m_pOwner->FindControl("systimedate") : nullptr;
    m_pDate = c ? static_cast<CCMonthUI*>(c->GetInterface("CMonth")) : nullptr;
    c = m_pOwner ? m_pOwner->FindControl("systimetime") : nullptr;
    m_pClock = c ? static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl")) : nullptr;
    BindLabel(&dx, "sysruntime", m_pRunTime);
    BindCombo(&dx, "ComboPlatType", m_pSource);
    BindButton(&dx, "BtnSyncTime", m_pSyncPc);
    return true;
}

bool CDlgNvrCfgSysTime::InitPage() {
    if (!UikitNvr(m_byNvrIndex)) return true;
    for (size_t i = 0; i < sizeof kLevelButtons / sizeof kLevelButtons[0]; ++i)
        if (CControlUI* b = m_pOwner ? m_pOwner->FindControl(kLevelButtons[i]) : nullptr) b->SetTag(i + 1);
    CControlUI* row = m_pOwner ? m_pOwner->FindControl("horTimeSynSource") : nullptr;
    const bool shown = HasSyncSource();
    if (row) row->SetVisible(shown);
    if (!shown || !m_pSource) return true;
    m_pSource->RemoveAll();
    const bool whiteBrand = CNcGlobal::IsWhiteBrand();
    for (const TSource& s : kSources) {
        auto* item = new CListLabelElementUI;
        const int text = whiteBrand ? s.whiteBrandText : s.text;
        item->SetText(text ? LangRef(text).c_str() : "SNTP");
        item->SetTag(s.tag);
        m_pSource->Add(item);
    }
    return true;
}

void CDlgNvrCfgSysTime::StartClock() {
    if (CControlUI* page = m_pOwner ? m_pOwner->FindControl(kPage) : nullptr)
        m_pOwner->SetTimer(page, kClockTimer, kClockMs);
}

void CDlgNvrCfgSysTime::StopClock() {
    if (CControlUI* page = m_pOwner ? m_pOwner->FindControl(kPage) : nullptr) m_pOwner->KillTimer(page, kClockTimer);
}

void CDlgNvrCfgSysTime::ShowTime(const TNvrTime& t) {
    const int64_t v = NvrTimeToTime(t);
    const int64_t shown = IsNvrTimeZero(t) || v < 0
                              ? MakeTime64(kShowYear, kShowMonth, kShowDay, 0, 0, 0)
                              : MakeTime64(t.wYear, t.byMonth, t.byDay, t.byHour, t.byMinute, t.bySecond);
    if (m_pDate) m_pDate->SetTime(shown);
    if (m_pClock) {
        m_pClock->SetTime(shown);
        m_pClock->Invalidate();
    }
}

bool CDlgNvrCfgSysTime::ChosenSource(uint8_t* tag) {
    if (!m_pSource || m_pSource->GetCurSel() < 0) return false;
    CControlUI* item = m_pSource->GetItemAt(m_pSource->GetCurSel());
    if (!item) return false;
    *tag = uint8_t(item->GetTag());
    return true;
}

bool CDlgNvrCfgSysTime::LoadData(CControlUI*) {
    m_pLevelPending = nullptr;
    m_nLevelTag = 0;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return false;
    const bool sync = HasSyncSource();
    TSysMgrTimeRead state;
    std::memcpy(state.sync, m_abySync, kSyncLen);
    // The records wait for the NVR: they are read on the asker's thread.
    m_load.Ask<TSysMgrTimeRead>(
        std::move(state),
        [nvr, sync](TSysMgrTimeRead& r) {
            r.syncRead = sync && nvr->GetSystemParam(kSyncType, r.sync, kSyncLen) == 0;
            r.timeRead = nvr->GetSystemParam(kTimeType, &r.time, kTimeLen) == 0;
        },
        [this](const TSysMgrTimeRead& r) { TakeRead(r); });
    return true;
}

void CDlgNvrCfgSysTime::TakeRead(const TSysMgrTimeRead& r) {
    if (r.syncRead) {
        std::memcpy(m_abySync, r.sync, kSyncLen);
        std::memcpy(m_abySyncLoaded, r.sync, kSyncLen);
        if (m_pSource) {
            int sel = -1;
            for (int i = 0; i < m_pSource->GetCount(); ++i)
                if (m_pSource->GetItemAt(i)->GetTag() == m_abySync[0]) sel = i;
            m_pSource->SelectItem(sel);
        }
        if (m_pSyncPc) m_pSyncPc->SetEnabled(m_abySync[0] == kSourcePc);
    }
    if (r.timeRead) {
        m_tTime = r.time;
        ShowTime(m_tTime);
    }
    StartClock();
    SetEdited(false);
}

void CDlgNvrCfgSysTime::OnClockTimer(UINT id) {
    if (id != kClockTimer) return;
    if (m_pClock) {
        const int64_t now = m_pClock->GetTime();
        int h = TimeGetHour(now), m = TimeGetMinute(now), s = TimeGetSecond(now) + 1;
        if (s == 60) s = 0, ++m;
        if (m == 60) m = 0, ++h;
        if (h == 24) h = 0;
        m_pClock->SetTime(MakeTime64(kClockYear, 1, 1, h, m, s));
        m_pClock->Invalidate();
    }
    if (m_dwRunTime != 0) {
        ++m_dwRunTime;
        ShowRunTime();
    }
}

void CDlgNvrCfgSysTime::ShowRunTime() {
    if (!m_pRunTime) return;
    char text[256];
    const uint32_t rest = m_dwRunTime % 3600;
    std::snprintf(text, sizeof text, LangStr(20123), int(m_dwRunTime / 3600), int(rest / 60), int(rest % 60));
    m_pRunTime->SetText(text);
}

void CDlgNvrCfgSysTime::OnSourceSelect() {
    uint8_t tag = 0;
    const bool chosen = ChosenSource(&tag);
    if (m_pSyncPc) m_pSyncPc->SetEnabled(chosen && tag == kSourcePc);
}

void CDlgNvrCfgSysTime::OnSyncLevelClick(CControlUI* button) {
    if (!m_pLevelPending) {
        m_pLevelPending = button;
        m_nLevelTag = button->GetTag();
        return;
    }
    if (button->GetTag() == m_nLevelTag) return;
    const CDuiString text = button->GetText();
    button->SetText(m_pLevelPending->GetText());
    m_pLevelPending->SetText(text);
    m_pLevelPending = nullptr;
    m_nLevelTag = 0;
}

void CDlgNvrCfgSysTime::OnSyncWithPc() {
    const int64_t now = GetCurrentTime64();
    TNvrTime t;
    NvrTimeFromTime(&now, &t);
    if (!SetNvrCfgParam(this, kTimeType, &t, kTimeLen, 1)) return;
    StopClock();
    TNvrTime back;
    if (GetNvrCfgParam(this, kTimeType, &back, kTimeLen)) {
        m_tTime = back;
        ShowTime(m_tTime);
    }
    StartClock();
    SetEdited(true);
}

bool CDlgNvrCfgSysTime::Notify(TNotifyUI& msg) {
    const CDuiString& type = msg.sType;
    if (Is(type, uinotify::kBnClick))
        for (const char* name : kLevelButtons)
            if (From(msg, name)) {
                OnSyncLevelClick(msg.pSender);
                return true;
            }
    if ((Is(type, uinotify::kTmctrlTimeChanged) && From(msg, "systimetime")) ||
        (Is(type, uinotify::kMthDateChanged) && From(msg, "systimedate"))) {
        SetEdited(true);
        StopClock();
        return true;
    }
    if (Is(type, uinotify::kCtrlnTimer) && From(msg, kPage)) {
        OnClockTimer(UINT(msg.wParam));
        return true;
    }
    if (type.IsEmpty() && msg.dwTimestamp == WM_NCLIB_NVR_RUNTIME_NTY) {
        m_dwRunTime = uint32_t(msg.lParam);
        ShowRunTime();
    }
    if (type.IsEmpty() && msg.dwTimestamp == WM_NCLIB_NVR_DST_TIMECHANGE_NTY && msg.lParam) {
        ShowTime(*reinterpret_cast<const TNvrTime*>(msg.lParam));
        StartClock();
    }
    if (Is(type, uinotify::kCbnItemselect) && From(msg, "ComboPlatType")) {
        OnSourceSelect();
        return true;
    }
    if (Is(type, uinotify::kBnClick) && From(msg, "BtnSyncTime")) {
        OnSyncWithPc();
        return true;
    }
    return false;
}

bool CDlgNvrCfgSysTime::IsModified(CControlUI*) {
    if (Loading()) return false;
    uint8_t tag = 0;
    if (ChosenSource(&tag)) m_abySync[0] = tag;
    return std::memcmp(m_abySync, m_abySyncLoaded, kSyncLen) != 0;
}

bool CDlgNvrCfgSysTime::SaveData(CControlUI*) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    const bool sourceChanged = HasSyncSource() && IsModified(nullptr);
    const bool timeEdited = GetChannel() != 0;
    // A changed source alone is sent too; with nothing changed nothing goes out.
    if (!timeEdited && !sourceChanged) return false;
    const TSysMgrTips tips = m_pTips ? *m_pTips : TSysMgrTips{};
    if (timeEdited) {
        const int64_t day = m_pDate ? m_pDate->GetTime() : 0, clock = m_pClock ? m_pClock->GetTime() : 0;
        const int year = TimeGetYear(day), month = TimeGetMonth(day), dayOf = TimeGetDay(day);
        const int h = TimeGetHour(clock), m = TimeGetMinute(clock), s = TimeGetSecond(clock);
        if (year >= 1900) m_tTime.wYear = uint16_t(year);
        if (month >= 1 && month <= 12) m_tTime.byMonth = uint8_t(month);
        if (dayOf >= 1 && dayOf <= 31) m_tTime.byDay = uint8_t(dayOf);
        if (h >= 0 && h < 24) m_tTime.byHour = uint8_t(h);
        if (m >= 0 && m < 60) m_tTime.byMinute = uint8_t(m);
        if (s >= 0 && s < 60) m_tTime.bySecond = uint8_t(s);
        if (!SetNvrCfgParam(this, kTimeType, &m_tTime, kTimeLen, 1)) return false;
        StartClock();
    }
    if (sourceChanged) {
        if (!SetNvrCfgParam(this, kSyncType, m_abySync, kSyncLen, 1)) return false;
        std::memcpy(m_abySyncLoaded, m_abySync, kSyncLen);
        ConfirmNvrAction();
    }
    SetEdited(false);
    tips.ShowSuccess(LangStr(29112));
    return true;
}
