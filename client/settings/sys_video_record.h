// CSysVideoRecord: the recording page of the client settings ("SysVideorecord"): the folder
// of local recordings and the separation sharpness choice.
#pragma once

#include "client/settings/sys_page_base.h"

class CSysVideoRecord : public CSysPageBase {
public:
    CSysVideoRecord(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env);

    bool Notify(TNotifyUI& msg) override;
    void LoadSetting() override;
    bool SaveSetting() override;

private:
    std::string m_strRecPath;
};
