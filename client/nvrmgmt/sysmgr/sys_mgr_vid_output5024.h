// CNcSysMgrVidOutput5024: the video output page of the newer NVRs (container
// "screenparam1"). One display parameter block maps up to three screens to the NVR's
// connectors and gives each connector its mode; the page reads it with one request, writes
// it with one, and lets the countdown window restore the block that arrived unless the
// operator keeps the new one.
#pragma once

#include <cstdint>
#include <memory>

#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output5024_data.h"
#include "client/uikit/data_page.h"

class CDlgResolutionRestore;

class CNcSysMgrVidOutput5024 : public INvrDataPage {
public:
    CNcSysMgrVidOutput5024(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    ~CNcSysMgrVidOutput5024() override;
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI*, bool) override { return true; }
    bool CheckData(CControlUI*) override { return true; }
    bool Notify(TNotifyUI& msg) override;
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI*) override { LayoutByLanguage(); }

    const vidout::TDisplayParam& Current() const { return m_tCur; }
    bool Loaded() const { return m_bLoaded; }

private:
    CControlUI* Find(const char* name) const;  // within the page's own container
    CComboUI* Combo(const char* name) const;
    bool HasSelection(const char* combo) const;
    long Value(const char* combo) const;
    void Fill(const char* combo, const vidout::TListResult& r);
    vidout::TDisplayInterface* InterfaceOf(int screen);

    // The resolution captions take the width of the current language.
    void LayoutByLanguage();
    static void AlignCaption(CControlUI* combo, bool rtl);  // the caption above the combo
    void OnDisplayParamRes(const uint8_t* block);
    void ShowDisplayParam();
    void FillResolutionList(int screen, bool withUnsupported);
    void FillRefreshList(int screen);
    void OnConnectorChanged(int screen);
    void OnResolutionChanged(int screen);
    void OnRefreshChanged(int screen);
    void OnSupportResolutionClick();
    bool Send(const vidout::TDisplayParam& block);

    const TSysMgrTips* m_pTips;
    vidout::TDisplayParam m_tCur, m_tSnap;
    bool m_bLoaded = false;
    int m_nFilling = 0;
    CDlgResolutionRestore* m_pRestore = nullptr;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
