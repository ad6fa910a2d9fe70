#include "client/settings/sys_common_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "client/core/nc_data_profile.h"
#include "client/settings/autostart.h"
#include "client/settings/local_folder.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

const char kSet[] = "Set";
const char kLock[] = "LockScreen";
const int kPortMin = 10000, kPortMax = 65118, kPortDefault = 21000;
// The client claims this many consecutive receive ports, from the first free range at or
// after its base.
const unsigned kRcvPortCount = 1024;
// The highest base whose ports all exist; a higher one is refused on Save.
const unsigned kPortLastBase = 65535 - kRcvPortCount + 1;
const int kTextPortRange = 65471;
const int kSmoothMin = 1, kSmoothMax = 20, kSmoothDefault = 10;
const int kLockMin = 1, kLockMax = 60;

// The value typed into a bounded field, as the field shows it once left: 0 and what is no
// number become the lower bound, what lies above the upper bound (negative numbers too)
// becomes the upper one.
std::string Bounded(const std::string& text, unsigned low, unsigned high) {
    long value = strtol(text.c_str(), nullptr, 10);
    if (value == 0) return std::to_string(low);
    if (static_cast<unsigned long>(value) > high) return std::to_string(high);
    return text;
}

}  // namespace

CSysCommonDlg::CSysCommonDlg(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env)
    : CSysPageBase("SysCommon", manager, owner, env) {}

void CSysCommonDlg::ShowLanguageParts() {
    int lang = CPaintManagerUI::GetLanguage();
    bool ext = lang == 3 || lang == 4 || lang == 6;
    SetShownOf("LabelExt1", ext);
    SetShownOf("LabelExt2", ext);
    if (auto* single = Find("SingleProcess")) single->SetFixedWidth(lang == 1 || lang == 2 ? 115 : 190);
}

// The ports the running client receives on: its claimed range, first to last port.
std::string CSysCommonDlg::ReceivePortText() const {
    unsigned first = m_pEnv && m_pEnv->rcvPortInUse ? m_pEnv->rcvPortInUse() : kPortDefault;
    char text[256];
    snprintf(text, sizeof(text), LangStr(30190), first, first + kRcvPortCount - 1);
    return text;
}

bool CSysCommonDlg::LoadData(CControlUI* page) {
    ShowLanguageParts();
    CSysPageBase::LoadData(page);
    CNcDataProfile* profile = m_pEnv->profile;
    SetOn("SoundMix", profile->GetInt("SoundMix", kSet, 0) != 0);
    SetOn("SingleProcess", profile->GetInt("SingleProcess", kSet, 0) != 0);
    SetShownOf("SingleProcess", !m_pEnv->hosted);
    return true;
}

bool CSysCommonDlg::UpdateData(CControlUI*, bool save) {
    TDataExchange dx{save ? 1 : 0, m_pOwner};
    ExchangeDword(&dx, "localrecport", m_dwRcvPort);
    ExchangeInt(&dx, "smoothness", m_nSmoothness);
    if (auto* label = Find("ReceivePortLabel")) {
        if (save)
            m_strPortLabel = label->GetText().Str();
        else
            label->SetText(m_strPortLabel.c_str());
    }
    return true;
}

void CSysCommonDlg::LoadSetting() {
    CNcDataProfile* profile = m_pEnv->profile;
    std::string pic = m_pEnv->getPicPath ? m_pEnv->getPicPath() : "";
    if (pic.empty() || IsDriveLetterPath(pic)) pic = DefaultPicFolder();
    MakeLocalFolder(pic);
    if (m_pEnv->setPicPath) m_pEnv->setPicPath(pic);
    SetTextOf("picturesavepath", pic);

    SetShownOf("startwithwindows", !m_pEnv->hosted);
    SetShownOf("startNVR", !m_pEnv->hosted);
    std::string program = m_pEnv->programPath ? m_pEnv->programPath() : "";
    if (program.empty()) {
        NcLogError("the path of this program is not known\n");
        Box(LangStr(38202));
    }
    SetOn("startwithwindows", IsAutoStartSet(program));

    m_strPortLabel = ReceivePortText();
    uint32_t port = 0;
    if (!m_pEnv->getRcvPort || !m_pEnv->getRcvPort(&port)) port = kPortDefault;
    m_dwRcvPort = port < uint32_t(kPortMin) || port > uint32_t(kPortMax) ? kPortDefault : port;

    int vStart = 0, vPlay = 0, aStart = 0, aPlay = 0;
    profile->GetDecoderBuf(&vStart, &vPlay, &aStart, &aPlay);
    m_nSmoothness = vPlay < kSmoothMin || vPlay > kSmoothMax ? kSmoothDefault : vPlay;
    SetOn("check_directdraw", profile->GetInt("IsDirectDraw", kSet, 0) != 0);

    if (m_pEnv->hosted) {
        SetShownOf("enableLockNC", false);
        return;
    }
    SetShownOf("enableLockNC", true);
    bool lock = profile->GetInt("Lock", kLock, 0) != 0;
    SetOn("check_enableLockNC", lock);
    SetEnabledOf("locktimeEdit", lock);
    SetTextOf("locktimeEdit", std::to_string(profile->GetInt("LockTime", kLock, 10)));
}

