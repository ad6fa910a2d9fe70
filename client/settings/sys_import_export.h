// CSysImportExport: the import and export page of the client settings ("SysImportExport"):
// the device list to and from an XML file, and the asset list to a text file, each from its
// own button.
#pragma once

#include "client/settings/sys_page_base.h"

class CSysImportExport : public CSysPageBase {
public:
    CSysImportExport(CPaintManagerUI* manager, HWND owner, const TSysSettingEnv* env);

    bool LoadData(CControlUI* page) override;
    bool UpdateData(CControlUI* page, bool save) override;
    bool Notify(TNotifyUI& msg) override;
    void LoadSetting() override;
    bool SaveSetting() override;

private:
    struct TFileChoice;
    void ChooseInto(const TFileChoice& choice);
    void ExportDeviceList();
    void ImportDeviceList();
    void ExportAssetList();

    std::string m_strExport, m_strImport, m_strAsset, m_strGroupExport, m_strGroupImport;
};
