// The playback settings window: automatic play when a pane's day records arrive, the
// fast-play mode, and which event kinds the time scales show. Its close button stores them
// in the playback state and the client profile; Escape closes without storing.
#pragma once

#include "client/core/nc_data_profile.h"
#include "client/playback/playback_tab.h"
#include "client/uikit/dialog_base.h"

class CPlaybackSettingWnd : public CDialogBase {
public:
    CPlaybackSettingWnd(CPlaybackTab* tab, CNcDataProfile profile) : m_pTab(tab), m_cProfile(std::move(profile)) {}
    const char* GetWindowClassName() const override { return "PlaybackSettingWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackSettingWnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    // Takes the window's choices into the tab and writes them to the profile.
    void StoreSettings();

private:
    bool IsChecked(const char* name);
    void Check(const char* name, bool on);

    CPlaybackTab* m_pTab;
    CNcDataProfile m_cProfile;
};
