// The export dialog of the synopsis view: the name and local folder of the copy of a
// finished task's folder, started on the view's export worker, and the result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/summary/summary_export_worker.h"
#include "client/uikit/dialog_base.h"

// What the dialog asks of the rest of the client.
struct TSummaryExportEnv {
    // The client's record folder ("NCRecPath"), empty when none is set.
    std::function<std::string()> recordPath;
    // The NVR's FTP account and port: 0, kNoNvr when the NVR is gone, else the port could not
    // be read.
    static constexpr int kNoNvr = -2;
    std::function<int(int ins, std::string* user, std::string* password, uint16_t* port)> ftpAccount;
    std::function<std::string(int ins)> nvrAddress;
    // The system's folder browser; empty when the operator cancels.
    std::function<std::string()> chooseFolder;
    std::function<int(const std::string& text, const std::string& caption, uint32_t flags)> messageBox;
    // An export runs (true) or ended: the view's export button shows it.
    std::function<void(bool running)> downloading;
    // The worker's FTP client (tests); the internet layer's session when empty.
    synview::CSummaryExportWorker::FtpFactory ftp;
    int ftpPauseMs = synview::CSummaryExportWorker::kFtpPauseMs;
};

class CDlgSummaryExport : public CDialogBase {
public:
    static constexpr UINT kTimerErrorInfo = 4660;
    static constexpr UINT kErrorInfoMs = 10000;
    static constexpr DWORD kRed = 0xFFFF0000;
    static constexpr DWORD kGreen = 0xFF00FF00;
    static constexpr uint32_t kTaskModal = 0x2000;
    // The worker's outcome of an export, posted to the dialog that shows it (wParam).
    static constexpr UINT kExportedMsg = WM_APP + 0x121;

    explicit CDlgSummaryExport(TSummaryExportEnv env);
    ~CDlgSummaryExport() override;
    const char* GetWindowClassName() const override { return "DlgSummaryExport"; }
    LPCSTR GetSkinFile() override { return "dlgsummaryexport.xml"; }
    void InitWindow() override;

    // The task the view opened: its NVR, its share folder, its folder on the NVR and its name.
    void SetTask(int ins, const std::string& share, const std::string& nvrFolder, const std::string& name);
    // The view's one export worker, which every dialog of the view starts its exports on.
    void SetWorker(synview::CSummaryExportWorker* worker);
    void ResetNames();
    void ShowResult(const char* text, DWORD colour);
    // Opened because the share does not show the folder: said for ten seconds.
    void ShowUnreachable();
    bool Exporting() const { return m_bExporting; }
    const std::string& FullPath() const { return m_strFullPath; }

protected:
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void SelectFolder();
    void OnNameChanged();
    void StartExport();
    void OnExported(int outcome);
    void ShowPanes(bool exporting);

    TSummaryExportEnv m_env;
    int m_nIns = 0;
    std::string m_strShare, m_strNvrFolder, m_strName, m_strFolder, m_strFullPath;
    bool m_bExporting = false;
    synview::CSummaryExportWorker* m_pWorker = nullptr;
};
