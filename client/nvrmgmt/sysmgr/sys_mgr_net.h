// CNcSysMgrNet: the network page of an NVR's system management, container "netparam". It
// edits the addresses and masks of up to three Ethernet interfaces (three addresses each),
// the gateway and DNS server, automatic network and DHCP, each interface's speed and flow
// control, the time server, the service ports and the retransmission switch. Every record is
// kept as edited and as last read or written; a save checks the addresses and ports and then
// writes the records that changed, in a fixed order, and asks for a restart when the NVR
// needs one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

class INVRDisp;
class IUikitNvr;

namespace sysmgr_net {
constexpr uint32_t kNetType = 2, kNetLen = 971;
constexpr size_t kIpEntryLen = 20, kAddrBytes = 120, kMaskAt = 4;
constexpr size_t kDnsAt = 134, kDdnsTypeAt = 522, kSntpAt = 529, kWebPortAt = 539, kGatewayAt = 541;
constexpr size_t kAutoNetAt = 964, kDhcpAt = 965;
constexpr uint32_t kEth3Type = 18, kEth3Len = 60;
constexpr uint32_t kRouteType = 15, kRouteLen = 96;
constexpr uint32_t kDownloadType = 13, kDownloadLen = 16;
constexpr size_t kDownloadPortAt = 12;
constexpr uint32_t kDdnsType = 41, kDdnsLen = 456;
constexpr uint32_t kDynPointType = 44, kDynPointLen = 713;
constexpr uint32_t kBandType = 65, kBandLen = 2956;
constexpr size_t kBandEntryAt = 4, kBandEntryLen = 492, kBandEntries = 6, kBandNumberAt = 4;
constexpr size_t kBandLimitAt = 8, kBandBurstAt = 12;
constexpr size_t kSntpLen = 256, kSntpNameAt = 1, kSntpNameMax = 254;
constexpr size_t kPort20Len = 4, kPort30Len = 6, kEthLen = 6;
constexpr int kInterfaces = 3, kEntries = 9;
}  // namespace sysmgr_net

// The records of the page, one set as edited and one as last known on the NVR.
struct TSysMgrNetRecs {
    uint8_t sntp[sysmgr_net::kSntpLen] = {};
    uint8_t net[sysmgr_net::kNetLen] = {};
    uint8_t ddns[sysmgr_net::kDdnsLen] = {};
    uint8_t dynPoint[sysmgr_net::kDynPointLen] = {};
    uint8_t eth3[sysmgr_net::kEth3Len] = {};
    uint8_t port20[sysmgr_net::kPort20Len] = {};
    uint8_t port30[sysmgr_net::kPort30Len] = {};
    uint16_t mobilePort = 0;
    uint32_t retransport = 0;
    uint8_t route[sysmgr_net::kRouteLen] = {};
    uint8_t download[sysmgr_net::kDownloadLen] = {};
    uint8_t band[sysmgr_net::kBandLen] = {};
    uint8_t eth[sysmgr_net::kInterfaces][sysmgr_net::kEthLen] = {};
};

// What one load of the page reads of the NVR, away from the window thread: the records as
// edited and as loaded (each read one replaced), the interfaces' flow control (value,
// loaded value), which port records were read, the retransmission request's result and the
// log lines of the reads.
struct TSysMgrNetRead {
    TSysMgrNetRecs edit, loaded;
    uint8_t flow[sysmgr_net::kInterfaces][2] = {};
    bool port20Read = false, port30Read = false;
    int retransportResult = 0;
    std::vector<std::string> logs;
};

// The address checks, apart from the page. Values in host order (first octet highest).
namespace sysmgr_net {
// Kind 1 or 2 a host address, 3 a multicast address, 5 a mask; any other kind is invalid.
// A refusal gives its text (29014, 29015 or 29016 with the tab's caption and the number).
bool CheckAddressKind(uint32_t value, int kind, const std::string& caption, int number, std::string* message);
// The time server's text: true and the address (host order) when it is an IPv4 host
// address, false when it is a host name. An empty text is 0.0.0.0.
bool ParseSntpAddress(const std::string& text, uint32_t* address);
}  // namespace sysmgr_net

