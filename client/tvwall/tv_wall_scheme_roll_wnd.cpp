#include "client/tvwall/tv_wall_scheme_roll_wnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "client/tvwall/tv_wall_roll_parts.h"
#include "client/tvwall/tv_wall_tool_wnds.h"
#include "compat/uitk/combo.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/combo_items.h"

using namespace tvroll;

namespace {

constexpr UINT kWmStateChanged = WM_NCLIB_TV_UPD_STA_RES;      // the wall's run state changed
constexpr UINT kWmPlans = WM_NCLIB40_GET_TWPROJCYCLEPLAN_RES;  // the NVR's roll plans
constexpr int kWallBusy = 55309;

constexpr int kDefaultDwell = 10;
constexpr int kDwellChoices = 11;  // "1hour" down to "10s"

}  // namespace

void CTvWallSchemeRollWnd::SetNvr(TSchemeRollNvr nvr) {
    m_tNvr = std::move(nvr);
    LoadPlans();
}

void CTvWallSchemeRollWnd::LoadPlans() {
    FindControls();
    ITVDisp* tv = Tv();
    if (!tv) return;
    std::memset(m_atPlan, 0, sizeof m_atPlan);
    std::memset(m_abModified, 0, sizeof m_abModified);
    m_nPlanCount = 0;
    if (auto* ev = dynamic_cast<IDispEvent*>(tv)) ev->SetWnd(reinterpret_cast<uintptr_t>(m_hWnd));
    if (m_pSave) m_pSave->SetEnabled(false);
    if ((tv->GetTwProjCyclePlan40() & 0xFFFF) == 0 && !m_bPlansAsked) {
        m_bPlansAsked = true;
        BeginWait();
    }
    if (!m_pDwell) return;
    m_bFilling = true;
    FillDwellChoices(m_pDwell, kDwellChoices);
    m_bFilling = false;
}

void CTvWallSchemeRollWnd::OnPlans(WPARAM wParam, LPARAM lParam) {
    if (uint8_t((wParam >> 16) & 0xFF) != m_tNvr.byInsId) return;
    if (m_bPlansAsked) {
        m_bPlansAsked = false;
        EndWait();
    }
    const int rc = int(wParam & 0xFFFF);
    if (rc == 0) {
        // The dispatcher's record: the count byte and that many plans.
        const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
        const size_t len = rec ? 1 + size_t(rec[0]) * sizeof(TTwProjCyclePlan) : 0;
        m_nPlanCount = ParseRollPlans(rec, len, m_atPlan);
        FillPlanCombo();
    } else if (rc == 1) {
        Box(LangStr(267));
    } else if (rc == 51) {
        Box(ErrorText(int(lParam)));
    }
}

bool CTvWallSchemeRollWnd::RollRuns(uint8_t* planId) const {
    const uint32_t state = m_tNvr.fnRunState ? m_tNvr.fnRunState() : 0;
    if (((state >> 8) & 0xFF) != 2) return false;
    if (planId) *planId = uint8_t(state >> 16);
    return true;
}

int CTvWallSchemeRollWnd::SelectedPlan() const {
    CControlUI* item = m_pPlans ? m_pPlans->GetItemAt(m_pPlans->GetCurSel()) : nullptr;
    if (!item) return -1;
    for (int i = 0; i < m_nPlanCount; ++i)
        if (uint8_t(m_atPlan[i].dwPlanId) == uint8_t(item->GetTag())) return i;
    return -1;
}

void CTvWallSchemeRollWnd::FillPlanCombo() {
    if (!m_pPlans) return;
    const int keep = m_pPlans->GetCurSel() < 0 ? 0 : m_pPlans->GetCurSel();
    m_bFilling = true;
    m_pPlans->RemoveAll();
    int select = keep;
    uint8_t running = 0;
    const bool runs = RollRuns(&running);
    for (int i = 0; i < m_nPlanCount; ++i) {
        auto* item = new CListLabelElementUI;
        item->SetText(PlanName(m_atPlan[i].achName).c_str());
        item->SetTag(m_atPlan[i].dwPlanId);
        m_pPlans->Add(item);
        if (runs && uint8_t(m_atPlan[i].dwPlanId) == running) select = i;
    }
    if (m_nPlanCount > 0) m_pPlans->SelectItem(select < m_nPlanCount ? select : 0);
    m_bFilling = false;
    FillSchemeList();
    UpdateRunButtons();
}

void CTvWallSchemeRollWnd::FillSchemeList() {
    if (!m_pList) return;
    m_pList->RemoveAll();
    m_pList->SetTextCallback(this);
    const int p = SelectedPlan();
    if (p < 0) return;
    for (const TRollRow& r : RollPlanRows(m_atPlan[p])) m_pList->Add(NewLine(r.byScheme, r.bChecked));
    if (m_pList->GetCount() == 0) return;
    m_pList->SelectItem(0);
}

