// CNcSysMgrVersion: the device information page of an NVR's system management, container
// "sysinfoparam". It reads the NVR's version block, its hardware version and its status and
// shows device type, serial number, production date, flow code, software version and build
// time, and hardware version. It edits nothing: its save sends nothing.
#pragma once

#include <cstdint>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/uikit/data_page.h"

class IUikitNvr;

class INVRDisp;

namespace sysmgr_version {
constexpr uint32_t kBlockType = 8;
constexpr uint32_t kOldLen = 64, kNewLen = 52, kHardLen = 16, kAreaLen = 116;
constexpr uint16_t kNewFormVersion = 5120, kHardwareVersion = 12801, kStatusLabelVersion = 12826;
}  // namespace sysmgr_version

// The software version label of a new-form version block: the block's text (any case) by
// the release it names, " (i)" for an international build and " GB" for a GB build; "V1.0"
// for the NVRs that number their software alone. `statusText` is the version of the NVR's
// status, empty when it could not be read.
std::string SysMgrSoftwareLabel(uint16_t version, int typeCode, const std::string& blockText,
                                const std::string& statusText);
// The device type text of a type code: the client's name of the code, or the model text the
// NVR reported at login (`reportedModel`) when it reported one; on the revision C NVRs the
// fixed name of the code, else `current`.
std::string SysMgrDeviceTypeText(uint32_t code, bool hwRevisionC, const std::string& reportedModel,
                                 const std::string& current);

// What one load of the page reads of the NVR, away from the window thread: the version
// block (and the hardware version after it), the status text, and which were read.
struct TSysMgrVersionRead {
    uint8_t info[sysmgr_version::kAreaLen] = {};
    bool blockRead = false, statusRead = false, hardRead = false;
    std::string status;
};

class CNcSysMgrVersion : public INvrDataPage {
public:
    CNcSysMgrVersion(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    bool InitPage() override { return true; }
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI*) override { return true; }
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI*) override { return true; }
    bool Notify(TNotifyUI&) override { return false; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    void SetLabel(CLabelUI* label, const std::string& text);
    static bool StatusText(INVRDisp* disp, std::string* text);
    static std::string ReportedModel(IUikitNvr* nvr);
    void TakeRead(uint16_t version, int type, bool hwRevisionC, const TSysMgrVersionRead& r);

    uint8_t m_abyInfo[sysmgr_version::kAreaLen] = {};
    CLabelUI* m_pDevType = nullptr;
    CLabelUI* m_pSerial = nullptr;
    CLabelUI* m_pProduced = nullptr;
    CLabelUI* m_pFlowCode = nullptr;
    CLabelUI* m_pSoftware = nullptr;
    CLabelUI* m_pBuildTime = nullptr;
    CLabelUI* m_pHardware = nullptr;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
