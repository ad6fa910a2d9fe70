// CNcSysMgr: the system management dialog of one NVR ("SysMgrDialog", skin "SysMgr.xml").
// It makes the pages the NVR's type and version call for, shows one page container at a time
// behind the options of "sysmgrlist", asks before leaving a page with unsaved changes, saves
// and reloads the page in view, and hands the NVR's notices to its pages. Its balloons and
// save button belong to this dialog alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_image_cut.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_plan.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_sys_block.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"
#include "client/uikit/dialog_base.h"

// What the dialog asks of the program.
struct TSysMgrEnv {
    // The user a working NVR logs in to its hot-standby NVR with.
    std::string standbyUser = "admin";
    // The mail providers ("@" and the domain) whose senders always use SSL.
    std::vector<std::string> sslMailDomains = {"@gmail.com", "@outlook.com"};
};

class CNcSysMgr : public CDialogBase {
public:
    explicit CNcSysMgr(uint8_t nvrIndex, TSysMgrEnv env = {});
    ~CNcSysMgr() override;
    const char* GetWindowClassName() const override { return "SysMgrDialog"; }
    LPCSTR GetSkinFile() override { return "SysMgr.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // The window's end waits while a handler of this dialog still runs (a page's save may
    // sit in a question or a countdown when the NVR goes and the window with it): the
    // controls are let go and OnDialogGone runs once the outermost handler has returned.
    void OnWindowDestroyed(HWND hWnd) final;
    void OnFinalMessage(HWND hWnd) final;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    CControlUI* CreateControl(const char* pstrClass) override;

    uint8_t NvrIndex() const { return m_byNvrIndex; }
    int CurrentPage() const { return m_nCurPage; }
    const TSysMgrPlan& Plan() const { return m_tPlan; }
    const TSysMgrTips& Tips() const { return m_tTips; }
    IDataPage* Page(const char* container) const;

protected:
    // The native window has just ended, maybe under a handler of this dialog (a save waiting
    // for its NVR when the owner window goes): the owner forgets the dialog here, so that
    // nothing else deletes it, and the dialog reaches nothing of the owner after.
    virtual void OnWindowEnded(HWND) {}
    // The native window is gone and no handler of the dialog runs: the owner may delete the
    // dialog here.
    virtual void OnDialogGone(HWND) {}

private:
    CControlUI* Container(int page) const;
    void HideOption(const std::string& option);
    void MakePages();
    void OnPageSelect(TNotifyUI& msg);
    bool RefusedWhileRestarting();
    void OnClick(TNotifyUI& msg);
    void OnTextChanged(TNotifyUI& msg);
    void ShowButtons();
    void PassNotice(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnParamChanged(WPARAM wParam, LPARAM lParam);
    void SelectOption(int page);
    TImageCutEnv ImageCutEnv();

    uint8_t m_byNvrIndex;
    TSysMgrEnv m_tEnv;
    int m_nCurPage = -1;
    std::string m_strParamName[SYSMGR_PAGE_COUNT];
    std::unique_ptr<CDataCtrl> m_pDataCtrl;
    TSysMgrSysBlock m_tSysBlock;  // block 1, shared by the base and platform pages
    std::vector<std::unique_ptr<IDataPage>> m_vPages;
    TSysMgrTips m_tTips;
    TSysMgrPlan m_tPlan;
    HWND m_hRegistered = nullptr;
};
