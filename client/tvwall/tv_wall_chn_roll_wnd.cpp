#include "client/tvwall/tv_wall_chn_roll_wnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/tvwall/tv_wall_roll_parts.h"
#include "client/tvwall/tv_wall_tool_wnds.h"
#include "compat/uitk/combo.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/combo_items.h"

using namespace tvroll;

namespace {

constexpr UINT kWmStateChanged = WM_NCLIB_TV_UPD_STA_RES;  // the wall's run state changed
constexpr int kWallBusy = 55309;
constexpr int kPlanGone = 51018;  // the NVR no longer has the plan's scheme
constexpr size_t kChnRecLen = 68, kChnNameAt = 26, kChnNameLen = 32;
constexpr uint8_t kChannelRoll = 1, kOtherRoll = 2;

CListTextElementUI* NewLine(const TTwChnEntry& chn, bool checked) {
    return tvroll::NewLine(UINT_PTR(chn.byDev) << 8 | chn.byChn, checked);
}

// The run state as the window reads it.
struct TRun {
    uint8_t byRoll, byPlan, byOutput;
};
TRun RunOf(const TNcTvWallState& st) {
    const uint32_t word = st.dwStyle;
    return {uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(st.byFlag)};
}

}  // namespace

void CTvWallChnRollWnd::CopyPlans() {
    std::memset(m_atPlan, 0, sizeof m_atPlan);
    const int n = m_tNvr.fnPlans ? m_tNvr.fnPlans(m_atPlan) : 0;
    m_nPlanCount = std::clamp(n, 0, kMaxChnPlans);
}

void CTvWallChnRollWnd::LoadPlans() {
    FindControls();
    ITVDisp* tv = Tv();
    if (!tv) return;
    m_nPlanCount = 0;
    std::memset(m_atPlan, 0, sizeof m_atPlan);
    std::fill(std::begin(m_abChanged), std::end(m_abChanged), false);
    std::fill(std::begin(m_abRenamed), std::end(m_abRenamed), false);
    if (auto* ev = dynamic_cast<IDispEvent*>(tv)) ev->SetWnd(reinterpret_cast<uintptr_t>(m_hWnd));
    if (m_pSave) m_pSave->SetEnabled(false);
    if (m_pDwell) {
        m_bFilling = true;
        FillDwellChoices(m_pDwell, 12);
        m_pDwell->SelectItem(0);
        m_bFilling = false;
    }
    // The plans come into the cache with the answer, the run state with them for the buttons.
    AskNvr(m_tNvr.byInsId, [this, tv]() -> CNvrAsker::Answer {
        const int rc = tv->GetTwChnCyclePlan() & 0xFFFF;
        if (rc == 0) tv->GetTvWallStatus();
        return [this, rc] { TakePlans(rc); };
    });
}

void CTvWallChnRollWnd::TakePlans(int rc) {
    if (rc != 0) {
        Box(ErrorText(rc));
        return;
    }
    CopyPlans();
    FillPlanList();
}

void CTvWallChnRollWnd::RestoreInputs() {
    const int p = SelectedPlan();
    if (m_pSave) m_pSave->SetEnabled(p >= 0 && (m_abChanged[p] || m_abRenamed[p]));
}

int CTvWallChnRollWnd::FindPlanIndex(CControlUI* item) const {
    if (!item) return -1;
    for (int i = 0; i < m_nPlanCount; ++i)
        if (uint32_t(m_atPlan[i].dwPlanId) == (item->GetTag() & 0xFF)) return i;
    return -1;
}

int CTvWallChnRollWnd::SelectedPlan() const {
    return m_pPlans ? FindPlanIndex(m_pPlans->GetItemAt(m_pPlans->GetCurSel())) : -1;
}

void CTvWallChnRollWnd::FillPlanList() {
    if (!m_pPlans) return;
    const int keep = std::max(m_pPlans->GetCurSel(), 0);
    m_bFilling = true;
    m_pPlans->RemoveAll();
    for (int i = 0; i < m_nPlanCount; ++i) {
        auto* item = new CListLabelElementUI;
        item->SetText(PlanName(m_atPlan[i].achName).c_str());
        item->SetTag(UINT_PTR(m_atPlan[i].dwPlanId));
        m_pPlans->Add(item);
    }
    if (m_nPlanCount > 0) m_pPlans->SelectItem(keep < m_nPlanCount ? keep : 0);
    m_bFilling = false;
    FillChannelRows();
    UpdateRunButtons();
}

