// A scripted world for one pane: an NVR with its devices, channels and port table, a view
// table that accepts or refuses, and a play window that records what it was asked to do.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "client/liveview/pane_env.h"

// Gives pane code a client to talk to with no NVR, network, timers or dialogs behind it. The
// environment answers from public fields that a test sets before or between calls, and it appends
// requests to vectors or counts them, so a test checks both the outcome and what was asked for.
// The play window below keeps the state its setters leave behind, such as playing, muted or
// transferring, and its getters report that state back to the pane. Derived environments override
// single answers and keep the rest, as the simulated NVR's does.
struct FakePaneEnv : IPaneEnv {
    bool mainWnd = true;
    bool nvr = true;
    int connect = 4;
    uint16_t version = 8000;
    uint16_t localId = 7;
    bool type20 = false;
    bool online = true;
    bool right = true;
    int setView = 1;
    bool getView = true;
    bool useMinor = false;
    bool memory = true;
    uint32_t tick = 100000;
    bool audioClosed = false;
    int probe = 1;
    bool queueOk = false;
    bool chnFound = true;
    bool portFound = true;
    bool conPort = true;
    uint16_t conBase = 30000;
    TPaneSocksRelay socks;
    int startRc = 0;
    int keyRc = 0;
    uint8_t chnAudio = 1;

    std::vector<TBrowseParam> starts, stops;
    std::vector<TDevChnNo> keys;
    std::vector<TPaneViewInfo> views;
    int queued = 0;
    int refreshes = 0;
    TPaneViewInfo lastView{};

