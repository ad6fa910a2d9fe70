/*
 * Moves one device's base block, its two extension blocks and its channel record between the NVR
 * and the page's controls. Each is held twice, as edited and as last loaded or stored, and
 * comparing the bytes of the two tells SaveData what to send. LoadData fills both copies and the
 * controls, and it also sets the ONVIF flag that, with the NVR version, decides which rows and
 * writes apply, so it has to run before a save. SaveData pulls the controls in, renames the
 * channel, runs CheckData, then writes the base block and after it the camera extension.
 */
#include "client/devicecfg/dvs_param_base.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/devicecfg/dvs_cfg_kinds.h"
#include "client/devicecfg/dvs_cfg_text.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/name_marks.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Fields of the base block.
constexpr size_t kAlarmIn = 5, kAlarmOut = 6, kName = 9, kNameLen = 33, kRestore = 44, kVersion = 46;
// The version text takes bytes 46 to 110, which is 65 bytes.
constexpr size_t kVersionLen = 111 - kVersion;
// One less than the 33 bytes of the name field, which leaves room for the closing zero.
constexpr int kNameChars = 32;
// Both limits are allowed values: 3 and 300 pass, 2 and 301 are refused.
constexpr int kRestoreMin = 3, kRestoreMax = 300;
// The model text of the extended block, the channel name of the channel record.
constexpr size_t kExtModel = 258, kExtModelLen = kDvsBaseExtLen - kExtModel;
constexpr size_t kChnName = 26, kChnNameLen = 33;
// Byte 0 of the camera extension is the video show mode (1 or 2); bit 0 of byte 2 of the
// extended capabilities says the device has one.
constexpr size_t kShowModeCapAt = 2;
constexpr uint8_t kShowModeCapBit = 0x01;
// The order is part of the format: list position plus one is the mode byte, so the first text
// stands for 1 and the second for 2.
constexpr CTextNo kShowModeTexts[] = {TextNo(10564), TextNo(10565)};
// The NVR versions from which ONVIF devices are set through the NVR, their model is read and
// the show mode exists.
constexpr uint32_t kOnvifBehindNvrVersion = 12811, kBaseExtVersion = 12812, kShowModeVersion = 12813;
// The channel address of a rename: device, kind 2 (camera), 1 (valid), channel.
constexpr uint8_t kCameraKind = 2, kValid = 1;

// A field filled to its last byte has no closing zero, so the length is bounded by the field and
// the read never runs into the next one.
std::string FieldText(const uint8_t* at, size_t len) {
    return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), len));
}

}  // namespace

CDvsParamBase::CDvsParamBase(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsCfgPage("base_config", owner, env, tips) {
    InitPage();
}

// A missing window or control is passed over silently, so callers need not test for rows that a
// layout leaves out.
void CDvsParamBase::Show(const char* name, bool shown) {
    if (CPaintManagerUI* pm = GetOwner())
        if (CControlUI* c = pm->FindControl(name)) c->SetVisible(shown);
}

// Runs at start and again on a language change, so the list is rebuilt in the current language
// without losing the user's choice.
void CDvsParamBase::FillShowModes() {
    CPaintManagerUI* pm = GetOwner();
    auto* combo = pm ? dynamic_cast<CComboUI*>(pm->FindControl("IDC_COMBO_VEDIO_SHOW_MODE")) : nullptr;
    if (!combo) return;
    // Has to be read before the list is emptied, as the position would be lost with the items.
    const int kept = combo->GetCurSel();
    combo->RemoveAll();
    for (CTextNo text : kShowModeTexts) {
        auto* item = new CListLabelElementUI;
        item->SetText(LangStrOf(text));
        combo->Add(item);
    }
    // With no earlier selection the position is negative, and the first mode is taken.
    combo->SelectItem(kept > 0 ? kept : 0);
}

bool CDvsParamBase::InitPage() {
    CPaintManagerUI* pm = GetOwner();
    if (!pm) return true;
    FillShowModes();
    // The set holds the characters to refuse, hence the filter is switched on with its allow flag
    // off. Both name edits share it and the length limit.
    const std::string refused = NameRefusedChars();
    for (const char* name : {"IDC_EDIT_DVS_NAME", "IDC_EDIT_CHNAL_NAME"})
        if (auto* edit = dynamic_cast<CEditUI*>(pm->FindControl(name))) {
            edit->SetAttribute("charfilter", "true");
            edit->m_bFilterAllow = false;
            edit->SetFilterChars(refused.c_str());
            edit->SetMaxChar(kNameChars);
        }
    return true;
}

void CDvsParamBase::UpdateLanguage(CControlUI*) { FillShowModes(); }

bool CDvsParamBase::OnvifBehindNvr() const { return m_bOnvif && NvrVersion() >= kOnvifBehindNvrVersion; }

// Relies on the device record fetched by LoadData or SaveData; with a cleared record the
// capability bit is 0 and the answer is no.
bool CDvsParamBase::ShowModeOffered() const {
    return !m_bOnvif && NvrVersion() >= kShowModeVersion && (m_tDev.extCap[kShowModeCapAt] & kShowModeCapBit);
}

// With bSave the controls go into the members and from there into the edited block; without it the
// members go to the controls and the block is untouched. Code that changes the block directly must
// therefore refresh m_szName and m_wRestore before showing them.
bool CDvsParamBase::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    ExchangeWord(&dx, "IDC_EDIT_ALARM_RESTORE_TIME", m_wRestore);
    ExchangeEditText(&dx, "IDC_EDIT_DVS_NAME", m_szName, int(kNameLen));
    if (bSave) {
        // The whole field is cleared first. Otherwise shortening "CAM10" to "CAM1" would leave the
        // old "0" behind, and the comparison with the loaded copy covers those bytes too.
        std::memset(m_abyBase + kName, 0, kNameLen);
        std::memcpy(m_abyBase + kName, m_szName, strnlen(m_szName, kNameLen - 1));
        std::memcpy(m_abyBase + kRestore, &m_wRestore, sizeof m_wRestore);
    }
    return true;
}