void CTvWallChnRollWnd::FillChannelRows() {
    const int p = SelectedPlan();
    if (p < 0 || !m_pList || !m_tNvr.fnEncChannels || !m_tNvr.fnEncChnInfo) return;
    m_pList->RemoveAll();
    m_vecRows.clear();
    m_pList->SetTextCallback(this);
    std::vector<std::vector<uint8_t>> channels = m_tNvr.fnEncChannels();
    channels.erase(std::remove_if(channels.begin(), channels.end(),
                                  [](const std::vector<uint8_t>& c) { return c.size() < kChnRecLen; }),
                   channels.end());
    if (channels.size() > size_t(kMaxPlanChannels)) channels.resize(kMaxPlanChannels);
    auto inList = [&](uint8_t dev, uint8_t chn) {
        return std::any_of(channels.begin(), channels.end(),
                           [&](const std::vector<uint8_t>& c) { return c[0] == dev && c[5] == chn; });
    };
    TTwChnCyclePlan& plan = m_atPlan[p];
    // The dwell times follow the lines: the line made from the plan's channel k gets dwell k,
    // so that a channel the NVR no longer has does not shift the others' times.
    uint16_t dwell[kMaxPlanChannels] = {};
    const int count = std::min<int>(plan.byCount, kMaxPlanChannels);
    for (int k = 0; k < count; ++k) {
        const TTwChnEntry e = plan.atChn[k];
        uint8_t rec[kChnRecLen] = {};
        if (!m_tNvr.fnEncChnInfo(e.byDev, e.byChn, rec) || !inList(e.byDev, e.byChn)) continue;
        const TTwChnEntry row{e.byDev, 2, {0, 0}, 1, e.byChn, {0, 0}};
        dwell[m_vecRows.size()] = plan.awDwell[k];
        m_vecRows.push_back({row, 1});
        m_pList->Add(NewLine(row, true));
    }
    for (const std::vector<uint8_t>& c : channels) {
        const bool named = std::any_of(m_vecRows.begin(), m_vecRows.end(), [&](const TChnRollRow& r) {
            return r.byInPlan && r.tChn.byDev == c[0] && r.tChn.byChn == c[5];
        });
        if (named || m_vecRows.size() >= size_t(kMaxPlanChannels)) continue;
        const TTwChnEntry row{c[0], c[1], {0, 0}, c[4], c[5], {0, 0}};
        m_vecRows.push_back({row, 0});
        m_pList->Add(NewLine(row, false));
    }
    std::memcpy(plan.awDwell, dwell, sizeof dwell);
    if (m_pList->GetCount() == 0) return;
    m_bFilling = true;
    m_pList->SelectItem(0);
    m_bFilling = false;
    DwellSync();
}

const char* CTvWallChnRollWnd::GetItemText(CControlUI* list, int item, int subItem) {
    (void)list;
    m_strCell.clear();
    const int p = SelectedPlan();
    CListTextElementUI* line = Line(m_pList, item);
    if (p < 0 || !line || item >= int(m_vecRows.size())) return "";
    const TTwChnEntry chn = m_vecRows[size_t(item)].tChn;
    if (subItem == 1 && m_tNvr.fnEncChnInfo) {
        uint8_t rec[kChnRecLen] = {};
        if (m_tNvr.fnEncChnInfo(chn.byDev, chn.byChn, rec))
            m_strCell.assign(reinterpret_cast<const char*>(rec + kChnNameAt),
                             strnlen(reinterpret_cast<const char*>(rec + kChnNameAt), kChnNameLen));
    } else if (subItem == 2) {
        const int dwell = line->IsChecked() && item < kMaxPlanChannels ? m_atPlan[p].awDwell[item] : 0;
        m_strCell = std::to_string(dwell) + "s";
    }
    return m_strCell.c_str();
}

void CTvWallChnRollWnd::UpdateRunButtons() {
    if (!m_pPlans || !m_pStart || !m_pStop) return;
    // The run state of the cache, as the last answer or notice of the NVR gave it.
    bool mine = false;
    const int p = SelectedPlan();
    if (p >= 0 && m_tNvr.fnRunState) {
        const TRun run = RunOf(RunState());
        mine = run.byRoll == kChannelRoll && run.byOutput == m_nPane + 1 && run.byPlan == uint8_t(m_atPlan[p].dwPlanId);
    }
    m_pStart->SetVisible(!mine);
    m_pStop->SetVisible(mine);
}

int CTvWallChnRollWnd::SelectedDwell() const { return int(SelectedComboTag(m_pDwell)); }