    bool HasMainWindow() const override { return mainWnd; }
    bool NvrExists(uint16_t) const override { return nvr; }
    int ConnectState(uint16_t) const override { return connect; }
    uint16_t NvrVersion(uint16_t) const override { return version; }
    uint16_t NvrLocalId(uint16_t) const override { return localId; }
    bool IsTypeCode20Or33(uint16_t) const override { return type20; }
    bool IsP2PConnected(uint16_t) const override { return false; }
    bool IsDvsOnline(uint16_t, uint8_t) const override { return online; }
    bool CheckChnRight(uint16_t, uint8_t, uint8_t, bool, bool) override { return right; }
    int SetPaneViewInfo(const TPaneViewInfo& e, bool) override {
        views.push_back(e);
        // A refused request (`setView` below 1) is still listed in `views` but leaves `lastView`
        // alone, so GetPaneViewInfo goes on returning the last accepted one.
        if (setView >= 1) lastView = e;
        return setView;
    }
    bool GetPaneViewInfo(TPaneViewInfo* e, bool* minor) override {
        *e = lastView;
        *minor = useMinor;
        // Both outputs are written even when the answer is false, so a caller that ignores the
        // result reads `lastView`.
        return getView;
    }
    std::string ChnDisplayName(uint16_t, uint8_t, uint8_t chn) const override {
        // Channel numbers are shown from 1 with a plain "0" in front: channel 0 gives "01 Gate",
        // and channel 9 gives "010 Gate", not "10 Gate".
        return "0" + std::to_string(chn + 1) + " Gate";
    }
    std::string ChnName(uint16_t, uint8_t, uint8_t) const override { return "Gate"; }
    std::string LangText(CTextNo t) const override { return "T" + std::to_string(t.Number()); }
    std::string ErrorText(uint32_t c) const override { return "E" + std::to_string(c); }
    bool MemoryOk() override { return memory; }
    uint32_t TickCount() override { return tick; }
    bool AudioClosed() const override { return audioClosed; }
    uint16_t MediaPortBase() const override { return 20000; }
    int ProbeVideoPort(uint16_t) override { return probe; }
    std::vector<uint16_t> queuedIns;
    bool QueueDelayedBrowse(int, uint16_t ins, uint8_t, uint8_t, bool, bool) override {
        // The request is counted whether or not `queueOk` accepts it; only the instance is kept
        // beside the count.
        queued++;
        queuedIns.push_back(ins);
        return queueOk;
    }
    bool GetEncChnInfo(uint16_t, uint8_t dev, uint8_t chn, uint8_t out[16]) const override {
        // The entry is built as a TDevChnNo and copied out as 16 raw bytes, the size of the
        // caller's buffer. It is filled in even when `chnFound` makes the call fail.
        TDevChnNo c{};
        c.tDevNo.byDevId = dev;
        c.tDevNo.byDevType = 1;
        c.bValid = 1;
        c.ChnIdx = chn;
        c.dwReserved8 = 0x0A01A8C0;  // 192.168.1.10
        c.wReserved12 = 554;
        c.byReserved15 = chnAudio;
        memcpy(out, &c, 16);
        return chnFound;
    }
    bool GetPortEntry(uint16_t, int wndId, TDevChnNo* out) const override {
        *out = TDevChnNo{};
        out->ChnIdx = (uint8_t)wndId;
        out->dwReserved8 = 0x0100007F;
        // Ports are four apart per window on the same base that MediaPortBase returns: window 4
        // gets 20000 + 4 * 4 = 20016. Changing one of the two bases means changing the other.
        out->wReserved12 = (uint16_t)(20000 + 4 * wndId);
        return portFound;
    }
    bool GetDvsBaseInfo(uint16_t, uint8_t dev, TDevChnNo* c) const override {
        *c = TDevChnNo{};
        c->tDevNo.byDevId = dev;
        return true;
    }
    uint32_t NvrAddress(uint16_t) const override { return 0x0200007F; }
    uint32_t DeviceAddress(uint16_t, uint8_t) const override { return 0x0300007F; }
    bool GetConPortBase(uint16_t, uint16_t* b) override {
        *b = conBase;
        return conPort;
    }
    TPaneSocksRelay Socks5(uint16_t, int) const override { return socks; }
    void TryNat(uint16_t, uint16_t) override {}
    int StartMonitor(uint16_t, const TBrowseParam& p) override {
        // Recorded before the result is given, so a start that fails through `startRc` is in
        // `starts` as well.
        starts.push_back(p);
        return startRc;
    }
    int StopMonitor(uint16_t, const TBrowseParam& p) override {
        stops.push_back(p);
        return 0;
    }
    int SendKeyFrameCmd(uint16_t, const TDevChnNo& c) override {
        keys.push_back(c);
        return keyRc;
    }
    void PostPaneRefresh(int) override { refreshes++; }
    // The P2P proxy's stream table: {stream, device, port, audio}; adds fail while !p2pOk.
    struct P2PEntry {
        uint16_t stream;
        uint8_t dev;
        uint16_t port;
        bool audio;
    };
    bool p2pOk = true;
    std::vector<P2PEntry> p2pStreams;
    std::vector<P2PEntry> p2pDels;  // port 0; audio = the audio entry was named
    bool P2PAddStream(uint16_t, uint16_t stream, uint8_t dev, uint16_t port, bool audio) override {
        // A failed add leaves no trace in the table. A successful one is appended without looking
        // for an equal entry, so adding twice shows as two entries.
        if (!p2pOk) return false;
        p2pStreams.push_back({stream, dev, port, audio});
        return true;
    }
    bool P2PDelStream(uint16_t, uint16_t stream, uint8_t dev, bool video) override {
        // The caller names the video entry while the table marks audio, hence the negation:
        // deleting with `video` true records audio = false. The call is logged even when no entry
        // matches.
        p2pDels.push_back({stream, dev, 0, !video});
        // Stream, device and kind must all match, so deleting a stream's video entry leaves its
        // audio entry in place; duplicates of the match go together.
        std::erase_if(p2pStreams,
                      [&](const P2PEntry& e) { return e.stream == stream && e.dev == dev && e.audio == !video; });
        return true;
    }

    std::map<std::string, int> profile;
    std::vector<TBrowseParam> switches;
    bool minorStream = true;
    // Agrees with `localId` above: local id 7 belongs to instance 1. A test that changes one has
    // to change the other for lookups in both directions to fit.
    std::map<uint16_t, int> localToIns{{7, 1}};
    bool schemeRoll = false;
    std::map<uint8_t, TCycleInfo> cycles;
    uint8_t paneCycle[64] = {};
    int cycleSaves = 0;
    std::vector<uint32_t> boxes;
    bool yes = true;
    std::vector<uint32_t> nvrChannels, groupChannels;
    int delayTimers = 0;
    int recordCount = 0;
    bool realRecordCount = false;
    std::string recordFolder = "/tmp";
    uint64_t freeMb = 100000;
    std::vector<TPaneRecorderState> recorderStates;

