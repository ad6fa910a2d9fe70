// CNcSysMgrVidOutput: the video output page of an NVR's system management (container
// "screenparam"): the connector of the main screen, one, two or three screens, and the
// resolution and refresh rate of each. The modes come from the NVR's output-mode notices
// through its data cache; a save writes configuration blocks 4, 16 and 42 and then lets the
// countdown window restore the previous modes unless the operator keeps the new ones.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output_data.h"
#include "client/uikit/data_page.h"

class CDlgResolutionRestore;

class CNcSysMgrVidOutput : public INvrDataPage {
public:
    CNcSysMgrVidOutput(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    ~CNcSysMgrVidOutput() override;
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI*, bool) override { return true; }
    bool CheckData(CControlUI*) override { return true; }
    bool Notify(TNotifyUI& msg) override;
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI* pageCtrl) override;

    const vidout::TMainScrMode& MainMode() const { return m_tMain; }
    const vidout::TMinorScrMode& MinorMode() const { return m_tMinor; }
    // A monitor is reported on the main screen's connector (saving needs one).
    bool MainMonitorKnown() const { return m_bVgaMain || m_bHdmiMain; }
    // How many monitor state notices the page took.
    int MonitorNotices() const { return m_nMonitorNotices; }
    // The open countdown window, if any.
    CDlgResolutionRestore* Countdown() const { return m_pRestore; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }
    // Reads of the NVR out (block 4, the ONVIF record), not counting the notices awaited.
    int ReadsOut() const { return m_load.Reads(); }

private:
    // Controls.
    CComboUI* Combo(const char* name) const;
    long Value(const char* combo) const;  // the selected item's value (-1 when none, but see HasSelection)
    bool HasSelection(const char* combo) const;
    void AddItem(const char* combo, const char* text, long value);
    void Select(const char* combo, int index);
    void SelectValue(const char* combo, long value);  // the last item of that value
    void SetRowCaption(const char* row, const char* text);
    bool SupportedOnly() const;
    void SetSupportedOnly(bool checked);
    void Fill(const char* combo, const vidout::TListResult& r);

    // The steps of the page.
    void OnScreenModeNotify(int mask);
    // Shows the outputs of `mask` as the NVR's cache holds them, the main screen's with block 4
    // read anew (away from the window thread) first.
    void RefreshOutputs(int mask);
    void ShowOutputs(int mask, bool block4Read);
    void ApplyScreenMode(int mode);
    void ShowMinorRows(int mode);
    void ApplyMinorOutput(int mode);
    void OnScreenTypeChanged(bool setChanged);
    void OnOutputTypeChanged();
    void OnResolutionChanged(vidout::EScreen screen);
    void AskMonitorState();
    // The load awaits what is due, or has it all (the wait's timer follows).
    void UpdateAwaited();
    void OnAwaitTimeout();
    void OnMonitorConnState(WPARAM wParam, LPARAM lParam);
    void TakeMonitorState(uint32_t output, uint32_t connected);
    void OnSupportResolutionClick();
    vidout::TLimit Limit(bool single) const;
    void RebuildResolution(vidout::EScreen screen, uint16_t w, uint16_t h, vidout::TLimit limit);
    void RebuildRefresh(vidout::EScreen screen, uint16_t w, uint16_t h, uint16_t rate);
    void ReadCache(vidout::EScreen screen);

    // Saving.
    bool SendBlock(uint32_t type, const void* rec, uint32_t len, uint16_t* result);
    bool StopMinorDisplay();
    bool CheckSize(const vidout::TMainScrMode& main, const vidout::TMinorScrMode& minor);
    bool AskUnsupported(int mode, bool mainMark, bool minorMark, bool thirdMark);

    const TSysMgrTips* m_pTips;
    vidout::TVoKind m_tKind;
    vidout::TMainScrMode m_tMain, m_tMainSnap;
    vidout::TMinorScrMode m_tMinor, m_tMinorSnap, m_tThird, m_tThirdSnap;
    vidout::TScreenModes m_tMainModes, m_tMinorModes, m_tThirdModes;
    uint8_t m_abyBlock4[sizeof(vidout::TMainScrMode)] = {};
    int m_nRefreshMask = 0;  // the outputs to show when block 4's answer comes
    // The monitor states that came meanwhile (output, connected), taken after it.
    std::vector<std::pair<uint32_t, uint32_t>> m_vMonitorStates;
    int m_nMainMonitor = 1, m_nMinorMonitor = 1, m_nThirdMonitor = 1;
    bool m_bVgaMain = false, m_bHdmiMain = false;
    bool m_bRestoreTip = false;
    uint8_t m_bySingleForced = 0;
    int m_nFilling = 0;
    int m_nMonitorNotices = 0;
    CDlgResolutionRestore* m_pRestore = nullptr;
    // Expires with the page: a save whose countdown outlived the page stops there.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
    // What the load still awaits as the NVR's notices: the output modes of the screens of
    // kMask* bits, and the answers to the monitor state requests sent. The page is loading
    // until they have come or the wait has run out.
    int m_nModesDue = 0, m_nStatesDue = 0;
    // The monitor state request goes in the NVR's lane: sent from the window thread it would
    // meet a read of the lane under way (block 4), which the dispatcher refuses.
    CNvrAsker m_monitorAsk;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
