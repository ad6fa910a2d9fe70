// CNcSysMgrStandby: the hot-standby (N+1) page of an NVR's system management, container
// "hotstandbyparam". A working NVR names the standby NVR that guards it and logs in there;
// a standby NVR lists the working NVRs it guards. Everything is configuration block 52.
#pragma once

#include <cstdint>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"
#include "client/uikit/lang_str.h"

class CCheckButtonUI;

namespace sysmgr_standby {
constexpr uint32_t kBlockType = 52, kBlockLen = 4648;
constexpr int kMasterCount = 36;
enum ERole : uint32_t { kWorking = 1, kStandby = 2 };
constexpr uint32_t kListTimerId = 100, kListTimerMs = 60000;
// The user the working NVR logs in to its standby NVR with, when no setting names another.
inline constexpr char kDefaultStandbyUser[] = "admin";

#pragma pack(push, 1)
struct TNvrN1MasterItem {
    char szName[33];
    uint32_t dwNumber;
    uint8_t abyMac[6];
    uint32_t dwIp;  // first octet in the most significant byte
    uint32_t dwConnSeconds;
    uint8_t byState;  // 2, 3 or 4 listed
    uint8_t abyReserved[64];
};
struct TNvrN1BackerParam {
    uint32_t dwInterval;
    uint32_t dwTimes;
    TNvrN1MasterItem atMaster[kMasterCount];
    uint8_t abyReserved[64];
};
struct TNvrN1Param {
    uint8_t bySwitch;
    uint32_t dwRole;
    uint32_t dwNumber;
    uint32_t dwStandbyIp;  // first octet in the most significant byte
    char szUser[65];
    char szPassword[129];
    uint8_t byConnState;  // 1 to 8
    uint8_t abyReserved[64];
    TNvrN1BackerParam tBacker;
    uint8_t abyTail[128];
};
#pragma pack(pop)
static_assert(sizeof(TNvrN1MasterItem) == 116, "a guarded NVR is 116 bytes");
static_assert(sizeof(TNvrN1BackerParam) == 4248, "the standby part is 4248 bytes");
static_assert(sizeof(TNvrN1Param) == kBlockLen, "the N+1 block is 4648 bytes");

// The language text of a connection state (1 to 8) and of a guarded NVR's state (2 to 4);
// 0 for any other value.
CTextNo ConnStateText(uint8_t state);
CTextNo MasterStateText(uint8_t state);
// "%d h %d min" of a number of seconds.
std::string ConnTimeText(uint32_t seconds);
}  // namespace sysmgr_standby

class CNcSysMgrStandby : public INvrDataPage {
public:
    // `loginUser` is the user name the working NVR logs in to the standby NVR with.
    CNcSysMgrStandby(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips, std::string loginUser);
    ~CNcSysMgrStandby() override;
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI* pageCtrl) override;
    bool Notify(TNotifyUI& msg) override;
    // The controls' record differs from what was loaded or last saved.
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI*) override { FillMasterList(); }

    const sysmgr_standby::TNvrN1Param& Block() const { return m_tParam; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    CCheckButtonUI* Switch() const;
    void ShowParam();
    void EnableControls(bool enable);
    void ShowRole(uint32_t role);
    uint32_t SelectedRole() const;
    void ShowConnState(uint8_t state);
    void FillMasterList();
    void OnListTimer();
    void OnMasterListNotice();
    // The block the controls stand for: the current one with the edited fields.
    sysmgr_standby::TNvrN1Param FromControls() const;
    bool CheckRange(const char* edit, int low, int high) const;
    // What one load read of the NVR, away from the window thread.
    struct TRead {
        sysmgr_standby::TNvrN1Param block{};
        bool read = false;
    };
    void TakeRead(const TRead& r);

    const TSysMgrTips* m_pTips;
    std::string m_sLoginUser;
    sysmgr_standby::TNvrN1Param m_tParam{}, m_tLoaded{};
    bool m_bFilling = false;
    bool m_bTimer = false;
    // The block has been read from the NVR (or written to it): a save of fields never read
    // would overwrite the NVR's with zeros.
    bool m_bKnown = false;
    // The reads of the guarded machines' list a notice asks for; with the page's loader it
    // ends before the rest of the page, so no answer reaches a page being taken apart.
    CNvrAsker m_listAsker;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