    std::string nvrName = "North";
    bool cache = true;
    std::string NvrName(uint16_t) const override { return nvrName; }
    bool HasDataCache(uint16_t) const override { return cache; }
    bool hasMargins = true;
    TShowMargins margins{8, 2, 4, 6};
    bool GetShowMargins(uint16_t, TShowMargins* out) const override {
        // On failure the caller's structure is left untouched, so its earlier values remain.
        if (hasMargins) *out = margins;
        return hasMargins;
    }
    int ProfileSetInt(const char* key) const override {
        // Looked up with find because the method is const and operator[] would insert; a key the
        // test did not set reads as 0.
        auto it = profile.find(key);
        return it == profile.end() ? 0 : it->second;
    }
    int SwitchMonitor(uint16_t, const TBrowseParam& p) override {
        switches.push_back(p);
        return 0;
    }
    bool DvsHasMinorStream(uint16_t, uint8_t, std::string* name) const override {
        *name = "cam-a";
        return minorStream;
    }
    bool inList = true;
    bool DvsInList(uint16_t, uint8_t) const override { return inList; }
    int NvrInsOfLocalId(uint16_t id) const override {
        auto it = localToIns.find(id);
        // Clearing `nvr` makes each local id unknown here too, so one flag removes the NVR from
        // both NvrExists and this lookup.
        return it == localToIns.end() || !nvr ? -1 : it->second;
    }
    bool SchemeRollFlag() const override { return schemeRoll; }
    const TCycleInfo* GetCycle(uint8_t id) override {
        auto it = cycles.find(id);
        // Points into the map itself, so changes a test makes to `cycles` are seen through it; the
        // pointer is valid until that entry is erased.
        return it == cycles.end() ? nullptr : &it->second;
    }
    uint8_t PaneCycle(int pane) const override { return paneCycle[pane]; }
    void SetPaneCycle(int pane, uint8_t id) override { paneCycle[pane] = id; }
    void SaveCycleState() override { cycleSaves++; }
    // Plain messages and yes/no questions share `boxes`, which keeps the order in which the user
    // would have seen them.
    void ShowMessage(CTextNo text) override { boxes.push_back(text.Number()); }
    bool AskYesNo(CTextNo text) override {
        boxes.push_back(text.Number());
        return yes;
    }
    std::vector<uint32_t> NvrTreeChannels(int, uintptr_t) override { return nvrChannels; }
    std::vector<uint32_t> GroupChannels(int32_t) override { return groupChannels; }
    int FitPaneCountToLayout(int, int count, int* variant) override {
        *variant = 1;
        // Caps the count at 36: a request for 64 panes gets 36, and one for 16 stays 16. The
        // variant is 1 in both cases.
        return count > 36 ? 36 : count;
    }
    void SetSchemeStyle(int, int, int) override {}
    void StartDelayBrowseTimer(int) override { delayTimers++; }
    // Only declared here; the body follows the include of the recorder's header, which it needs.
    int LocalRecordCount() const override;
    std::string RecordFolder() const override { return recordFolder; }
    bool CreateDirs(const std::string&) override { return true; }
    uint64_t FreeMegabytes(const std::string&) const override { return freeMb; }
    void PostRecorderState(const TPaneRecorderState& st) override { recorderStates.push_back(st); }
};

#include "client/liveview/monitor_local_recorder.h"
inline int FakePaneEnv::LocalRecordCount() const {
    // `realRecordCount` switches from the scripted number to the recorder class's own running
    // count, for tests that really record.
    return realRecordCount ? CMonitorLoaclRecoder::RunningCount() : recordCount;
}

// Play window without a decoder or a screen. The pane drives it through IPanePlayWnd, and a test
// reads the resulting fields directly.
struct FakePlayWnd : IPanePlayWnd {
    int index = 0;
    bool decoder = false;
    int createRc = 1;
    bool createThrows = false;
    int netRc = 1;
    bool playRc = true;
    bool playing = false;
    int creates = 0, releases = 0, clears = 0;
    TMediaRcvAddr net{};
    void* pane = nullptr;

