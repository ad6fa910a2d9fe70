#include "client/settings/sys_import_export.h"

#include "client/core/nc_data_profile.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

namespace {

const char kConfig[] = "System-Config";

// The group file of the current user in the folder of the last one used.
std::string GroupFileOf(const std::string& last, const std::string& user) {
    size_t slash = last.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : last.substr(0, slash + 1)) + "Group_" + user + ".bak";
}

}  // namespace

struct CSysImportExport::TFileChoice {
    const char* button;
    const char* field;
    const char* ext;
    bool save;
    const char* key;
};

CSysImportExport::CSysImportExport(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env)
    : CSysPageBase("SysImportExport", manager, owner, env) {}

bool CSysImportExport::LoadData(CControlUI*) {
    UpdateData(nullptr, true);
    // The group data file's export and import are not in this client yet: their area stays
    // hidden, as in the hosted start.
    SetShownOf("groupinfo", false);
    LoadSetting();
    UpdateData(nullptr, false);
    return true;
}

bool CSysImportExport::UpdateData(CControlUI*, bool save) {
    TDataExchange dx{save ? 1 : 0, m_pOwner};
    ExchangeString(&dx, "exportpath", m_strExport);
    ExchangeString(&dx, "importpath", m_strImport);
    ExchangeString(&dx, "export_asset_path", m_strAsset);
    ExchangeString(&dx, "export_groupdata_path", m_strGroupExport);
    ExchangeString(&dx, "import_groupdata_path", m_strGroupImport);
    return true;
}

void CSysImportExport::LoadSetting() {
    CNcDataProfile* profile = m_pEnv->profile;
    m_strExport = profile->GetExportPath();
    m_strImport = profile->GetImportPath();
    m_strAsset = profile->GetExportAssetPath();
    std::string user = m_pEnv->userName ? m_pEnv->userName() : "";
    m_strGroupExport = GroupFileOf(profile->GetExportGroupPath(), user);
    m_strGroupImport = GroupFileOf(profile->GetImportGroupPath(), user);
}

bool CSysImportExport::SaveSetting() {
    UpdateData(nullptr, true);
    m_pEnv->profile->SetExportPath(m_strExport.c_str());
    m_pEnv->profile->SetImportPath(m_strImport.c_str());
    m_bModified = true;
    return true;
}

void CSysImportExport::ChooseInto(const TFileChoice& choice) {
    std::string text = TextOf(choice.field);
    std::string folder;
    if (text.empty()) {
        folder = m_pEnv->programFolder ? m_pEnv->programFolder() : "";
    } else if (text.find(choice.ext, 1) != std::string::npos) {
        size_t slash = text.find_last_of("/\\");
        folder = slash == std::string::npos ? "" : text.substr(0, slash);
    } else {
        folder = text;
    }
    std::string pattern = std::string("*") + choice.ext;
    // The filter texts by button: 378 for the device list, 401 for the asset list.
    const char* description = choice.ext[1] == 'x' ? LangStr(378) : LangStr(401);
    std::string chosen = ChooseFile(choice.save, folder, description, pattern.c_str());
    if (chosen.empty()) return;
    if (chosen.find(choice.ext) == std::string::npos) chosen += choice.ext;
    SetTextOf(choice.field, chosen);
    m_pEnv->profile->SetString(choice.key, kConfig, chosen.c_str());
}

void CSysImportExport::ExportDeviceList() {
    if (Box(LangStr(38205), MB_YESNO) != 6) return;
    std::string path = TextOf("exportpath");
    if (path.empty()) {
        Box(LangStr(38206));
        return;
    }
    bool ok = m_pEnv->exportDeviceList && m_pEnv->exportDeviceList(path.c_str());
    Box(ok ? LangStr(38207) : LangStr(38208));
}

void CSysImportExport::ImportDeviceList() {
    if (m_pEnv->hosted) return;
    if (Box(LangStr(38211), MB_YESNO) != 6) return;
    if (m_pEnv->importDeviceList) m_pEnv->importDeviceList(TextOf("importpath").c_str());
}

void CSysImportExport::ExportAssetList() {
    if (Box(LangStr(38232), MB_YESNO) != 6) return;
    std::string path = TextOf("export_asset_path");
    if (path.empty()) {
        Box(LangStr(38206));
        return;
    }
    bool ok = m_pEnv->exportAssetList && m_pEnv->exportAssetList(path.c_str());
    Box(ok ? LangStr(38207) : LangStr(38208));
}

bool CSysImportExport::Notify(TNotifyUI& msg) {
    static const TFileChoice kChoices[] = {
        {"exportpathbtn", "exportpath", ".xml", true, "Export-Path-Name"},
        {"importpathbtn", "importpath", ".xml", false, "Import-Path-Name"},
        {"export_asset_pathbtn", "export_asset_path", ".txt", true, "Export-AssetPath-Name"},
    };
    for (const auto& choice : kChoices)
        if (Is(msg, uinotify::kBnClick, choice.button)) {
            ChooseInto(choice);
            return true;
        }
    static const struct {
        const char* button;
        void (CSysImportExport::*run)();
    } kActions[] = {{"beginexportpathbtn", &CSysImportExport::ExportDeviceList},
                    {"beginimportpathbtn", &CSysImportExport::ImportDeviceList},
                    {"beginexport_asset_btn", &CSysImportExport::ExportAssetList}};
    for (const auto& action : kActions)
        if (Is(msg, uinotify::kBnClick, action.button)) {
            (this->*action.run)();
            return true;
        }
    return false;
}
