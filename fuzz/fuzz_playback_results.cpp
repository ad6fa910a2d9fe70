// Feeds arbitrary records to the playback tab's handler of month lists, day queries, day
// records, alarms, tags and download start replies. An input is a message selector, a result
// selector and the bytes of the record as the client library hands it on; the tab holds
// cameras and a queued download so that every branch has a target.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "client/playback/playback_tab.h"
#include "nvrlink/core/tests/null_record.h"

namespace {

class CRecord : public CNullRecord {
public:
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetRecordParamEx(uint8_t*, uint32_t) override { return 10; }
    int GetRecMonthList30(const uint8_t*, uint16_t) override { return 0; }
    int QueryDvsEvent30(const uint8_t*, uint16_t) override { return 0; }
    int StartDownload30(const TNvrDownloadHead&, const TNvrRecItem*, uint16_t) override { return 0; }
    int StopDownload30(const TNvrDownloadHead&, const TNvrRecItem*) override { return 0; }
    int StartPlayRec30(const void*, uint32_t, uint16_t) override { return 0; }
};

struct TEnv : IPlaybackTabEnv {
    CRecord rec;
    INVRRecord* Record(uint8_t) override { return &rec; }
    uint16_t NvrVersion(uint8_t) override { return 0x3214; }
    uint32_t Now() override { return 1798329600; }
    bool PlayChnRecord(uint8_t, int, uint8_t out[16]) override {
        std::memset(out, 0, 16);
        return true;
    }
    bool FreeSpaceMb(const std::string&, uint32_t* mb) override {
        *mb = UINT32_MAX;
        return true;
    }
};

const uint16_t kMessages[] = {5544, 5545, 5546, 5547, 5548, 5559};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static TEnv env;
    CPlaybackTab tab(&env);
    for (int i = 0; i < 3; ++i) tab.PlaceCamera(i, 1, 1, static_cast<uint8_t>(i));
    const uint32_t t = tab.MakeNvrTime(2026, 12, 27, 10, 0, 0, 1);
    TNvrRecItem r;
    r.dwStart = t;
    r.dwEnd = t + 60;
    tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &r, 1, 0);
    tab.QueuePaneRangeDownload(0, t, t + 60);
    const uint16_t msg = kMessages[data[0] % (sizeof kMessages / sizeof kMessages[0])];
    const uint16_t result = data[1] % 3 == 0 ? 0 : data[1] % 3 == 1 ? 1 : 51;
    std::vector<uint8_t> rec(data + 2, data + size);
    tab.OnRecordQueryMsg(msg, result, rec.data(), static_cast<uint32_t>(rec.size()));
    return 0;
}