    int Index() const override { return index; }
    bool HasDecoder() const override { return decoder; }
    int CreateDecoder() override {
        creates++;
        // The attempt is counted before the throw, and `decoder` keeps its former value.
        if (createThrows) throw std::bad_alloc();
        // Any return code other than 0 counts as a decoder created, so HasDecoder agrees with what
        // the caller was told.
        decoder = createRc != 0;
        return createRc;
    }
    void ReleaseDecoder() override {
        releases++;
        decoder = false;
        playing = false;
        intelligent = false;  // the analysis callback goes with the decoder
    }
    void SetDecodeAllFrames() override {}
    void SetStreamStopped(bool) override {}
    int SetNetParam(const TMediaRcvAddr& a) override {
        // Kept even when `netRc` reports a failure, so a test can see the address that was
        // refused.
        net = a;
        return netRc;
    }
    bool sensorOn = false;
    std::vector<std::string> sensorLines;
    void SetSensorOverlay(bool on) override { sensorOn = on; }
    bool SensorOverlayOn() const override { return sensorOn; }
    void SetSensorText(const std::vector<std::string>& lines) override { sensorLines = lines; }
    std::vector<TShowMargins> marginsSet;
    void SetShowMargins(const TShowMargins& m) override { marginsSet.push_back(m); }
    void SetAudioVideo(bool) override {}
    void SetAudioMute(bool m) override { muted = m; }
    void SetAudioVolume(int v) override { volume = v; }
    bool StartPlay() override {
        // A failed start also clears `playing`, even if the window was playing before.
        playing = playRc;
        return playRc;
    }
    void StopPlay() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    void ClearWindow() override { clears++; }
    void EndVoiceCall(uint16_t) override {}
    void SetTarget(uint16_t, uint8_t, uint8_t, uint8_t) override {}
    void Repaint() override {}
    void SetPane(void* p) override { pane = p; }
    bool placed = false;
    RECT place{};
    bool transferring = false;
    bool recordMark = false;
    void Place(const RECT* rc, bool) override {
        // A null rectangle marks the window as not placed, while `place` keeps the last real
        // rectangle.
        placed = rc != nullptr;
        if (rc) place = *rc;
    }
    void LeavePtzAndZoom() override { zoomResets++; }
    bool IsTransferring() const override { return transferring; }
    // The assignment is also the returned value, so this sets the flag and reports success in one
    // go.
    bool StartTransfer(uint16_t) override { return transferring = true; }
    void StopTransfer() override { transferring = false; }
    bool DecoderSize(uint32_t* w, uint32_t* h) const override {
        *w = 320;
        *h = 240;
        return true;
    }
    void SetRecordMark(bool on) override { recordMark = on; }
    CMonitorLoaclRecoder* Recorder() override { return recorder; }
    CMonitorLoaclRecoder* recorder = nullptr;

    // A volume of -1 means that SetAudioVolume has not been called yet.
    int mouseMode = 0, volume = -1, snapshots = 0, zoomResets = 0;
    bool muted = false, sharpened = false, intelligent = false, zoomDrag = false, calling = false;
    void SetMouseMode(int m) override { mouseMode = m; }
    int MouseMode() const override { return mouseMode; }
    void SetZoomDrag(bool d) override { zoomDrag = d; }
    bool ZoomDragOn() const override { return zoomDrag; }
    // Refused while nothing plays, leaving the flag as it was. The comma makes the result true
    // whatever `on` is: switching off during play returns true, where returning the assignment
    // itself would give false. SetIntelligentCallBack works the same way.
    bool SetSharpen(bool on) override { return playing && ((sharpened = on), true); }
    bool IsSharpened() const override { return sharpened; }
    bool SetIntelligentCallBack(bool on) override { return playing && ((intelligent = on), true); }
    bool IntelligentCallBackOn() const override { return intelligent; }
    bool IsMuted() const override { return muted; }
    std::string snapFolder, snapName;
    void Snapshot(const std::string& folder, const std::string& name) override {
        snapshots++;
        snapFolder = folder;
        snapName = name;
    }
    bool IsCalling() const override { return calling; }
};
