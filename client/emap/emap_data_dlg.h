// What the export and import dialogs of a user's maps share: their part of "EMapBaseDlg.xml",
// the package path from the file chooser, the detail list, the busy picture, and a worker
// thread that hands its rows and its end to the UI thread by posted messages.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/uikit/dialog_base.h"

class CNCDataEMapManagerEx;
class CButtonUI;
class CEditUI;
class CLabelUI;
class CListUI;

// Posted by the worker: a row (or several) is waiting, and the worker has ended (wParam 1 on
// success, else 0).
constexpr UINT WM_EMAP_DATA_ITEM = 2025, WM_EMAP_DATA_END = 2026;

// What the dialogs ask of their opener: the message box and the yes/no question. Without a
// hook the client's task-modal box is shown.
struct TEMapDataDlgEnv {
    std::function<void(const std::string& text, const std::string& caption)> message;
    std::function<bool(const std::string& text, const std::string& caption)> confirm;
};

class CEMapDataDlgUI : public CDialogBase {
public:
    static constexpr int kWidth = 500, kHeight = 143, kExpandedHeight = 328;
    static constexpr UINT kTimerBusy = 3, kBusyMs = 50;

    ~CEMapDataDlgUI() override;
    LPCSTR GetSkinFile() override { return "EMapBaseDlg.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    // Closing stops a running worker and waits for it.
    bool OnPreClose() override {
        StopWorker();
        return true;
    }

    bool IsRunning() const { return m_thread.joinable(); }
    const std::string& PackagePath() const { return m_strPackage; }

protected:
    CEMapDataDlgUI(CNCDataEMapManagerEx* manager, bool forImport, TEMapDataDlgEnv env);
    // The start button: the run of the dialog; the end of the worker on the UI thread.
    virtual void OnBegin() = 0;
    virtual void OnWorkerEnd(bool ok) = 0;

    // Runs `work` on the worker; it reports rows with `Row` and ends with its result.
    void StartWorker(std::function<bool()> work);
    // Asks the worker to stop and waits for it.
    void StopWorker();
    // A press of the start button while the worker runs: the run stopped and ended as failed.
    // False when no run was going.
    bool StopRun();
    // Called from the worker: queues a row for the list; false once a stop was asked.
    bool Row(const std::string& text, int count);
    void ShowCount(CLabelUI* label, int n);
    void SetStatus(const char* text);
    void ClearList();
    void AddRow(const std::string& text);
    void ShowBusy(bool on);
    void Say(const char* text, const char* caption);
    bool Ask(const char* text, const char* caption);

    CNCDataEMapManagerEx* m_pManager;
    TEMapDataDlgEnv m_env;
    std::string m_strPackage;
    bool m_bStarted = false;
    CEditUI* m_pName = nullptr;
    CLabelUI* m_pSum = nullptr;
    CLabelUI* m_pDone = nullptr;
    CLabelUI* m_pStatus = nullptr;
    CListUI* m_pList = nullptr;
    CControlUI* m_pWait = nullptr;
    CButtonUI* m_pDetail = nullptr;

private:
    void OnBrowse();
    void ToggleDetail();
    void DrainRows();
    void OnBusyTimer();

    bool m_bImport;
    const char* m_pszPart;
    std::string m_strDetailText;
    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
    std::mutex m_rowLock;
    std::vector<std::pair<std::string, int>> m_rows;
    int m_nBusyFrame = 1;
};
