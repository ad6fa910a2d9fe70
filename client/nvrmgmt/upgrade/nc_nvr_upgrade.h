// CNcNvrUpgrade: the firmware upgrade of one NVR ("NcNvrUpgrade", skin "ncnvrupgrade.xml").
// The operator picks a package file, which is checked against the NVR's model by its name
// and sent to the NVR's FTP server in a task of its own, or types an address from which the
// NVR downloads the package itself. The NVR then reports the package's version; the window
// asks before an older or equal package is installed and tells the NVR to install or drop
// it. Once the NVR accepts it restarts, the client disconnects, and the window closes. The
// main window stays disabled while the window is open and is enabled again on every close.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/upgrade/nvr_upgrade_rules.h"
#include "client/nvrmgmt/upgrade/nvr_upgrade_upload.h"
#include "client/uikit/dialog_base.h"

class CAnimateHorUI;
class CNCLibData;
class IManagerDisp;
class INVRDisp;
class IPicDisp;

// What the window asks of its opener.
struct TNvrUpgradeEnv {
    // The NVR's manager dispatcher, null while it has none (not connected, or closing).
    std::function<IManagerDisp*()> manager;
    // The NVR's library data, null when unknown.
    std::function<CNCLibData*()> lib;
    // A question over the window: IDYES, IDNO...; unset: the client's message box.
    std::function<int(const std::string& text, UINT style)> ask;
    std::function<std::string(uint32_t code)> errorText;
    // The client disconnects from the NVR (after it accepted the upgrade).
    std::function<void()> disconnect;
    std::function<void(bool enable)> enableMain;
    std::function<bool()> specialEdition;
    // The window is gone.
    std::function<void()> closed;
};

class CNcNvrUpgrade : public CDialogBase {
public:
    // Timers: the busy sign's frames (of "btnprogress"), the six-minute guard (of
    // "closebtn") and the version check after an upload (the window's own).
    static constexpr UINT kTimerAnimate = 2, kTimerGuard = 3, kTimerVersion = 3;
    static constexpr UINT kAnimateMs = 100, kGuardMs = 360000, kVersionDelayMs = 5000;
    // How the window was closed (WM_CLOSE's wParam).
    static constexpr WPARAM kClosedByCancel = 0, kClosedByButton = 1, kClosedByNvr = 2;

    CNcNvrUpgrade(TNvrUpgradeEnv env, uint8_t insId);
    ~CNcNvrUpgrade() override;

