// A monitor window around a pane container that records what the container asked of it,
// with the container's 64 scripted play windows and browse records.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/liveview/monitor_body.h"
#include "client/liveview/tests/fake_pane_env.h"

// Its public fields serve both ways: a test sets some to script the answers, such as singleFull or
// rollSchemes, and reads others to see what was called. env must be set before ProfileSetInt is
// used, which BodyRig does.
struct FakeBodyOwner : IMonitorBodyOwner {
    FakePaneEnv* env = nullptr;
    bool singleFull = false;
    std::vector<std::pair<int, int>> layouts;
    int pageLabels = 0, ptzRefreshes = 0, delayTimers = 0;
    bool rollFlag = false;
    std::set<int> rollSchemes;
    std::vector<int> selected;
    std::vector<std::string> boxes;
    // Holds the running timers by id with their latest interval; a killed timer disappears, so a
    // test can check for presence as well as time.
    std::map<UINT, UINT> timers;
    std::set<uint32_t> alarmDevs;

    int ProfileSetInt(const char* key) override { return env->ProfileSetInt(key); }
    bool IsSingleFullScreen() const override { return singleFull; }
    void ChangeLayout(int count, int variant) override { layouts.push_back({count, variant}); }
    void UpdatePageLabel() override { pageLabels++; }
    void PostPtzRefresh() override { ptzRefreshes++; }
    void StartDelayBrowseTimer() override { delayTimers++; }
    int floatPlacings = 0;
    void PlacePaneFloats(CMonitorBodyPaneUI*) override { floatPlacings++; }
    void DetachPaneFloats(CMonitorBodyPaneUI*) override {}
    void ShowPaneTitleBars() override {}
    // The key joins both numbers: instance 1, device 2 is 0x102 in alarmDevs.
    bool IsDevInAlarm(uint16_t ins, uint8_t dev) override { return alarmDevs.count((uint32_t)ins << 8 | dev) != 0; }
    bool SchemeRollFlag() override { return rollFlag; }
    void SetSchemeRollFlag(bool on) override { rollFlag = on; }
    bool IsRollScheme(int slot) override { return rollSchemes.count(slot) != 0; }
    void SelectScheme(int slot) override { selected.push_back(slot); }
    void ShowMessage(const std::string& text) override { boxes.push_back(text); }
    // Returns the text's number in angle brackets, such as "<12>", so tests can recognise a
    // message without a language table.
    std::string LangText(CTextNo t) override { return "<" + std::to_string(t.Number()) + ">"; }
    void SetBodyTimer(UINT id, UINT ms) override { timers[id] = ms; }
    void KillBodyTimer(UINT id) override { timers.erase(id); }

    // What the pane tool bar and play region asked for, as "request:pane".
    std::vector<std::string> requests;
    // All pane requests go through here into one list, which keeps their order across kinds; a
    // chart request from pane 5 is stored as "chart:5".
    void Ask(const char* what, CMonitorBodyPaneUI* pane) {
        requests.push_back(std::string(what) + ":" + std::to_string(pane->PaneIndex()));
    }
    void ShowDvsCfgForChannel(CMonitorBodyPaneUI* p) override { Ask("cfg", p); }
    void ShowStreamInfo(CMonitorBodyPaneUI* p) override { Ask("info", p); }
    void ShowChnRollVisit(CMonitorBodyPaneUI* p) override { Ask("roll", p); }
    void ToggleVoiceCall(CMonitorBodyPaneUI* p) override { Ask("call", p); }
    void ShowChart(CMonitorBodyPaneUI* p) override { Ask("chart", p); }
    void BeginPaneDrag(CMonitorBodyPaneUI* p) override { Ask("drag", p); }
    void CloseSingleFullScreen() override { requests.push_back("close"); }
    // The window's float windows (a full-screen window has no call-volume window).
    bool floating = false;
    CWndMonitorPaneFloatToolbar* floatBar = nullptr;
    CWndMonitorCallVolume* callVolume = nullptr;
    bool FloatingBarsOn() const override { return floating; }
    CWndMonitorPaneFloatToolbar* FloatToolbarWnd() override { return floatBar; }
    CWndMonitorCallVolume* CallVolumeWnd() override { return callVolume; }
};

// A body over 64 scripted panes; the range is 0..last.
struct BodyRig {
    FakePaneEnv env;
    FakeBodyOwner owner;
    FakePlayWnd plays[64];
    IPanePlayWnd* playPtrs[64];
    TPaneBrowseInfo infos[64];
    // Owned by the rig and deleted in its destructor, before the env, owner, windows and records
    // it was given pointers to are destroyed.
    CMonitorBodyUI* body;

    // The windows are numbered and the pointer table filled before AttachRange hands them over.
    // All 64 are set up even when last is smaller, so a test can also look at windows outside the
    // range.
    explicit BodyRig(int last = 63) {
        owner.env = &env;
        for (int i = 0; i < 64; i++) {
            plays[i].index = i;
            playPtrs[i] = &plays[i];
        }
        body = new CMonitorBodyUI(&owner, &env);
        body->AttachRange(0, last, playPtrs, infos);
        body->SetPos(RECT{0, 0, 800, 800});
    }
    ~BodyRig() { delete body; }
    // Pane i views channel chn of device dev of NVR instance 1.
    void View(int i, uint8_t dev, uint8_t chn, uint8_t minor = 0) {
        // Changes the record and the fake window directly, without telling the body.
        TPaneBrowseInfo& in = infos[i];
        in.nState = PANE_VIEWING;
        in.wNvrInsId = 1;
        in.wNvrLocalId = 7;
        in.byDevId = dev;
        in.byChnId = chn;
        in.byMinor = minor;
        in.tParam.tSrc.tDevNo.byDevId = dev;
        // The source index is the sum, so channel 4 with minor 1 gives 5, while byChnId stays 4.
        in.tParam.tSrc.ChnIdx = (uint8_t)(chn + minor);
        // The window has to match the record: a pane marked as viewing also has a decoder and
        // plays.
        plays[i].decoder = true;
        plays[i].playing = true;
    }
    // Sums over all 64 windows, so a release outside the attached range is counted too.
    int Releases() const {
        int n = 0;
        for (const FakePlayWnd& p : plays) n += p.releases;
        return n;
    }
};