void CTvWallChnRollWnd::DwellSync() {
    const int r = m_pList ? m_pList->GetCurSel() : -1;
    const int p = SelectedPlan();
    CListTextElementUI* line = Line(m_pList, r);
    if (p < 0 || !line || !line->IsChecked() || r >= kMaxPlanChannels || !m_pDwell) return;
    m_bFilling = true;
    SelectComboTag(m_pDwell, m_atPlan[p].awDwell[r]);
    m_bFilling = false;
}

void CTvWallChnRollWnd::Changed(int p) {
    m_abChanged[p] = true;
    if (m_pSave) m_pSave->SetEnabled(true);
}

void CTvWallChnRollWnd::OnDwellChosen() {
    const int p = SelectedPlan();
    const int v = SelectedDwell();
    if (p < 0 || !m_pList || v <= 0) return;
    bool changed = false;
    auto give = [&](int r) {
        CListTextElementUI* line = Line(m_pList, r);
        if (!line || !line->IsChecked() || r >= kMaxPlanChannels || m_atPlan[p].awDwell[r] == v) return;
        m_atPlan[p].awDwell[r] = uint16_t(v);
        line->Invalidate();
        changed = true;
    };
    if (Checked(m_pAllDwell)) {
        for (int r = 0; r < m_pList->GetCount(); ++r) give(r);
    } else {
        give(m_pList->GetCurSel());
    }
    if (changed) Changed(p);
}

void CTvWallChnRollWnd::OnLineChecked(CControlUI* control) {
    const int p = SelectedPlan();
    auto* line = dynamic_cast<CListTextElementUI*>(control);
    const int r = line && m_pList ? m_pList->GetItemIndex(line) : -1;
    if (p < 0 || r < 0 || r >= kMaxPlanChannels) return;
    if (!line->IsChecked())
        m_atPlan[p].awDwell[r] = 0;
    else if (m_atPlan[p].awDwell[r] == 0)
        m_atPlan[p].awDwell[r] = uint16_t(SelectedDwell());
    line->Invalidate();
    Changed(p);
}

void CTvWallChnRollWnd::OnSelectAll() {
    const int p = SelectedPlan();
    if (p < 0 || !m_pList) return;
    const bool on = Checked(m_pSelAll);
    bool changed = false;
    for (int r = 0; r < m_pList->GetCount() && r < kMaxPlanChannels; ++r) {
        CListTextElementUI* line = Line(m_pList, r);
        if (!line) continue;
        if (!on) {
            line->SetChecked(false);
            m_atPlan[p].awDwell[r] = 0;
            changed = true;
        } else if (!line->IsChecked()) {
            line->SetChecked(true);
            m_atPlan[p].awDwell[r] = uint16_t(SelectedDwell());
            changed = true;
        }
        line->Invalidate();
    }
    if (changed) Changed(p);
}

void CTvWallChnRollWnd::MoveSelected(int delta) {
    const int p = SelectedPlan();
    if (p < 0 || !m_pList) return;
    const int r = m_pList->GetCurSel();
    const int to = r + delta;
    CListTextElementUI* line = Line(m_pList, r);
    if (!line || to < 0 || to >= m_pList->GetCount() || to >= int(m_vecRows.size()) || to >= kMaxPlanChannels) return;
    const bool checked = line->IsChecked();
    const TTwChnEntry chn = m_vecRows[size_t(r)].tChn;
    m_pList->RemoveAt(r);
    m_pList->AddAt(NewLine(chn, checked), to);
    m_bFilling = true;
    m_pList->SelectItem(to);
    m_bFilling = false;
    std::swap(m_vecRows[size_t(r)], m_vecRows[size_t(to)]);
    // Packed fields: swapped by value, never through references.
    TTwChnCyclePlan& plan = m_atPlan[p];
    const uint16_t dwell = plan.awDwell[r];
    plan.awDwell[r] = plan.awDwell[to];
    plan.awDwell[to] = dwell;
    const TTwChnEntry entry = plan.atChn[r];
    plan.atChn[r] = plan.atChn[to];
    plan.atChn[to] = entry;
    Changed(p);
}

void CTvWallChnRollWnd::OpenRename() {
    const int p = SelectedPlan();
    if (p < 0) return;
    OpenRenameWnd(m_pRenameWnd, "TvWallChnRollRename", PlanName(m_atPlan[p].achName),
                  [this](const std::string& n) { return RenamePlan(n); });
}

