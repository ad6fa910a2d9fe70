// CDvsCfgDlg: the configuration window of one front-end device behind an NVR ("dvscfgdlg",
// skin "dvscfg.xml"). A selector of the NVR's channels, one option per page, the page
// containers, and Save, Refresh and close; only the page in view reads and saves.
#pragma once

#include <cstdint>
#include <memory>

#include "client/devicecfg/dvs_cfg_env.h"
#include "client/uikit/data_page.h"
#include "client/uikit/dialog_base.h"

// The pages in the order of the options of "mainoption" and the containers of "dvsconfigct".
struct TDvsCfgPageRow {
    const char* container;
    const char* option;
};
constexpr int kDvsCfgPageCount = 13;
extern const TDvsCfgPageRow kDvsCfgPages[kDvsCfgPageCount];

class CDvsCfgDlg : public CDialogBase {
public:
    explicit CDvsCfgDlg(TDvsCfgEnv env);
    ~CDvsCfgDlg() override;
    const char* GetWindowClassName() const override { return "dvscfgdlg"; }
    LPCSTR GetSkinFile() override { return "dvscfg.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // The pages' own texts (their combo items) follow the new language too.
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    CControlUI* CreateControl(const char* pstrClass) override;
    void OnFinalMessage(HWND hWnd) override;

    void SetTarget(uint8_t insId, uint8_t dvsId) {
        m_byInsId = insId;
        m_byCfgDvsId = dvsId;
    }
    int CurrentPage() const { return m_pDataCtrl ? m_pDataCtrl->m_nCurPage : -1; }
    IDataPage* Page(int index) const { return index >= 0 && index < kDvsCfgPageCount ? m_apPages[index] : nullptr; }

protected:
    void OnNotify(TNotifyUI& msg) override;

private:
    void FillDeviceSelector();
    void OnDeviceSelected();
    bool IsSelectedDeviceOnline();
    void ShowPage(int index);
    void OnPageSwitch(TNotifyUI& msg);
    bool RefuseOffline();
    // An edit changed: the shown page takes its controls' values into its record.
    void OnTextChanged(TNotifyUI& msg);
    uint32_t SelectedTag();

    TDvsCfgEnv m_tEnv;
    TDvsCfgTips m_tTips;
    uint8_t m_byInsId = 251;
    uint8_t m_byCfgDvsId = 1;
    bool m_bKeepPage = false;
    std::unique_ptr<CDvsDataCtrl> m_pDataCtrl;
    IDataPage* m_apPages[kDvsCfgPageCount] = {};
};