const char* CTvWallSchemeRollWnd::GetItemText(CControlUI* list, int item, int subItem) {
    (void)list;
    m_strCell.clear();
    const int p = SelectedPlan();
    CListTextElementUI* row = Line(m_pList, item);
    if (p < 0 || !row) return "";
    const uint8_t scheme = uint8_t(row->GetTag());
    if (subItem == 1 && m_tNvr.fnSchemeName) m_strCell = m_tNvr.fnSchemeName(scheme);
    if (subItem == 2) {
        const int s = RollPlanSlot(m_atPlan[p], scheme);
        m_strCell = std::to_string(s < 0 ? 0 : m_atPlan[p].awDwell[s]) + "s";
    }
    return m_strCell.c_str();
}

void CTvWallSchemeRollWnd::UpdateRunButtons() {
    if (!m_pStart || !m_pStop) return;
    uint8_t running = 0;
    const int p = SelectedPlan();
    const bool mine = p >= 0 && RollRuns(&running) && running == uint8_t(m_atPlan[p].dwPlanId);
    m_pStart->SetVisible(!mine);
    m_pStop->SetVisible(mine);
}

int CTvWallSchemeRollWnd::SelectedDwell() const { return int(SelectedComboTag(m_pDwell)); }

void CTvWallSchemeRollWnd::SelectDwell(int seconds) {
    m_bFilling = true;
    SelectComboTag(m_pDwell, UINT_PTR(seconds));
    m_bFilling = false;
}

void CTvWallSchemeRollWnd::MarkModified(int p) {
    m_abModified[p] = 1;
    if (m_pSave) m_pSave->SetEnabled(true);
}

void CTvWallSchemeRollWnd::OnDwellChosen() {
    const int p = SelectedPlan();
    const int v = SelectedDwell();
    if (p < 0 || !m_pList || v <= 0) return;
    bool changed = false;
    auto give = [&](CListTextElementUI* row) {
        const int s = row ? RollPlanSlot(m_atPlan[p], uint8_t(row->GetTag())) : -1;
        if (s < 0) return;
        if (m_atPlan[p].awDwell[s] != v || !row->IsChecked()) changed = true;
        m_atPlan[p].awDwell[s] = uint16_t(v);
        row->SetChecked(true);
        row->Invalidate();
    };
    if (Checked(m_pAllDwell)) {
        for (int i = 0; i < m_pList->GetCount(); ++i)
            if (CListTextElementUI* row = Line(m_pList, i); row && row->IsChecked()) give(row);
    } else {
        give(Line(m_pList, m_pList->GetCurSel()));
    }
    if (changed) MarkModified(p);
}

void CTvWallSchemeRollWnd::OnRowChecked(CControlUI* control) {
    const int p = SelectedPlan();
    auto* row = dynamic_cast<CListTextElementUI*>(control);
    const int s = p >= 0 && row ? RollPlanSlot(m_atPlan[p], uint8_t(row->GetTag())) : -1;
    if (s < 0) return;
    if (!row->IsChecked()) {
        m_atPlan[p].awDwell[s] = 0;
    } else if (m_atPlan[p].awDwell[s] == 0) {
        int v = SelectedDwell();
        if (v <= 0) {
            v = kDefaultDwell;
            SelectDwell(v);
        }
        m_atPlan[p].awDwell[s] = uint16_t(v);
    }
    row->Invalidate();
    MarkModified(p);
}

void CTvWallSchemeRollWnd::OnSelectAll() {
    const int p = SelectedPlan();
    if (p < 0 || !m_pList) return;
    const bool on = Checked(m_pSelAll);
    const int v = SelectedDwell() > 0 ? SelectedDwell() : kDefaultDwell;
    bool changed = false;
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        CListTextElementUI* row = Line(m_pList, i);
        const int s = row ? RollPlanSlot(m_atPlan[p], uint8_t(row->GetTag())) : -1;
        if (s < 0 || row->IsChecked() == on) continue;
        row->SetChecked(on);
        m_atPlan[p].awDwell[s] = on ? uint16_t(v) : 0;
        changed = true;
    }
    if (changed) MarkModified(p);
}