bool CTvWallChnRollWnd::RenamePlan(const std::string& name) {
    if (!m_pRenameItem) return false;
    for (int i = 0; i < m_nPlanCount; ++i)
        if (PlanName(m_atPlan[i].achName) == name) {
            Box(LangStr(176));
            return false;
        }
    const int p = FindPlanIndex(m_pRenameItem);
    if (p < 0) return false;
    SetPlanName(m_atPlan[p].achName, name);
    ShowRenamedItem(PlanName(m_atPlan[p].achName));
    m_abRenamed[p] = true;
    if (m_pSave) m_pSave->SetEnabled(true);
    return true;
}

TTwChnCyclePlan CTvWallChnRollWnd::BuildPlan(int p) const {
    std::vector<bool> checked;
    for (int i = 0; m_pList && i < m_pList->GetCount(); ++i) {
        CListTextElementUI* line = Line(m_pList, i);
        checked.push_back(line && line->IsChecked());
    }
    const uint32_t key = m_tNvr.fnSchemeKey ? m_tNvr.fnSchemeKey() : 0;
    return ChnPlanFromRows(m_atPlan[p], m_vecRows, checked, key, m_nPane);
}

namespace {

int SendPlan(ITVDisp* tv, const TTwChnCyclePlan& plan) {
    return tv->SaveTwChnCyclePlan(reinterpret_cast<const uint8_t*>(&plan)) & 0xFFFF;
}
int CtrlPlan(ITVDisp* tv, const TTwChnCyclePlan& plan, uint8_t control) {
    return tv->CtrlTwChnCyclePlan(reinterpret_cast<const uint8_t*>(&plan), control) & 0xFFFF;
}

constexpr uint8_t kCtrlStart = 0, kCtrlStop = 1;
constexpr int kNotSent = -1;

}  // namespace

void CTvWallChnRollWnd::SavePlan() {
    const int p = SelectedPlan();
    ITVDisp* tv = Tv();
    if (!m_pPlans || p < 0 || !tv || (!m_abChanged[p] && !m_abRenamed[p])) return;
    const TTwChnCyclePlan plan = BuildPlan(p);
    AskNvr(m_tNvr.byInsId, [this, tv, plan, p]() -> CNvrAsker::Answer {
        const int rc = SendPlan(tv, plan);
        if (rc == 0) tv->GetTvWallStatus();
        return [this, p, plan, rc] {
            if (rc != 0) return (void)Box(ErrorText(rc));
            TakeSavedPlan(p, plan);
        };
    });
}

void CTvWallChnRollWnd::TakeSavedPlan(int p, const TTwChnCyclePlan& plan) {
    m_atPlan[p] = plan;
    FillChannelRows();
    UpdateRunButtons();
    m_abChanged[p] = m_abRenamed[p] = false;
    if (m_pSave) m_pSave->SetEnabled(false);
}

void CTvWallChnRollWnd::ReportCtrl(int rc) {
    if (rc == kWallBusy)
        Box(m_tNvr.fnBusyText ? m_tNvr.fnBusyText() : ErrorText(rc));
    else if (rc != 0)
        Box(ErrorText(rc), 0x2030);
}

// The results of a start, step by step: the running roll of another plan stopped, the plan
// saved, the plan started; a step not taken is kNotSent.
struct CTvWallChnRollWnd::TStartAnswer {
    int stopRc = kNotSent, saveRc = kNotSent, startRc = kNotSent;
};

void CTvWallChnRollWnd::StartRoll() {
    const int p = SelectedPlan();
    ITVDisp* tv = Tv();
    if (p < 0 || !m_pList) return;
    std::vector<int> checked;
    if (m_pList->GetCheckedItems(checked).empty()) {
        Box(LangStr(264));
        return;
    }
    if (!tv || !m_tNvr.fnRunState) return;
    const TRun run = RunOf(RunState());
    if (run.byRoll == kOtherRoll) {
        Box(LangStr(309));
        return;
    }
    if (run.byRoll != 0 && run.byRoll != kChannelRoll) {
        NcLogInfo("Error tWallStatus.m_byCycle = %d\n", int(run.byRoll));
        return;
    }
    bool stopRunning = false;
    TTwChnCyclePlan running{};
    if (run.byRoll == kChannelRoll) {
        if (run.byOutput == m_nPane + 1 && run.byPlan == uint8_t(m_atPlan[p].dwPlanId)) return;
        char text[1024];
        std::snprintf(text, sizeof text, LangStr(265), int(run.byOutput), int(run.byPlan));
        if (Box(text, 0x2024) != IDYES) return;
        for (int i = 0; i < m_nPlanCount && !stopRunning; ++i)
            if (uint8_t(m_atPlan[i].dwPlanId) == run.byPlan) {
                running = m_atPlan[i];
                stopRunning = true;
            }
    }
    // An edited plan is saved first when the operator agrees; an unedited one is sent again
    // as the window shows it, and started even when the NVR does not take it.
    const bool edited = m_abChanged[p] || m_abRenamed[p];
    if (edited && Box(LangStr(308), 0x2004) != IDYES) return;
    const TTwChnCyclePlan plan = BuildPlan(p);
    AskNvr(m_tNvr.byInsId, [this, tv, p, plan, edited, stopRunning, running]() -> CNvrAsker::Answer {
        TStartAnswer a;
        if (stopRunning) a.stopRc = CtrlPlan(tv, running, kCtrlStop);
        if (a.stopRc <= 0) {
            a.saveRc = SendPlan(tv, plan);
            if (a.saveRc == 0 || !edited) a.startRc = CtrlPlan(tv, plan, kCtrlStart);
        }
        tv->GetTvWallStatus();
        return [this, p, plan, edited, a] { TakeStart(p, plan, edited, a); };
    });
}

