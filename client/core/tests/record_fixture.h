// The record handler's test fixture: a fake playback tab with its neighbours, fake decoders
// and media windows of the 16 panes, and a record dispatcher that keeps what it is sent.
#ifndef CLIENT_CORE_TESTS_RECORD_FIXTURE_H
#define CLIENT_CORE_TESTS_RECORD_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "client/core/nclib_msg_record.h"
#include "client/core/tests/fake_main_frame.h"
#include "compat/win32/tests/test_support.h"
#include "nvrlink/core/tests/null_record.h"

namespace rectest {

using Log = std::vector<std::string>;

// Decodes nothing: the setters store their arguments in public fields for the test to read
// afterwards.
class CFakeDecoder : public INcRecDecoder {
public:
    void SetRecvParam(const TNcRecRcvParam& p, int f1, int f2) override {
        param = p;
        flags = {f1, f2};
    }
    void ApplyRecvParam() override {}
    bool HasCodec() override { return codec; }
    // From this call on HasCodec answers true, so the handler sees a decoder that has been
    // created. A test can also set codec itself to start from that state.
    void CreateDecoder(int f1, int f2) override {
        created = {f1, f2};
        codec = true;
    }
    void SetDecParam(const uint32_t*) override {}
    void StartDecode() override { decoding = true; }
    void StopDecode() override { decoding = false; }
    void SetPicSize(int, int) override {}
    void SetAudioFlag(int on) override { audio = on; }
    void SetMute(bool m) override { mute = m; }
    void SetVolume(int v) override { volume = v; }
    void PlayAudio() override {}
    void PauseAudio() override {}
    // Nothing here sets the flag back, so a test that watches for a second call has to clear it
    // first.
    void SetNormalSpeed() override { normalSpeed = true; }
    TNcRecRcvParam param;
    std::vector<int> flags, created;
    bool codec = false, decoding = false, mute = false, normalSpeed = false;
    // The -1 tells "SetAudioFlag was not called" apart from a call that passed 0.
    int audio = -1, volume = 0;
};

// Tips pile up in the order they were shown, while anim holds just the latest state of the button
// animation.
class CFakeMedia : public INcRecMediaWnd {
public:
    void ShowTextTip(const std::string& t) override { tips.push_back(t); }
    void StartPlayBtnAnimation() override { anim = true; }
    void StopPlayBtnAnimation() override { anim = false; }
    std::vector<std::string> tips;
    bool anim = false;
};

// A record dispatcher that keeps the VCR commands, day queries and stops it is sent.
class CFakeRecord : public CNullRecord {
public:
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    // Returns 10 without writing to the buffer, so the caller's buffer keeps what it held.
    int GetRecordParamEx(uint8_t*, uint32_t) override { return 10; }
    // The command is copied because the pointer is the caller's. Exactly 11 bytes are read, so
    // each entry of vcr has that length.
    int PlayRecVcrCtrl30(const uint8_t cmd[11], uint32_t) override {
        vcr.emplace_back(cmd, cmd + 11);
        return 0;
    }
    // Request and owner are added together, so queries[i] belongs to queryOwners[i]; tags and
    // tagOwners pair up the same way.
    int QueryDvsEvent30(const uint8_t req[15], uint16_t owner) override {
        queries.emplace_back(req, req + 15);
        queryOwners.push_back(owner);
        return 0;
    }
    int SetRecTagContent30(const TRecTagInfo& tag, uint16_t owner) override {
        tags.emplace_back(tag.abyData, tag.abyData + 39);
        tagOwners.push_back(owner);
        return 0;
    }
    std::vector<std::vector<uint8_t>> tags;
    std::vector<uint16_t> tagOwners;
    int StopPlayRec30(uint32_t task, uint16_t owner) override {
        stops.push_back({task, owner});
        return 0;
    }
    std::vector<std::vector<uint8_t>> vcr, queries;
    std::vector<uint16_t> queryOwners;
    std::vector<std::pair<uint32_t, uint16_t>> stops;
};

// Knows a single NVR, instance 3, which is the one kIns3 and Camera use. HasNvr and Record turn
// down other numbers, while the remaining calls ignore the instance.
class CFakeLink : public INcRecLink {
public:
    bool HasNvr(uint16_t ins) override { return ins == 3; }
    uint16_t NvrVersion(uint16_t) override { return version; }
    // The same address as in NvrAddrText, with the first number in the highest byte: 0x0A, 0x00,
    // 0x00, 0x0B is 10.0.0.11.
    uint32_t NvrAddress(uint16_t) override { return 0x0A00000B; }
    bool ProxyInfo(uint16_t, uint32_t* addr) override {
        *addr = proxy;
        // With proxy left at 0 there is no proxy: the address is still written, as 0, but the
        // answer is false.
        return proxy != 0;
    }
    void ProxyChnPort(uint16_t, uint8_t, uint16_t* v, uint16_t* a) override {
        *v = 7000;
        *a = 7002;
    }
    // The parameter is really a pointer, so sizeof would not give the array size; 16 is four
    // values of 4 bytes.
    void DecParam(uint16_t, uint32_t out[4]) override { std::memset(out, 0, 16); }
    void TryNat(uint16_t, uint16_t port) override { natPorts.push_back(port); }
    INVRRecord* Record(uint16_t ins) override { return ins == 3 ? &record : nullptr; }
    std::string NvrAddrText(uint16_t) override { return "10.0.0.11"; }
    std::string NvrName(uint16_t) override { return "NVR-A"; }
    std::string CameraName(uint16_t, uint8_t, uint8_t) override { return camName; }
    void AddRecAutoDownload(uint16_t ins, uint8_t dev, uint32_t s, uint32_t e, uint32_t done) override {
        // The narrower numbers widen to uint32_t so that a row compares as one vector: instance,
        // device, s, e, done.
        autoRows.push_back({ins, dev, s, e, done});
    }
    std::string camName = "Gate";
    std::vector<std::vector<uint32_t>> autoRows;
    uint16_t version = 12801;
    uint32_t proxy = 0;
    std::vector<uint16_t> natPorts;
    CFakeRecord record;
};

// Calls that would change the page become lines in log, and questions are answered from public
// fields the test sets beforehand. Tests check the calls with Has, or read log when the order
// matters.
class CFakeTab : public INcPlaybackTab {
public:
    TNcPlaybackContext& Context() override { return ctx; }
    void UpdatePlaybackDateIndex(int i) override { Add("dateindex", i); }
    void UpdatePlaybackPaneCtrls(int i) override { Add("ctrls", i); }
    void QueryPaneDayRecords(int i, uint32_t t) override { Add("prevday", i, t); }
    void SetPlaybackAudioPane(int n) override { Add("audio", n); }
    void UpdateITRecPlayButtons() override { Add("itbuttons"); }
    void ShowPlaybackTaskInfoTips(const std::string& t, int) override {
        Add("tasktip");
        // A tip with text leaves two lines, "tasktip" and "tasktip <text>". Has compares whole
        // lines, so the bare one lets a test check for a tip without knowing its words.
        if (!t.empty()) Add("tasktip " + t);
    }
    void SetPlaybackPaneCamera(int n, uint16_t, uint8_t, uint8_t) override { Add("camera", n); }
    void ResetPlaybackPane(int n) override { Add("reset", n); }
    void SetPlayMode(int mode) override { Add("playmode", mode); }
    void SummaryUpdateTaskProgress(uint32_t task, uint8_t pct) override { Add("taskprogress", task, pct); }
    void RefreshPaneDayRecords(int n, uint32_t) override { Add("refreshday", n); }
    void SeekPaneToTime(int n, uint32_t t) override { Add("seek", n, t); }
    void LoadPaneDayAt(int n, uint32_t) override { Add("loadday", n); }
    bool PaneHasDayInfo(int, uint32_t) override { return hasDay; }
    // Only the exact second in coveredAt counts as recorded, not a span around it.
    bool PaneHasRecordAt(int, uint32_t t) override { return t == coveredAt; }
    // NVR days count from day 5 of December 2026 at 100 * 86400.
    uint32_t MakeNvrTime(const TNcRecDate& d) override { return (95u + d.byDay) * 86400; }
    // Undoes MakeNvrTime. Day 5 gives (95 + 5) * 86400 = 8640000; one hour later, 8643600 splits
    // into 3600 seconds and 100 - 95 = day 5. Year and month are fixed, so test times have to stay
    // within December 2026. The seconds are optional and sec may be null.
    TNcRecDate SplitNvrTime(uint32_t t, uint32_t* sec) override {
        if (sec) *sec = t % 86400;
        return {2026, 12, static_cast<uint8_t>(t / 86400 - 95)};
    }
    void AddDayItems(int view, int kind, const TNcRecDate& d, const uint8_t* p, uint32_t n, bool clear) override {
        // Three items for view 1, kind 2 on day 5 read "items 1 k2 d5 n3", with " clear" added
        // when the old ones are to go.
        Add("items " + std::to_string(view) + " k" + std::to_string(kind) + " d" + std::to_string(d.byDay) + " n" +
            std::to_string(n) + (clear ? " clear" : ""));
        // Keeps just the first byte of the first item. With no items p is not read, and lastItems
        // keeps its earlier value.
        if (n) lastItems.assign(p, p + 1);
    }
    void RedrawPlaybackScale(int n) override { Add("redraw", n); }
    void PlaybackStartPlaybyIndex(int i) override { Add("play", i); }
    void PlaybackStartAlarmPlay() override { Add("alarmplay"); }
    void PlaybackStartSummaryPlay() override { Add("summaryplay"); }
    void QueuePaneRecDownload(int n) override { Add("queuedownload", n); }
    void TogglePaneSummaryMode(int n) override { Add("togglesummary", n); }
    void SummaryRefreshForPage() override { Add("summarypage"); }
    void ResetSummaryScaleCache() override { Add("summarycache"); }
    void ShowSummaryScreenTip(const std::string& t, int) override { Add("summarytip " + t); }
    int ShowPlaybackWaitWnd(int) override {
        Add("waitwnd");
        return waitState;
    }
    void SetSearchResults(int n, const uint8_t* hits, uint32_t count) override {
        // A null hits pointer is logged as clearing the results, whatever the count; a non-null
        // one with count 0 is still logged as "hits".
        Add(hits ? "hits " + std::to_string(n) + " " + std::to_string(count) : "clearhits " + std::to_string(n));
    }
    void AddSummarySpan(uint16_t ins, const uint8_t* item) override { Add("span", ins, item[0]); }
    void AddSummaryObject(uint16_t ins, const uint8_t* e) override {
        Add("object", ins, e[0]);
        // Byte 31 is read, so the entry passed in needs at least 32 bytes. The starting value 0xFF
        // of objectTail shows that no object has come yet, as long as the test sends another value
        // there.
        objectTail = e[31];
    }
    INcRecDownloadMgrWnd* DownloadMgrWnd() override { return mgr; }
    bool DownloadToolIdle() override { return toolIdle; }
    void StartFtpUdpDownload(TNcRecDownloadTask& t) override { Add("ftpudp", t.dwTaskId); }
    void StartNextRecDownload(int) override { Add("nextdownload"); }
    uint32_t RecDownloadFreeSpace() override { return freeMb; }
    uint32_t DownloadTaskTotalSize(const TNcRecDownloadTask&) override { return taskMb; }
    bool AutoDownloadSwitch() override { return autoSwitch; }
    INcSummaryView* SummaryView() override { return summary; }
    bool SummarySpan(uint32_t* a, uint32_t* b) override {
        *a = spanA;
        *b = spanB;
        // Both ends are written in either case, but the span counts as present only when neither
        // is 0.
        return spanA && spanB;
    }
    void SeekSummaryPlayback(uint32_t t) override { Add("summaryseek", t); }
    void SetSummaryScale(uint16_t ins, uint8_t dev, uint8_t chn, uint32_t, uint32_t) override {
        // Device and channel share one number because Add takes two at most: instance 3, device 2,
        // channel 5 gives "summaryscale 3 2005".
        Add("summaryscale", ins, dev * 1000 + chn);
    }
    int ExpandedPaneShown() override { return expanded; }
    void RefreshExpandedPane(int n) override { Add("expanded", n); }
    // Both ends belong to the segment. With the defaults of 0 only time 0 is found, so a test that
    // wants a segment sets segFrom and segTo.
    bool FindCameraSegment(uint32_t t, uint16_t, uint8_t, uint8_t) override { return t >= segFrom && t <= segTo; }
    uint32_t NextCameraSegmentStart(uint32_t, uint16_t, uint8_t, uint8_t) override { return nextSeg; }
    void RefreshScaleSummaryMarks(int n) override { Add("marks", n); }
    INcRecDownloadMgrWnd* mgr = nullptr;
    INcSummaryView* summary = nullptr;
    bool toolIdle = true, autoSwitch = false;
    uint32_t freeMb = 100000, taskMb = 0, spanA = 0, spanB = 0, segFrom = 0, segTo = 0, nextSeg = 0;
    int waitState = 0, expanded = 0;
    uint8_t objectTail = 0xFF;
    std::vector<uint8_t> lastItems;
    uint32_t LoopBarA(int) override { return barA; }
    uint32_t LoopBarB(int) override { return barB; }
    uint32_t PaneRecordsStart(int) override { return 0; }
    uint32_t PaneRecordsEnd(int) override { return recordsEnd; }
    // The pointer leads into the stored bytes, so whatever the handler writes through it changes
    // the last entry of items. The pane and time are ignored: all panes share one list.
    uint8_t* LastDayRecItem(int, uint32_t) override { return items.empty() ? nullptr : items.back().data(); }
    void AddDayRecItem(int n, uint32_t, const uint8_t* item) override {
        // Copies 42 bytes, so the caller's item has to be at least that long.
        items.emplace_back(item, item + 42);
        Add("additem", n);
    }
    std::vector<std::vector<uint8_t>> items;

