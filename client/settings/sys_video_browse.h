// CSysVideoBrowse: the live view page of the client settings ("SysVideobrowse"): live audio,
// alarm linkage and its sound, the stream the panes take, page browsing and the stream
// switch on double-click. Changes of audio, stream and page browsing reach the open monitor
// windows at once.
#pragma once

#include "client/settings/sys_page_base.h"

class CSysVideoBrowse : public CSysPageBase {
public:
    CSysVideoBrowse(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env);

    bool LoadData(CControlUI* page) override;
    bool Notify(TNotifyUI& msg) override;
    void UpdateLanguage(CControlUI* page) override;
    void LoadSetting() override;
    bool SaveSetting() override;

private:
    void ShowSoundFile(bool shown);
};
