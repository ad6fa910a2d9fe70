// The panes' world in the running client: the data centre's NVR table, view table, rights
// and poll cycles, the NVRs' data caches and video dispatchers, and the profile. What only
// the monitor window knows (its delayed-browse queue, its device tree, its layout, the
// message box, the main window's queue and the window the NVRs' live-view replies go to) it
// hands in as hooks.
#pragma once

#include <functional>

#include "client/liveview/pane_env.h"

class CNcGlobal;
class CNcLocalDataCenter;
class CNcNvrData;

// Overrides all pure virtual functions of IPaneEnv, so it can be instantiated, and also those with
// a default body, which would otherwise answer quietly with false, -1 or an empty string. A method
// added to the interface with a default body compiles without an override here and then gives that
// default in the running client.
class CNcPaneEnv : public IPaneEnv {
public:
    // Both pointers are only stored and nothing in the class frees them, so they stay owned
    // elsewhere and must outlive their use here. The hooks start out empty.
    CNcPaneEnv(CNcGlobal* global, CNcLocalDataCenter* dc) : m_pGlobal(global), m_pDc(dc) {}

    // Calling an empty std::function throws std::bad_function_call, so a hook has to be assigned,
    // or tested, before it is called.
    struct THooks {
        std::function<bool(int pane, uint16_t ins, uint8_t dev, uint8_t chn, bool major, bool changeAlways)>
            queueBrowse;
        std::function<void(int pane)> postPaneRefresh;
        std::function<void(int pane)> startDelayBrowseTimer;
        std::function<std::vector<uint32_t>(int pane, uintptr_t nvr)> nvrTreeChannels;
        std::function<int(int pane, int count, int* variant)> fitPaneCount;
        std::function<int()> localRecordCount;
        std::function<void(const TPaneRecorderState&)> postRecorderState;
        std::function<int(CTextNo text, bool question)> messageBox;  // 1 Ok/Yes
        std::function<std::string(CTextNo)> langText;
        // The window whose result handlers take the live-view replies; it is registered
        // with an NVR's video dispatcher before the first request to it.
        std::function<uintptr_t()> replyWnd;
    };
    // Public, so the hooks can be filled in or replaced after construction. Whatever a hook
    // captures by pointer or reference must live for as long as the hook can still be called.
    THooks m_tHooks;

    // The data centre goes before the panes when the client closes.
    void SetDataCenter(CNcLocalDataCenter* dc) { m_pDc = dc; }

