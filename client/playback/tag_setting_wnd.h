// The record tag window of a playing pane: a short text (at most 32 characters) set as a
// record tag at the pane's play position on the NVR.
#pragma once

#include "client/playback/playback_tab.h"
#include "client/uikit/dialog_base.h"

class CRecPlaybackTagSettingWnd : public CDialogBase {
public:
    static constexpr int kMaxText = 32;
    CRecPlaybackTagSettingWnd(CPlaybackTab* tab, int paneNo) : m_pTab(tab), m_nPaneNo(paneNo) {}
    const char* GetWindowClassName() const override { return "PlaybackTagSettingWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackTagSettingWnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

    uint32_t m_dwTagTime = 0;
    // The tag record the window built (for the caller and tests).
    static TRecTagInfo MakeTag(uint8_t chnType, uint8_t chn, uint32_t time, const std::string& text);

private:
    CPlaybackTab* m_pTab;
    int m_nPaneNo;
};