void CTvWallSchemeRollWnd::MoveSelected(int delta) {
    const int p = SelectedPlan();
    if (p < 0 || !m_pList) return;
    const int r = m_pList->GetCurSel();
    CListTextElementUI* row = Line(m_pList, r);
    const int to = r + delta;
    if (!row || to < 0 || to >= m_pList->GetCount()) return;
    const uint8_t scheme = uint8_t(row->GetTag());
    const bool checked = row->IsChecked();
    m_pList->RemoveAt(r);
    m_pList->AddAt(NewLine(scheme, checked), to);
    m_pList->SelectItem(to);
    // The slot swaps scheme and dwell time with its neighbour slot.
    TTwProjCyclePlan& plan = m_atPlan[p];
    const int s = RollPlanSlot(plan, scheme), n = s + delta;
    if (s >= 0 && n >= 0 && n < kRollSlots) {
        std::swap(plan.abyScheme[s], plan.abyScheme[n]);
        // The dwell times are packed fields: swap them by value, never through references.
        const uint16_t dwell = plan.awDwell[s];
        plan.awDwell[s] = plan.awDwell[n];
        plan.awDwell[n] = dwell;
    }
    MarkModified(p);
}

void CTvWallSchemeRollWnd::OpenRename() {
    const int p = SelectedPlan();
    if (p < 0) return;
    OpenRenameWnd(m_pRenameWnd, "TvWallSchemeRollRename", PlanName(m_atPlan[p].achName),
                  [this](const std::string& n) { return RenameRollPlan(n); });
}

bool CTvWallSchemeRollWnd::RenameRollPlan(const std::string& name) {
    for (int i = 0; i < m_nPlanCount; ++i)
        if (PlanName(m_atPlan[i].achName) == name) {
            Box(LangStr(176));
            return false;
        }
    if (!m_pRenameItem) return false;
    for (int i = 0; i < m_nPlanCount; ++i) {
        if (uint8_t(m_atPlan[i].dwPlanId) != uint8_t(m_pRenameItem->GetTag())) continue;
        SetPlanName(m_atPlan[i].achName, name);
        ShowRenamedItem(PlanName(m_atPlan[i].achName));
        MarkModified(i);
    }
    return true;
}

namespace {

constexpr uint8_t kCtrlStart = 0, kCtrlStop = 1;
constexpr int kNotSent = -1;

int CtrlPlan(ITVDisp* tv, const TTwProjCyclePlan& plan, uint8_t control) {
    return tv->CtrlTwProjCyclePlan40(reinterpret_cast<const uint8_t*>(&plan), control) & 0xFFFF;
}

}  // namespace

void CTvWallSchemeRollWnd::RestoreInputs() {
    const int p = SelectedPlan();
    if (m_pSave) m_pSave->SetEnabled(p >= 0 && m_abModified[p]);
}

void CTvWallSchemeRollWnd::SavePlan() {
    const int p = SelectedPlan();
    ITVDisp* tv = Tv();
    if (p < 0 || !m_pList || !tv || !m_abModified[p]) return;
    std::vector<TRollRow> rows;
    for (int i = 0; i < m_pList->GetCount(); ++i)
        if (CListTextElementUI* row = Line(m_pList, i)) rows.push_back({uint8_t(row->GetTag()), row->IsChecked()});
    const TTwProjCyclePlan plan = RollPlanFromRows(m_atPlan[p], rows);
    AskNvr(m_tNvr.byInsId, [this, tv, p, plan]() -> CNvrAsker::Answer {
        // The NVR answers with the plan as it keeps it.
        TTwProjCyclePlan kept = plan;
        const int rc = tv->SaveTvWallProCyclePlan40(reinterpret_cast<uint8_t*>(&kept)) & 0xFFFF;
        return [this, p, kept, rc] {
            if (rc != 0) return (void)Box(ErrorText(rc));
            TakeSavedPlan(p, kept);
        };
    });
}

void CTvWallSchemeRollWnd::TakeSavedPlan(int p, const TTwProjCyclePlan& plan) {
    m_atPlan[p] = plan;
    m_abModified[p] = 0;
    if (m_pSave) m_pSave->SetEnabled(false);
    FillSchemeList();
}

void CTvWallSchemeRollWnd::ReportResult(int rc) {
    Box(rc == kWallBusy && m_tNvr.fnBusyText ? m_tNvr.fnBusyText() : ErrorText(rc));
}

// The results of a start, step by step: the edited plan saved (with the plan the NVR kept),
// the running roll stopped, the plan started; a step not taken is kNotSent.
struct CTvWallSchemeRollWnd::TStartAnswer {
    int saveRc = kNotSent, stopRc = kNotSent, startRc = kNotSent;
    TTwProjCyclePlan tKept{};
};