    // Builds one log line; a negative number is left out. Add("seek", 2, 50) gives "seek 2 50",
    // Add("audio", 0) gives "audio 0" and Add("audio", -1) just "audio". The int64_t parameters
    // keep large uint32_t times positive, so 0xFFFFFFFF is printed, not dropped.
    void Add(const std::string& what, int64_t a = -1, int64_t b = -1) {
        std::string s = what;
        if (a >= 0) s += " " + std::to_string(a);
        if (b >= 0) s += " " + std::to_string(b);
        log.push_back(s);
    }
    bool Has(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }

    TNcPlaybackContext ctx;
    Log log;
    bool hasDay = false;
    // The end starts at the highest value and PaneRecordsStart is 0, so by default a pane's
    // records span the whole time range.
    uint32_t coveredAt = 0, barA = 0, barB = 0, recordsEnd = 0xFFFFFFFF;
};

class CRecFrame : public CFakeMainFrame, public INcPlaybackSink {
public:
    // The handler gets no data centre from this frame, so what it needs to know about an NVR has
    // to come from CFakeLink.
    CNcLocalDataCenter* DataCenter() override { return nullptr; }
    NcPlaybackSinkSlot::Registration m_playbackReg{this};
    INcPlaybackTab* PlaybackTab() override { return &tab; }
    void RefreshPlayback(uint16_t) override {}
    void MonitorWndsUpdateRecMode(LPARAM l, WPARAM w) override { recMode.push_back({l, w}); }
    void ShowInfoTips(const std::string& t, bool) override { infoTips.push_back(t); }
    std::vector<std::string> infoTips;
    CFakeTab tab;
    std::vector<std::pair<LPARAM, WPARAM>> recMode;
};

// The instance sits in the upper 16 bits and the lower 16 are 0; a test adds a low word when its
// message carries one.
constexpr WPARAM kIns3 = 3 << 16;

// Messages go straight into the handler through Send, with no window or network between. The
// effects then show in frame.tab, link, decoders and media.
class RecordHandlerTest : public ::testing::Test {
protected:
    // Handler gets the addresses of frame and link and is declared after them, so they exist
    // before it and outlive it. Pane i is wired to decoder i and media window i.
    RecordHandlerTest() : handler(&frame, &link) {
        for (int i = 0; i < 16; ++i) {
            TNcRecPlayView& v = ctx().aPanes[i];
            v.pDecoder = &decoders[i];
            v.pMedia = &media[i];
        }
    }
    TNcPlaybackContext& ctx() { return frame.tab.ctx; }
    // Puts a camera of instance 3 into the pane. The shown date, 5 December 2026, is day 100 in
    // the tab's time, so times from 8640000 to 8726399 fall on it.
    void Camera(TNcRecPlayView& v, uint8_t state) {
        v.wInsId = 3;
        v.byChnType = 1;
        v.byChn = 2;
        v.byState = state;
        v.tShownDate = {2026, 12, 5};
    }
    int Send(UINT msg, const std::vector<uint8_t>& rec, WPARAM w = kIns3) {
        return handler.Handle(nullptr, msg, w, reinterpret_cast<LPARAM>(rec.data()));
    }
    // A start notification of one playback: task, RTCP base 9000, RTP port 6000.
    std::vector<uint8_t> StartNty(uint16_t owner, uint32_t task = 77, uint8_t kind = 1) {
        std::vector<uint8_t> r(66, 0);
        r[0] = 1;
        // The leading byte shifts what follows by one, hence the "1 +" in the offsets: the task
        // fills bytes 1 to 4, the port 9000 bytes 18 and 19. The owner's offset, 61, already
        // counts from the start of the record. Numbers are stored low byte first, so task 77 is 4D
        // 00 00 00.
        StoreLe32(&r[1], task);
        StoreLe16(&r[1 + 17], 9000);
        r[1 + 26] = 4;
        StoreLe16(&r[1 + 33], 6000);
        r[1 + 45] = kind;
        StoreLe32(&r[1 + 54], 12345);
        StoreLe16(&r[61], owner);
        return r;
    }
    // The last four of the 16 bytes stay 0.
    std::vector<uint8_t> Progress(uint32_t task, uint32_t word0, uint32_t now) {
        std::vector<uint8_t> r(16, 0);
        StoreLe32(&r[0], task);
        StoreLe32(&r[4], word0);
        StoreLe32(&r[8], now);
        return r;
    }
    void Playing(int n, uint32_t task) {
        // Panes are numbered from 1 here and from 0 in aPanes, so Playing(1, 77) fills aPanes[0];
        // n = 0 would reach before the array.
        Camera(ctx().aPanes[n - 1], 3);
        // The task goes into the first four bytes of the start info, low byte first as in
        // StartNty, so a later message with the same task can be matched to this pane.
        StoreLe32(ctx().aPanes[n - 1].abyStartInfo, task);
    }

    CRecFrame frame;
    CFakeLink link;
    CFakeDecoder decoders[16];
    CFakeMedia media[16];
    CNclibMsgNVRRecordHandle handler;
};

}  // namespace rectest

#endif
