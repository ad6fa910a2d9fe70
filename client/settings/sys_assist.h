// CSysAssist: the external program page of the client settings ("SysAssist"): the program
// the monitor windows' menu starts, and whether that menu command is on.
#pragma once

#include "client/settings/sys_page_base.h"

class CSysAssist : public CSysPageBase {
public:
    CSysAssist(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env);

    bool Notify(TNotifyUI& msg) override;
    void LoadSetting() override;
    bool SaveSetting() override;

private:
    void EnableEdits(bool on);
    std::string m_strProgram;
};
