// CNcSysMgrSerialPort: the serial-port page of an NVR's system management, container
// "serialportparam". It edits the NVR's serial port (two on two-port NVRs): type, baud rate,
// data and stop bits, parity and flow control, and where the NVR supports it the use of the
// RS-485 port (keyboard, alarm card or GPS). A save sends what differs from the loaded copies.
#pragma once

#include <cstdint>

#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/uikit/data_page.h"

namespace sysmgr_serial {
constexpr uint32_t kOneType = 3, kTwoType = 26, kUseType = 25;
constexpr size_t kPortLen = 23;
constexpr size_t kNumberAt = 0, kKindAt = 1, kBaudAt = 2, kDataAt = 6, kStopAt = 7, kParityAt = 8, kFlowAt = 9;
constexpr size_t kResetAt = 10;
// The RS-485 use of a two-port NVR: an alarm-card bit and a GPS bit per port.
constexpr uint8_t kAlarmBit[2] = {0x01, 0x02}, kGpsBit[2] = {0x04, 0x08};
constexpr uint8_t kUseKeyboard = 0, kUseAlarmCard = 1, kUseGps = 4;
}  // namespace sysmgr_serial

// What one load of the page reads of the NVR, away from the window thread: the ports'
// records and the RS-485 use, and which were read.
struct TSysMgrSerialRead {
    uint8_t ports[2][sysmgr_serial::kPortLen] = {};
    uint8_t use = 0;
    bool portsRead = false, useRead = false;
};

class CNcSysMgrSerialPort : public INvrDataPage {
public:
    CNcSysMgrSerialPort(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI*, bool) override { return true; }
    bool CheckData(CControlUI*) override { return true; }
    bool Notify(TNotifyUI& msg) override;
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI* pageCtrl) override;

    const uint8_t* Port(int n) const { return m_abyPort[n]; }
    uint8_t Use() const { return m_byUse; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    bool TwoPorts() const;
    int ShownPort() const;  // 0 or 1; -1 none (two-port NVRs)
    CComboUI* Combo(const char* name) const;
    void Select(const char* option);
    void Refresh(bool loaded);
    void ShowUseOf(int p);
    void OnPortField(const char* name);
    void OnUse(const char* option);
    void Reset();
    void TakeRead(bool two, const TSysMgrSerialRead& r);

    const TSysMgrTips* m_pTips;
    uint8_t m_abyPort[2][sysmgr_serial::kPortLen] = {};
    uint8_t m_abyLoaded[2][sysmgr_serial::kPortLen] = {};
    uint8_t m_byUse = 0, m_byLoadedUse = 0;
    bool m_bRs485 = false;
    bool m_bPortsKnown = false, m_bUseKnown = false;  // what the last load read
    bool m_bRefreshing = false;                       // the page itself selects: the handlers store nothing
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
