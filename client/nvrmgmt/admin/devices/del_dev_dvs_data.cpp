#include "client/nvrmgmt/admin/devices/del_dev_dvs_data.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "client/nvrmgmt/admin/devices/add_dev_dvs_data.h"
#include "client/nvrmgmt/admin/devices/del_dev_send.h"
#include "client/nvrmgmt/admin/devices/dev_tick_rules.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kDevList[] = "IDC_LIST_DEV_LIST";
constexpr char kSelectAll[] = "IDC_CHECK_SELLECT_ALL";
constexpr char kDeleteBtn[] = "IDC_BUTTON_DEL_DVS";
constexpr char kCancelBtn[] = "IDCANCEL_deldev";
constexpr char kWaitArea[] = "IDC_STATIC_DEL_STATE";
constexpr char kWaitPicture[] = "IDC_SHOW_DEL_STATE";
constexpr WPARAM kCloseNvrGone = 2;
constexpr int kIntervalLarge = 2000, kIntervalSupported = 3000;

unsigned g_waitCounter = 0;  // shared by every delete page

}  // namespace

CDelDevDvsData::CDelDevDvsData(CPaintManagerUI* owner, const TAddDevEnv& env, std::function<void(WPARAM)> close)
    : CAddDevPage("hordeldev", owner, env, std::move(close)) {}

CDelDevDvsData::~CDelDevDvsData() {
    if (CControlUI* wait = Find(kWaitArea); wait && m_pOwner) m_pOwner->KillTimer(wait, kTimerDelWait);
}

bool CDelDevDvsData::InitPage() {
    if (CControlUI* b = Find(kDeleteBtn)) b->SetEnabled(false);
    if (CControlUI* b = Find(kSelectAll)) b->SetEnabled(false);
    FillList();
    if (CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr) {
        if (lib->IsSupportedNvr() && lib->IsNvrClass04())
            m_tRun.SetInterval(kIntervalLarge);
        else if (lib->IsSupportedNvr())
            m_tRun.SetInterval(kIntervalSupported);
        else
            m_tRun.SetInterval(kDefaultInterval);
    }
    return true;
}

bool CDelDevDvsData::LoadData(CControlUI*) {
    FillList();
    return true;
}

std::vector<uint8_t> CDelDevDvsData::CheckedIds() const {
    std::vector<uint8_t> ids;
    for (const TDelRunRow& r : m_tRun.m_vecRows)
        if (r.bChecked) ids.push_back(r.byDevId);
    return ids;
}

void CDelDevDvsData::Reload(const TDelDevSel* sel) {
    TakeChecks();
    const std::vector<uint8_t> checked = CheckedIds();
    if (sel) m_tSelDevs = *sel;
    FillList();
    for (TDelRunRow& r : m_tRun.m_vecRows)
        r.bChecked = std::find(checked.begin(), checked.end(), r.byDevId) != checked.end();
    ShowRows();
}

void CDelDevDvsData::FillList() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (!Find(kDevList) || !lib) return;
    m_vecShown = CollectDelDevRows(*lib, m_tSelDevs);
    m_tRun.m_vecRows.clear();
    for (const TDelDevRow& r : m_vecShown) m_tRun.m_vecRows.push_back({r.byDevId, false});
    ShowRows();
}

// The list shows the run's rows, those a run deleted gone.
void CDelDevDvsData::ShowRows() {
    auto* list = dynamic_cast<CListUI*>(Find(kDevList));
    if (!list) return;
    list->RemoveAll();
    for (const TDelRunRow& r : m_tRun.m_vecRows) {
        auto shown = std::find_if(m_vecShown.begin(), m_vecShown.end(),
                                  [&r](const TDelDevRow& s) { return s.byDevId == r.byDevId; });
        if (shown == m_vecShown.end()) continue;
        auto* row = new CListTextElementUI;
        list->Add(row);
        // The name as the device tree shows it: with the NVR's channel number where it has one.
        const char* name = GetCameraDisplayName(r.byDevId, shown->strAlias.c_str(), m_byInsId);
        row->SetText(0, name ? name : shown->strAlias.c_str());
        row->SetText(1, shown->strType.c_str());
        row->SetText(2, shown->strIp.c_str());
        row->SetText(3, LangStrOf(shown->nStateText));
        row->SetTag(r.byDevId);
        row->SetChecked(r.bChecked);
    }
    if (CControlUI* all = Find(kSelectAll)) all->SetEnabled(list->GetCount() > 0 && !m_tRun.m_bIsRemoving);
}

