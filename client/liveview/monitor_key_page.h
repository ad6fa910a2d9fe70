// CMonitorKey: the client settings page of the serial control keyboard. The operator picks a
// COM port, its line settings and an NVR, and starts or stops the keyboard of that port; the
// keyboards themselves belong to the main window and run on after the page closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/uikit/data_page.h"
#include "client/uikit/lang_str.h"
#include "platform/osp/osp.h"

// What the page needs of the main window: its keyboards by COM port, the logged-in NVRs and
// the checks and message boxes of a start.
class IMonitorKeyOwner {
public:
    virtual ~IMonitorKeyOwner() = default;
    // The keyboard of a port: false when none runs; else its line settings and NVR instance.
    virtual bool KeyboardOf(uint8_t port, TOspCommState* line, uint16_t* ins) = 0;
    virtual bool StartMonitorKeyboard(SERIALHANDLE h, uint16_t ins, uint8_t port, const TOspCommState& line) = 0;
    virtual bool StopMonitorKeyboard(uint8_t port) = 0;
    // Whether "COM<port>" can be opened now by this program (read and write, no sharing).
    virtual bool CanOpenPort(int port) = 0;
    // Logged-in NVRs in device-tree order: instance and name.
    virtual std::vector<std::pair<uint16_t, std::string>> LoggedInNvrs() = 0;
    virtual bool NvrExists(uint16_t ins) = 0;
    virtual int ConnectState(uint16_t ins) = 0;  // 4: logged in
    // A task-modal box over the main window with a caption and a text.
    virtual void ShowBox(const std::string& caption, const std::string& text) = 0;
    virtual std::string LangText(CTextNo text) = 0;
    // The serial port of this program (tests replace it).
    virtual SERIALHANDLE OpenPort(uint8_t port) {
        return OspSerialOpen(port);
    }                                                              // no owner: default is the behaviour, the real port
    virtual void ClosePort(SERIALHANDLE h) { OspSerialClose(h); }  // no owner: the real serial port
    // no owner: default is the behaviour, the real serial port
    virtual bool GetLine(SERIALHANDLE h, TOspCommState* s) { return OspGetCommState(h, s); }
    // no owner: default is the behaviour, the real serial port
    virtual bool SetLine(SERIALHANDLE h, const TOspCommState& s) { return OspSetCommState(h, &s); }
};

// The line text "COM3:9600,n,8,1" as a device control record; false when it is no such text.
bool BuildCommState(const std::string& text, TOspCommState* state);

class CMonitorKey : public INvrDataPage, public INvrSystemSetting {
public:
    CMonitorKey(CPaintManagerUI* manager, IMonitorKeyOwner* owner);

    bool LoadData(CControlUI* page) override;
    bool SaveData(CControlUI*) override { return SaveSetting(); }
    bool UpdateData(CControlUI* page, bool save) override;
    bool CheckData(CControlUI*) override { return true; }
    bool InitPage() override;
    bool Notify(TNotifyUI& msg) override;
    void UpdateLanguage(CControlUI* page) override;

    void LoadSetting() override { LoadPorts(); }
    // Starts or stops the keyboard of the selected port.
    bool SaveSetting() override;
    void ResetSetting() override {
        LoadSetting();
        m_bModified = false;
    }
    bool IsModified() override { return m_bModified; }

    // The port list filled and the first port and NVR chosen; false without a port or NVR.
    bool LoadPorts();
    void OnPortSelected();
    void OnSet();
    void ShowLineSettings(const TOspCommState& line);
    // The line text of the chosen settings ("COM3:9600,n,8,1"); empty without a baud rate.
    std::string LineText() const;

private:
    int SelectedPort() const;  // -1 without a selection
    void ShowRunning(bool running);

    IMonitorKeyOwner* m_pKeyOwner;
    bool m_bModified = false;
    class CComboUI *m_pPort = nullptr, *m_pPortType = nullptr, *m_pBaud = nullptr, *m_pDataBits = nullptr,
                   *m_pStopBits = nullptr, *m_pParity = nullptr, *m_pFlow = nullptr, *m_pNvr = nullptr;
    CControlUI* m_pState = nullptr;
    CControlUI* m_pSet = nullptr;
    CControlUI* m_pPage = nullptr;
};
