// CNcSysMgr3GWhiteList: the NVR's 3G white list, the 32 numbers of its 3G block, ten rows to
// a page ("sysmgr3gwhitelist.xml"). The 3G page hands it the entries it read; the window
// shows them and changes nothing, so what the NVR holds goes back to it as it was.
#pragma once

#include <array>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_3g.h"
#include "client/uikit/dialog_base.h"

class CNcSysMgr3GWhiteList : public CDialogBase {
public:
    static constexpr int kRowsPerPage = 10;

    explicit CNcSysMgr3GWhiteList(
        const uint8_t (&entries)[sysmgr_3g::kWhiteListEntries][sysmgr_3g::kWhiteListEntryLen]);
    const char* GetWindowClassName() const override { return "SysMgr3GWhiteList"; }
    LPCSTR GetSkinFile() override { return "sysmgr3gwhitelist.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    CControlUI* CreateControl(const char* pstrClass) override;

    // Opens the window centred over `owner` and runs it.
    void Run(HWND owner);
    void ShowPage(int page);
    int CurrentPage() const { return m_nCurPage; }
    int PageCount() const { return m_nPageCount; }

private:
    void OnClick(TNotifyUI& msg);
    void ShowCurrentPage(bool alsoEdit);
    void LabelRows(int rows);
    int RowsOnPage(int page) const;

    std::array<std::string, sysmgr_3g::kWhiteListEntries> m_aRows;
    int m_nRowCount = sysmgr_3g::kWhiteListEntries;
    int m_nCurPage = 1;
    int m_nPageCount = 4;
};
