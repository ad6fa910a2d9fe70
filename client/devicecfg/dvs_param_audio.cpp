/*
 * Edits the audio coding of one channel on a working copy of its block, m_abyAudio, beside
 * m_abyLoaded, the copy last read or sent. LoadData fills both and then the controls, Notify
 * writes each user change into the working copy at once, and SaveData sends it only if the two
 * differ. NVRs below kDvsAudioOldFormVersion exchange a shorter record, which kOldForm maps to and
 * from the block, so the rest of the page knows one layout only.
 */
#include "client/devicecfg/dvs_param_audio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/devicecfg/dvs_cfg_kinds.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

namespace {

// Fields of the audio block.
constexpr size_t kAudioType = 0, kInputType = 4, kAceEnable = 5, kVolume = 6, kMute = 7, kSupport = 8;
// Type n has its support byte at kSupport + n - 1: G722 is type 7, hence 8 + 6 = 14, and AACLC is
// type 8, hence 15.
constexpr size_t kSupportG722 = kSupport + 6, kSupportAacLc = kSupport + 7;
constexpr int kVolumeMax = 25, kVolumeMin = 0;
constexpr uint8_t kG726 = 10;
// NVRs below this version do not take G726.
constexpr uint32_t kG726Version = 12830;

// The audio coding types by number from 1, as offered.
constexpr const char* kAudioTypeNames[] = {"PCMA",     "PCMU", "GSM",   "G729", "ADPCM",
                                           "G722.1.C", "G722", "AACLC", "G711", "G726"};
// The position in this list is the value of the block's input byte.
constexpr const char* kInputNames[] = {"LINEIN", "MIC"};

// The short record: the type, the input, echo, volume and mute bytes, and the support of the
// first six types, each taken from its place in the block.
struct TOldRun {
    // A run of len bytes, at offset old in the short record and at offset block in the full one.
    size_t old, block, len;
};
// Short bytes 0, 1 to 4 and 5 to 10 go to block bytes 0, 4 to 7 and 8 to 13. Block bytes 1 to 3
// have no place in the short record.
constexpr TOldRun kOldForm[] = {{0, kAudioType, 1}, {1, kInputType, 4}, {5, kSupport, 6}};

// The controls shown to our own front ends only; the echo box goes for ONVIF devices too.
constexpr const char* kNotOnvifControls[] = {"IDC_STATIC_AUDIO_INPUT_TYPE", "IDC_COMBO_AUDIOTYPE2",
                                             "IDC_STATIC_AUDIOENCVOLUME", "IDC_EDIT_AUDIOENCVOLUME",
                                             "IDC_CHECK_MUTEENABLE"};

// The item whose tag is given, searched from the last; -1 when there is none.
int ItemWithTag(CComboUI* combo, int tag) {
    // Needed because the type list leaves out unsupported types, so an item's index says nothing
    // about its type number.
    for (int i = combo->GetCount() - 1; i >= 0; --i)
        if (CControlUI* item = combo->GetItemAt(i); item && int(item->GetTag()) == tag) return i;
    return -1;
}

}  // namespace

CDvsParamAudioEnc::CDvsParamAudioEnc(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsCfgPage("audio_coding", owner, env, tips) {
    UpdateData(nullptr, false);
}

bool CDvsParamAudioEnc::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    // The label pointers aren't kept, so one variable serves for all of them.
    CLabelUI* label = nullptr;
    BindLabel(&dx, "IDC_STATIC_AUDIOTYPE", label);
    BindCombo(&dx, "IDC_COMBO_AUDIOTYPE", m_pAudioType);
    BindLabel(&dx, "IDC_STATIC_AUDIO_INPUT_TYPE", label);
    BindCombo(&dx, "IDC_COMBO_AUDIOTYPE2", m_pInputType);
    BindLabel(&dx, "IDC_STATIC_AUDIOENCVOLUME", label);
    BindEdit(&dx, "IDC_EDIT_AUDIOENCVOLUME", m_pVolume);
    BindCheckButton(&dx, "IDC_CHECK_MUTEENABLE", m_pMute);
    BindCheckButton(&dx, "IDC_CHECK_ACEENABLE", m_pAce);
    return true;
}

// Builds both lists from m_abyAudio, so LoadData calls it only after the new block is in place.
bool CDvsParamAudioEnc::InitPage() {
    if (m_pAudioType) {
        m_pAudioType->RemoveAll();
        if (DvsPageHasBaseConfig()) {
            // With only types 1 and 7 supported the list has two items, tagged 1 and 7; a block of
            // type 7 then selects index 1. A type not in the list shows the first item.
            for (int type = 1; type <= int(std::size(kAudioTypeNames)); ++type)
                if (m_abyAudio[kSupport + type - 1]) AddComboItem(m_pAudioType, kAudioTypeNames[type - 1], type);
            const int at = ItemWithTag(m_pAudioType, m_abyAudio[kAudioType]);
            if (m_pAudioType->GetCount() > 0) m_pAudioType->SelectItem(at >= 0 ? at : 0, false);
            m_pAudioType->SetEnabled(true);
        } else {
            AddComboItem(m_pAudioType, "G711", 0);
            m_pAudioType->SelectItem(0, false);
            m_pAudioType->SetEnabled(false);
        }
    }
    if (m_pInputType) {
        m_pInputType->RemoveAll();
        for (const char* name : kInputNames) AddComboItem(m_pInputType, name, 0);
        // A byte beyond the two names selects nothing. The list is for display only and stays
        // disabled.
        if (m_abyAudio[kInputType] < std::size(kInputNames)) m_pInputType->SelectItem(m_abyAudio[kInputType], false);
        m_pInputType->SetEnabled(false);
    }
    return true;
}

