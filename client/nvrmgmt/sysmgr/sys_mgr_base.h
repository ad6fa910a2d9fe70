// CNcSysMgrBase: the base page of an NVR's system management, container "baseparam". It
// edits the NVR's name and number, time zone, recording level and automatic frame rate, the
// record download speed, alarm merging, the buzzer, the cloud connection with bit-rate
// control and gateway mode, and the SSH and Telnet services. Each block is kept as edited and
// as last read or written, and a save sends only the blocks that differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_sys_block.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

// The blocks of the page and the bytes it uses.
namespace sysmgr_base {
constexpr uint32_t kCfgType = 0, kCfgLen = 119;
constexpr size_t kNameAt = 9, kNameLen = 33, kTimeZoneAt = 43, kRecLevelAt = 118;
constexpr uint32_t kSysType = 1, kSysLen = 352;
constexpr uint32_t kNetType = 2, kNetLen = 971;
constexpr size_t kRecSpeedAt = 968;
constexpr uint32_t kMergeType = 53, kMergeLen = 17;
constexpr uint32_t kCloudType = 54, kCloudLen = 1042;
constexpr size_t kCloudAt = 16, kBitrateAt = 17, kGatewayAt = 18;
constexpr uint32_t kBeepType = 60, kSshType = 62, kTelnetType = 63;
constexpr uint32_t kExtType = 13, kExtLen = 16;
constexpr size_t kMinorResAt = 11;
constexpr size_t kOnvifLen = 4, kOnvifOn = 0, kOnvifFixed = 1, kOnvif64 = 2;
constexpr uint8_t kOnvif64On = 1, kOnvif64Off = 2;
constexpr size_t kUserDataLen = 291, kUserNameAt = 2, kUserNameLen = 33, kUserTextAt = 35, kUserTextLen = 256;
constexpr char kFlowControlName[] = "VQYHHVKA";
}  // namespace sysmgr_base

struct TSysMgrBaseBlocks {
    uint8_t cfg[sysmgr_base::kCfgLen] = {};
    uint8_t sys[sysmgr_base::kSysLen] = {};
    uint8_t net[sysmgr_base::kNetLen] = {};
    uint8_t merge[sysmgr_base::kMergeLen] = {};
    uint8_t cloud[sysmgr_base::kCloudLen] = {};
    uint8_t beep = 0;
    uint8_t ssh = 0;
    uint8_t telnet = 0;
    uint8_t ext[sysmgr_base::kExtLen] = {};
    uint8_t onvif[sysmgr_base::kOnvifLen] = {};
    uint8_t adaptive = 0;
    uint8_t timeSync = 0;
    uint8_t userData[sysmgr_base::kUserDataLen] = {};
};

class INVRDisp;
class IUikitNvr;

// What one load of the page reads of the NVR, away from the window thread: the blocks as
// edited and as loaded (each read one replaced), which of them were read, the NVR's status
// text and what it says of the secondary-stream resolution, and the log lines of the reads.
struct TSysMgrBaseRead {
    TSysMgrBaseBlocks edit, loaded;
    bool cloud = false, cfg = false, sys = false, beep = false, timeSync = false, userData = false;
    bool merge = false, shell = false;
    bool statusRead = false;
    std::string status;
    bool onvifResolution = false;
    // The log lines of the reads, as printed (info level when `info`, else error level).
    struct TLogLine {
        bool info;
        std::string text;
    };
    std::vector<TLogLine> logs;
};

class CNcSysMgrBase : public INvrDataPage {
public:
    CNcSysMgrBase(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI* pageCtrl) override;
    bool Notify(TNotifyUI& msg) override;
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI* pageCtrl) override;

    // Whether the NVR takes the secondary-stream resolution (block 13) and shows the ONVIF
    // row: by version, and between versions by the NVR's status text, which is read with
    // each load (no at each check of the page); before the first answer, by version alone.
    bool IsOnvifResolutionNvr() const;
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

    // The dialog's copy of block 1, which the platform page also writes.
    void ShareSysBlock(TSysMgrSysBlock* block) { m_pSysBlock = block; }

    const TSysMgrBaseBlocks& Edited() const { return m_tEdit; }
    const TSysMgrBaseBlocks& Loaded() const { return m_tLoaded; }

private:
    struct TNvrKind {
        uint16_t version = 0;
        int type = 0;
        int channels = 0;
    };
    bool NvrKind(TNvrKind* kind) const;
    void FillTimeZones(bool halfHours);
    void ShowRecLevel();
    static bool HasTelnetOrSsh(const TNvrKind& k, bool* ssh);
    // The reads of one load, on the asker's thread: they touch nothing of the page.
    static void ReadBlocks(IUikitNvr* nvr, INVRDisp* disp, const TNvrKind& k, bool recSpeed, TSysMgrBaseRead* r);
    static void ReadOnvif(INVRDisp* disp, const TNvrKind& k, TSysMgrBaseRead* r);
    static void NoteRead(TSysMgrBaseRead* r, const std::string& line, bool info = false);
    static bool StatusTextOf(INVRDisp* disp, std::string* text);
    static bool OnvifResolutionOf(const TNvrKind& k, bool statusRead, const std::string& status);
    // The answer shown.
    void TakeBlocks(const TNvrKind& k, const TSysMgrBaseRead& r);
    // The ONVIF switches, the secondary stream and the flow-control text, read and
    // written through the NVR's own requests.
    void InitOnvifRows(const TNvrKind& k);
    void ShowStatusRows(const TNvrKind& k, bool statusRead, const std::string& status);
    void TakeOnvif(const TNvrKind& k, const TSysMgrBaseRead& r);
    bool SaveExtension(const TNvrKind& k, const TSysMgrTips& tips);
    // Each returns true when it sent something the NVR took. SaveOnvif also tells whether
    // the NVR took a changed 64-channel ONVIF switch.
    bool SaveOnvif(const TNvrKind& k, const TSysMgrTips& tips, bool* onvif64Changed);
    // The restart a taken 64-channel ONVIF switch needs, asked of the NVR without a question.
    void RestartNow(const TSysMgrTips& tips);
    void SaveStreamAndFlow(const TNvrKind& k, const TSysMgrTips& tips);
    // The log line of the first ONVIF record found changed, or null.
    const char* OnvifModified();
    bool OnvifRowShown() const;

    const TSysMgrTips* m_pTips;
    TSysMgrBaseBlocks m_tEdit;
    TSysMgrBaseBlocks m_tLoaded;
    bool m_bRecSpeed = false;
    // The status text's answer of this load: -1 not asked yet, else 0 or 1.
    mutable int m_nOnvifResolution = -1;
    TSysMgrSysBlock m_tOwnSysBlock;
    TSysMgrSysBlock* m_pSysBlock = &m_tOwnSysBlock;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
