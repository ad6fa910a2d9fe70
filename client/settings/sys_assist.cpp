#include "client/settings/sys_assist.h"

#include "client/core/nc_data_profile.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

CSysAssist::CSysAssist(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env)
    : CSysPageBase("SysAssist", manager, owner, env) {
    BindText("ext_file_edit", &m_strProgram);
}

void CSysAssist::EnableEdits(bool on) {
    SetEnabledOf("ext_file_edit", on);
    SetEnabledOf("extfilebrowsebtn", on);
}

void CSysAssist::LoadSetting() {
    m_strProgram = m_pEnv->profile->GetString("Set", "ExternalProg", "");
    bool on = m_pEnv->profile->GetInt("ExtProgEnable", "Set", 0) == 1;
    SetOn("check_ext_prog", on);
    EnableEdits(on);
}

bool CSysAssist::SaveSetting() {
    CNcDataProfile* profile = m_pEnv->profile;
    UpdateData(nullptr, true);
    bool on = IsOn("check_ext_prog");
    if (on) profile->SetString("ExternalProg", "Set", m_strProgram.substr(0, 511).c_str());
    profile->SetInt("ExtProgEnable", "Set", on ? 1 : 0);
    SetEnabledOf("extfilebrowsebtn", profile->GetInt("ExtProgEnable", "Set", 0) == 1 &&
                                         !profile->GetString("Set", "ExternalProg", "").empty());
    m_bModified = true;
    return true;
}

bool CSysAssist::Notify(TNotifyUI& msg) {
    if (Is(msg, uinotify::kBnClick, "extfilebrowsebtn")) {
        std::string stored = m_pEnv->profile->GetString("Set", "ExternalProg", "");
        size_t slash = stored.find_last_of("/\\");
        std::string folder = slash == std::string::npos ? "" : stored.substr(0, slash);
        // Programs here carry no extension: every file is offered.
        std::string chosen = ChooseFile(false, folder, LangStr(379), "*");
        if (!chosen.empty()) SetTextOf("ext_file_edit", chosen);
        m_bModified = true;
        return true;
    }
    if (Is(msg, uinotify::kBnClick, "check_ext_prog")) {
        EnableEdits(IsOn("check_ext_prog"));
        m_bModified = true;
        return true;
    }
    return false;
}