bool CDvsParamAudioEnc::LoadData(CControlUI*) {
    if (!NvrReady()) return false;
    // Read into a local block, so a failed read leaves both the working and the loaded copy as
    // they were.
    uint8_t block[kDvsAudioLen];
    std::memcpy(block, m_abyAudio, sizeof block);
    bool read = false;
    if (NvrVersion() < kDvsAudioOldFormVersion) {
        uint8_t old[kDvsAudioOldLen] = {};
        read = GetDvsParam(DVS_CONFIG_AUDIOENC, old, kDvsAudioOldLen);
        if (read) {
            for (const TOldRun& r : kOldForm) std::memcpy(block + r.block, old + r.old, r.len);
            // The short record carries support for the first six types only; without this the two
            // bytes would keep values from an earlier read.
            block[kSupportG722] = 0;
            block[kSupportAacLc] = 0;
        }
    } else {
        std::memset(block, 0, sizeof block);
        read = GetDvsParam(DVS_CONFIG_AUDIOENC, block, kDvsAudioLen);
    }
    if (!read) {
        UikitLogError("获取参数失败\n");
        return false;
    }
    std::memcpy(m_abyAudio, block, kDvsAudioLen);
    std::memcpy(m_abyLoaded, block, kDvsAudioLen);
    TDvsCfgDevice dev;
    // A device whose record can't be read is treated as not ONVIF, so the controls are shown.
    const bool onvif = ReadDevice(&dev) && dev.typeText == kOnvifTypeText;
    CPaintManagerUI* pm = GetOwner();
    for (const char* name : kNotOnvifControls)
        if (CControlUI* c = pm ? pm->FindControl(name) : nullptr) c->SetVisible(!onvif);
    if (onvif && m_pAce) m_pAce->SetVisible(false);
    if (!onvif && m_pAce) m_pAce->SetVisible(true);
    if (m_pVolume) m_pVolume->SetText(std::to_string(m_abyAudio[kVolume]).c_str());
    InitPage();
    if (m_pMute) m_pMute->SetCheck(m_abyAudio[kMute] != 0);
    if (m_pAce) m_pAce->SetCheck(m_abyAudio[kAceEnable] != 0);
    return true;
}

void CDvsParamAudioEnc::OnVolumeKillFocus() {
    if (!m_pVolume) return;
    // Text that isn't a number gives 0, and digits before other characters count.
    long value = std::strtol(m_pVolume->GetText().GetData(), nullptr, 10);
    if (value > kVolumeMax || value < kVolumeMin) {
        // The nearest limit replaces the value and is shown to the user: 30 becomes 25, -3 becomes
        // 0.
        value = value > kVolumeMax ? kVolumeMax : kVolumeMin;
        m_pVolume->SetText(std::to_string(value).c_str());
    }
    m_abyAudio[kVolume] = uint8_t(value);
}

// A missing box counts as unchecked.
void CDvsParamAudioEnc::SetCheckOf(CCheckButtonUI* box, uint8_t& field) { field = box && box->GetCheck() ? 1 : 0; }

bool CDvsParamAudioEnc::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    if (msg.sType == uinotify::kBnClick && msg.pSender == m_pMute) {
        SetCheckOf(m_pMute, m_abyAudio[kMute]);
        return true;
    }
    if (msg.sType == uinotify::kBnClick && msg.pSender == m_pAce) {
        SetCheckOf(m_pAce, m_abyAudio[kAceEnable]);
        return true;
    }
    if (msg.sType == uinotify::kKillfocus && msg.pSender == m_pVolume) {
        OnVolumeKillFocus();
        return true;
    }
    if (msg.sType == uinotify::kCbnItemselect && msg.pSender == m_pAudioType) {
        CControlUI* item =
            m_pAudioType->GetCurSel() >= 0 ? m_pAudioType->GetItemAt(m_pAudioType->GetCurSel()) : nullptr;
        // The tag is the type number; the index would be wrong as soon as a type is left out.
        if (item) m_abyAudio[kAudioType] = uint8_t(item->GetTag());
        return true;
    }
    return false;
}

bool CDvsParamAudioEnc::SaveData(CControlUI*) {
    UpdateData(nullptr, true);
    // A volume still being typed counts as left.
    if (m_pVolume && m_pVolume->IsVisible()) OnVolumeKillFocus();
    // An unchanged block counts as saved, with nothing sent and no message.
    if (std::memcmp(m_abyAudio, m_abyLoaded, kDvsAudioLen) == 0) return true;
    const uint32_t version = NvrVersion();
    if (version < kG726Version && m_abyAudio[kAudioType] == kG726) {
        ShowError(LangStr(10907));
        return false;
    }
    bool sent = false;
    if (version < kDvsAudioOldFormVersion) {
        uint8_t old[kDvsAudioOldLen] = {};
        // The same runs as in LoadData, copied the other way.
        for (const TOldRun& r : kOldForm) std::memcpy(old + r.old, m_abyAudio + r.block, r.len);
        sent = SetDvsParam(DVS_CONFIG_AUDIOENC, old, kDvsAudioOldLen);
    } else {
        sent = SetDvsParam(DVS_CONFIG_AUDIOENC, m_abyAudio, kDvsAudioLen);
    }
    if (!sent) return false;
    ShowSuccess(LangStr(29112));
    // Only after a successful send, so after a failure the copies still differ and the next save
    // tries again.
    std::memcpy(m_abyLoaded, m_abyAudio, kDvsAudioLen);
    return true;
}
