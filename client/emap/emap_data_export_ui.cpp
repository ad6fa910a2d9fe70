/*
 * Writes the current user's maps into one package file, and also holds the entry point that opens
 * either the export or the import dialog. Opening proposes a path and counts the maps; the start
 * button checks the target and hands `ExportEMapPackage` to the base class's worker.
 * `m_strPackage` decides whether a press does anything: success empties it, failure keeps it for
 * another try.
 */
#include "client/emap/emap_data_export_ui.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "client/emap/emap_data_load_ui.h"
#include "client/emap/emap_ini_file.h"
#include "client/emap/emap_package.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/label.h"
#include "compat/win32/core.h"
#include "compat/win32/win32.h"

namespace {

constexpr DWORD kDialogStyle = 0x96C80000, kDialogExStyle = 0x20000;

bool Exists(const std::string& path) {
    struct stat st {};
    // True for anything at that path, a folder included.
    return !path.empty() && stat(corvane::win32::detail::NativePath(path.c_str()).c_str(), &st) == 0;
}

}  // namespace

CEMapDataExportUI::CEMapDataExportUI(CNCDataEMapManagerEx* manager, TEMapDataDlgEnv env)
    : CEMapDataDlgUI(manager, false, std::move(env)) {}

std::string CEMapDataExportUI::ProposedPackage() {
    char folder[MAX_PATH] = {};
    // Without a personal folder the path stays empty, and the start button does nothing until one
    // is chosen.
    if (::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, folder) != S_OK || !folder[0]) return {};
    return std::string(folder) + "/tempemap.vxm";
}

int CEMapDataExportUI::CountMaps() const {
    if (!m_pManager) return 0;
    CEMapIniFile ini(m_pManager->MapConfigPath());
    int count = 0;
    // A map counts only if it belongs to the current user and its configuration file is on disk.
    for (const std::string& s : ini.SectionNames())
        if (ini.GetInt(s, "UserID") == m_pManager->m_byCurUserId && Exists(ini.GetText(s, "EMapConfigFile"))) ++count;
    return count;
}

void CEMapDataExportUI::InitWindow() {
    CEMapDataDlgUI::InitWindow();
    // After an incomplete skin the control pointers may be null.
    if (!m_bStarted) return;
    ShowCount(m_pSum, CountMaps());
    m_strPackage = ProposedPackage();
    m_pName->SetText(m_strPackage.c_str());
}

void CEMapDataExportUI::OnBegin() {
    // `StopRun` comes first: during a run the same button means stop, and the press ends there.
    if (StopRun() || m_strPackage.empty() || !m_pManager) return;
    if (Exists(m_strPackage) && !Ask(LangStr(41122), LangStr(41007))) return;
    m_pManager->ResetShowIndex();
    // Proves that the target can be written before a thread is started. It also empties an
    // existing package, hence the question above.
    if (!std::ofstream(corvane::win32::detail::NativePath(m_strPackage.c_str()), std::ios::binary | std::ios::trunc)) {
        Say(LangStr(41123), "");
        return;
    }
    ShowCount(m_pSum, CountMaps());
    ShowCount(m_pDone, 0);
    SetStatus(LangStr(41124));
    ClearList();
    char temp[64];
    snprintf(temp, sizeof temp, "/%uemaptmp.vxm", unsigned(GetTickCount()));
    // Copies are taken on the UI thread, so the worker reads neither the manager nor
    // `m_strPackage`.
    const std::string config = m_pManager->MapConfigPath(), index = m_pManager->GetConfigPath() + temp;
    const std::string package = m_strPackage;
    const uint8_t user = m_pManager->m_byCurUserId;
    StartWorker([this, config, index, package, user] {
        // The result of `Row` goes back to the exporter, which is how a stop request reaches it.
        return ExportEMapPackage(config, user, package, index,
                                 [this](const std::string& row, int count) { return Row(row, count); }) == EMAP_PKG_OK;
    });
}

void CEMapDataExportUI::OnWorkerEnd(bool ok) {
    if (ok) {
        m_strPackage.clear();
        SetStatus(LangStr(41125));
        return;
    }
    ShowCount(m_pDone, 0);
    // A failed or stopped run leaves no partial package behind.
    if (!m_strPackage.empty()) std::remove(corvane::win32::detail::NativePath(m_strPackage.c_str()).c_str());
    ClearList();
    SetStatus(LangStr(41127));
}

int RunEMapDataDialog(HWND owner, CNCDataEMapManagerEx* manager, bool import) {
    std::unique_ptr<CEMapDataDlgUI> dlg;
    if (import)
        dlg = std::make_unique<CEMapDataLoadUI>(manager);
    else
        dlg = std::make_unique<CEMapDataExportUI>(manager);
    RECT rc{};
    if (owner) ::GetWindowRect(owner, &rc);
    const int w = CEMapDataDlgUI::kWidth, h = CEMapDataDlgUI::kHeight;
    // An owner spanning 100 to 1100 has its middle at 600, so x is 600 - 250 = 350.
    const int x = (rc.left + rc.right) / 2 - w / 2, y = (rc.top + rc.bottom) / 2 - h / 2;
    if (!dlg->Create(owner, dlg->GetWindowClassName(), kDialogStyle, kDialogExStyle, x, y, w, h)) return 0;
    // Centred once made: the window takes its skin's size and place while it is created.
    if (owner) CenterWindowOnOwner(dlg.get(), owner);
    return int(dlg->ShowModal());
}