    const char* GetWindowClassName() const override { return "NcNvrUpgrade"; }
    LPCSTR GetSkinFile() override { return "ncnvrupgrade.xml"; }
    void InitWindow() override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;
    CControlUI* CreateControl(const char* pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    void SwitchUpgradeMode(uint32_t mode);
    void OnNetFileChanged();
    void OnBrowseLocalFile();
    void OnBtnUpgrade();
    void OnCancelDownload();
    void OnBtnCancel();
    void OnCloseBtn();
    void OnNvrDisconnect();
    // 1 the package belongs to the NVR, -1 not, other values the NVR's error code.
    // `modelRc` and `ver`: the read of the NVR's model record (system parameter 8).
    int CheckFileType(const std::string& path, int modelRc, const uint8_t* ver);
    bool CheckNvrVerion(int modelRc, const uint8_t* ver);

    void OnUpdateBeginRes(uint32_t result, LPARAM lParam);
    void OnUploadState(WPARAM phase, LPARAM result);
    void OnUploadProgress(WPARAM sent, LPARAM block);
    void OnNvrUpdateThroughUrlRes(uint32_t result, LPARAM lParam);
    void OnHisiUploadNty(uint32_t code);
    void OnTimer();
    void OnNvrGetVersionRes(uint32_t result, LPARAM lParam);
    void OnNvrGetVersionNty(const uint8_t* rec);
    void HandleUpdateVersion(uint32_t running, uint32_t package, bool cancel);
    void HandleUpdateVersionEx(uint32_t runningDate, uint32_t packageDate, uint32_t running, uint32_t package);
    void OnNvrStartUpgradeRes(uint32_t result, LPARAM lParam);
    void OnUpgradeTimeout();

    uint32_t Mode() const { return m_dwMode; }
    const std::string& PackagePath() const { return m_strPkgPath; }
    uint16_t FtpPort() const { return m_wFtpPort; }
    bool Uploading() const { return m_hUpload != nullptr; }
    bool VersionQueryOpen() const { return m_bVersionQuery; }
    bool ThrottleOn() const { return m_bThrottle; }

private:
    void RestoreControls();
    void Enable(const char* name, bool on);
    void Show(const char* name, bool on);
    void StatusNum(int text);
    void StatusText(const std::string& text);
    void Balloon(const std::string& text, const char* beside);
    void SetProgressRange(int max);
    void SetProgressValue(int value);
    void StartUpload(bool retry, uint32_t stackSize);
    // The upgrade after the NVR's FTP account (and mapped port) came.
    void ContinueUpgrade(int modelRc, const uint8_t* ver);
    void BrowseWithModel(int modelRc, const uint8_t* ver);
    void CancelOnNvr(INVRDisp* d, const uint32_t* path);
    void ProceedOnNvr(INVRDisp* d, const uint32_t* path);
    void ForgetUpload();
    void FileFailure();
    void SetFtpSwitch(uint8_t value, std::function<void()> then = {});
    void SwitchFtpOffNow();
    bool SwitchesFtp();
    void CloseAfterFtpSwitch(WPARAM how);
    void ShowWaiting(bool on);
    CNvrAsker& NvrAsker();
    // Runs `question` on the asker's thread and `answer` with its result on the window thread.
    void AskNvr(const std::function<void()>& question, const std::function<void()>& answer);
    void BuildPathBuffer(uint32_t out[250]);
    void DeclineSteps();
    void StartX86Upgrade();
    void AnimateProgressButton();
    int Ask(const std::string& text, UINT style);
    void Register(bool on);
    TUpgradeNvr Nvr();
    INVRDisp* NvrDisp();
    IPicDisp* PicDisp();
    bool FullyOnline();
    std::string ErrorText(uint32_t code);
    void EnableMain();

    TNvrUpgradeEnv m_env;
    uint8_t m_byInsId;
    uint32_t m_dwNvrIp = 0;
    uint16_t m_wFtpPort = 0;
    std::string m_strFtpUser, m_strFtpPassword;
    std::string m_strPkgPath, m_strPkgFile;
    bool m_bThrottle = false;
    TASKHANDLE m_hUpload = nullptr;
    uint32_t m_dwMode = 0;
    bool m_bUrlDownload = false;
    bool m_bCancelSent = false;
    bool m_bFtpClosed = false;
    bool m_bVersionQuery = false;
    uint64_t m_qwPkgSize = 0;
    uint32_t m_dwLastReport = 0;
    int m_nFrame = 0;
    bool m_bRegistered = false;
    IManagerDisp* m_pRegManager = nullptr;
    CAnimateHorUI* m_pBalloon = nullptr;
    // The FTP account read of an upgrade, asked away from the window thread.
    struct TFtpAccountRead {
        int rc = 0, portRc = 0;
        bool portAsked = false;
        uint16_t port = 0;
        uint8_t account[66] = {};
        int modelRc = 0;  // the model record's read, when the version check needs it
        uint8_t ver[52] = {};
    };
    bool m_bAccountRead = false;
    // The NVR's model record read for the choice of a package.
    struct TModelRead {
        int rc = 0;
        uint8_t ver[52] = {};
    };
    bool m_bModelRead = false;
    bool m_bClosing = false;  // the FTP service's switch-off is out; the window closes with it
    // Declared last: it ends first, so no answer reaches a window being taken apart.
    std::unique_ptr<CNvrAsker> m_pNvrAsker;
};
