#include "client/devicecfg/dvs_param_base.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "client/devicecfg/dvs_cfg_text.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"

namespace {

// Fields of the base block.
constexpr size_t kAlarmIn = 5, kAlarmOut = 6, kName = 9, kNameLen = 33, kRestore = 44, kVersion = 46;
constexpr size_t kVersionLen = 111 - kVersion;
constexpr int kNameChars = 32;
constexpr int kRestoreMin = 3, kRestoreMax = 300;

}  // namespace

CDvsParamBase::CDvsParamBase(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsCfgPage("base_config", owner, env, tips) {
    InitPage();
}

bool CDvsParamBase::InitPage() {
    CPaintManagerUI* pm = GetOwner();
    if (!pm) return true;
    if (auto* combo = dynamic_cast<CComboUI*>(pm->FindControl("IDC_COMBO_VEDIO_SHOW_MODE"))) {
        combo->RemoveAll();
        for (const char* text : {LangStr(10564), LangStr(10565)}) {
            auto* item = new CListLabelElementUI;
            item->SetText(text);
            combo->Add(item);
        }
        combo->SelectItem(0);
    }
    if (auto* edit = dynamic_cast<CEditUI*>(pm->FindControl("IDC_EDIT_DVS_NAME"))) {
        edit->SetMaxChar(kNameChars);
    }
    return true;
}

bool CDvsParamBase::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    dx.bSave = bSave;
    dx.pManager = GetOwner();
    if (!dx.pManager) return true;
    ExchangeWord(&dx, "IDC_EDIT_ALARM_RESTORE_TIME", m_wRestore);
    ExchangeEditText(&dx, "IDC_EDIT_DVS_NAME", m_szName, int(kNameLen));
    if (bSave) {
        std::memset(m_abyBase + kName, 0, kNameLen);
        std::memcpy(m_abyBase + kName, m_szName, strnlen(m_szName, kNameLen - 1));
        std::memcpy(m_abyBase + kRestore, &m_wRestore, sizeof m_wRestore);
    }
    return true;
}

bool CDvsParamBase::LoadData(CControlUI*) {
    uint8_t block[kDvsBaseLen] = {};
    if (!GetDvsParam(DVS_CONFIG_BASE, block, kDvsBaseLen)) return false;
    std::memcpy(m_abyBase, block, kDvsBaseLen);
    std::memcpy(m_abyLoaded, block, kDvsBaseLen);
    std::memset(m_szName, 0, sizeof m_szName);
    std::memcpy(m_szName, m_abyBase + kName, strnlen(reinterpret_cast<char*>(m_abyBase + kName), kNameLen - 1));
    std::memcpy(&m_wRestore, m_abyBase + kRestore, sizeof m_wRestore);
    CPaintManagerUI* pm = GetOwner();
    TDvsCfgDevice dev;
    if (m_pEnv->device && m_pEnv->device(m_tCtx.insId, m_tCtx.dvsId, &dev) && pm)
        if (CControlUI* c = pm->FindControl("IDC_STATIC_DVS_TYPE2")) c->SetText(dev.typeText.c_str());
    if (pm) {
        char text[kVersionLen + 1] = {};
        std::memcpy(text, m_abyBase + kVersion, strnlen(reinterpret_cast<char*>(m_abyBase + kVersion), kVersionLen));
        if (CControlUI* c = pm->FindControl("IDC_STATIC_DVS_VERSION2")) c->SetText(text);
        const struct {
            const char* control;
            size_t at;
        } counts[] = {{"IDC_EDIT_ALARM_INPUT_NUM", kAlarmIn}, {"IDC_EDIT_ALARM_OUTPUT_NUM", kAlarmOut}};
        for (const auto& row : counts)
            if (CControlUI* c = pm->FindControl(row.control)) c->SetText(std::to_string(m_abyBase[row.at]).c_str());
    }
    UpdateData(nullptr, false);
    return true;
}

bool CDvsParamBase::Refuse(int text, const char* control) {
    ShowError(LangStr(text), control);
    if (CPaintManagerUI* pm = GetOwner())
        if (CControlUI* c = pm->FindControl(control)) c->SetFocus();
    return false;
}

bool CDvsParamBase::CheckData(CControlUI*) {
    const std::string name = TrimToUnderline(m_szName);
    if (name.empty()) return Refuse(10561, "IDC_EDIT_DVS_NAME");
    if (name[0] == '+' || name[0] == '-' || name[0] == '.') return Refuse(10562, "IDC_EDIT_DVS_NAME");
    CPaintManagerUI* pm = GetOwner();
    CControlUI* restore = pm ? pm->FindControl("IDC_EDIT_ALARM_RESTORE_TIME") : nullptr;
    const long t = restore ? std::strtol(restore->GetText().GetData(), nullptr, 10) : m_wRestore;
    if (t < kRestoreMin || t > kRestoreMax) return Refuse(10563, "IDC_EDIT_ALARM_RESTORE_TIME");
    return true;
}

bool CDvsParamBase::IsModified(CControlUI*) {
    UpdateData(nullptr, true);
    return std::memcmp(m_abyBase, m_abyLoaded, kDvsBaseLen) != 0;
}

bool CDvsParamBase::SaveData(CControlUI*) {
    if (!IsModified(nullptr)) return true;
    if (!CheckData(nullptr)) return false;
    // The name goes out trimmed, inner spaces as underscores.
    const std::string name = TrimToUnderline(m_szName);
    std::memset(m_abyBase + kName, 0, kNameLen);
    std::memcpy(m_abyBase + kName, name.data(), name.size() < kNameLen ? name.size() : kNameLen - 1);
    if (!SetDvsParam(DVS_CONFIG_BASE, m_abyBase, kDvsBaseLen)) {
        // A refusal the NVR explained stays in the balloon.
        if (!LastRefusalShown()) ShowError(LangStr(29116));
        return false;
    }
    std::memcpy(m_abyLoaded, m_abyBase, kDvsBaseLen);
    // The edit shows the name as saved.
    std::memset(m_szName, 0, sizeof m_szName);
    std::memcpy(m_szName, m_abyBase + kName, kNameLen - 1);
    UpdateData(nullptr, false);
    ShowSuccess(LangStr(29112));
    return true;
}