bool CDvsParamBase::LoadData(CControlUI*) {
    // Read into a local block first, so a failed read leaves both copies and the controls as they
    // were.
    uint8_t block[kDvsBaseLen] = {};
    if (!GetDvsParam(DVS_CONFIG_BASE, block, kDvsBaseLen)) return false;
    std::memcpy(m_abyBase, block, kDvsBaseLen);
    std::memcpy(m_abyLoaded, block, kDvsBaseLen);
    std::memset(m_szName, 0, sizeof m_szName);
    // At most 32 of the 33 bytes are copied into the cleared buffer, so m_szName ends in a zero
    // even when the field does not.
    std::memcpy(m_szName, m_abyBase + kName, strnlen(reinterpret_cast<char*>(m_abyBase + kName), kNameLen - 1));
    std::memcpy(&m_wRestore, m_abyBase + kRestore, sizeof m_wRestore);
    CPaintManagerUI* pm = GetOwner();
    if (!pm) return true;
    // Reset before the lookup, so that the type text and capabilities of the device shown before
    // cannot decide the ONVIF flag if no lookup is set.
    m_tDev = TDvsCfgDevice{};
    if (m_pEnv->device) m_pEnv->device(m_tCtx.insId, m_tCtx.dvsId, &m_tDev);
    m_bOnvif = m_tDev.typeText == kOnvifTypeText;
    const uint32_t version = NvrVersion();

    // ONVIF devices: the channel's name, which the NVR keeps.
    Show("IDC_HOR_CHNNAL_NAME", m_bOnvif);
    // Both copies are cleared even for devices without a channel record, so nothing of the
    // previous device's channel remains.
    std::memset(m_abyChn, 0, sizeof m_abyChn);
    std::memset(m_abyChnLoaded, 0, sizeof m_abyChnLoaded);
    if (m_bOnvif && m_pEnv->chnRecord && m_pEnv->chnRecord(m_tCtx.insId, m_tCtx.dvsId, m_tCtx.chnId, m_abyChn)) {
        std::memcpy(m_abyChnLoaded, m_abyChn, sizeof m_abyChn);
        if (CControlUI* c = pm->FindControl("IDC_EDIT_CHNAL_NAME"))
            c->SetText(FieldText(m_abyChn + kChnName, kChnNameLen).c_str());
    }
    if (CControlUI* c = pm->FindControl("IDC_STATIC_DVS_TYPE2")) c->SetText(m_tDev.typeText.c_str());
    if (CControlUI* c = pm->FindControl("IDC_EDIT_DVS_NAME")) c->SetEnabled(!m_bOnvif);
    Show("IDC_HOR_DVS_MODEL", m_bOnvif && version >= kBaseExtVersion);
    if (CControlUI* c = pm->FindControl("IDC_STATIC_DVS_VERSION2"))
        c->SetText(FieldText(m_abyBase + kVersion, kVersionLen).c_str());
    // Each count is a single byte of the base block, shown as a decimal number: byte 5 holding 4
    // appears as "4" in the alarm input row.
    const struct {
        const char* control;
        size_t at;
    } counts[] = {{"IDC_EDIT_ALARM_INPUT_NUM", kAlarmIn}, {"IDC_EDIT_ALARM_OUTPUT_NUM", kAlarmOut}};
    for (const auto& row : counts)
        if (CControlUI* c = pm->FindControl(row.control)) c->SetText(std::to_string(m_abyBase[row.at]).c_str());
    // The alarm rows do not apply to an ONVIF device behind the NVR.
    for (const char* row : {"IDC_HOR_ALARM_INPUT_NUM", "IDC_HOR_ALARM_OUTPUT_NUM", "IDC_HOR_ALARM_RESTORE_TIME"})
        Show(row, !OnvifBehindNvr());

    std::memset(m_abyExt, 0, sizeof m_abyExt);
    std::memset(m_abyExtLoaded, 0, sizeof m_abyExtLoaded);
    if (m_bOnvif && version >= kBaseExtVersion && GetDvsParam(DVS_CONFIG_BASE_EXT, m_abyExt, kDvsBaseExtLen)) {
        std::memcpy(m_abyExtLoaded, m_abyExt, sizeof m_abyExt);
        if (CControlUI* c = pm->FindControl("IDC_STATIC_DVS_MODEL"))
            c->SetText(FieldText(m_abyExt + kExtModel, kExtModelLen).c_str());
    }

    std::memset(m_abyCamExt, 0, sizeof m_abyCamExt);
    std::memset(m_abyCamExtLoaded, 0, sizeof m_abyCamExtLoaded);
    // Decided by version and device type alone at first, as this also governs whether the
    // extension is read. Once it has been read, the rows are narrowed to devices whose capability
    // bit is set.
    const bool modeRead = !m_bOnvif && version >= kShowModeVersion;
    Show("IDC_STATIC_VEDIO_SHOW_MODE", modeRead);
    Show("IDC_COMBO_VEDIO_SHOW_MODE", modeRead);
    if (modeRead) {
        if (!GetDvsParam(DVS_CONFIG_CAMERA_EXT, m_abyCamExt, kDvsCameraExtLen)) {
            NcLogDebug("DVS_CONFIG_CAMERA_EXT 获取参数失败");
            // The base block did load, so its name and restore time are still shown before the
            // failure is reported.
            UpdateData(nullptr, false);
            return false;
        }
        std::memcpy(m_abyCamExtLoaded, m_abyCamExt, sizeof m_abyCamExt);
        // The byte counts from 1 and the list from 0: mode 2 selects position 1. A byte outside 1
        // to 2 leaves the selection alone.
        if (auto* combo = dynamic_cast<CComboUI*>(pm->FindControl("IDC_COMBO_VEDIO_SHOW_MODE")))
            if (m_abyCamExt[0] >= 1 && m_abyCamExt[0] <= int(std::size(kShowModeTexts)))
                combo->SelectItem(m_abyCamExt[0] - 1);
        Show("IDC_STATIC_VEDIO_SHOW_MODE", ShowModeOffered());
        Show("IDC_COMBO_VEDIO_SHOW_MODE", ShowModeOffered());
    }
    UpdateData(nullptr, false);
    return true;
}

