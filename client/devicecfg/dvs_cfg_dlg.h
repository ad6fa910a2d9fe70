// CDvsCfgDlg: the configuration window of one front-end device behind an NVR ("dvscfgdlg",
// skin "dvscfg.xml"). A selector of the NVR's channels, one option per page, the page
// containers, and Save, Refresh and close; only the page in view reads and saves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
    // The native window ends at once (the owner forgets the dialog); the pages and the rest
    // go once no handler of the dialog runs (a page's request may still wait for its answer).
    void OnWindowDestroyed(HWND hWnd) override;
    void OnFinalMessage(HWND hWnd) override;

    void SetTarget(uint8_t insId, uint8_t dvsId) {
        m_byInsId = insId;
        m_byCfgDvsId = dvsId;
    }
    int CurrentPage() const { return m_pDataCtrl ? m_pDataCtrl->m_nCurPage : -1; }
    IDataPage* Page(int index) const { return index >= 0 && index < kDvsCfgPageCount ? m_apPages[index] : nullptr; }
    // A read or write of the pages waits for the NVR's answer.
    bool Awaiting() const { return m_nAwaiting > 0; }

protected:
    void OnNotify(TNotifyUI& msg) override;
    // The dialog goes (its close waits for an answer out of sight, or its native window has
    // ended): the owner forgets it here. It is not deleted yet while a request of it waits.
    virtual void OnWindowEnded(HWND) {}
    // No handler of the dialog runs any more and its window is gone: it may be deleted now.
    virtual void OnDialogGone(HWND) {}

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
    // The pages' requests to the NVR, made through the awaiting below.
    void RouteRequests();
    // Runs `request` away from the window thread, in the NVR's lane, while this thread goes
    // on with its messages: the busy sign says that it reads or saves, the dialog takes no
    // input but a close, which waits for the answer out of sight. Only on the window thread.
    int AwaitNvr(int lane, bool saving, const std::function<int()>& request);
    void ShowBusy(bool saving);
    void HideBusy();
    // Runs a load or save of the pages; a request of it the NVR did not answer in time is told
    // beside `beside` when it is done.
    void RunTelling(const char* beside, const std::function<void()>& run);
    void ReleaseHeld();
    void TearDownPages();
    bool DropsInput(UINT uMsg, WPARAM wParam, LPARAM lParam);

    TDvsCfgEnv m_tEnv;
    TDvsCfgTips m_tTips;
    uint8_t m_byInsId = 251;
    uint8_t m_byCfgDvsId = 1;
    bool m_bKeepPage = false;
    std::unique_ptr<CDvsDataCtrl> m_pDataCtrl;
    IDataPage* m_apPages[kDvsCfgPageCount] = {};
    // Requests out.
    int m_nAwaiting = 0;
    bool m_bTimedOut = false;
    // A close asked while a request was out, done once its answer came.
    bool m_bCloseHeld = false;
    WPARAM m_wHeldClose = 0;
    // The page messages that came while a request was out, handed on after it.
    std::vector<MSG> m_vecHeld;
    // The window ended while a request was out: the pages and the rest go after it.
    bool m_bGone = false;
};
