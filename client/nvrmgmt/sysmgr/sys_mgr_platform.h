// CNcSysMgrPlatform: the platform access page of an NVR's system management, container
// "platformparam". It edits how the NVR registers with a management platform: the switch,
// the platform type, its address or domain name and port, the NVR's platform ID in its 18-
// or 32-character form, a second address, balance forcing (all in configuration block 1)
// and two reporting switches in the NVR's 4-byte platform extension word. It shows the
// registration state and opens the advanced settings window.
#pragma once

#include <cstdint>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_sys_block.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

namespace sysmgr_platform {

constexpr uint32_t kBlockType = 1, kBlockLen = 352;
constexpr size_t kIdLen = 33, kDomainLen = 255;
constexpr uint16_t kBalancedPort = 5511, kUnbalancedPort = 5510;

#pragma pack(push, 1)
struct TNvrSysBaseParam {
    uint8_t byHead;
    uint8_t byLimit;  // saves are refused above 3
    uint16_t wPort;
    uint32_t dwIp;  // network byte order
    uint8_t abyOther1[11];
    uint8_t byAddrMode;  // 0 address, 1 domain name
    char szDomain[kDomainLen];
    char szId[kIdLen];  // kept in its 32-character form
    uint8_t abyOther2[33];
    uint8_t byType;
    uint32_t dwIp2;  // network byte order
    uint16_t wPort2;
    uint8_t byBalance;
    uint8_t bySwitch;
    uint8_t byOther3;
    uint8_t byRegistered;
};
#pragma pack(pop)
static_assert(sizeof(TNvrSysBaseParam) == kBlockLen, "the base block is 352 bytes");
static_assert(offsetof(TNvrSysBaseParam, byAddrMode) == 19 && offsetof(TNvrSysBaseParam, szId) == 275 &&
                  offsetof(TNvrSysBaseParam, byType) == 341 && offsetof(TNvrSysBaseParam, byRegistered) == 351,
              "fields at the NVR's offsets");

// The extension word: bytes 0 and 1 the reporting switches, 2 the ID form (1: 18 characters).
enum EExtByte { kExtSecStream, kExtCameraNum, kExtIdForm, kExtBytes = 4 };

// The 18-character form of an ID and back: 18 characters gain twelve zeros after the sixth
// and two at the end; 32 lose them. Other lengths stay, except that a longer text is cut
// to 18 when shrunk.
std::string ExpandId(const std::string& id);
std::string ShrinkId(const std::string& id);
// The lock byte of the NVR's login lets the operator choose the platform type.
bool TypeChoiceAllowed(uint8_t lock, uint32_t version);

}  // namespace sysmgr_platform

// What one load of the page reads of the NVR, away from the window thread: block 1 and the
// extension word, and which of them were read.
struct TSysMgrPlatformRead {
    sysmgr_platform::TNvrSysBaseParam block{};
    uint8_t ext[sysmgr_platform::kExtBytes] = {};
    bool blockRead = false, extRead = false;
};

class CNcSysMgrPlatform : public INvrDataPage {
public:
    CNcSysMgrPlatform(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    // The extension record goes out away from the window thread; a refusal shows its text.
    bool SetCmsiExtParam(void* record) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI*) override { return true; }
    bool Notify(TNotifyUI& msg) override;
    // The block a save would send, or the extension word, differs from what was last read
    // or written.
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI* pageCtrl) override;

    // The dialog's copy of block 1, which the base page also writes.
    void ShareSysBlock(TSysMgrSysBlock* block) { m_pSysBlock = block; }

    static std::string ExpandId(const std::string& id) { return sysmgr_platform::ExpandId(id); }
    static std::string ShrinkId(const std::string& id) { return sysmgr_platform::ShrinkId(id); }
    const sysmgr_platform::TNvrSysBaseParam& Block() const { return m_tParam; }
    const uint8_t* ExtWord() const { return m_abyExt; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    bool Checked(const char* name) const;
    void Select(const char* name, bool on);
    bool NvrPresent() const;
    uint32_t Version() const;
    bool TypeGroupAB() const;
    void FillTypeList();
    int SelectedType() const;
    void SelectType(uint8_t type);
    void RefreshControls(bool stateLabel);
    void ShowIdForType();
    void ShowPlatformInfo(bool show);
    void OnAddressMode(uint8_t mode);
    void OpenAdvanceCfg();
    void Mark(bool flag = false);
    std::string StoredId() const;
    void StoreId(const std::string& id);
    // The block as a save sends it: the address 0 while the switch is off.
    sysmgr_platform::TNvrSysBaseParam BlockToSend() const;
    // The shared block 1 with this page's fields as edited.
    sysmgr_platform::TNvrSysBaseParam OnSharedBlock() const;
    void TakeRead(const TSysMgrPlatformRead& r);

    const TSysMgrTips* m_pTips;
    sysmgr_platform::TNvrSysBaseParam m_tParam{}, m_tLoaded{};
    uint8_t m_abyExt[sysmgr_platform::kExtBytes] = {}, m_abyExtLoaded[sysmgr_platform::kExtBytes] = {};
    bool m_bFilling = false;
    bool m_bKnown = false;  // block 1 was read once: a later failed read keeps that copy
    TSysMgrSysBlock m_tOwnSysBlock;
    TSysMgrSysBlock* m_pSysBlock = &m_tOwnSysBlock;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
