// The privacy mask page of the device configuration ("image_masking"): for each camera
// channel of the device masks on or off and the masked rectangles, marked on the grid over
// the camera's picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/devicecfg/dvs_chn_blocks.h"
#include "client/devicecfg/dvs_video_page.h"

constexpr int kDvsShadeLen = 129;

class CDvsParamImageShade : public CDvsVideoPage {
public:
    CDvsParamImageShade(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips);
    bool LoadData(CControlUI*) override;
    bool SaveData(CControlUI*) override;
    bool UpdateData(CControlUI*, bool) override;
    bool CheckData(CControlUI*) override;
    bool InitPage() override { return true; }
    void SetContext(CControlUI* ctrl, int context) override;
    bool Notify(TNotifyUI& msg) override;

    void ShowRecord();
    void UpdateEnableStates();
    void OnCameraSelected();

private:
    uint8_t* Shown() { return m_tBlocks.Edited(m_nShown); }
    bool FullSelected() const;
    // Byte 0 of the device's extended capabilities: how many rectangles it masks.
    uint8_t DvsPageShadeCapability() const;

    CCheckButtonUI* m_pEnable = nullptr;
    CRaidoButtonUI* m_pFull = nullptr;
    CRaidoButtonUI* m_pMarked = nullptr;
    CDvsChnBlocks m_tBlocks{DVS_CONFIG_IMAGESHADE, kDvsShadeLen};
    size_t m_nShown = 0;
    int bEnable = 0;
    int nAreaMode = 1;
    int bAreasValid = 0;
    bool m_bLoaded = false;
    bool m_bShowing = false;
};
