// CNcSysMgrGB: the GB/T 28181 page of an NVR's system management, container "gbparam". It
// edits how the NVR registers with a GB/T 28181 platform (block 37: IDs, addresses, ports,
// SIP domain, keep-alive, account, channel count, the newer relink, time-visible and DVS
// values), the video channels' IDs (block 38) and the alarm channels' count and IDs
// (blocks 46 and 47), and shows the registration state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_gb_chan_info.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

namespace sysmgr_gb {

constexpr uint32_t kGbType = 37, kChanType = 38, kAlarmCountType = 46, kAlarmType = 47;
constexpr uint32_t kGbLen = 1105, kAlarmCountLen = 32;

#pragma pack(push, 1)
struct TSDK_NVRGbCfg {
    char szDomainIp[16];
    uint16_t wDomainPort;
    char szListenIp[16];
    uint16_t wListenPort;
    char szDomainName[257];
    uint16_t wAliveInterval;
    uint16_t wDiscTimeout;
    char szUser[65];
    char szPassword[129];
    uint32_t dwChanCount;
    char szLocalId[21];
    uint8_t abyLocalRest[19];
    char szDomainId[21];
    uint8_t abyDomainRest[19];
    char szText1[257];
    char szText2[257];
    uint32_t dwWordA;  // bits 0-11 relink time, 15 platform-type ID, 16-31 DVS port
    uint32_t dwWordB;  // bits 0-17 time visible, 18 DVS switch
    uint32_t dwSwitch;
    uint32_t dwState;
};
struct TNvrGbAlarmChnCount {
    uint32_t dwCount;
    uint8_t abyRest[28];
};
#pragma pack(pop)
static_assert(sizeof(TSDK_NVRGbCfg) == kGbLen, "the GB record is 1105 bytes");
static_assert(offsetof(TSDK_NVRGbCfg, dwChanCount) == 491 && offsetof(TSDK_NVRGbCfg, szDomainId) == 535 &&
                  offsetof(TSDK_NVRGbCfg, dwWordA) == 1089,
              "fields at the NVR's offsets");
static_assert(sizeof(TNvrGbAlarmChnCount) == kAlarmCountLen, "the alarm count block is 32 bytes");

constexpr uint32_t kPlatformIdBit = 1u << 15, kDvsBit = 1u << 18;
constexpr uint32_t kRelinkMask = 0xFFF, kTimeVisibleMask = 0x3FFFF;

// A 20-character local ID is of a platform type when its characters 11 to 13 read 200 to
// 299; -1 for an ID of another length, else 1 (platform type) or 0 (device type).
int IdKind(const std::string& id);

}  // namespace sysmgr_gb

// What one load of the page reads of the NVR, away from the window thread: the four records
// and which of them were read.
struct TSysMgrGbRead {
    sysmgr_gb::TSDK_NVRGbCfg gb{};
    std::vector<uint8_t> chan, alarms;
    sysmgr_gb::TNvrGbAlarmChnCount count{};
    bool gbRead = false, chanRead = false, countRead = false, alarmsRead = false;
};

class CNcSysMgrGB : public INvrDataPage {
public:
    CNcSysMgrGB(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI* pageCtrl) override;
    bool Notify(TNotifyUI& msg) override;
    // Any of the four records, as the controls stand, differs from what was read or written.
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI* pageCtrl) override;

    const sysmgr_gb::TSDK_NVRGbCfg& Record() const { return m_tGb; }
    const uint8_t* ChanTable() const { return m_abyChan; }
    const uint8_t* AlarmTable() const { return m_abyAlarm; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    void TakeRead(uint32_t version, const TSysMgrGbRead& r);
    bool NvrPresent() const;
    uint32_t Version() const;
    bool SecondLayout() const;
    const char* SwitchName() const;
    const char* StateName() const;
    void UpdateGbSwitch();
    void ShowState(bool registered);
    void ShowRecord();
    void Classify(const std::string& id);
    void OnLocalIdChanged(const std::string& id);
    void MoveSwitches();
    bool LocalIsPlatform() const;
    int ChanCount() const;
    int AlarmCount() const;
    bool Fail(const char* format, const char* beside, const std::string& arg = std::string(), bool advanced = false);
    std::string LabelLessLast(const char* label) const;
    void ShowChanInfo(bool alarm);
    void FillTip(const std::string& id);

    const TSysMgrTips* m_pTips;
    sysmgr_gb::TSDK_NVRGbCfg m_tGb{}, m_tGbLoaded{};
    uint8_t m_abyChan[sysmgr_gb::kTableEntries * sysmgr_gb::kChanEntryLen] = {};
    uint8_t m_abyChanLoaded[sysmgr_gb::kTableEntries * sysmgr_gb::kChanEntryLen] = {};
    sysmgr_gb::TNvrGbAlarmChnCount m_tAlarmCount{}, m_tAlarmCountLoaded{};
    uint8_t m_abyAlarm[sysmgr_gb::kTableEntries * sysmgr_gb::kAlarmEntryLen] = {};
    uint8_t m_abyAlarmLoaded[sysmgr_gb::kTableEntries * sysmgr_gb::kAlarmEntryLen] = {};
    bool m_bRegistered = false;
    bool m_bFilling = false;
    bool m_bKnown = false;  // every record of the NVR's version was read once
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
