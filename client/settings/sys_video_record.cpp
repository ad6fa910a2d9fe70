/*
 * Loads, checks and stores the local recording folder and the sharpness choice. The folder travels
 * through m_strRecPath, which is bound to its edit, so UpdateData must run before a save reads it
 * and after a load sets it. Loading also has effects: it creates the folder and hands it back
 * through setRecPath.
 */
#include "client/settings/sys_video_record.h"

#include "client/core/nc_data_profile.h"
#include "client/settings/local_folder.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

namespace {

// The sharpness options and the value each stores.
const struct {
    const char* option;
    int value;
} kSharpness[] = {{"Radio720P", 1}, {"RadioD1", 2}, {"RadioCIF", 3}};

}  // namespace

CSysVideoRecord::CSysVideoRecord(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env)
    : CSysPageBase("SysVideorecord", manager, owner, env) {
    BindText("recsavepath", &m_strRecPath);
}

void CSysVideoRecord::LoadSetting() {
    std::string rec = m_pEnv->getRecPath ? m_pEnv->getRecPath().substr(0, 250) : "";
    // An empty path or one with a drive letter gives way to the default folder.
    if (rec.empty() || IsDriveLetterPath(rec)) rec = DefaultRecFolder();
    MakeLocalFolder(rec);
    if (m_pEnv->setRecPath) m_pEnv->setRecPath(rec);
    m_strRecPath = rec;
    int sharpness = m_pEnv->profile->GetInt("SeparationSharpness", "Set", 1);
    // A stored value outside 1 to 3 selects no option, and a later save then writes 1.
    for (const auto& s : kSharpness) SetOn(s.option, s.value == sharpness);
    UpdateData(nullptr, false);
}

bool CSysVideoRecord::SaveSetting() {
    UpdateData(nullptr, true);
    // The setter is reached only with a usable folder. On refusal the box makes SaveData return
    // false, while the sharpness below is still stored.
    if (!IsUsableLocalFolder(m_strRecPath) || !m_pEnv->setRecPath || !m_pEnv->setRecPath(WithFolderSlash(m_strRecPath)))
        Box(LangStr(38201));
    else
        MakeLocalFolder(m_strRecPath);
    m_pEnv->profile->SetInt("SeparationSharpness", "Set", ChosenValue(kSharpness, 1));
    m_bModified = true;
    return true;
}

bool CSysVideoRecord::Notify(TNotifyUI& msg) {
    if (!Is(msg, uinotify::kBnClick, "recsavepathbrowsebtn")) return false;
    std::string folder = ChooseFolder(LangStr(9344));
    if (!folder.empty() && IsUsableLocalFolder(folder)) {
        SetTextOf("recsavepath", WithFolderSlash(folder));
        m_bModified = true;
    }
    return true;
}