bool CDvsParamBase::Refuse(const char* text, const char* control) { return RefuseAt(nullptr, text, control, control); }

// Tests the name in m_szName, so UpdateData with bSave has to run first. A device set through the
// NVR passes at once, since its name edit is disabled and its alarm rows are hidden.
bool CDvsParamBase::CheckData(CControlUI*) {
    if (OnvifBehindNvr()) return true;
    const std::string name = TrimToUnderline(m_szName);
    if (name.empty()) return Refuse(LangStr(10561), "IDC_EDIT_DVS_NAME");
    if (name[0] == '+' || name[0] == '-' || name[0] == '.') return Refuse(LangStr(10562), "IDC_EDIT_DVS_NAME");
    CPaintManagerUI* pm = GetOwner();
    CControlUI* restore = pm ? pm->FindControl("IDC_EDIT_ALARM_RESTORE_TIME") : nullptr;
    // Parsed from the edit's text as a long, so a number too big for the 16-bit member is still
    // judged at full size. Text without digits gives 0 and is refused as below 3.
    const long t = restore ? std::strtol(restore->GetText().GetData(), nullptr, 10) : m_wRestore;
    if (t < kRestoreMin || t > kRestoreMax) return Refuse(LangStr(10563), "IDC_EDIT_ALARM_RESTORE_TIME");
    return true;
}

// Asking has a side effect: what is typed now is first pulled into the edited base block, since
// the comparison sees only the blocks.
bool CDvsParamBase::IsModified(CControlUI*) {
    UpdateData(nullptr, true);
    return std::memcmp(m_abyBase, m_abyLoaded, kDvsBaseLen) != 0 ||
           std::memcmp(m_abyCamExt, m_abyCamExtLoaded, kDvsCameraExtLen) != 0;
}

