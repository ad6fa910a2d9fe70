// CDvsUpgrade: upgrades the firmware of front-end devices of one NVR ("DvsUpgrade", skin
// "dvsupgrade.xml"). The operator picks a device type, ticks devices of it and chooses a
// package; the NVR is asked to prepare, the package goes by FTP into its "/ramdisk/" folder,
// and the NVR is then told to start the upgrade of the ticked devices, or to cancel it when
// the upload failed. After a start the upgrade button stays blocked for 30 seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/devicecfg/dvs_upgrade_rules.h"
#include "client/uikit/dialog_base.h"

class CAnimateHorUI;
struct TFtpTaskInfo;

// A channel of the NVR as the dialog lists it.
struct TDvsUpgradeChannel {
    uint8_t dev = 0, chn = 0;
    std::string name, type;
    bool online = false;
};

// What the dialog asks of its NVR.
struct TDvsUpgradeEnv {
    std::function<bool(uint8_t ins)> nvrReady;
    std::function<uint32_t(uint8_t ins)> nvrVersion;
    // The NVR is of the type sets D or E.
    std::function<bool(uint8_t ins)> setDOrE;
    std::function<bool(uint8_t ins)> throughNat;
    // The highest channel number, and the channel of a number with its device; false when none.
    std::function<int(uint8_t ins)> channelClass;
    std::function<bool(uint8_t ins, int chnNo, TDvsUpgradeChannel* out)> channel;
    // A device's type text; false when the device is unknown.
    std::function<bool(uint8_t ins, uint8_t dev, std::string* type)> deviceType;
    // The device's software version text (its base block); 0 when read. Waits for the NVR.
    std::function<int(uint8_t ins, uint8_t dev, uint8_t chn, std::string* version)> deviceVersion;
    // System parameter 64, one byte; 0 when the NVR took it. Waits for the NVR.
    std::function<int(uint8_t ins, uint8_t value)> setUpgradeParam;
    // The FTP port the NVR maps for the client; 0 when read. Waits for the NVR.
    std::function<int(uint8_t ins, uint16_t* port)> ftpPort;
    // The FTP account request; 0 when sent, the answer comes as a window message.
    std::function<int(uint8_t ins)> askFtpInfo;
    // The NVR's address, network order.
    std::function<uint32_t(uint8_t ins)> nvrIp;
    // The upgrade request and the start or cancel notice; 0 when sent.
    std::function<int(uint8_t ins)> dvsUpdate;
    std::function<int(uint8_t ins, const uint8_t rec[kDvsUpdateLen])> notifyDvsUpdate;
    // The window takes (on) or no longer takes the NVR's answers.
    std::function<void(uint8_t ins, HWND wnd, bool on)> registerWnd;
    // A yes/no question over the dialog; true for Yes. Unset: the client's message box.
    std::function<bool(const std::string& text, const std::string& caption, UINT style)> ask;
    // The package chosen in the system's file dialog; empty when cancelled. Unset: the dialog.
    // no owner: empty, the dialog runs the system's file chooser
    std::function<std::string(HWND owner)> chooseFile;
    // The text of an NVR error code.
    std::function<std::string(uint32_t code)> errorText;
    // The dialog's window is gone.
    std::function<void()> closed;
};

class CDvsUpgrade : public CDialogBase {
public:
    CDvsUpgrade(TDvsUpgradeEnv env, uint8_t insId, uint8_t preselect);
    ~CDvsUpgrade() override;
    const char* GetWindowClassName() const override { return "DvsUpgrade"; }
    LPCSTR GetSkinFile() override { return "dvsupgrade.xml"; }
    void InitWindow() override;
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    CControlUI* CreateControl(const char* pstrClass) override;

    void FillTypeCombo();
    void FillDeviceList();
    void ChooseFile();
    void StartUpgrade();
    // 0 go on, 2 the package does not fit the device, 3 the package is not newer.
    int CheckPackageForDevice(uint8_t dev, const std::string& path, bool single);
    void OnUpgradeRes(uint32_t result);
    bool StartUpload();
    bool CanAskFtpPort();
    void OnFtpInfoRes(uint32_t result, const uint8_t* data, uint32_t code);
    void OnDeviceListChanged();
    void SelectAll();
    void OnTypeSelected();
    void OnUploadProgress(WPARAM kind, LPARAM percent);
    void NotifyNvr(bool start);
    void OnCountdownTimer();
    void OnDeviceChecked();
    // The NVR is asked for what the dialog shows (the software versions, the FTP port): the
    // inputs take nothing and the state line says so until the answer.
    bool Reading() const { return m_pAsker && m_pAsker->Busy(); }

    const TDvsUpdateNty& Record() const { return m_tNty; }
    uint16_t UploadPort() const { return m_wFtpPort; }
    bool Uploading() const { return m_bUploading; }
    bool HasFtpAccount() const { return !m_strUser.empty(); }
    int Countdown() const { return m_nCountdown; }

    static constexpr UINT kCountdownTimer = 1, kCountdownMs = 1000;
    static constexpr int kCountdownStart = 29;

protected:
    // The dialog goes (its close waits for the NVR out of sight): the owner forgets it here.
    virtual void OnClosing() {}

private:
    struct TRead;
    // The online channels of the chosen type, each as device << 8 | channel.
    std::vector<uint16_t> ChannelsOfType(const std::string& type);
    // Reads the versions of `keys` (and at the open the FTP switch and port) on the asker's
    // thread; `taken` runs with the answer on the window thread.
    void Read(std::vector<uint16_t> keys, bool openParam, bool askPort, std::function<void(const TRead&)> taken);
    void ShowReading(bool reading);
    void TakeOpenRead(const TRead& read, bool askPort);
    void FinishStartUpgrade(const std::string& type, int fit);
    std::string VersionOf(uint8_t dev, uint8_t chn) const;
    // Switches the NVR's FTP service for upgrades off, once; `then` runs with its answer.
    void SendCloseParam(std::function<void()> then);
    std::string SelectedType();
    void ShowBalloon(const std::string& text);
    void EnableInputs(bool on);
    void UpdateUpgradeButton(bool anyTicked);
    bool Ask(const char* text, UINT style);

    TDvsUpgradeEnv m_tEnv;
    uint8_t m_byInsId;
    TDvsUpdateNty m_tNty;
    std::string m_strUser, m_strPassword;
    uint16_t m_wFtpPort = 0;
    std::string m_strLocalFile;
    std::unique_ptr<TFtpTaskInfo> m_pTask;
    std::vector<std::string> m_vecTypes;
    int m_nCountdown = 0;
    bool m_bUploading = false;
    bool m_bRegistered = false;
    // The close waits for the NVR to switch its FTP service off; the switch was sent.
    bool m_bClosing = false;
    bool m_bCloseParamSent = false;
    CAnimateHorUI* m_pErrorTip = nullptr;
    // The state line's text before the busy sign.
    std::string m_strStateBefore;
    // The software versions read, by device << 8 | channel.
    std::map<uint16_t, std::string> m_mapVersions;
    // Asks the NVR away from the window thread, in its lane; declared last, so that it ends
    // first and no answer reaches a dialog being taken apart.
    std::unique_ptr<CNvrAsker> m_pAsker;
};
