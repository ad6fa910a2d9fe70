// Feeds arbitrary NVR records to the TV wall's handler of record replies: month lists, day
// queries and their pages, the start and stop of a playback, its progress and the growing
// record. An input is a message selector, a result selector, an NVR instance and the bytes of
// the record, built the way the record dispatcher builds it: fixed sizes padded with zeros,
// and item counts cut to the items the record holds. The play tasks hold cameras of one NVR
// in every play and request state, so that most replies find a task.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "client/tvwall/tv_wall_rec_replies.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/tests/null_record.h"

namespace {

constexpr uint8_t kNvr = 3;

class CRecord : public CNullRecord {
public:
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetRecordParamEx(uint8_t*, uint32_t) override { return 10; }
    int GetRecMonthList30(const uint8_t*, uint16_t) override { return 0; }
    int QueryDvsEvent30(const uint8_t*, uint16_t) override { return 0; }
    int StartPlayRec30(const void*, uint32_t, uint16_t) override { return 0; }
    int StopPlayRec30(uint32_t, uint16_t) override { return 0; }
    int PlayRecVcrCtrl30(const uint8_t*, uint32_t) override { return 0; }
};

// Message, record size for result 0 and otherwise, and for a page of items the size of the
// head (count, query, total and the owner behind the items) and of one item.
struct TMsg {
    uint32_t msg;
    int size, errSize;
    int head, item;
};
const TMsg kMsgs[] = {
    {WM_NCLIB30_GET_RECMONTHLIST_RES, 14, 4, 0, 0}, {WM_NCLIB30_QUERY_DVSEVENT_RES, 17, 4, 0, 0},
    {WM_NCLIB30_QUERY_DVSREC_NTY, 0, 0, 25, 42},    {WM_NCLIB30_QUERY_ALARM_NTY, 0, 0, 25, 18},
    {WM_NCLIB30_QUERY_TAG_NTY, 0, 0, 25, 39},       {WM_NCLIB30_START_PLAYREC_RES, 14, 14, 0, 0},
    {WM_NCLIB30_START_PLAYREC_NTY, 167, 167, 0, 0}, {WM_NCLIB30_STOP_PLAYREC_RES, 10, 10, 0, 0},
    {WM_NCLIB30_STOP_PLAYREC_NTY, 167, 167, 0, 0},  {WM_NCLIB30_PLAY_PROGGRESS_NTY, 16, 16, 0, 0},
    {WM_NCLIB30_RPREC_PROGRESS_NTY, 16, 16, 0, 0},
};
const uint16_t kResults[] = {0, 1, 51};

TTvWallReplyEnv MakeEnv(CRecord* record, TRecPlayTaskInfo* tasks) {
    TTvWallReplyEnv e;
    e.play.fnRecord = [record](uint8_t nvr) -> INVRRecord* { return nvr == kNvr ? record : nullptr; };
    e.play.fnTask = [tasks](int i) { return &tasks[i]; };
    e.play.fnMakeNvrTime = [](int y, int mo, int d, int h, int mi, int s, uint8_t) {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_sec = s;
        return static_cast<uint32_t>(timegm(&tm));
    };
    e.play.fnSplitNvrTime = [](uint32_t t, uint8_t, int v[6]) {
        const time_t tt = t;
        std::tm tm{};
        gmtime_r(&tt, &tm);
        const int out[6] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
        std::memcpy(v, out, sizeof out);
    };
    e.play.fnToday = [](int ymd[3]) {
        ymd[0] = 2026;
        ymd[1] = 8;
        ymd[2] = 3;
    };
    e.play.fnChnName = [](uint8_t, uint8_t, uint8_t) { return std::string("camera"); };
    e.play.fnUpdatePlayTitle = [](int) {};
    e.fnNvrVersion = [](uint8_t) { return uint16_t(12801); };
    e.fnErrorText = [](uint16_t code) { return std::to_string(code); };
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const TMsg& m = kMsgs[data[0] % (sizeof kMsgs / sizeof kMsgs[0])];
    const uint16_t result = kResults[data[1] % 3];
    const uintptr_t wParam = (uintptr_t(data[2] % 6) << 16) | result;
    data += 3;
    size -= 3;
    CRecord record;
    TRecPlayTaskInfo tasks[kTvWallPlayTasks];
    for (int i = 0; i < kTvWallPlayTasks; ++i) {
        TRecPlayTaskInfo& t = tasks[i];
        t.m_byNvrId = kNvr;
        t.m_byDevId = 1;
        t.m_byChnId = static_cast<uint8_t>(i);
        t.m_nYear = 2026, t.m_nMonth = 8, t.m_nDay = 1 + i;
        t.m_nPlayState = i % 5;
        t.m_nReqState = i % 4;
        t.m_dwPlayTaskId = static_cast<uint32_t>(i + 1);
    }
    CTvWallRecReplies replies(MakeEnv(&record, tasks));
    std::vector<uint8_t> rec;
    if (m.item) {
        // As the dispatcher builds it: the count says how many items the record holds.
        uint32_t count = 0;
        if (size >= 4) std::memcpy(&count, data, 4);
        const size_t room = size > static_cast<size_t>(m.head) ? (size - m.head) / m.item : 0;
        if (count > room) count = static_cast<uint32_t>(room);
        if (count > 512) count = 512;
        rec.assign(m.head + static_cast<size_t>(count) * m.item, 0);
        std::memcpy(rec.data(), data, size < rec.size() ? size : rec.size());
        std::memcpy(rec.data(), &count, 4);
        if (size >= 2)  // the owner behind the items
            std::memcpy(rec.data() + rec.size() - 2, data + size - 2, 2);
    } else {
        rec.assign(result == 0 ? m.size : m.errSize, 0);
        std::memcpy(rec.data(), data, size < rec.size() ? size : rec.size());
    }
    replies.Handle(m.msg, wParam, rec.data());
    return 0;
}
