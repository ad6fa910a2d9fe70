// The scheme roll window of the TV-wall page: the wall NVR's roll plans, which schemes each
// plan rolls through and for how long, saving a plan and starting or stopping the roll.
#pragma once

#include <functional>
#include <string>

#include "client/tvwall/tv_wall_roll_plan.h"
#include "client/tvwall/tv_wall_roll_parts.h"
#include "client/uikit/skin_files.h"

class ITVDisp;

// What the window reads of the wall NVR; the main window fills it from the NVR object.
struct TSchemeRollNvr {
    uint8_t byInsId = 0;
    std::function<ITVDisp*()> fnTvDisp;
    // The wall's run state word: byte 1 is 2 while a scheme roll runs, byte 2 its plan id.
    std::function<uint32_t()> fnRunState;
    // The name of wall scheme number n (1..16), empty when there is none.
    std::function<std::string(int)> fnSchemeName;
    // The text of a refused start or stop (result 55309): the outputs that block it.
    std::function<std::string()> fnBusyText;
};

class CTvWallSchemeRollWnd : public CTvWallRollWnd {
public:
    CTvWallSchemeRollWnd(TSchemeRollNvr nvr, std::function<void()> closed)
        : CTvWallRollWnd(std::move(closed)), m_tNvr(std::move(nvr)) {}
    const char* GetWindowClassName() const override { return "TvWallSchemeRollWnd"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinTvWallSchemeRoll>(); }
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    const char* GetItemText(CControlUI* list, int item, int subItem) override;

    // Gives the window the wall NVR again and reloads its plans (a hidden window re-shown).
    void SetNvr(TSchemeRollNvr nvr);
    // Initialisation: controls looked up, plans asked for (the busy sign shows until their
    // message comes).
    void LoadPlans();
    // Called by the rename window; true when the name was taken.
    bool RenameRollPlan(const std::string& name);

    int PlanCount() const { return m_nPlanCount; }
    const TTwProjCyclePlan& Plan(int i) const { return m_atPlan[i]; }
    bool IsModified(int i) const { return m_abModified[i] != 0; }

private:
    struct TStartAnswer;
    CWindowWnd* RenameWnd() const override;
    void RestoreInputs() override;
    void OnPlans(WPARAM wParam, LPARAM lParam);
    void FillPlanCombo();
    void FillSchemeList();
    void UpdateRunButtons();
    int SelectedPlan() const;
    bool RollRuns(uint8_t* planId) const;
    void MarkModified(int p);
    void OnDwellChosen();
    void OnRowChecked(CControlUI* row);
    void OnSelectAll() override;
    void MoveSelected(int delta) override;
    void OpenRename() override;
    void SavePlan() override;
    // The plan as the NVR took it: kept, its edits forgotten.
    void TakeSavedPlan(int p, const TTwProjCyclePlan& plan);
    void StartRoll() override;
    void TakeStart(int p, const TStartAnswer& answer);
    void StopRoll() override;
    void ReportResult(int rc);
    int SelectedDwell() const;
    void SelectDwell(int seconds);
    ITVDisp* Tv() const override { return m_tNvr.fnTvDisp ? m_tNvr.fnTvDisp() : nullptr; }

    TSchemeRollNvr m_tNvr;
    class CTvWallSchemeRollRenameWnd* m_pRenameWnd = nullptr;
    int m_nPlanCount = 0;
    TTwProjCyclePlan m_atPlan[kMaxRollPlans] = {};
    uint8_t m_abModified[kMaxRollPlans] = {};
    bool m_bPlansAsked = false;  // the plans are asked and their message has not come
};
