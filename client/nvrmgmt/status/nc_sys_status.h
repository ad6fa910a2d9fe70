// CNcSysStatus: the state of one NVR ("NcSysStatus", skin "NcSysStatus.xml"): processor,
// memory and disk load, internet connection, software version as a release label, web
// version, serial number, model and hardware version, refreshed every two seconds; for
// newer NVRs its P2P registration with the QR code a phone app scans.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/ftp/ftp_task.h"
#include "client/nvrmgmt/status/nvr_status_records.h"
#include "client/uikit/dialog_base.h"

class CNCLibData;
class IManagerDisp;

struct TNcSysStatusEnv {
    std::function<IManagerDisp*()> manager;
    std::function<CNCLibData*()> lib;
    // The client's model name of a device code ("" when it has none).
    std::function<std::string(uint32_t code)> modelName;
    // The client's text of an NVR's error code; a box over the window (unset: the client's).
    std::function<std::string(uint32_t code)> errorText;
    std::function<void(const std::string& text)> message;
    std::function<void()> closed;
    // The FTP server's standard control port (0: the FTP client's own).
    uint16_t wDefaultFtpPort = 0;
};

class CNcSysStatus : public CDialogBase {
public:
    static constexpr UINT kTimerRefresh = 500, kRefreshMs = 2000;
    static constexpr uint32_t kBackOffTicks = 3;

    CNcSysStatus(TNcSysStatusEnv env, uint8_t insId);
    ~CNcSysStatus() override;
    const char* GetWindowClassName() const override { return "NcSysStatus"; }
    LPCSTR GetSkinFile() override { return "NcSysStatus.xml"; }
    void InitWindow() override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;
    CControlUI* CreateControl(const char* pstrClass) override;

    void OnNvrDisconnected(uint8_t insId);
    void OnTimer();
    uint32_t Refreshes() const { return m_dwRefreshes; }
    bool StatusValid() const { return m_bStatusValid; }
    // The opening reads or a refresh are out: the NVR has not answered yet.
    bool Loading() const { return m_nLoadsOut > 0; }
    // Where the QR code fetched from the NVR's FTP server lands ("" before the first).
    const std::string& QrFile() const { return m_strQrFile; }

    // What the opening reads give, away from the window thread.
    struct TInitRead {
        bool statusRead = false;
        TNvrStatus status;
        bool hardwareRead = false;
        std::string hardware;
        bool blockRead = false;
        std::vector<uint8_t> block;
    };

    // What the P2P reads give, away from the window thread.
    struct TP2PRead {
        int rc = -1, bmpRc = 0;
        bool parsed = false;
        TP2PStatus p2p;
    };
    // The NVR's FTP account another window asked for, and what the reads for the QR-code
    // download give; the password is wiped when it is let go.
    struct TFtpAccount {
        ~TFtpAccount();
        std::string user, password;
        int rc = -1, portRc = 0;
        bool parsed = false;
        TP2PStatus p2p;
        uint16_t port = 0;
    };

private:
    void Close();
    void TakeP2P(bool second, const TP2PRead& r);
    void TakeFtpAccount(TFtpAccount& ftp);
    void InitStatus();
    void TakeInit(const TInitRead& r);
    void TakeRefresh(int rc, bool parsed, const TNvrStatus& s);
    void ShowLoading();
    void InitP2P();
    void ShowP2P(const TP2PStatus& p2p, const char* tips, const char* tips2);
    void ShowQrBmp(const char* control);
    void ShowAppPicture();
    void ShowPicture(const char* control, const uint8_t* bmp, size_t len, const char* what);
    void ShowModel(const uint8_t* block);
    void PlaceWebVersion();
    void ShowHardwareRow(bool on);
    void OnFtpInfoRes(WPARAM wParam, LPARAM lParam);
    void OnFtpTaskMsg(WPARAM kind, LPARAM value);
    void ShowQRCodeBmp();
    void Box(const std::string& text);
    void FillStatus(bool first);
    void Register(bool on);
    bool FtpSwitchNvr();
    uint16_t Version();
    bool SetE();

    TNcSysStatusEnv m_env;
    uint8_t m_byInsId;
    bool m_bStatusValid = true;
    TNvrStatus m_tStatus;
    uint32_t m_dwBackOff = 0;
    uint32_t m_dwRefreshes = 0;
    bool m_bOnline = false;
    TFtpTaskInfo m_tQrTask;
    std::string m_strQrDir, m_strQrFile;
    IManagerDisp* m_pRegManager = nullptr;
    int m_nLoadsOut = 0;
    bool m_bClosing = false;
    // Declared last: it ends first, so no answer reaches a window being taken apart.
    CNvrAsker m_asker;
};
