/*
 * Takes a package through the import in three stages: a quick read of its map count,
 * PrepareEMapImport on the UI thread, then a worker that writes the data files. OnWorkerEnd merges
 * m_maps into the manager only when the worker succeeded. Both failure paths after the count go
 * through Failed, which drops the read-in maps.
 */
#include "client/emap/emap_data_load_ui.h"

#include <fstream>

#include "base/byte_order.h"
#include "client/emap/emap_package.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/uitk/label.h"
#include "compat/win32/core.h"

namespace {

// The count at the head of a package; -1 when the file cannot be read.
int64_t PackageCount(const std::string& path) {
    std::ifstream f(corvane::win32::detail::NativePath(path.c_str()), std::ios::binary);
    uint8_t b[4];
    // A file that opens but holds fewer than four bytes counts as 0 maps, not as unreadable.
    if (!f.read(reinterpret_cast<char*>(b), 4)) return f.is_open() ? 0 : -1;
    return int32_t(LoadLe32(b));
}

}  // namespace

CEMapDataLoadUI::CEMapDataLoadUI(CNCDataEMapManagerEx* manager, TEMapDataDlgEnv env)
    : CEMapDataDlgUI(manager, true, std::move(env)) {}

void CEMapDataLoadUI::OnBegin() {
    if (StopRun() || m_strPackage.empty() || !m_pManager) return;
    const int64_t count = PackageCount(m_strPackage);
    if (count < 0) {
        Say(LangStr(41116), "");
        return;
    }
    if (count < 1) return;
    ShowCount(m_pSum, int(count));
    ShowCount(m_pDone, 0);
    SetStatus(LangStr(41117));
    ClearList();
    const int prepared = PrepareEMapImport(m_pManager, m_strPackage, &m_maps);
    if (prepared == EMAP_PKG_TOO_MANY) {
        Say(LangStr(41118), LangStr(41102));
        Failed();
        return;
    }
    if (prepared != EMAP_PKG_OK) {
        Failed();
        return;
    }
    AddRow(LangStr(41121));
    // The worker alone touches the read-in maps until it has ended.
    const std::string package = m_strPackage, folder = m_pManager->GetConfigPath();
    // The path and the folder are captured by value, so the worker does not read them from the
    // dialog or the manager.
    StartWorker([this, package, folder] {
        return ExtractEMapPackage(package, folder, &m_maps,
                                  [this](const std::string& row, int count) { return Row(row, count); }) == EMAP_PKG_OK;
    });
}

void CEMapDataLoadUI::Failed() {
    m_maps.clear();
    ShowCount(m_pDone, 0);
    ClearList();
    SetStatus(LangStr(41119));
}

void CEMapDataLoadUI::OnWorkerEnd(bool ok) {
    if (!ok) {
        Failed();
        return;
    }
    FinishEMapImport(m_pManager, m_maps);
    m_maps.clear();
    // With the path emptied, another OnBegin returns at once until a package is set again; after a
    // failure the path stays.
    m_strPackage.clear();
    SetStatus(LangStr(41120));
}
