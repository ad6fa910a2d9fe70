// The common part of the pages that mark areas of the camera's picture per camera channel
// (motion detection and privacy masks): one block per channel, the check box that turns the
// areas on, the whole-picture and marked-areas choice, and the camera shown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/devicecfg/dvs_chn_blocks.h"
#include "client/devicecfg/dvs_video_page.h"

class CDvsAreaPage : public CDvsVideoPage {
public:
    CDvsAreaPage(const char* name, CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips,
                 const char* host, const char* tabs, const char* option, int blockType, size_t blockLen);
    // A new device: its channels' blocks are read afresh, the first camera shown.
    void SetContext(CControlUI* ctrl, int context) override;
    // The preview, the camera tabs, the check box and the area choice.
    bool Notify(TNotifyUI& msg) override;

    // The shown channel's block on the controls.
    virtual void ShowRecord() = 0;
    // The controls enabled by the check box and the area choice.
    virtual void UpdateEnableStates() = 0;
    // The camera of the selected tab shown, the one left taken as edited.
    virtual void OnCameraSelected() = 0;

protected:
    // The size of the picture the areas are given in.
    static constexpr int kPictureW = 720, kPictureH = 576;
    // An area of x, y, width, height (16-bit) set to, or found to be, the whole picture.
    static void SetWhole(uint8_t* area);
    static bool CoversPicture(const uint8_t* area);

    uint8_t* Shown() { return m_tBlocks.Edited(m_nShown); }
    bool FullSelected() const { return m_pFull && m_pFull->IsSelected(); }
    // Every channel's block read and kept as the device's; false at the first that is not.
    bool LoadBlocks();
    // The channel of the selected camera tab; the one shown when none is selected, the first
    // when the tab has no block.
    size_t SelectedChannel() const;

    CCheckButtonUI* m_pEnable = nullptr;
    CRaidoButtonUI* m_pFull = nullptr;
    CRaidoButtonUI* m_pMarked = nullptr;
    CDvsChnBlocks m_tBlocks;
    // The preview option of the page.
    const char* m_pszOption;
    size_t m_nShown = 0;
    int bEnable = 0;
    int bAreasValid = 0;
    int nAreaMode = -1;
    // The page itself selects a tab or an area choice: no edit follows.
    bool m_bShowing = false;
};
