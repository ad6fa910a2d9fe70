/*
 * Moves the live view choices between the profile and the page's controls, and passes on the
 * changes that running views must follow. LoadSetting fills the controls from the profile;
 * SaveSetting compares some of them with the stored values first, so that callbacks run on a real
 * change. In between, Notify keeps the alarm linkage, alarm sound and sound file controls
 * consistent as they are clicked, without writing to the profile.
 */
#include "client/settings/sys_video_browse.h"

#include "client/core/nc_data_profile.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

namespace {

const char kSet[] = "Set";

// The switches of the page: check button, section, key, default.
const struct {
    // LoadSetting and SaveSetting both walk this table, so a new on/off setting with no side
    // effect needs just a row here and a check button in the skin.
    const char* check;
    const char* section;
    const char* key;
    int fallback;
} kSwitches[] = {{"check_alarmlinkage", kSet, "IsAlarmLinkage", 1},
                 {"check_alarmaudio", kSet, "IsAlarmLinkageAudio", 1},
                 {"CheckDBClickStreamMode", kSet, "AutoDbClickSwitch", 0}};

}  // namespace

CSysVideoBrowse::CSysVideoBrowse(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env)
    : CSysPageBase("SysVideobrowse", manager, owner, env) {}

bool CSysVideoBrowse::LoadData(CControlUI* page) {
    CSysPageBase::LoadData(page);
    UpdateLanguage(page);
    return true;
}

void CSysVideoBrowse::ShowSoundFile(bool shown) {
    SetShownOf("soundset", shown);
    SetShownOf("btn_setalarmaudio", shown);
}

void CSysVideoBrowse::LoadSetting() {
    CNcDataProfile* profile = m_pEnv->profile;
    SetOn("check_closeaudio", profile->GetInt("IsClose", "AUDIO", 0) != 0);
    for (const auto& s : kSwitches) SetOn(s.check, profile->GetInt(s.key, s.section, s.fallback) != 0);
    // Reads back the control that the loop above has just set, so it must stay after the loop.
    SetEnabledOf("check_alarmaudio", IsOn("check_alarmlinkage"));
    if (auto* combo = Find<CComboUI>("StreamPriority")) combo->SelectItem(profile->GetInt("StreamSelect", kSet, 0));
    SetOn("CheckBrowseMode", profile->GetInt("BrowsePage", kSet, 0) != 0);
    std::string fallback = (m_pEnv->programFolder ? m_pEnv->programFolder() : std::string(".")) + "/alarm.wav";
    std::string sound = m_pEnv->hosted || !m_pEnv->alarmAudioFile
                            ? profile->GetString(kSet, "AlarmAudioFile", fallback.c_str())
                            : m_pEnv->alarmAudioFile();
    SetTextOf("soundset", sound);
    ShowSoundFile(IsOn("check_alarmlinkage") && IsOn("check_alarmaudio"));
}

bool CSysVideoBrowse::SaveSetting() {
    CNcDataProfile* profile = m_pEnv->profile;
    UpdateData(nullptr, true);
    bool closeAudio = IsOn("check_closeaudio");
    // Saving with the audio choice unchanged neither writes the key nor stops the views.
    if (closeAudio != (profile->GetInt("IsClose", "AUDIO", 0) != 0)) {
        profile->SetInt("IsClose", "AUDIO", closeAudio ? 1 : 0);
        if (m_pEnv->stopAllBrowse) m_pEnv->stopAllBrowse();
    }
    // Without the Find test, a switch the skin lacks would read as off and overwrite its stored
    // value with 0.
    for (const auto& s : kSwitches)
        if (Find(s.check)) profile->SetInt(s.key, s.section, IsOn(s.check) ? 1 : 0);
    if (auto* combo = Find<CComboUI>("StreamPriority")) {
        int before = profile->GetInt("StreamSelect", kSet, 0);
        // An empty selection comes back negative and is stored as entry 0.
        int now = combo->GetCurSel() < 0 ? 0 : combo->GetCurSel();
        profile->SetInt("StreamSelect", kSet, now);
        // Going from 0 to 2 is applied at once; going from 2 to 0, or saving 2 again, is just
        // stored.
        if (now != before && now != 0 && m_pEnv->applyStreamSelect) m_pEnv->applyStreamSelect();
    }
    if (Find("CheckBrowseMode")) {
        bool before = profile->GetInt("BrowsePage", kSet, 0) != 0, now = IsOn("CheckBrowseMode");
        profile->SetInt("BrowsePage", kSet, now ? 1 : 0);
        if (before != now && m_pEnv->applyBrowsePage) m_pEnv->applyBrowsePage(now);
    }
    std::string sound = TextOf("soundset");
    // An empty edit, or a skin without one, leaves the stored path alone.
    if (!sound.empty()) profile->SetString("AlarmAudioFile", kSet, sound.c_str());
    m_bModified = true;
    return true;
}

bool CSysVideoBrowse::Notify(TNotifyUI& msg) {
    if (Is(msg, uinotify::kBnClick, "btn_setalarmaudio")) {
        std::string start = m_pEnv->programFolder ? m_pEnv->programFolder() : "";
        std::string chosen = ChooseFile(false, start, LangStr(400), "*.wav");
        if (!chosen.empty()) SetTextOf("soundset", chosen);
        return true;
    }
    if (Is(msg, uinotify::kBnClick, "check_alarmlinkage")) {
        bool on = IsOn("check_alarmlinkage");
        // The sound follows the linkage both ways, so one flag decides here whether the file row
        // shows. LoadSetting has to test both switches, because their stored values can differ.
        SetOn("check_alarmaudio", on);
        SetEnabledOf("check_alarmaudio", on);
        ShowSoundFile(on);
        return true;
    }
    if (Is(msg, uinotify::kBnClick, "check_alarmaudio")) {
        ShowSoundFile(IsOn("check_alarmaudio"));
        return true;
    }
    if (Is(msg, uinotify::kBnClick, "check_closeaudio")) {
        m_bModified = true;
        return true;
    }
    return false;
}

void CSysVideoBrowse::UpdateLanguage(CControlUI*) {
    auto* mode = Find("CheckDBClickStreamMode");
    if (!mode) return;
    int lang = CPaintManagerUI::GetLanguage();
    // Fixed widths by language number: 1 and 2 give 140, 5 gives 320, 9 gives 400 and the rest
    // 290.
    int width = lang == 1 || lang == 2 ? 140 : lang == 5 ? 320 : lang == 9 ? 400 : 290;
    mode->SetFixedWidth(width);
}