void CDelDevDvsData::TakeChecks() {
    auto* list = dynamic_cast<CListUI*>(Find(kDevList));
    if (!list) return;
    for (int i = 0; i < list->GetCount() && size_t(i) < m_tRun.m_vecRows.size(); i++) {
        auto* row = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i));
        m_tRun.m_vecRows[size_t(i)].bChecked = row && row->IsChecked();
    }
}

void CDelDevDvsData::OnRowCheckClick() {
    TakeChecks();
    const size_t n = CheckedIds().size();
    const TDelTickButtons b = DelPageTicks(n, m_tRun.m_vecRows.size(), m_tRun.m_bBusy);
    if (CControlUI* del = Find(kDeleteBtn)) del->SetEnabled(b.bDelete);
    if (auto* all = dynamic_cast<CCheckButtonUI*>(Find(kSelectAll)); all && all->GetCheck() != b.bSelectAll)
        all->SetCheck(b.bSelectAll);
}

void CDelDevDvsData::OnSelectAllClick() {
    auto* all = dynamic_cast<CCheckButtonUI*>(Find(kSelectAll));
    if (!all) return;
    for (TDelRunRow& r : m_tRun.m_vecRows) r.bChecked = all->GetCheck();
    ShowRows();
    if (CControlUI* del = Find(kDeleteBtn)) del->SetEnabled(all->GetCheck() && !m_tRun.m_bBusy);
}

void CDelDevDvsData::OnDeleteClick() {
    TakeChecks();
    if (!Ask(kDelTxtConfirm)) return;
    m_tRun.Start();
}

void CDelDevDvsData::AnimateWait() {
    CControlUI* wait = Find(kWaitArea);
    if (!wait) return;
    g_waitCounter++;
    if (wait->IsVisible()) {
        if (CControlUI* picture = Find(kWaitPicture))
            picture->SetAttribute("bkimage", AddDevWaitFrame(g_waitCounter).c_str());
    } else {
        g_waitCounter = 1;
        m_pOwner->KillTimer(wait, kTimerDelWait);
    }
}

void CDelDevDvsData::UpdateLanguage(CControlUI*) {
    TakeChecks();
    ShowRows();  // the checks stay at their rows
}

// ---- the deletion run's requests of the page ----

EDelSend CDelDevDvsData::SendDelete(uint8_t devId) {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (!lib) return kDelNotSent;
    return SendDeviceDelete(*lib, m_env.pu ? m_env.pu() : nullptr, devId);
}

// In use as the page shows it: online and taken, by the NVR's decoder list.
bool CDelDevDvsData::DecoderInUse(uint8_t devId) {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    return lib && IsDecoderInUse(*lib, devId);
}

// Through the record dispatcher of the NVR whose front-end dispatcher the page uses.
bool CDelDevDvsData::ClearRestoreSwitch() {
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    auto* pu = dynamic_cast<IDispEvent*>(m_env.pu ? m_env.pu() : nullptr);
    IManagerDisp* manager = pu ? pu->m_pDispManager : nullptr;
    return lib && manager && ClearRecordRestoreSwitch(*lib, manager->GetNVRRecord());
}

