// The add page's adding outside the run: an RTSP source by its address and URL, a found
// device under an id the operator chooses, a found device in the place of one of the NVR's,
// and the NVR's automatic adding of the devices it finds itself.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/nvrmgmt/admin/devices/add_dev_dvs_data.h"
#include "client/nvrmgmt/admin/devices/add_dev_send.h"
#include "client/nvrmgmt/admin/devices/con_onvif_dev_info.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/msg/nvr_msg.h"

namespace {

constexpr char kComboDvs[] = "IDC_COMBO_DVS";
constexpr char kOtherIp[] = "IDC_IPADDRESS_OTHER_IP";
constexpr char kOtherUrl[] = "IDC_EDIT_OTHER_PSD";
constexpr char kStreamCombo[] = "IDC_COMBO_RTSP_STREAM_STYLE";
constexpr char kAutoAddBtn[] = "IDC_BTN_AUTO_ADD_DEV";
constexpr char kSearchState[] = "IDC_STATIC_SEARCH_STATE";
constexpr uint8_t kTagRtsp = 2, kTagOnvif = 3;
constexpr uint8_t kRtspRecordKind = 2;
constexpr uint8_t kTypeEncoder = 2;
constexpr uint16_t kResOk = 0, kResTimeout = 1, kResRefused = 51;
// The NVR's refusals of a replacement and their texts; any other refusal has the last one.
struct TReplaceText {
    int code;
    CTextNo text;
};
constexpr TReplaceText kReplaceTexts[] = {{43010, TextNo(10078)}, {55005, TextNo(10079)}};
constexpr int kReplaceOtherText = 9357;
// The new device's name as the replace dialog holds it, with its terminating NUL.
constexpr size_t kReplaceNameMax = 31;

// Devices that cannot take or give up a place by replacement.
bool IsReplaceRefusedType(const TDevInfo& d) {
    return strcmp(d.achTypeName, "ONVIF") == 0 || strcmp(d.achTypeName, "RTSP") == 0;
}

// Where the NVR's code follows the record in the refusal of an add by id.
constexpr size_t kAddByIdCodeAt = 190;
constexpr int kHostAddress = 1;

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

uint8_t CAddDevDvsData::SelectedProtocol() const {
    auto* combo = dynamic_cast<CComboUI*>(Find(kComboDvs));
    CControlUI* item = combo && combo->GetCurSel() >= 0 ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    return item ? uint8_t(item->GetTag()) : kTagOnvif;
}

void CAddDevDvsData::OnBtnOtherAdd() {
    if (SelectedProtocol() != kTagRtsp) return;
    auto* ip = dynamic_cast<CDuiIPAddress*>(Find(kOtherIp));
    if (!ip) return;
    const std::string text = ip->GetIPText().GetData();
    char error[256] = {};
    if (!CheckIpAddress(ip, text.c_str(), kHostAddress, error)) {
        Box(error, "", MB_OK);
        ip->SetFocus();
        return;
    }
    const uint32_t addr = inet_addr(text.c_str());
    if (addr == 0) {
        Box(LangStr(10072), LangStr(10732), MB_OK);
        ip->SetFocus();
        return;
    }
    TDevInfo dev;
    dev.tDevNo.byDevType = kTypeEncoder;
    dev.dwIpAddr = addr;
    std::strcpy(dev.achTypeName, "RTSP");
    std::strcpy(dev.achAlias, "RTSP");
    if (auto* combo = dynamic_cast<CComboUI*>(Find(kStreamCombo)); combo && combo->GetCurSel() >= 0)
        dev.byReservedInfo = uint8_t(combo->GetCurSel());
    CControlUI* url = Find(kOtherUrl);
    uint8_t rec[kRtspAddLen];
    PackRtspAdd(Trimmed(url ? url->GetText().GetData() : ""), dev, rec);
    // A request that does not go out says nothing; the NVR's answer comes as a reply.
    if (m_pPUDisp) m_pPUDisp->AddRtspDvs40(kRtspRecordKind, rec);
}

void CAddDevDvsData::OnBtnAddDevByID() {
    const auto row =
        std::find_if(m_tRun.m_vecRows.begin(), m_tRun.m_vecRows.end(), [](const TAddRunRow& r) { return r.bChecked; });
    if (row == m_tRun.m_vecRows.end() || !m_env.addByIdLogin) return;
    TOnvifLogin login;
    uint8_t devId = 0;
    if (!m_env.addByIdLogin(row->tDev, &login, &devId)) return;
    if (!SendAddDevId(m_pPUDisp, row->tDev, login, devId))
        NcLogError("-------CAddDevDvsData::OnBtnAddDevByID AddDeviceByDevID Failed\n");
    if (!login.strPwd.empty()) explicit_bzero(login.strPwd.data(), login.strPwd.size());
}

// A refusal carries the request's record with the NVR's code after it.
void CAddDevDvsData::OnNvrAddDevByIdRes(uint16_t result, const uint8_t* reply) {
    if (result == kResOk) {
        m_tRun.DelAddedDev();
    } else if (result == kResTimeout) {
        Box(LangStr(10071), LangStr(10732), MB_OK);
    } else if (result == kResRefused && reply) {
        TDevInfo rec;
        std::memcpy(&rec, reply, sizeof rec);
        const uint16_t code = LoadLe16(reply + kAddByIdCodeAt);
        const std::string why = m_env.codeText ? m_env.codeText(code) : std::to_string(code);
        const std::string alias(rec.achAlias, strnlen(rec.achAlias, sizeof rec.achAlias));
        char line[512];
        std::snprintf(line, sizeof line, "%s, %s%s,IP:%s%s", why.c_str(), LangStr(10180), alias.c_str(),
                      OnvifDevAddressText(rec.dwIpAddr).c_str(), LangStr(10181));
        Box(line, LangStr(10732), MB_OK);
    }
}

void CAddDevDvsData::OnBtnReplace() {
    const auto row =
        std::find_if(m_tRun.m_vecRows.begin(), m_tRun.m_vecRows.end(), [](const TAddRunRow& r) { return r.bChecked; });
    if (row == m_tRun.m_vecRows.end() || !m_env.replace) return;
    const TDevInfo found = row->tDev;
    if (RefusesReplace(m_env.refusedModels, found)) {
        Box(LangStr(10077), LangStr(10732), MB_OK);
        return;
    }
    const std::string alias(found.achAlias, strnlen(found.achAlias, sizeof found.achAlias));
    const char* shown = GetCameraDisplayName(found.tDevNo.byDevId, alias.c_str(), m_byInsId);
    std::string name = shown ? shown : alias;
    name.resize(std::min(name.size(), kReplaceNameMax));
    TDevInfo old;
    std::memset(static_cast<void*>(&old), 0, sizeof old);
    if (!m_env.replace(name, &old) || old.tDevNo.byDevId == 0) return;
    if (IsReplaceRefusedType(old) || IsReplaceRefusedType(found)) {
        Box(LangStr(10077), LangStr(10732), MB_OK);
        return;
    }
    const int rc = m_pPUDisp ? m_pPUDisp->ReplaceDev30(old, found) : NCLIB_ERROR;
    // Success says nothing here: the NVR's notice of the replacement takes the row away.
    if (rc == 0) return;
    const auto text = std::find_if(std::begin(kReplaceTexts), std::end(kReplaceTexts),
                                   [rc](const TReplaceText& t) { return t.code == rc; });
    Box(text != std::end(kReplaceTexts) ? LangStrOf(text->text) : LangStr(kReplaceOtherText), LangStr(10732), MB_OK);
}

void CAddDevDvsData::OnBtnAutoSearch() {
    m_bAutoAdding = !m_bAutoAdding;
    ::EnableWindow(Wnd(), m_bAutoAdding ? FALSE : TRUE);
    Enable(kAutoAddBtn, !m_bAutoAdding);
    Show(kSearchState, m_bAutoAdding);
    if (CControlUI* wait = Find(kSearchState); wait && m_pOwner) m_pOwner->SetTimer(wait, kTimerAutoWait, kWaitFrameMs);
    if (!m_bAutoAdding) return;
    if (!m_pPUDisp || m_pPUDisp->AutoAddDev() != 0) OnNvrAutoAddNtf();
}

void CAddDevDvsData::OnNvrAutoAddRes(uint16_t result, uint32_t code) {
    if (result == kResOk) return;
    OnNvrAutoAddNtf();
    if (result == kResTimeout) {
        Box(LangStr(10071), LangStr(10732), MB_OK);
        return;
    }
    const std::string why = m_env.codeText ? m_env.codeText(code) : std::to_string(code);
    char line[512];
    std::snprintf(line, sizeof line, LangStr(10091), why.c_str());
    Box(line, LangStr(10732), MB_OK);
}

void CAddDevDvsData::OnNvrAutoAddNtf() {
    m_bAutoAdding = false;
    ::EnableWindow(Wnd(), TRUE);
    Show(kSearchState, false);
    Enable(kAutoAddBtn, true);
    if (CControlUI* wait = Find(kSearchState); wait && m_pOwner) m_pOwner->KillTimer(wait, kTimerAutoWait);
}