class CNcSysMgrNet : public INvrDataPage {
public:
    CNcSysMgrNet(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI*) override { return true; }
    bool Notify(TNotifyUI& msg) override;
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI* pageCtrl) override;

    const TSysMgrNetRecs& Edited() const { return m_tEdit; }
    const TSysMgrNetRecs& Loaded() const { return m_tLoaded; }
    int GroupOfTab(int tab) const;
    int CurTab() const { return m_nCurTab; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    struct TNvrKind {
        uint16_t version = 0;
        int type = 0;
    };
    bool NvrKind(TNvrKind* kind) const;
    INVRDisp* Disp() const;
    void ShowError(const char* text, const char* beside = nullptr) const;
    bool ContainerShown() const;
    // Shows or hides a control of a row that may empty; FoldRows then hides each row none of
    // whose controls is wanted, so the rows below close up.
    void ShowInRow(const char* name, bool shown);
    void FoldRows();

    // Load and save, in the page's order. The reads run on the asker's thread and touch
    // nothing of the page; the answer is taken on the window thread.
    static void ReadFromNvr(IUikitNvr* nvr, INVRDisp* disp, const TNvrKind& k, TSysMgrNetRead* r);
    void TakeRead(const TNvrKind& k, const TSysMgrNetRead& r);
    void ShowParam(const TNvrKind& k);
    bool SaveDownloadPort();
    bool SaveNetRecords(const TNvrKind& k, bool* askReboot);
    bool SaveDdns(const TNvrKind& k);

    // Interfaces and addresses.
    void LayoutInterfaces(const TNvrKind& k);
    void ShowInterface();
    int GetCurTab() const;
    void SelectTabOption(int tab);
    std::string GetTabCaption(int tab) const;
    int TabOfGroup(int group) const;
    int GetEntryTab(int entry) const;
    uint8_t* Entry(int entry);
    uint8_t* GroupEntry(int group, int k);
    static int GroupSlot(int group);
    void OnTabSelect(TNotifyUI& msg);
    void OnAddressChanged(TNotifyUI& msg);
    void OnAddrEnableClick(TNotifyUI& msg);
    void OnGatewayChanged(TNotifyUI& msg);
    void OnDnsChanged(TNotifyUI& msg);
    void OnDhcpClick(TNotifyUI& msg);
    void OnAutoNetworkClick(TNotifyUI& msg);
    void OnRetransportClick(TNotifyUI& msg);
    void OnSpeedSelect(TNotifyUI& msg);
    void OnFlowCtrlClick(TNotifyUI& msg);
    void OnRouteCfg(TNotifyUI& msg);
    void OnPppoeCfg(TNotifyUI& msg);
    void OnDdnsCfg(TNotifyUI& msg);
    void OnCustomRules(TNotifyUI& msg);
    void OnSmoothSend(TNotifyUI& msg);
    void OnLimitBandwidth(TNotifyUI& msg);
    void ShowBandwidth(int group);
    uint8_t* BandEntry(int index);
    void StoreShownAddresses();
    bool CheckShownAddresses();
    bool CheckShownAddress(int k);
    bool CheckSubnetConflict();
    bool CheckFirstAddress(uint32_t address, uint32_t mask, int tab);
    void ShowZeroAddress(int tab, int k);
    bool CheckExtraAddress(uint32_t address, uint32_t mask, int tab, int k);
    bool CheckGroup(int group, bool apRule);
    bool CheckAllInterfaces(const TNvrKind& k);
    bool CheckDuplicateAddresses(bool show);
    void FillSpeeds(int mode);
    static void ReadEth(INVRDisp* disp, int iface, const char* failLog, TSysMgrNetRead* r);
    bool WriteSpeed(int iface, const char* log);
    int FlowSlot(int iface) const;
    static void ReadFlows(INVRDisp* disp, const TNvrKind& k, TSysMgrNetRead* r);
    bool WriteFlows();

    // Ports, time server and retransmission.
    static void ReadPortsAndSntp(INVRDisp* disp, const TNvrKind& k, TSysMgrNetRead* r);
    static void ReadRetransport(INVRDisp* disp, TSysMgrNetRead* r);
    static void ReadMobilePort(INVRDisp* disp, const TNvrKind& k, TSysMgrNetRead* r);
    void ShowPorts(const TNvrKind& k);
    void OnPortTextChanged(TNotifyUI& msg);
    void OnDownloadPortTextChanged(TNotifyUI& msg);
    void OnDownloadPortKillFocus(TNotifyUI& msg);
    void OnPortKillFocus(TNotifyUI& msg);
    void OnSntpTextChanged(TNotifyUI& msg);
    void ParseSntpServer(const std::string& text);
    bool CheckPorts(const TNvrKind& k);
    bool CheckPortConflicts();
    bool SavePortsAndSntp(const TNvrKind& k);
    bool SaveMobilePort(const TNvrKind& k);
    static bool MobilePortCondition(const TNvrKind& k);

    const TSysMgrTips* m_pTips;
    TSysMgrNetRecs m_tEdit;
    TSysMgrNetRecs m_tLoaded;
    std::map<int, int> m_mapTabGroup;
    std::map<std::string, bool> m_mapRowShown;  // by control name, as last asked of ShowInRow
    int m_nCurTab = 0;
    bool m_bUpdating = false;
    bool m_bSntpUpdating = false;
    bool m_bDynPointChanged = false;
    bool m_bPort30Read = false;
    bool m_bPort20Read = false;
    bool m_abSpeedChanged[sysmgr_net::kInterfaces] = {};
    uint8_t m_abyFlow[sysmgr_net::kInterfaces][2] = {};     // value, loaded value
    bool m_abAddrEnabled[sysmgr_net::kInterfaces][2] = {};  // by group slot: address 2, address 3
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
