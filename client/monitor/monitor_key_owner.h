// CMonitorKeyOwner: what the serial keyboard page asks of the client. The keyboards
// themselves (one per COM port, each bound to an NVR) are the main window's; the page reaches
// them through IMonitorKeyboards. NVR names and states come from the data centre, the NVRs
// in the order of the main window's device tree.
#pragma once

#include "client/liveview/monitor_key_page.h"

class CMonitorListUI;
struct TMonitorConnectEnv;

// The main window's keyboard map.
class IMonitorKeyboards {
public:
    virtual ~IMonitorKeyboards() = default;
    // The keyboard of a port: false when none runs; else its line settings and NVR instance.
    virtual bool KeyboardOf(uint8_t port, TOspCommState* line, uint16_t* ins) = 0;
    virtual bool StartMonitorKeyboard(SERIALHANDLE h, uint16_t ins, uint8_t port, const TOspCommState& line) = 0;
    virtual bool StopMonitorKeyboard(uint8_t port) = 0;
};

class CMonitorKeyOwner : public IMonitorKeyOwner {
public:
    // `tree` is the main window's device tree.
    CMonitorKeyOwner(const TMonitorConnectEnv* services, IMonitorKeyboards* keyboards, CMonitorListUI* tree)
        : m_pServices(services), m_pKeyboards(keyboards), m_pTree(tree) {}

    bool KeyboardOf(uint8_t port, TOspCommState* line, uint16_t* ins) override;
    bool StartMonitorKeyboard(SERIALHANDLE h, uint16_t ins, uint8_t port, const TOspCommState& line) override;
    bool StopMonitorKeyboard(uint8_t port) override;
    bool CanOpenPort(int port) override;
    std::vector<std::pair<uint16_t, std::string>> LoggedInNvrs() override;
    bool NvrExists(uint16_t ins) override;
    int ConnectState(uint16_t ins) override;
    void ShowBox(const std::string& caption, const std::string& text) override;
    std::string LangText(CTextNo text) override;

private:
    const TMonitorConnectEnv* m_pServices;
    IMonitorKeyboards* m_pKeyboards;
    CMonitorListUI* m_pTree;
};