bool CDelDevDvsData::Ask(int text) {
    const char* question = text == kDelTxtConfirm         ? LangStr(10083)
                           : text == kDelTxtDecoderInUse  ? LangStr(10080)
                           : text == kDelTxtRestorePolicy ? LangStr(10081)
                                                          : "";
    return Box(question, LangStr(10732), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CDelDevDvsData::Tell(int text, uint32_t code) {
    if (text == kDelTxtRefused) {
        const std::string why = m_env.codeText ? m_env.codeText(code) : std::to_string(code);
        char line[512];
        std::snprintf(line, sizeof line, LangStr(10082), why.c_str());
        Box(line, LangStr(10732), MB_OK);
    } else {
        Box(LangStr(10085), LangStr(10732), MB_OK);
    }
}

void CDelDevDvsData::SetTimer(int id, int ms) { ::SetTimer(Wnd(), UINT_PTR(id), UINT(ms), nullptr); }

void CDelDevDvsData::KillTimer(int id) { ::KillTimer(Wnd(), UINT_PTR(id)); }

void CDelDevDvsData::Lock(bool locked) {
    CControlUI* wait = Find(kWaitArea);
    if (wait) wait->SetVisible(locked);
    if (wait && m_pOwner) {
        if (locked)
            m_pOwner->SetTimer(wait, kTimerDelWait, kWaitFrameMs);
        else
            m_pOwner->KillTimer(wait, kTimerDelWait);
    }
    ShowRows();
    auto* list = Find(kDevList);
    if (list) list->SetEnabled(!locked);
    auto* all = dynamic_cast<CCheckButtonUI*>(Find(kSelectAll));
    if (all) all->SetEnabled(!locked && !m_tRun.m_vecRows.empty());
    if (all && !locked && m_tRun.m_vecRows.empty()) all->SetCheck(false);
    if (CControlUI* del = Find(kDeleteBtn)) del->SetEnabled(!locked && !CheckedIds().empty());
}

// ---- notifications ----

bool CDelDevDvsData::Notify(TNotifyUI& msg) {
    if (msg.sType.IsEmpty()) {
        switch (msg.dwTimestamp) {
            case WM_TIMER:
                if (msg.wParam == UINT_PTR(ID_TIMER_DEL_DEVICE) || msg.wParam == UINT_PTR(ID_TIMER_DEL_TIMEOUT)) {
                    m_tRun.OnTimer(int(msg.wParam));
                    ShowRows();
                    return true;
                }
                return false;
            case WM_NCLIB_DISC_OSP_NTY:
                if (uint8_t((msg.wParam >> 16) & 0xFF) == m_byInsId) CloseDialog(kCloseNvrGone);
                return false;
            case WM_NCLIB_DEL_DEV_RES:
                m_tRun.OnNvrDelDvsRes(uint16_t(msg.wParam & 0xFFFF), uint32_t(msg.lParam));
                ShowRows();
                return false;
            default: return false;
        }
    }
    const std::string name = msg.pSender ? msg.pSender->GetName().GetData() : "";
    // A header click sorts the NVR's devices by that column, their ticks with them; not while
    // a run deletes them in their order.
    if (msg.sType == uinotify::kLhinHeaderclick && !m_tRun.m_bIsRemoving) {
        const std::vector<size_t> order = m_cOrder.OrderFor(dynamic_cast<CListUI*>(Find(kDevList)), msg.pSender);
        if (order.empty()) return false;
        ApplyRowOrder(m_tRun.m_vecRows, order);
        ShowRows();
        return true;
    }
    if (msg.sType == uinotify::kLtenCheckboxClick && name == kDevList) {
        OnRowCheckClick();
    } else if (msg.sType == uinotify::kBnClick && name == kDeleteBtn) {
        OnDeleteClick();
    } else if (msg.sType == uinotify::kBnClick && name == kSelectAll) {
        OnSelectAllClick();
    } else if (msg.sType == uinotify::kBnClick && name == kCancelBtn) {
        CloseDialog(kCloseNvrGone);
    } else if (msg.sType == uinotify::kCtrlnTimer && name == kWaitArea && msg.wParam == kTimerDelWait) {
        AnimateWait();
    } else {
        return false;
    }
    return true;
}