void CTvWallSchemeRollWnd::StartRoll() {
    const int p = SelectedPlan();
    ITVDisp* tv = Tv();
    if (p < 0 || !m_pList || !tv) return;
    std::vector<int> checked;
    if (m_pList->GetCheckedItems(checked).empty()) {
        Box(LangStr(266));
        return;
    }
    const bool save = m_abModified[p] != 0;
    if (save && Box(LangStr(308), 0x2004) != IDYES) return;
    std::vector<TRollRow> rows;
    for (int i = 0; i < m_pList->GetCount(); ++i)
        if (CListTextElementUI* row = Line(m_pList, i)) rows.push_back({uint8_t(row->GetTag()), row->IsChecked()});
    const TTwProjCyclePlan plan = save ? RollPlanFromRows(m_atPlan[p], rows) : m_atPlan[p];
    // The roll that runs is stopped before the plan starts.
    uint8_t runningId = 0;
    int running = -1;
    if (RollRuns(&runningId))
        for (int i = 0; i < m_nPlanCount && running < 0; ++i)
            if (uint8_t(m_atPlan[i].dwPlanId) == runningId) running = i;
    const bool stopRunning = running >= 0;
    const bool runningIsPlan = running == p;
    const TTwProjCyclePlan runningPlan = stopRunning ? m_atPlan[running] : TTwProjCyclePlan{};
    AskNvr(m_tNvr.byInsId, [this, tv, p, plan, save, stopRunning, runningIsPlan, runningPlan]() -> CNvrAsker::Answer {
        TStartAnswer a;
        a.tKept = plan;
        if (save) a.saveRc = tv->SaveTvWallProCyclePlan40(reinterpret_cast<uint8_t*>(&a.tKept)) & 0xFFFF;
        if (a.saveRc <= 0 && stopRunning) a.stopRc = CtrlPlan(tv, runningIsPlan ? a.tKept : runningPlan, kCtrlStop);
        if (a.saveRc <= 0 && a.stopRc <= 0) {
            a.startRc = CtrlPlan(tv, a.tKept, kCtrlStart);
            tv->GetTvWallStatus();
        }
        return [this, p, a] { TakeStart(p, a); };
    });
}

void CTvWallSchemeRollWnd::TakeStart(int p, const TStartAnswer& a) {
    if (a.saveRc > 0) return (void)Box(ErrorText(a.saveRc));
    if (a.saveRc == 0) TakeSavedPlan(p, a.tKept);
    UpdateRunButtons();
    if (a.stopRc > 0) return ReportResult(a.stopRc);
    if (a.startRc > 0) ReportResult(a.startRc);
}

void CTvWallSchemeRollWnd::StopRoll() {
    const int p = SelectedPlan();
    ITVDisp* tv = Tv();
    uint8_t running = 0;
    if (p < 0 || !tv || !RollRuns(&running) || running != uint8_t(m_atPlan[p].dwPlanId)) return;
    const TTwProjCyclePlan plan = m_atPlan[p];
    AskNvr(m_tNvr.byInsId, [this, tv, plan]() -> CNvrAsker::Answer {
        const int rc = CtrlPlan(tv, plan, kCtrlStop);
        tv->GetTvWallStatus();
        return [this, rc] {
            UpdateRunButtons();
            if (rc != 0) ReportResult(rc);
        };
    });
}

void CTvWallSchemeRollWnd::Notify(TNotifyUI& msg) {
    if (Is(msg, uinotify::kPnWindowinit)) return LoadPlans();
    if (m_bFilling) return;
    if (Is(msg, uinotify::kCbnItemselect)) {
        if (msg.pSender == m_pPlans) {
            const int p = SelectedPlan();
            if (m_pSave) m_pSave->SetEnabled(p >= 0 && m_abModified[p]);
            FillSchemeList();
            UpdateRunButtons();
        } else if (msg.pSender == m_pDwell) {
            OnDwellChosen();
        }
        return;
    }
    if (Is(msg, uinotify::kLnItemselect) && msg.pSender == m_pList) {
        const int p = SelectedPlan();
        CListTextElementUI* row = Line(m_pList, m_pList->GetCurSel());
        const int s = p >= 0 && row ? RollPlanSlot(m_atPlan[p], uint8_t(row->GetTag())) : -1;
        if (s >= 0) SelectDwell(m_atPlan[p].awDwell[s]);
        return;
    }
    if (Is(msg, uinotify::kLtenCheckboxClick)) return OnRowChecked(reinterpret_cast<CControlUI*>(msg.wParam));
    if (!Is(msg, uinotify::kBnClick)) return;
    OnPlanButton(SenderName(msg));
}

LRESULT CTvWallSchemeRollWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == kWmPlans) {
        OnPlans(wParam, lParam);
        return 0;
    }
    if (uMsg == kWmStateChanged) {
        UpdateRunButtons();
        return 0;
    }
    return CWndBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

CWindowWnd* CTvWallSchemeRollWnd::RenameWnd() const { return m_pRenameWnd; }
