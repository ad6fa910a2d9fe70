// CNcSysMgrNat: the NAT page of an NVR's system management, container "natparam": how the
// NVR is reached through a NAT router. It edits the NVR's NAT switch and ports, the NAT ports
// of each encoder channel, the RTSP block's ports on the NVRs that have it and, on NVRs of
// the UPnP generation, the port table of the NVR's services with UPnP mapping. Each record is
// kept as edited and as last known on the NVR; a save checks the ports and sends what
// changed, and after a UPnP write waits for the NVR's notice (or a minute) before it asks for
// the restart.
#pragma once

#include <cstdint>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

class IUikitNvr;

namespace sysmgr_nat {
constexpr uint32_t kNatType = 12, kNatLen = 2701, kPilexType = 31, kPilexReadLen = 23, kPilexLen = 20;
constexpr uint32_t kConnectType = 45, kConnectLen = 32, kUpnpType = 43, kUpnpLen = 70;
constexpr size_t kHeaderLen = 13, kNatOnAt = 0, kNvrNatPortAt = 7, kDvsSearchAt = 9, kDvsNatPortAt = 11;
constexpr size_t kEntries = 128, kEntryLen = 21, kDevAt = 0, kChnAt = 5, kChnNatOnAt = 8;
constexpr size_t kMainAt = 9, kMainNatAt = 11, kAudioAt = 13, kAudioNatAt = 15, kSecAt = 17, kSecNatAt = 19;
constexpr size_t kUpnpOnAt = 0, kUpnpModeAt = 1, kUpnpIpAt = 2, kUpnpStateAt = 6, kMapAt = 7, kMapLen = 9;
constexpr size_t kMapInAt = 4, kMapOutAt = 6, kMapStatusAt = 8;
constexpr size_t kPort30Len = 6, kPort20Len = 4, kSearchAt = 2;
constexpr UINT_PTR kAnimTimer = 100, kWaitTimer = 101;
constexpr UINT kAnimMs = 100, kWaitMs = 60000;
// The port edit rule: a decimal text as a port; out of range gives 65535 (and `clamped`).
uint16_t PortOfText(const std::string& text, bool* clamped);
// The ports compared for a conflict (values and names); the first equal pair's names.
bool FindPortConflict(const uint16_t* ports, const std::string* names, int count, std::string* first,
                      std::string* second);
}  // namespace sysmgr_nat

struct TSysMgrNatRecs {
    uint8_t nat[sysmgr_nat::kNatLen] = {};
    uint8_t pilex[sysmgr_nat::kPilexLen] = {};
    uint8_t connect[sysmgr_nat::kConnectLen] = {};
    uint8_t upnp[sysmgr_nat::kUpnpLen] = {};
    uint8_t port[sysmgr_nat::kPort30Len] = {};
};

// What one load of the page reads of the NVR, away from the window thread: the records as
// edited and as loaded (each read one replaced) and which of them were read.
struct TSysMgrNatRead {
    TSysMgrNatRecs edit, loaded;
    bool nat = false;  // the NAT record and the client port record
    bool pilex = false, connect = false, upnp = false;
};

class CNcSysMgrNat : public INvrDataPage {
public:
    CNcSysMgrNat(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips);
    ~CNcSysMgrNat() override;
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI*, bool) override { return true; }
    bool CheckData(CControlUI* pageCtrl) override;
    bool Notify(TNotifyUI& msg) override;
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI* pageCtrl) override;

    const TSysMgrNatRecs& Edited() const { return m_tEdit; }
    const TSysMgrNatRecs& Loaded() const { return m_tLoaded; }
    bool Waiting() const { return m_bWaiting; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }
    // How long the page waits for the NVR's UPnP notice (a minute unless a test shortens it).
    void SetUpnpWaitMs(UINT ms) { m_uWaitMs = ms; }

private:
    void SetText(const char* name, const std::string& text);
    std::string Text(const char* name) const;
    bool UpnpGeneration() const;
    bool PilexRule() const;
    bool GroupM() const;
    bool HasCache() const;
    bool SearchPortIn30() const { return m_wVersion >= 7680; }
    uint16_t SearchPort() const;
    void SetSearchPort(uint16_t port);

    void FillChannels();
    uint8_t* FindEntry(uint8_t dev, uint8_t chn);
    uint8_t* NewEntry(uint8_t dev, uint8_t chn);
    void ShowChannel(bool fromSelection);
    void ShowPilex();
    // What a load reads, by the NVR's kind; run on the asker's thread, touching nothing of
    // the page.
    struct TReads {
        bool searchIn30 = false, pilex = false, upnp = false;
    };
    static void ReadFromNvr(IUikitNvr* nvr, const TReads& what, TSysMgrNatRead* r);
    void TakeRead(const TSysMgrNatRead& r);
    void ApplyUpnpAvailability();
    void ApplyModeRule();
    void RebuildPortTable();
    void EditPortPair();
    void OnNatSwitch();
    void OnPortText(TNotifyUI& msg);
    void OnTimer(UINT_PTR id);
    void OnUpnpNotice(const uint8_t* rec);
    void EndWait();
    void OpenWaitPanel(const char* text);
    void CloseWaitPanel();
    void StopTimer(UINT_PTR id);
    bool CheckConflicts();
    void AskRestartIfMarked();

    const TSysMgrTips* m_pTips;
    TSysMgrNatRecs m_tEdit, m_tLoaded;
    uint16_t m_wVersion = 0;
    int m_nType = 0;
    uint8_t m_bySelDev = 0, m_bySelChn = 0;
    bool m_bPortChanged = false;
    bool m_bAskReboot = false;
    bool m_bWaiting = false;
    bool m_bAnimating = false;
    bool m_bFilling = false;
    int m_nFrame = 1;
    UINT m_uWaitMs = sysmgr_nat::kWaitMs;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
