// CNcSysNetWorkTest: the NVR pings an address ("NcSysNetWorkTest", skin
// "NcSysNetWorkTest.xml"): a front-end device of the NVR or a typed IPv4 address, a chosen
// number of probes with a chosen time-out; every probe is listed, and at the end how many
// were answered and how many timed out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/nettest/nvr_ping_records.h"
#include "client/uikit/dialog_base.h"

class CNCLibData;
class IManagerDisp;
class INVRDisp;

struct TNcNetTestEnv {
    std::function<IManagerDisp*()> manager;
    std::function<CNCLibData*()> lib;
    // Shows a message box: its text, the number of its caption text and its box style.
    std::function<void(const std::string& text, int caption, UINT style)> message;
    std::function<std::string(uint32_t code)> errorText;
    std::function<void()> closed;
};

class CNcSysNetWorkTest : public CDialogBase {
public:
    static constexpr UINT kTimerRearm = 2300, kRearmMs = 1000;

    CNcSysNetWorkTest(TNcNetTestEnv env, uint8_t insId);
    const char* GetWindowClassName() const override { return "NcSysNetWorkTest"; }
    LPCSTR GetSkinFile() override { return "NcSysNetWorkTest.xml"; }
    void InitWindow() override;
    bool OnPreClose() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

    void OnBeginDetect();
    void OnPingResult(const uint8_t* rec);
    void OnPingStat(const uint8_t* rec);
    void CloseWindow();
    // The NVR of that instance went away: the window closes.
    void OnNvrDisconnected(uint8_t insId);
    bool Running() const { return m_bRunning; }
    // A start or stop request is out: the window takes no input until its answer.
    bool Busy() const { return m_pAsker && m_pAsker->Busy(); }
    const TPingDecetReq& Request() const { return m_tReq; }

private:
    void ShowChannelTip();
    void ApplyAddressMode();
    void SetTargetFromChannel();
    void ReadCounts();
    // The window's messages have caption text 37999 and the one-button style; a refused typed
    // address is a warning under caption text 41007.
    static constexpr CTextNo kCaption = TextNo(37999), kWarningCaption = TextNo(41007);
    static constexpr UINT kBoxStyle = 0x2000, kWarningStyle = 0x2030;
    void Message(const std::string& text, CTextNo caption = kCaption, UINT style = kBoxStyle);
    void Register(bool on);
    INVRDisp* Disp();
    // Sends the start (or stop) request in the NVR's lane; `answered` takes its result on the
    // window thread.
    void Ask(bool start, std::function<void(int rc)> answered);
    void Refused(int rc);

    TNcNetTestEnv m_env;
    uint8_t m_byInsId;
    TPingDecetReq m_tReq;
    uint32_t m_dwProbes = 0;
    bool m_bRunning = false;
    std::vector<uint8_t> m_vChannelDevs;  // the device of each row of "AddrSelect"
    IManagerDisp* m_pRegManager = nullptr;
    // Declared last, so that it ends first and no answer reaches a window being taken apart.
    std::unique_ptr<CNvrAsker> m_pAsker;
};
