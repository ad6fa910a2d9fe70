// CDlgNVRDBImportExport: backs an NVR's databases up into a folder of the PC (export) and
// restores them from such a folder (import). For a backup the NVR writes one file per chosen
// database into its "/ramdisk/" folder and the window fetches them by FTP; for a restore the
// window puts the files there and asks the NVR to load them. File names come from the
// window's own table only: nothing from the NVR names a local file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/core/nvr_asker.h"
#include "client/ftp/ftp_task.h"
#include "client/uikit/dialog_base.h"
#include "client/uikit/lang_str.h"

class CNCLibData;
class IManagerDisp;
class INVRDisp;
class IPicDisp;

struct TDbImportExportEnv {
    std::function<IManagerDisp*()> manager;
    std::function<CNCLibData*()> lib;
    // A box over the window (IDYES, IDNO, IDOK...); unset: the client's message box.
    std::function<int(const std::string& text, UINT style)> message;
    // A folder chosen by the operator; "" when cancelled.
    std::function<std::string(HWND owner, bool newStyle)> chooseFolder;
    std::function<std::string(const char* key)> profileGet;
    std::function<void(const char* key, const std::string& value)> profileSet;
    std::function<std::string()> nvrName;
    std::function<std::string(uint32_t code)> errorText;
    std::function<int()> languageNumber;
    std::function<void()> closed;
    // The FTP port where the NVR names none (0: the FTP default).
    uint16_t wDefaultFtpPort = 0;
};

// The databases of an NVR: bit in the masks, file name, text naming it when missing.
struct TNvrDbFile {
    uint8_t bit;
    const char* file;
    CTextNo missingText;
};
extern const TNvrDbFile kNvrDbFiles[6];
constexpr uint8_t kNvrDbAll = 0x3f, kNvrDbDefault = 0x1f, kNvrDbMain = 0x01, kNvrDbGb = 0x20;
constexpr uint16_t kDbRestoreConfirmCode = 47035;
constexpr char kNvrDbFolder[] = "/ramdisk/";

// Whether the NVR of this device type code keeps the "NvrGb.bak" database.
bool IsGbDbSupported(int32_t typeCode);
// The bits of `mask` whose files are in `folder`.
uint8_t ScanDbFolder(const std::string& folder, uint8_t mask, bool gb);
// The folder text without its trailing separators ("/" stays "/").
std::string DbFolderOf(std::string text);

class CDlgNVRDBImportExport : public CDialogBase {
public:
    static constexpr UINT kTimerWait = 291, kWaitMs = 100;
    static constexpr WPARAM kClosed = 2;
    enum EMode { kImport = 0, kExport = 1, kNone = -1 };
    // The folder inside the export folder where a backup's files wait until all are in.
    static constexpr char kStagingFolder[] = ".dbbackup.part";
    static constexpr char kEarlierSetFolder[] = "earlier";  // in the staging folder

    CDlgNVRDBImportExport(TDbImportExportEnv env, uint8_t insId);
    ~CDlgNVRDBImportExport() override;
    const char* GetWindowClassName() const override { return "DlgNVRDBImportExport"; }
    LPCSTR GetSkinFile() override { return "dlgnvrdbimportexport.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    int Mode() const { return m_nMode; }
    // The operation whose request or files are under way (kNone between them).
    int Operation() const { return m_nOperation; }
    uint8_t FoundMask() const { return m_byFoundMask; }
    uint8_t NvrMask() const { return m_byNvrMask; }
    uint16_t FtpPort() const { return m_wFtpPort; }
    // The FTP account or the mapped FTP port is asked for and not in yet: no operation
    // starts meanwhile.
    bool AwaitsFtpAccount() const { return m_bAccountOut; }
    bool AwaitsNvr() const { return m_bAccountOut || m_bPortOut; }

private:
    void CloseDialog();
    void EnableControls(bool on);
    void UpdateModeControls();
    void UpdateWarning();
    void Rescan();
    void OnStart();
    void StartImport();
    void StartExport();
    void OnSelectImport();
    void OnSelectExport();
    void OnBrowseImportFolder();
    void OnBrowseExportFolder();
    bool CheckExportPath();
    void QueryStatus();
    void OnPtMountDbPathRes(bool status, uint32_t result, LPARAM lParam);
    bool UploadCurrentFile();
    bool DownloadCurrentFile();
    void FinishImport(bool anyUploaded);
    void FinishExport(bool success);
    void BeginOperation(int operation);
    void EndOperation();
    std::string StagingFolder() const;
    bool MoveStagedFiles();
    void RemoveStagedFiles();
    void AbandonOperation();
    void SwitchFtpOff();
    void OnUploadDbRes(uint32_t result, LPARAM lParam);
    void OnDownloadDbRes(uint32_t result, LPARAM lParam);
    void OnFtpTaskMsg(WPARAM kind, LPARAM value);
    void OnWaitTimer();
    void ReadAccount();
    void ReadFtpPort();
    void OnFtpPortRead(int rc, uint16_t port);
    void OnFtpInfoRes(uint32_t result, LPARAM lParam);
    void SendUploadDb(bool confirmed);
    void ShowBusy(bool on);
    int Box(const std::string& text, UINT style);
    bool IsFtpSwitchNvr();
    bool GbSupported();
    INVRDisp* NvrDisp();
    IPicDisp* PicDisp();
    uint8_t NextIndex(uint8_t mask, uint8_t after) const;

    TDbImportExportEnv m_env;
    uint8_t m_byInsId;
    int m_nMode = kImport;
    int m_nOperation = kNone;
    std::string m_strImportDir, m_strExportDir;  // the folders of the operation under way
    bool m_bFtpOffSent = false;
    bool m_bClosing = false;  // the FTP service's switch-off is out; the window closes with it
    uint8_t m_byFoundMask = 0, m_byImportMask = 0, m_byImportIndex = 0, m_byUploadedMask = 0;
    uint8_t m_byNvrMask = 0, m_byExportMask = kNvrDbDefault, m_byExportIndex = 0;
    bool m_bExportDone = false, m_bExportPathValid = true, m_bRegistered = false, m_bAccountOut = false;
    uint16_t m_wFtpPort = 0;
    std::string m_strFtpUser, m_strFtpPassword;
    TFtpTaskInfo m_tUpload, m_tDownload;
    IManagerDisp* m_pRegManager = nullptr;
    bool m_bPortOut = false, m_bPortFailed = false;
    std::unique_ptr<CNvrAsker> m_pAsker;  // the FTP service's switch and the mapped port's read
};