    bool HasMainWindow() const override;
    bool NvrExists(uint16_t ins) const override;
    int ConnectState(uint16_t ins) const override;
    uint16_t NvrVersion(uint16_t ins) const override;
    uint16_t NvrLocalId(uint16_t ins) const override;
    bool IsTypeCode20Or33(uint16_t ins) const override;
    bool IsP2PConnected(uint16_t ins) const override;
    bool P2PAddStream(uint16_t ins, uint16_t stream, uint8_t dev, uint16_t port, bool audio) override;
    // The last flag has the opposite sense to the one of P2PAddStream: there true means audio,
    // here true means video. Ending an audio stream added with true therefore takes false.
    bool P2PDelStream(uint16_t ins, uint16_t stream, uint8_t dev, bool video) override;
    bool IsDvsOnline(uint16_t ins, uint8_t dev) const override;
    bool CheckChnRight(uint16_t ins, uint8_t dev, uint8_t chn, bool oldNvr, bool tell) override;
    int SetPaneViewInfo(const TPaneViewInfo& entry, bool force) override;
    bool GetPaneViewInfo(TPaneViewInfo* entry, bool* useMinor) override;
    std::string ChnDisplayName(uint16_t ins, uint8_t dev, uint8_t chn) const override;
    std::string ChnName(uint16_t ins, uint8_t dev, uint8_t chn) const override;
    std::string LangText(CTextNo text) const override;
    std::string ErrorText(uint32_t code) const override;
    bool MemoryOk() override;
    uint32_t TickCount() override;
    bool AudioClosed() const override;
    uint16_t MediaPortBase() const override;
    // Compare the result with 1 rather than testing it for truth, since -1 (the port could not be
    // checked) also counts as true.
    int ProbeVideoPort(uint16_t port) override;
    bool QueueDelayedBrowse(int pane, uint16_t ins, uint8_t dev, uint8_t chn, bool major, bool changeAlways) override;
    // The array parameter is really a pointer, so the compiler does not check its size: the caller
    // must supply room for 16 bytes.
    bool GetEncChnInfo(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t out[16]) const override;
    bool GetPortEntry(uint16_t ins, int wndId, TDevChnNo* out) const override;
    bool GetDvsBaseInfo(uint16_t ins, uint8_t dev, TDevChnNo* chnBase) const override;
    uint32_t NvrAddress(uint16_t ins) const override;
    bool GetShowMargins(uint16_t ins, TShowMargins* out) const override;
    uint32_t DeviceAddress(uint16_t ins, uint8_t dev) const override;
    bool GetConPortBase(uint16_t ins, uint16_t* base) override;
    TPaneSocksRelay Socks5(uint16_t ins, int wndId) const override;
    void TryNat(uint16_t ins, uint16_t port) override;
    int StartMonitor(uint16_t ins, const TBrowseParam& param) override;
    int StopMonitor(uint16_t ins, const TBrowseParam& param) override;
    int SendKeyFrameCmd(uint16_t ins, const TDevChnNo& chn) override;
    void PostPaneRefresh(int pane) override;
    void ClearViewFlag(uint16_t ins, uint8_t dev) override;
    bool NvrReducesVideoRate(uint16_t ins) override;
    int ReduceVideoRate(uint16_t ins, const TNcChnEntry& chn) override;
    std::string NvrName(uint16_t ins) const override;
    bool HasDataCache(uint16_t ins) const override;
    int ProfileSetInt(const char* key) const override;
    int SwitchMonitor(uint16_t ins, const TBrowseParam& param) override;
    bool DvsHasMinorStream(uint16_t ins, uint8_t dev, std::string* name) const override;
    bool DvsInList(uint16_t ins, uint8_t dev) const override;
    // The result is an int so that -1 stays distinct from every 16-bit instance number. Test it
    // before narrowing to uint16_t, where -1 would turn into 65535.
    int NvrInsOfLocalId(uint16_t localId) const override;
    bool SchemeRollFlag() const override;
    const TCycleInfo* GetCycle(uint8_t id) override;
    uint8_t PaneCycle(int pane) const override;
    void SetPaneCycle(int pane, uint8_t id) override;
    void SaveCycleState() override;
    void ShowMessage(CTextNo text) override;
    bool AskYesNo(CTextNo text) override;
    std::vector<uint32_t> NvrTreeChannels(int pane, uintptr_t nvr) override;
    // The upper half of each value is the NVR's local id, while NvrTreeChannels puts the library
    // instance there. Local id 3, device 2, channel 1 is 0x00030201, and the 3 has to go through
    // NvrInsOfLocalId before it can serve as an `ins` argument.
    std::vector<uint32_t> GroupChannels(int32_t groupId) override;
    int FitPaneCountToLayout(int pane, int count, int* variant) override;
    void SetSchemeStyle(int pane, int count, int variant) override;
    void StartDelayBrowseTimer(int pane) override;
    int LocalRecordCount() const override;
    std::string PictureFolder() const override;
    std::string RecordFolder() const override;
    bool CreateDirs(const std::string& folder) override;
    uint64_t FreeMegabytes(const std::string& folder) const override;
    void PostRecorderState(const TPaneRecorderState& state) override;

private:
    CNcNvrData* Nvr(uint16_t ins) const;
    class IVideoDisp* Video(uint16_t ins) const;

    CNcGlobal* m_pGlobal;
    // Can change during the object's life through SetDataCenter, unlike m_pGlobal, which keeps the
    // constructor's value unless a member function changes it.
    CNcLocalDataCenter* m_pDc;
};