int CDvsParamBase::RenameChannel() {
    CPaintManagerUI* pm = GetOwner();
    CControlUI* edit = pm ? pm->FindControl("IDC_EDIT_CHNAL_NAME") : nullptr;
    if (!edit) return 0;
    // The typed name is put into the edited record, cleared first and cut to 32 bytes, so that one
    // comparison of whole records shows whether it changed.
    std::memset(m_abyChn + kChnName, 0, kChnNameLen);
    const std::string name = edit->GetText().GetData();
    std::memcpy(m_abyChn + kChnName, name.data(), std::min(name.size(), kChnNameLen - 1));
    if (std::memcmp(m_abyChn, m_abyChnLoaded, sizeof m_abyChn) == 0) return 0;
    // For device 3 and channel 0 the bytes are 3, 2, 0, 0, 1, 0, 0, 0.
    const uint8_t addr[8] = {m_tCtx.dvsId, kCameraKind, 0, 0, kValid, m_tCtx.chnId, 0, 0};
    const std::string sent = FieldText(m_abyChn + kChnName, kChnNameLen);
    if (!m_pEnv->renameChn || m_pEnv->renameChn(m_tCtx.insId, addr, sent.c_str(), uint32_t(sent.size())) != 0)
        return -1;
    // Updated only after the NVR accepted the name; after a refusal the copies still differ and
    // the next save tries again.
    std::memcpy(m_abyChnLoaded, m_abyChn, sizeof m_abyChn);
    return 1;
}

bool CDvsParamBase::SaveData(CControlUI*) {
    UpdateData(nullptr, true);
    // Fetched again because ShowModeOffered, asked further down, reads the capability bytes from
    // this record.
    if (m_pEnv->device) m_pEnv->device(m_tCtx.insId, m_tCtx.dvsId, &m_tDev);
    bool saved = false;
    // The show mode goes into the camera extension when the NVR gave one.
    CPaintManagerUI* pm = GetOwner();
    auto* combo = pm ? dynamic_cast<CComboUI*>(pm->FindControl("IDC_COMBO_VEDIO_SHOW_MODE")) : nullptr;
    // A loaded mode byte of 0 means no mode was given; the byte then stays 0 and the list's
    // default position does not count as a change. Otherwise position 1 is stored as 2.
    if (!OnvifBehindNvr() && combo && combo->GetCurSel() >= 0 && m_abyCamExtLoaded[0] != 0)
        m_abyCamExt[0] = uint8_t(combo->GetCurSel() + 1);
    if (m_bOnvif) {
        // The channel name goes out first and on its own. A refusal ends the save before either
        // block is sent.
        const int renamed = RenameChannel();
        if (renamed < 0) return false;
        saved = renamed > 0;
    }
    // Taken before the name is trimmed below, so these flags compare the input as typed with what
    // was loaded.
    const bool baseChanged = std::memcmp(m_abyBase, m_abyLoaded, kDvsBaseLen) != 0;
    const bool camChanged = std::memcmp(m_abyCamExt, m_abyCamExtLoaded, kDvsCameraExtLen) != 0;
    const bool extChanged = std::memcmp(m_abyExt, m_abyExtLoaded, kDvsBaseExtLen) != 0;
    if (!baseChanged && !camChanged && !extChanged) return true;
    UpdateData(nullptr, true);
    if (!CheckData(nullptr)) return false;
    if (baseChanged) {
        // The name goes out trimmed, inner spaces as underscores.
        const std::string name = TrimToUnderline(m_szName);
        std::memset(m_abyBase + kName, 0, kNameLen);
        // A trimmed name of 40 bytes is cut to 32, and the cleared field supplies the closing
        // zero.
        std::memcpy(m_abyBase + kName, name.data(), name.size() < kNameLen ? name.size() : kNameLen - 1);
        if (!SetDvsParam(DVS_CONFIG_BASE, m_abyBase, kDvsBaseLen)) {
            // A refusal the NVR explained stays in the balloon.
            if (!OnvifBehindNvr() && !LastRefusalShown()) ShowError(LangStr(29116));
            return false;
        }
        // Done at once and not at the end: if the camera extension fails next, a second save does
        // not send the base block again.
        std::memcpy(m_abyLoaded, m_abyBase, kDvsBaseLen);
        // The edit shows the name as saved.
        std::memset(m_szName, 0, sizeof m_szName);
        std::memcpy(m_szName, m_abyBase + kName, kNameLen - 1);
        UpdateData(nullptr, false);
        saved = true;
    }
    if (camChanged && ShowModeOffered()) {
        // A failure here does not undo the base block, which the NVR may already have taken.
        if (!SetDvsParam(DVS_CONFIG_CAMERA_EXT, m_abyCamExt, kDvsCameraExtLen)) return false;
        std::memcpy(m_abyCamExtLoaded, m_abyCamExt, kDvsCameraExtLen);
        saved = true;
    }
    if (saved) ShowSuccess(LangStr(29112));
    return true;
}
