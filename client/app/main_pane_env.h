// The world of the main window's live-view panes: the data centre's NVR objects and view
// table, the NVR's data cache and video dispatcher, the profile and the receive ports.
#pragma once

#include <vector>

#include "client/liveview/pane_env.h"

class CMainFrame;

class CMainPaneEnv : public IPaneEnv {
public:
    explicit CMainPaneEnv(CMainFrame* frame) : m_pFrame(frame) {}

    bool HasMainWindow() const override;
    bool NvrExists(uint16_t ins) const override;
    int ConnectState(uint16_t ins) const override;
    uint16_t NvrVersion(uint16_t ins) const override;
    uint16_t NvrLocalId(uint16_t ins) const override;
    bool IsTypeCode20Or33(uint16_t ins) const override;
    bool IsP2PConnected(uint16_t ins) const override;
    bool IsDvsOnline(uint16_t ins, uint8_t dev) const override;
    bool CheckChnRight(uint16_t ins, uint8_t dev, uint8_t chn, bool oldNvr) override;
    int SetPaneViewInfo(const TPaneViewInfo& entry, bool force) override;
    bool GetPaneViewInfo(TPaneViewInfo* entry, bool* useMinor) override;
    std::string ChnDisplayName(uint16_t ins, uint8_t dev, uint8_t chn) const override;
    std::string LangText(uint32_t number) const override;
    std::string ErrorText(uint32_t code) const override;
    bool MemoryOk() override { return true; }
    uint32_t TickCount() override;
    bool AudioClosed() const override;
    uint16_t MediaPortBase() const override;
    int ProbeVideoPort(uint16_t port) override;
    // There is no delayed-browse queue: the pane browses at once.
    bool QueueDelayedBrowse(int, uint16_t, uint8_t, uint8_t, bool, bool) override { return false; }
    bool GetEncChnInfo(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t out[16]) const override;
    bool GetPortEntry(uint16_t ins, int wndId, TDevChnNo* out) const override;
    bool GetDvsBaseInfo(uint16_t ins, uint8_t dev, TDevChnNo* chnBase) const override;
    uint32_t NvrAddress(uint16_t ins) const override;
    uint32_t DeviceAddress(uint16_t ins, uint8_t dev) const override;
    // The library keeps no connection port base of its own: the NVR's port.
    bool GetConPortBase(uint16_t ins, uint16_t* base) override;
    TPaneSocksRelay Socks5(uint16_t ins, int wndId) const override;
    void TryNat(uint16_t ins, uint16_t port) override;
    int StartMonitor(uint16_t ins, const TBrowseParam& param) override;
    int StopMonitor(uint16_t ins, const TBrowseParam& param) override;
    int SendKeyFrameCmd(uint16_t ins, const TDevChnNo& chn) override;
    void PostPaneRefresh(int pane) override;

    int ProfileSetInt(const char* key) const override;
    int SwitchMonitor(uint16_t ins, const TBrowseParam& param) override;
    bool DvsHasMinorStream(uint16_t ins, uint8_t dev, std::string* name) const override;
    bool DvsInList(uint16_t ins, uint8_t dev) const override;
    int NvrInsOfLocalId(uint16_t localId) const override;
    // The scheme roll is not run from this window: its flag stays off.
    bool SchemeRollFlag() const override { return false; }
    const TCycleInfo* GetCycle(uint8_t id) override;
    uint8_t PaneCycle(int pane) const override { return pane >= 0 && pane < 64 ? m_abyPaneCycle[pane] : 0; }
    void SetPaneCycle(int pane, uint8_t id) override {
        if (pane >= 0 && pane < 64) m_abyPaneCycle[pane] = id;
    }
    void SaveCycleState() override;
    void ShowMessage(uint32_t textNumber) override;
    bool AskYesNo(uint32_t textNumber) override;
    std::vector<uint32_t> NvrTreeChannels(int pane, uintptr_t nvr) override;
    std::vector<uint32_t> GroupChannels(int32_t groupId) override;
    int FitPaneCountToLayout(int pane, int count, int* variant) override;
    void SetSchemeStyle(int pane, int count, int variant) override;
    // There is no delayed-browse queue (see QueueDelayedBrowse): nothing to time.
    void StartDelayBrowseTimer(int) override {}
    int LocalRecordCount() const override;
    std::string RecordFolder() const override;
    bool CreateDirs(const std::string& folder) override;
    uint64_t FreeMegabytes(const std::string& folder) const override;
    void PostRecorderState(const TPaneRecorderState& state) override;

private:
    class CNcNvrData* Nvr(uint16_t ins) const;
    class CNCLibData* Lib(uint16_t ins) const;
    class IVideoDisp* Video(uint16_t ins) const;

    CMainFrame* m_pFrame;
    uint8_t m_abyPaneCycle[64] = {};
};

// The name a camera channel shows in the tree and the pane titles.
std::string NcEncChnName(class CNCLibData* lib, uint8_t dev, uint8_t chn);

// A port-table entry of the connection (the client's receive address and first port for one
// window id) as the target half of a view or play request.
TDevChnNo NcChnPortAddress(const struct TNcChnPort& port);
