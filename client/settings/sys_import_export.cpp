#include "client/settings/sys_import_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/core/nc_data_profile.h"
#include "client/settings/group_data_file.h"
#include "client/settings/nvr_system_setting.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/core.h"

namespace {

const char kConfig[] = "System-Config";
// The group export is written under this name beside its file.
constexpr char kExportPartSuffix[] = ".part";

// Posted by the worker when an import file passed its checks: the window's thread imports it.
constexpr WPARAM kGroupFileChecked = 4;

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The language text with its "%s" replaced by the value, never used as a format.
std::string WithValue(const char* text, const std::string& value) {
    std::string out = text ? text : "";
    size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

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
    CTextNo filterText;
    bool save;
    const char* key;
};

CSysImportExport::CSysImportExport(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env)
    : CSysPageBase("SysImportExport", manager, owner, env) {
    BindText("exportpath", &m_strExport);
    BindText("importpath", &m_strImport);
    BindText("export_asset_path", &m_strAsset);
    BindText("export_groupdata_path", &m_strGroupExport);
    BindText("import_groupdata_path", &m_strGroupImport);
}

CSysImportExport::~CSysImportExport() {
    if (m_worker.joinable()) m_worker.join();
    // A window closed while a group operation ran gives the main window back.
    if (m_bBusy && m_pEnv->enableMainWnd) m_pEnv->enableMainWnd(true);
}

bool CSysImportExport::LoadData(CControlUI*) {
    UpdateData(nullptr, true);
    if (m_pEnv->hosted) SetShownOf("groupinfo", false);
    LoadSetting();
    UpdateData(nullptr, false);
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
    const char* description = LangStrOf(choice.filterText);
    std::string chosen = ChooseFile(choice.save, folder, description, pattern.c_str());
    if (chosen.empty()) return;
    if (chosen.find(choice.ext) == std::string::npos) chosen += choice.ext;
    SetTextOf(choice.field, chosen);
    m_pEnv->profile->SetString(choice.key, kConfig, chosen.c_str());
}

void CSysImportExport::ExportList(const char* question, const char* field,
                                  const std::function<bool(const char*)>& write) {
    if (Box(question, MB_YESNO) != 6) return;
    std::string path = TextOf(field);
    if (path.empty()) {
        Box(LangStr(38206));
        return;
    }
    bool ok = write && write(path.c_str());
    Box(ok ? LangStr(38207) : LangStr(38208));
}

void CSysImportExport::ExportDeviceList() { ExportList(LangStr(38205), "exportpath", m_pEnv->exportDeviceList); }

void CSysImportExport::ImportDeviceList() {
    if (m_pEnv->hosted) return;
    if (Box(LangStr(38211), MB_YESNO) != 6) return;
    if (m_pEnv->importDeviceList) m_pEnv->importDeviceList(TextOf("importpath").c_str());
}

void CSysImportExport::ExportAssetList() { ExportList(LangStr(38232), "export_asset_path", m_pEnv->exportAssetList); }

void CSysImportExport::ExportGroupData() {
    if (m_bBusy || Box(LangStr(30405), MB_YESNO) != 6) return;
    std::string path = TextOf("export_groupdata_path");
    if (path.empty()) {
        Box(LangStr(38206));
        return;
    }
    // The earlier file stays until the new one is complete (RunGroupExport).
    if (FileExists(path) && Box(LangStr(30406), MB_YESNO) != 6) return;
    m_pEnv->profile->SetString("Export-GroupPath-Name", kConfig, path.c_str());
    StartGroupWorker(1, path);
}

void CSysImportExport::ImportGroupData() {
    if (m_bBusy || Box(LangStr(30407), MB_YESNO) != 6) return;
    std::string path = TextOf("import_groupdata_path");
    m_pEnv->profile->SetString("Import-GroupPath-Name", kConfig, path.c_str());
    StartGroupWorker(0, path);
}

void CSysImportExport::StartGroupWorker(int direction, const std::string& path) {
    if (m_worker.joinable()) m_worker.join();
    m_nDirection = direction;
    m_bBusy = true;
    ShowWait(true);
    if (m_pEnv->enableMainWnd) m_pEnv->enableMainWnd(false);
    m_worker = std::thread([this, direction, path] {
        if (direction == 1)
            RunGroupExport(path);
        else
            RunGroupImport(path);
    });
}

// The data goes into a file beside the chosen one, which it replaces only once written whole:
// a failed export leaves the earlier backup as it was.
void CSysImportExport::RunGroupExport(const std::string& path) {
    TNcStoredUser rows;
    if (!m_pEnv->readUserData || m_pEnv->readUserData(&rows) != NCDATA_OK)
        return PostGroupResult(GROUPDATA_EXPORT_FAILED);
    const std::string part = path + kExportPartSuffix;
    // The names on disk, as the database file is opened.
    const std::string diskPart = corvane::win32::detail::AcpToUtf8(part),
                      diskPath = corvane::win32::detail::AcpToUtf8(path);
    ::unlink(diskPart.c_str());
    int rc = WriteGroupDataFile(part, rows);
    if (rc == GROUPDATA_OK && std::rename(diskPart.c_str(), diskPath.c_str()) != 0) rc = GROUPDATA_EXPORT_FAILED;
    if (rc != GROUPDATA_OK) {
        ::unlink(diskPart.c_str());
        ::unlink((diskPart + "-journal").c_str());
    }
    PostGroupResult(WPARAM(rc));
}

// The file is read and checked whole before anything of the user's changes or any NVR is
// let go; the import itself runs on the window's thread once the file passed.
void CSysImportExport::RunGroupImport(const std::string& path) {
    TNcStoredUser file, me;
    if (ReadGroupDataFile(path, &file) != GROUPDATA_OK || !m_pEnv->readUserData ||
        m_pEnv->readUserData(&me) != NCDATA_OK)
        return PostGroupResult(GROUPDATA_IMPORT_FAILED);
    if (file.name != me.name || file.pwd != me.pwd) {
        auto* refusal = new uint8_t[kRefusalSize]();
        refusal[0] = file.name != me.name ? 1 : 0;
        std::memcpy(refusal + 1, file.name.data(), std::min(file.name.size(), kRefusalSize - 2));
        return PostGroupResult(GROUPDATA_REFUSED, reinterpret_cast<LPARAM>(refusal));
    }
    m_tImported = std::move(file);
    PostGroupResult(kGroupFileChecked);
}

void CSysImportExport::PostGroupResult(WPARAM code, LPARAM data) {
    if (!::PostMessageA(m_hOwner, UIMSG_SYSSET_RESULT, code, data)) delete[] reinterpret_cast<uint8_t*>(data);
}

void CSysImportExport::ApplyImport() {
    std::vector<uint16_t> dropped;
    if (m_pEnv->disconnectAllNvrs) dropped = m_pEnv->disconnectAllNvrs();
    int rc = m_pEnv->replaceUserData ? m_pEnv->replaceUserData(m_tImported) : NCDATA_NO_TABLE;
    m_tImported = TNcStoredUser{};
    if (rc == NCDATA_OK) {
        Box(LangStr(30416));
        if (m_pEnv->exitClient) m_pEnv->exitClient();
        return;
    }
    if (m_pEnv->reconnectNvrs) m_pEnv->reconnectNvrs(dropped);
    Box(LangStr(38210));
}

void CSysImportExport::OnGroupResult(WPARAM code, LPARAM data) {
    if (m_worker.joinable()) m_worker.join();
    auto* refusal = code == GROUPDATA_REFUSED ? reinterpret_cast<uint8_t*>(data) : nullptr;
    if (code == kGroupFileChecked) {
        ApplyImport();
    } else if (code == GROUPDATA_OK) {
        Box(LangStr(38207));
    } else if (refusal) {
        std::string owner(reinterpret_cast<const char*>(refusal + 1),
                          strnlen(reinterpret_cast<const char*>(refusal + 1), kRefusalSize - 1));
        Box(refusal[0] ? WithValue(LangStr(30408), owner).c_str() : LangStr(30415));
        delete[] refusal;
    } else {
        Box(code == GROUPDATA_EXPORT_FAILED ? LangStr(38208) : LangStr(38210));
    }
    ShowWait(false);
    if (m_pEnv->enableMainWnd) m_pEnv->enableMainWnd(true);
    m_bBusy = false;
}

void CSysImportExport::ShowWait(bool shown) {
    CControlUI* wait = Find("static_wait");
    if (!wait) return;
    if (shown) {
        RECT rc{};
        ::GetClientRect(m_hOwner, &rc);
        wait->SetPos(rc);
    }
    wait->SetVisible(shown);
}

bool CSysImportExport::Notify(TNotifyUI& msg) {
    static const TFileChoice kChoices[] = {
        {"exportpathbtn", "exportpath", ".xml", TextNo(378), true, "Export-Path-Name"},
        {"importpathbtn", "importpath", ".xml", TextNo(378), false, "Import-Path-Name"},
        {"export_asset_pathbtn", "export_asset_path", ".txt", TextNo(401), true, "Export-AssetPath-Name"},
        {"export_groupdata_pathbtn", "export_groupdata_path", ".bak", TextNo(402), true, "Export-GroupPath-Name"},
        {"import_groupdata_pathbtn", "import_groupdata_path", ".bak", TextNo(402), false, "Import-GroupPath-Name"},
    };
    if (msg.dwTimestamp == UIMSG_SYSSET_RESULT && msg.sType.IsEmpty()) {
        OnGroupResult(msg.wParam, msg.lParam);
        return false;
    }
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
                    {"beginexport_asset_btn", &CSysImportExport::ExportAssetList},
                    {"beginexport_groupdata_btn", &CSysImportExport::ExportGroupData},
                    {"beginimport_groupdata_btn", &CSysImportExport::ImportGroupData}};
    for (const auto& action : kActions)
        if (Is(msg, uinotify::kBnClick, action.button)) {
            (this->*action.run)();
            return true;
        }
    return false;
}
