// Export and import of the device list by the main window.
#include "client/app/main_device_files.h"

#include <algorithm>
#include <vector>

#include "client/app/device_list_xml.h"
#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/uikit/lang_str.h"

// Outside web mode a missing data centre is no early failure: the file is written with a null user
// and an empty list.
bool CMainDeviceFiles::ExportDeviceList(const char* path) {
    if (!path) return false;
    CNcLocalDataCenter* center = m_pFrame->DataCenter();
    if (m_pFrame->m_tWebTarget.bWebMode) {
        // The hosted client exports the one NVR of its device tree.
        auto* tree = dynamic_cast<CContainerUI*>(m_pFrame->m_PaintManager.FindControl("MonitorDeviceTree"));
        if (!tree || tree->GetCount() == 0 || !center) return false;
        CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
        int count = 0;
        center->GetAllNvrData(nvrs, &count);
        return count > 0 && WriteSingleNvrFile(path, *nvrs[0]);
    }
    // These point at the centre's own NVR records, not at copies, so the records must stay in
    // place until the file is written.
    std::vector<const TNvrInfo*> list;
    TNcUserInfo user{};
    if (center) {
        center->GetCurUserInfo(&user);
        CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
        int count = 0;
        center->GetAllNvrData(nvrs, &count);
        for (int i = 0; i < count; ++i) list.push_back(nvrs[i]);
    }
    return WriteDeviceListFile(path, center ? &user : nullptr, list);
}

// Without a data centre this returns silently; a file that can't be read gives a message and
// changes nothing.
void CMainDeviceFiles::ImportDeviceList(const char* path) {
    CNcLocalDataCenter* center = m_pFrame->DataCenter();
    if (!center) return;
    // The list before the import serves twice below: to tell added NVRs from those already held,
    // and to find the ones to reconnect.
    CNcNvrData* before[NC_NVR_TABLE_SIZE]{};
    int beforeCount = 0;
    center->GetAllNvrData(before, &beforeCount);
    const char* caption = LangStr(37999);
    std::vector<std::string> areas;
    std::vector<TNvrInfo> records;
    if (!ReadDeviceListFile(path, &areas, &records)) {
        ShowNvrMessageBox(m_pFrame->GetHWND(), 255, LangStr(38210), caption, MB_OK | MB_TASKMODAL);
        return;
    }
    TNcUserInfo merge{};
    // Areas beyond NCDATA_MAX_AREAS are dropped and long names are cut to the field; unused slots
    // stay empty.
    for (size_t i = 0; i < areas.size() && i < NCDATA_MAX_AREAS; ++i)
        snprintf(merge.Area[i], sizeof merge.Area[i], "%s", areas[i].c_str());
    // The file carries no flag for the login user name: a name it gives is kept.
    for (TNvrInfo& r : records) r.IsSavNvrUserName = r.NvrUserName[0] != '\0' ? 1 : 0;
    // The NVRs are imported only after the user merge returned 1.
    if (center->UDFuncCopyUser(merge) == 1 && !records.empty())
        center->ImportNvrList(records.data(), int(records.size()));
    // The NVRs the file added show on the live page, in every monitor window's tree.
    std::vector<uint16_t> added;
    // Ids start at 1. With 1 and 2 held before and 1, 2 and 3 present now, added becomes {3}.
    for (uint16_t ins = 1; ins < NC_NVR_TABLE_SIZE; ++ins) {
        const bool held =
            std::any_of(before, before + beforeCount, [ins](CNcNvrData* n) { return n->m_byInsId == ins; });
        if (center->GetNvrData(ins) && !held) added.push_back(ins);
    }
    if (!added.empty()) m_pFrame->ShowLiveAndRebuildTrees(std::move(added));
    m_pFrame->BuildDevTree();
    // The NVRs that were connected are connected again.
    for (int i = 0; i < beforeCount; ++i) {
        CNcNvrData* nvr = before[i];
        bool still = false;
        // The list is read anew on each pass, since the passes before have disconnected and
        // connected NVRs. An NVR no longer in it gets a null lib and is skipped.
        CNcNvrData* now[NC_NVR_TABLE_SIZE]{};
        int nowCount = 0;
        center->GetAllNvrData(now, &nowCount);
        for (int k = 0; k < nowCount && !still; ++k) still = now[k] == nvr;
        CNCLibData* lib = still ? nvr->GetLibData() : nullptr;
        // Any state other than 0 counts, so an NVR still on its way to a login is restarted too.
        if (!lib || lib->GetConnState() == 0) continue;
        // The id is taken before the disconnect, for the main window is told of it afterwards and
        // before the new connection starts.
        uint16_t ins = nvr->m_byInsId;
        center->NVRFuncDisconnectNvr(nvr);
        m_pFrame->OnNvrDisconnect(ins);
        center->NVRFuncConnectNvr(nvr, nvr->DefaultLoginMode);
    }
    ShowNvrMessageBox(m_pFrame->GetHWND(), 255, LangStr(38209), caption, MB_OK | MB_TASKMODAL);
}