bool CSysCommonDlg::SaveSetting() {
    CNcDataProfile* profile = m_pEnv->profile;
    UpdateData(nullptr, true);
    // Nothing is written while the play buffer count is out of its bounds.
    if (m_nSmoothness < kSmoothMin || m_nSmoothness > kSmoothMax) {
        Box(LangStr(59913));
        FocusOn("smoothness");
        return false;
    }
    if (m_dwRcvPort < unsigned(kPortMin) || m_dwRcvPort > kPortLastBase) {
        char text[256];
        snprintf(text, sizeof(text), LangStr(kTextPortRange), unsigned(kPortMin), kPortLastBase);
        Box(text);
        FocusOn("localrecport");
        return false;
    }
    if (Find("SoundMix")) profile->SetInt("SoundMix", kSet, IsOn("SoundMix") ? 1 : 0);
    if (Find("SingleProcess")) profile->SetInt("SingleProcess", kSet, IsOn("SingleProcess") ? 1 : 0);

    std::string pic = TextOf("picturesavepath").substr(0, 259);
    if (!IsUsableLocalFolder(pic) || !m_pEnv->setPicPath || !m_pEnv->setPicPath(WithFolderSlash(pic))) {
        Box(LangStr(38203));
        FocusOn("picturesavepath");
    } else {
        MakeLocalFolder(pic);
    }
    if (!m_pEnv->setRcvPort || !m_pEnv->setRcvPort(m_dwRcvPort)) Box(LangStr(38204));

    int vStart = 0, vPlay = 0, aStart = 0, aPlay = 0;
    profile->GetDecoderBuf(&vStart, &vPlay, &aStart, &aPlay);
    profile->SetDecoderBuf(vStart, m_nSmoothness, aStart, aPlay);
    profile->SetInt("IsDirectDraw", kSet, IsOn("check_directdraw") ? 1 : 0);
    m_bModified = true;

    if (!SetAutoStart(IsOn("startwithwindows"), m_pEnv->programPath ? m_pEnv->programPath() : ""))
        NcLogError("the autostart entry was not changed\n");
    if (m_pEnv->hosted) return true;
    bool lock = IsOn("check_enableLockNC");
    profile->SetInt("Lock", kLock, lock ? 1 : 0);
    profile->SetInt("LockTime", kLock, int(strtol(TextOf("locktimeEdit").c_str(), nullptr, 10)));
    if (lock && m_pEnv->restartLockTimer) m_pEnv->restartLockTimer();
    if (!lock && m_pEnv->killLockTimer) m_pEnv->killLockTimer();
    return true;
}

bool CSysCommonDlg::Notify(TNotifyUI& msg) {
    if (Is(msg, uinotify::kBnClick, "picsavepathbrowsebtn")) {
        std::string folder = ChooseFolder(LangStr(9344));
        if (!folder.empty() && IsUsableLocalFolder(folder)) {
            SetTextOf("picturesavepath", WithFolderSlash(folder));
            m_bModified = true;
        }
        return true;
    }
    if (Is(msg, uinotify::kBnClick, "check_enableLockNC")) {
        SetEnabledOf("locktimeEdit", IsOn("check_enableLockNC"));
        return true;
    }
    if (Is(msg, uinotify::kKillfocus, "locktimeEdit")) {
        SetTextOf("locktimeEdit", Bounded(TextOf("locktimeEdit"), kLockMin, kLockMax));
        return true;
    }
    if (Is(msg, uinotify::kKillfocus, "smoothness")) {
        SetTextOf("smoothness", Bounded(TextOf("smoothness"), kSmoothMin, kSmoothMax));
        return true;
    }
    return false;
}

void CSysCommonDlg::UpdateLanguage(CControlUI*) {
    m_strPortLabel = ReceivePortText();
    SetTextOf("ReceivePortLabel", m_strPortLabel);
    ShowLanguageParts();
}
