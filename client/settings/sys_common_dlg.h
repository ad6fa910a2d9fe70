// CSysCommonDlg: the general page of the client settings ("SysCommon"): the snapshot folder,
// start with the desktop, one client at a time, the media receive ports, direct drawing,
// the play buffers ("smoothness"), sound mixing and the screen lock.
#pragma once

#include "client/settings/sys_page_base.h"

class CSysCommonDlg : public CSysPageBase {
public:
    CSysCommonDlg(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env);

    bool LoadData(CControlUI* page) override;
    bool UpdateData(CControlUI* page, bool save) override;
    bool Notify(TNotifyUI& msg) override;
    void UpdateLanguage(CControlUI* page) override;
    void LoadSetting() override;
    bool SaveSetting() override;

private:
    void ShowLanguageParts();
    std::string ReceivePortText() const;

    uint32_t m_dwRcvPort = 21000;
    int m_nSmoothness = 10;
    std::string m_strPortLabel;
};
