// CNvrConnectPropertyWnd: how the client reaches one NVR - its name, the login user and
// password with the choices to remember them and to connect automatically, the remote
// address (IPv4, URL or P2P id) with its port, and on a second panel the local address and a
// SOCKS5 proxy. It edits an NVR of the tree, adds a new NVR (at the top level or into an
// area) or asks for the login of an NVR that is to connect. Each window edits its own copy of
// the record; OK checks what was typed, refuses a bad entry with its message and the focus on
// the control to correct, and hands the record to the opener only when every check passes.
#pragma once

#include <functional>
#include <string>

#include "client/core/nc_data.h"
#include "client/uikit/dialog_base.h"

class CNvrConnectPropertyWnd;

struct TConnectPropertyEnv {
    // Stores the edited record for the NVR; false (the opener showed why) keeps the window open.
    std::function<bool(const TNvrInfo&)> apply;
    // The NVR's name in the device trees changes from the first name to the second.
    std::function<void(const std::string&, const std::string&)> rename;
    // Adding: stores the new NVR and gives its instance number (1..128), kAddRefused after a
    // refusal the opener showed, anything else when the store failed.
    std::function<int(const TNvrInfo&)> add;
    // The new NVR's rows in the device trees.
    std::function<void(int insId)> added;
    // Logging in: the NVR connects with the user and password as typed.
    std::function<void(const std::string& user, const std::string& pwd)> login;
    // The URL's NVR address, empty when it does not resolve.
    std::function<std::string(const std::string&)> resolve;
    // The dynamic-DNS service's host name: an address containing it gets its port from the
    // service and is not connected automatically.
    std::string serviceHost;
    std::function<void(CNvrConnectPropertyWnd*)> closed;
};

class CNvrConnectPropertyWnd : public CDialogBase {
public:
    enum EMode { kModeProperties = 1, kModeAdd = 2, kModeAddToArea = 3, kModeLogin = 4 };
    static constexpr uint16_t kDefaultPort = 1730;
    // The opener's answer to an NVR it refused to add (the device tree's own value).
    static constexpr int kAddRefused = 65531;

    CNvrConnectPropertyWnd(int mode, const TNvrInfo& record, TConnectPropertyEnv env);
    // The record a new NVR starts from: empty, the three ports 1730, reached by its remote
    // address.
    static TNvrInfo NewNvrRecord();

    const char* GetWindowClassName() const override { return "NcConnectWndFrame"; }
    LPCSTR GetSkinFile() override { return "NcConnectProperty.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;

    const TNvrInfo& Record() const { return m_tNvrInfo; }

    int m_nMode;

private:
    void FillControls();
    void SelectRemote(const char* option);
    void SelectLocal();
    // The remote address controls, or in their place the note that the local address is used.
    void ShowRemote(bool remote);
    void ShowAdvancedPanel();
    void ShowMainPanel();
    void UpdateLocalLoginControls();
    void UpdateProxyControls();
    void OnLocalUrlKillFocus();
    void OnRememberUser();
    void OnRememberPassword();
    void OnAutoConnect();
    void OnRemoteUrlChanged();
    void OnRemoteUrlKillFocus();
    void OnOK();
    void OnCancel();
    // What OK does once the record passed its checks, by mode; true closes the window.
    bool FinishProperties();
    bool FinishAdd();
    bool FinishLogin();
    // Logging in needs both the user name and the password as typed.
    bool LoginTyped();
    void OnEditFocus(TNotifyUI& msg);
    // The host-address check of a filled IPv4 field; a refused address shows the check's
    // text, its first number corrected, and the field takes the focus.
    bool HostAddressPasses(const char* field, bool panel, UINT style);
    bool CollectRecord();
    bool CollectNameAndRemote();
    bool CheckAddresses();
    bool ValidateAndStore();
    // The message of that number over every window; the control takes the focus, emptied first
    // when asked.
    bool Refuse(const char* control, const char* text, bool emptied = false, UINT style = kBoxStyle);
    bool Checked(const char* name);
    void SetChecked(const char* name, bool checked);
    bool Selected(const char* name);
    void Enable(const char* name, bool enabled);
    void SetIp(const char* name, const std::string& dotted);
    bool OnDdnsService(const std::string& text) const;

    static constexpr UINT kBoxStyle = 0x2000, kWarnStyle = 0x2030, kWarnIcon = 0x30;

    TNvrInfo m_tNvrInfo;
    std::string m_strOrgName;
    TConnectPropertyEnv m_env;
    bool m_bDdnsPortEdit = false;
};