void CTvWallChnRollWnd::TakeStart(int p, const TTwChnCyclePlan& plan, bool edited, const TStartAnswer& a) {
    UpdateRunButtons();
    // A roll the NVR would not stop leaves the plan as it was.
    if (a.stopRc > 0) return ReportCtrl(a.stopRc);
    if (!edited) {
        m_atPlan[p] = plan;
        if (a.saveRc != 0) NcLogInfo("CTvWallChnRollWnd::UpdatePlanData() failed: %s\n", ErrorText(a.saveRc).c_str());
    } else if (a.saveRc != 0) {
        // A plan the NVR did not take is not started.
        Box(ErrorText(a.saveRc));
        return;
    } else {
        TakeSavedPlan(p, plan);
    }
    if (a.startRc == 0) {
        if (m_pStart) m_pStart->SetVisible(false);
        if (m_pStop) m_pStop->SetVisible(true);
    } else if (a.startRc == kPlanGone) {
        Box(ErrorText(a.startRc), 0x2030);
        if (m_tNvr.fnReloadSchemes) m_tNvr.fnReloadSchemes();
        CloseWith(2);
    } else {
        ReportCtrl(a.startRc);
    }
}

void CTvWallChnRollWnd::StopRoll() {
    const int p = SelectedPlan();
    ITVDisp* tv = Tv();
    if (!tv || !m_pPlans || !m_pStart || !m_pStop || p < 0) return;
    const TRun run = RunOf(RunState());
    if (run.byRoll != kChannelRoll || run.byPlan != uint8_t(m_atPlan[p].dwPlanId) || run.byOutput != m_nPane + 1)
        return;
    const TTwChnCyclePlan plan = m_atPlan[p];
    AskNvr(m_tNvr.byInsId, [this, tv, plan]() -> CNvrAsker::Answer {
        const int rc = CtrlPlan(tv, plan, kCtrlStop);
        tv->GetTvWallStatus();
        return [this, rc] {
            UpdateRunButtons();
            ReportCtrl(rc);
        };
    });
}

void CTvWallChnRollWnd::Notify(TNotifyUI& msg) {
    if (Is(msg, uinotify::kPnWindowinit)) return LoadPlans();
    if (m_bFilling) return;
    if (Is(msg, uinotify::kCbnItemselect)) {
        if (msg.pSender == m_pPlans) {
            // Another plan: every plan is read again from the cache, unsaved edits dropped.
            CopyPlans();
            const int p = SelectedPlan();
            if (p >= 0) m_abChanged[p] = false;
            if (m_pSave) m_pSave->SetEnabled(p >= 0 && m_abRenamed[p]);
            FillChannelRows();
            UpdateRunButtons();
        } else if (msg.pSender == m_pDwell) {
            OnDwellChosen();
        }
        return;
    }
    if (Is(msg, uinotify::kLnItemselect) && msg.pSender == m_pList) return DwellSync();
    if (Is(msg, uinotify::kLtenCheckboxClick)) return OnLineChecked(reinterpret_cast<CControlUI*>(msg.wParam));
    if (!Is(msg, uinotify::kBnClick)) return;
    const std::string name = SenderName(msg);
    if (!OnCaptionButton(name.c_str(), ECaptionSwap::kBoth)) OnPlanButton(name);
}

LRESULT CTvWallChnRollWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == kWmStateChanged) {
        UpdateRunButtons();
        return 0;
    }
    return CWndBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

CWindowWnd* CTvWallChnRollWnd::RenameWnd() const { return m_pRenameWnd; }
