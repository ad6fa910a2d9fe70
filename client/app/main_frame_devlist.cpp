// Export and import of the device list by the main window.
#include "client/app/device_list_xml.h"
#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/data/nclib_data.h"

bool CMainFrame::ExportDeviceList(const char* path) {
    if (!path) return false;
    if (m_tWebTarget.bWebMode) {
        // The hosted client exports the one NVR of its device tree.
        auto* tree = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl("MonitorDeviceTree"));
        if (!tree || tree->GetCount() == 0 || !m_pDataCenter) return false;
        CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
        int count = 0;
        m_pDataCenter->GetAllNvrData(nvrs, &count);
        return count > 0 && WriteSingleNvrFile(path, *nvrs[0]);
    }
    std::vector<const TNvrInfo*> list;
    TNcUserInfo user{};
    if (m_pDataCenter) {
        m_pDataCenter->GetCurUserInfo(&user);
        CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
        int count = 0;
        m_pDataCenter->GetAllNvrData(nvrs, &count);
        for (int i = 0; i < count; ++i) list.push_back(nvrs[i]);
    }
    return WriteDeviceListFile(path, m_pDataCenter ? &user : nullptr, list);
}

void CMainFrame::ImportDeviceList(const char* path) {
    if (!m_pDataCenter) return;
    CNcNvrData* before[NC_NVR_TABLE_SIZE]{};
    int beforeCount = 0;
    m_pDataCenter->GetAllNvrData(before, &beforeCount);
    const char* caption = CPaintManagerUI::GetLangString(37999);
    std::vector<std::string> areas;
    std::vector<TNvrInfo> records;
    if (!ReadDeviceListFile(path, &areas, &records)) {
        ShowNvrMessageBox(m_hWnd, 255, CPaintManagerUI::GetLangString(38210), caption, MB_OK | MB_TASKMODAL);
        return;
    }
    TNcUserInfo merge{};
    for (size_t i = 0; i < areas.size() && i < NCDATA_MAX_AREAS; ++i)
        snprintf(merge.Area[i], sizeof merge.Area[i], "%s", areas[i].c_str());
    // The file carries no flag for the login user name: a name it gives is kept.
    for (TNvrInfo& r : records) r.IsSavNvrUserName = r.NvrUserName[0] != '\0' ? 1 : 0;
    if (m_pDataCenter->UDFuncCopyUser(merge) == 1 && !records.empty())
        m_pDataCenter->ImportNvrList(records.data(), int(records.size()));
    BuildDevTree();
    // The NVRs that were connected are connected again.
    for (int i = 0; i < beforeCount; ++i) {
        CNcNvrData* nvr = before[i];
        bool still = false;
        CNcNvrData* now[NC_NVR_TABLE_SIZE]{};
        int nowCount = 0;
        m_pDataCenter->GetAllNvrData(now, &nowCount);
        for (int k = 0; k < nowCount && !still; ++k) still = now[k] == nvr;
        CNCLibData* lib = still ? nvr->GetLibData() : nullptr;
        if (!lib || lib->GetConnState() == 0) continue;
        uint16_t ins = nvr->m_byInsId;
        m_pDataCenter->NVRFuncDisconnectNvr(nvr);
        OnNvrDisconnect(ins);
        m_pDataCenter->NVRFuncConnectNvr(nvr, nvr->DefaultLoginMode);
    }
    ShowNvrMessageBox(m_hWnd, 255, CPaintManagerUI::GetLangString(38209), caption, MB_OK | MB_TASKMODAL);
}
