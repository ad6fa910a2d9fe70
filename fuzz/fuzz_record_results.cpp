// Feeds arbitrary NVR content to the record result handler. An input is a message selector,
// a result selector, an NVR instance and the bytes of the record, which is built the way the
// record dispatcher builds it: fixed sizes padded with zeros, and item counts cut to the
// items the record holds. The playback state has cameras, tasks and downloads to find.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "client/core/nclib_msg_record.h"
#include "client/core/tests/fake_main_frame.h"
#include "nvrlink/core/tests/null_record.h"

namespace {

// Turns each input into one record message and hands it to a handler that works on fakes of the
// frame, the NVR link and the playback tab. The fakes are built anew for every input, so their
// panes and tasks start out the same. NVR instance 3 ties them together: the link knows only that
// one, and the panes and download tasks belong to it. The table row of the message decides whether
// the handler gets a plain value, a fixed record or a head followed by counted items.
class CRecord : public CNullRecord {
public:
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetRecordParamEx(uint8_t*, uint32_t) override { return 10; }
};

// Of the instances 0 to 5 an input can name, only 3 has an NVR and a record interface; for the
// others HasNvr is false and Record returns null.
class CLink : public INcRecLink {
public:
    bool HasNvr(uint16_t ins) override { return ins == 3; }
    uint16_t NvrVersion(uint16_t) override { return 12822; }
    // In little-endian memory these bytes read 127, 0, 0, 1, the address NvrAddrText gives.
    uint32_t NvrAddress(uint16_t) override { return 0x0100007F; }
    bool ProxyInfo(uint16_t, uint32_t* addr) override { return (*addr = 0, false); }
    void ProxyChnPort(uint16_t, uint8_t, uint16_t* v, uint16_t* a) override { *v = *a = 0; }
    // The size is spelled out because out is a pointer here, so sizeof out would not give the 16
    // bytes of four values.
    void DecParam(uint16_t, uint32_t out[4]) override { std::memset(out, 0, 16); }
    void TryNat(uint16_t, uint16_t) override {}
    INVRRecord* Record(uint16_t ins) override { return ins == 3 ? &record : nullptr; }
    std::string NvrAddrText(uint16_t) override { return "127.0.0.1"; }
    CRecord record;
};

class CView : public INcSummaryView {
public:
    bool SelectCurrentNvr(uint16_t, int) override { return true; }
    bool PlugOutVisible() override { return true; }
};

class CTab : public INcPlaybackTab {
public:
    CTab() {
        for (int i = 0; i < 16; ++i) {
            TNcRecPlayView* v = &ctx.aPanes[i];
            v->wInsId = 3;
            v->byChnType = 1;
            v->byChn = static_cast<uint8_t>(i);
            // States run from 0 to 4 and repeat, so pane 7 has state 2, shows 8 December and
            // loops.
            v->byState = static_cast<uint8_t>(i % 5);
            v->tShownDate = {2026, 12, static_cast<uint8_t>(i + 1)};
            std::memcpy(v->abyStartInfo, &i, 1);
            ctx.aPanes[i].bLoop = i % 2;
            ctx.aPanes[i].bJump = true;
        }
        // Copied after the loop, so the alarm and summary views start as panes 2 and 3 already
        // filled.
        ctx.tAlarm = ctx.aPanes[2];
        ctx.tSummary = ctx.aPanes[3];
        ctx.bMerge = ctx.bSegMerge = ctx.bAutoPlay = true;
        for (uint32_t id = 10000; id < 10003; ++id) {
            TNcRecDownloadTask t;
            t.dwTaskId = id;
            t.wInsId = 3;
            t.bPending = id & 1;
            ctx.lstDownload.push_back(t);
        }
    }
    TNcPlaybackContext& Context() override { return ctx; }
    INcSummaryView* SummaryView() override { return &view; }
    INcRecDownloadMgrWnd* DownloadMgrWnd() override { return &mgr; }
    uint32_t LoopBarA(int n) override { return n * 100; }
    uint32_t LoopBarB(int n) override { return n * 37; }
    bool SummarySpan(uint32_t* a, uint32_t* b) override { return (*a = 50, *b = 40, true); }
    uint32_t DownloadTaskTotalSize(const TNcRecDownloadTask&) override { return 10; }
    uint32_t RecDownloadFreeSpace() override { return 5000; }
    uint8_t* LastDayRecItem(int, uint32_t) override { return item; }
    TNcPlaybackContext ctx;
    CView view;
    INcRecDownloadMgrWnd mgr;
    uint8_t item[42] = {};
};

class CFrame : public CFakeMainFrame, public INcPlaybackSink {
public:
    NcPlaybackSinkSlot::Registration m_playbackReg{this};
    INcPlaybackTab* PlaybackTab() override { return &tab; }
    void RefreshPlayback(uint16_t) override {}
    CTab tab;
};

// Message, record size for result 0 and otherwise, and the count field with its item size
// (size 0: a fixed record; -1 in the size: lParam is a value).
struct TMsg {
    UINT msg;
    int size, errSize;
    // In row 5571 the count is at byte 1, the head takes 17 bytes and an item 12, so two items
    // make 41 bytes.
    int countAt, head, item;
};
const TMsg kMsgs[] = {
    {5520, -1, -1, 0, 0, 0},  {5544, 14, 4, 0, 0, 0},    {5545, 17, 4, 0, 0, 0},    {5546, 0, 0, 0, 25, 42},
    {5547, 0, 0, 0, 25, 18},  {5548, 0, 0, 0, 25, 39},   {5549, 14, 14, 0, 0, 0},   {5550, 167, 167, 0, 0, 0},
    {5551, 10, 10, 0, 0, 0},  {5552, 167, 167, 0, 0, 0}, {5553, 41, 43, 0, 0, 0},   {5557, 16, 16, 0, 0, 0},
    {5559, 118, 4, 0, 0, 0},  {5565, 16, 16, 0, 0, 0},   {5570, -1, -1, 0, 0, 0},   {5571, 0, 0, 1, 17, 12},
    {5578, 0, 0, 22, 30, 14}, {5579, 0, 0, 22, 30, 31},  {5580, 0, 0, 30, 38, 721}, {5582, 5, 5, 0, 0, 0},
    {5583, -1, -1, 0, 0, 0},  {5584, 725, 725, 0, 0, 0}, {5585, 721, 721, 0, 0, 0}, {5586, 12, 12, 0, 0, 0},
    {5587, 12, 12, 0, 0, 0},  {5588, 12, 12, 0, 0, 0},   {5589, -1, -1, 0, 0, 0},   {5591, 531, 531, 0, 0, 0},
};
const uint16_t kResults[] = {0, 1, 51};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const TMsg& m = kMsgs[data[0] % (sizeof(kMsgs) / sizeof(kMsgs[0]))];
    const uint16_t result = kResults[data[1] % 3];
    // A third byte of 9 gives instance 3 in the upper half; the result sits in the low 16 bits.
    const WPARAM wParam = (static_cast<WPARAM>(data[2] % 6) << 16) | result;
    data += 3;
    size -= 3;
    CFrame frame;
    CLink link;
    CNclibMsgNVRRecordHandle handler(&frame, &link);
    if (m.size < 0) {
        uint32_t value = 0;
        std::memcpy(&value, data, size < 4 ? size : 4);
        handler.Handle(nullptr, m.msg, wParam, static_cast<LPARAM>(value));
        return 0;
    }
    std::vector<uint8_t> rec;
    if (m.item) {
        // As the dispatcher builds it: the count says how many items the record holds.
        uint32_t count = 0;
        if (size >= static_cast<size_t>(m.countAt) + 4) std::memcpy(&count, data + m.countAt, 4);
        // The comparison keeps the unsigned subtraction from wrapping. For 5546, 120 bytes leave
        // room for (120 - 25) / 42 = 2 items, so a count of 1000 becomes 2 and the record 109
        // bytes.
        const size_t room = size > static_cast<size_t>(m.head) ? (size - m.head) / m.item : 0;
        if (count > room) count = static_cast<uint32_t>(room);
        if (count > 512) count = 512;
        rec.assign(m.head + static_cast<size_t>(count) * m.item, 0);
        std::memcpy(rec.data(), data, size < rec.size() ? size : rec.size());
        // The copy above brought in the input's own count; without this the handler could be told
        // of more items than the record holds.
        std::memcpy(rec.data() + m.countAt, &count, 4);
        if (m.msg >= 5546 && m.msg <= 5548 && size >= 2)  // the owner behind the items
            std::memcpy(rec.data() + rec.size() - 2, data + size - 2, 2);
    } else {
        // Message 5544 gets 14 bytes for result 0 and 4 for 1 or 51; longer input is cut.
        rec.assign(result == 0 ? m.size : m.errSize, 0);
        std::memcpy(rec.data(), data, size < rec.size() ? size : rec.size());
    }
    handler.Handle(nullptr, m.msg, wParam, reinterpret_cast<LPARAM>(rec.data()));
    return 0;
}
