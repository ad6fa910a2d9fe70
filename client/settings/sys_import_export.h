// CSysImportExport: the import and export page of the client settings ("SysImportExport"):
// the device list to and from an XML file, the asset list to a text file, and the logged-in
// user's group data (areas, NVRs, channel groups) to and from a group data file, each from its
// own button. The group operations read and write their file on a worker thread while a wait
// overlay covers the window; the result comes back as a posted UIMSG_SYSSET_RESULT.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "client/core/nc_data.h"
#include "client/settings/sys_page_base.h"

class CSysImportExport : public CSysPageBase {
public:
    CSysImportExport(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env);
    // Waits for a running group operation.
    ~CSysImportExport() override;

    bool LoadData(CControlUI* page) override;
    bool Notify(TNotifyUI& msg) override;
    void LoadSetting() override;
    bool SaveSetting() override;

    // The buffer of a refused import: byte 0 is 1 when the user names differ, 0 when only
    // the passwords do; then the file's user name.
    static constexpr size_t kRefusalSize = 34;

private:
    struct TFileChoice;
    void ChooseInto(const TFileChoice& choice);
    // Asks the question, then writes the list to the path in `field`; says how it went.
    void ExportList(const char* question, const char* field, const std::function<bool(const char*)>& write);
    void ExportDeviceList();
    void ImportDeviceList();
    void ExportAssetList();
    void ExportGroupData();
    void ImportGroupData();
    void StartGroupWorker(int direction, const std::string& path);
    void RunGroupExport(const std::string& path);
    void RunGroupImport(const std::string& path);
    void PostGroupResult(WPARAM code, LPARAM data = 0);
    void OnGroupResult(WPARAM code, LPARAM data);
    void ApplyImport();
    void ShowWait(bool shown);

    std::string m_strExport, m_strImport, m_strAsset, m_strGroupExport, m_strGroupImport;
    int m_nDirection = 1;  // 1 export, 0 import
    bool m_bBusy = false;
    std::thread m_worker;
    TNcStoredUser m_tImported;  // written by the worker before it posts, read on the window's thread after
};
