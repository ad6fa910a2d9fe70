// The channel roll window of one TV-wall output: the wall NVR's channel roll plans, which
// cameras a plan rolls through on the output and for how long, saving a plan and starting or
// stopping its roll.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/tvwall/tv_wall_chn_plan.h"
#include "client/tvwall/tv_wall_roll_parts.h"
#include "nvrlink/core/data/nc_output_data.h"
#include "client/uikit/skin_files.h"

class ITVDisp;
class CTvWallChnRollRenameWnd;

// What the window reads of the wall NVR and of the main window; the main window fills it.
struct TChnRollNvr {
    uint8_t byInsId = 0;  // the wall NVR's index, the lane of its requests
    std::function<ITVDisp*()> fnTvDisp;
    // The cached run state: byte 1 of the word is the roll state (1 while a channel roll
    // runs), byte 2 the running plan's id; the flag byte the output of the running roll.
    std::function<TNcTvWallState()> fnRunState;
    // The cached plans (at most 16); returns their count, -1 without a cache.
    std::function<int(TTwChnCyclePlan*)> fnPlans;
    // The NVR's encoder channels (68-byte cache records), and one of them by device and
    // channel (false when the cache does not know it).
    std::function<std::vector<std::vector<uint8_t>>()> fnEncChannels;
    std::function<bool(uint8_t dev, uint8_t chn, uint8_t* rec)> fnEncChnInfo;
    // The key of the main window's current wall scheme (0 when none).
    std::function<uint32_t()> fnSchemeKey;
    // The text of a refused start or stop (result 55309): the outputs that block it.
    std::function<std::string()> fnBusyText;
    // The main window reloads its scheme list (after a start refused with 51018).
    std::function<void()> fnReloadSchemes;
};

class CTvWallChnRollWnd : public CTvWallRollWnd {
public:
    // `pane`: the pane's position in the shown scheme; `closed` runs in the final message.
    CTvWallChnRollWnd(TChnRollNvr nvr, int pane, std::function<void()> closed)
        : CTvWallRollWnd(std::move(closed)), m_tNvr(std::move(nvr)), m_nPane(pane) {}
    const char* GetWindowClassName() const override { return "TvWallChnRollWnd"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinTvWallChnRoll>(); }
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    const char* GetItemText(CControlUI* list, int item, int subItem) override;

    // Initialisation: controls looked up, plans asked for and shown with the NVR's answer.
    void LoadPlans();
    // Called by the rename window; true when the name was taken.
    bool RenamePlan(const std::string& name);

    int Pane() const { return m_nPane; }
    int PlanCount() const { return m_nPlanCount; }
    const TTwChnCyclePlan& Plan(int i) const { return m_atPlan[i]; }
    bool IsChanged(int i) const { return m_abChanged[i]; }
    bool IsRenamed(int i) const { return m_abRenamed[i]; }
    const std::vector<TChnRollRow>& Rows() const { return m_vecRows; }

private:
    struct TStartAnswer;
    CWindowWnd* RenameWnd() const override;
    void RestoreInputs() override;
    void TakePlans(int rc);
    void CopyPlans();
    void FillPlanList();
    void FillChannelRows();
    void UpdateRunButtons();
    int FindPlanIndex(CControlUI* item) const;
    int SelectedPlan() const;
    void Changed(int p);
    void DwellSync();
    void OnDwellChosen();
    void OnLineChecked(CControlUI* line);
    void OnSelectAll() override;
    void MoveSelected(int delta) override;
    void OpenRename() override;
    TTwChnCyclePlan BuildPlan(int p) const;
    void SavePlan() override;
    // The plan the NVR took: kept, its lines made again and its edits forgotten.
    void TakeSavedPlan(int p, const TTwChnCyclePlan& plan);
    void StartRoll() override;
    void TakeStart(int p, const TTwChnCyclePlan& plan, bool edited, const TStartAnswer& answer);
    void StopRoll() override;
    void ReportCtrl(int rc);
    int SelectedDwell() const;
    ITVDisp* Tv() const override { return m_tNvr.fnTvDisp ? m_tNvr.fnTvDisp() : nullptr; }
    TNcTvWallState RunState() const { return m_tNvr.fnRunState ? m_tNvr.fnRunState() : TNcTvWallState{}; }

    TChnRollNvr m_tNvr;
    int m_nPane;
    CTvWallChnRollRenameWnd* m_pRenameWnd = nullptr;
    int m_nPlanCount = 0;
    TTwChnCyclePlan m_atPlan[kMaxChnPlans] = {};
    bool m_abChanged[kMaxChnPlans] = {};
    bool m_abRenamed[kMaxChnPlans] = {};
    std::vector<TChnRollRow> m_vecRows;
};
