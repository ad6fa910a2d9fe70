// Replies of the NVR as the SDK reads them (search pages, GPS reports), and the search
// records' frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "sdk/nvr_data.h"
#include "sdk/serial_frame.h"
#include "sdk/source/gps_report.h"
#include "sdk/source/record_query_page.h"

using namespace recsdk;

namespace {
// A page of `count` zero items of `list` behind a head with the first index and total.
std::vector<uint8_t> Page(EQueryList list, uint32_t count, uint16_t first, uint32_t total, size_t extra = 2) {
    std::vector<uint8_t> p(kQueryItemsAt + count * QueryItemLength(list) + extra, 0);
    StoreLe32(p.data(), count);
    p[4 + 11] = (uint8_t)first;
    p[4 + 12] = (uint8_t)(first >> 8);
    StoreLe32(&p[19], total);
    return p;
}
}  // namespace

TEST(QueryPage, HeadAndCountAreCheckedAgainstTheBytes) {
    struct Case {
        EQueryList list;
        uint32_t count;
        size_t cut;  // bytes taken off the end of a well-formed page
        bool ok;
    } const cases[] = {
        {QUERY_LIST_RECORDS, 3, 0, true}, {QUERY_LIST_RECORDS, 3, 2, true}, {QUERY_LIST_RECORDS, 3, 3, false},
        {QUERY_LIST_ALARMS, 1, 2, true},  {QUERY_LIST_ALARMS, 1, 3, false}, {QUERY_LIST_TAGS, 0, 2, true},
        {QUERY_LIST_TAGS, 2, 41, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> p = Page(c.list, c.count, 0, c.count);
        TQueryPage page;
        EXPECT_EQ(ParseQueryPage(c.list, p.data(), p.size() - c.cut, &page), c.ok) << c.list << " " << c.count;
    }
    TQueryPage page;
    std::vector<uint8_t> head(22, 0);
    EXPECT_FALSE(ParseQueryPage(QUERY_LIST_TAGS, head.data(), head.size(), &page));
    EXPECT_FALSE(ParseQueryPage(QUERY_LIST_TAGS, nullptr, 100, &page));
    // A count the bytes cannot hold, however large, is refused.
    std::vector<uint8_t> huge = Page(QUERY_LIST_RECORDS, 1, 0, 1);
    StoreLe32(huge.data(), 0xFFFFFFFF);
    EXPECT_FALSE(ParseQueryPage(QUERY_LIST_RECORDS, huge.data(), huge.size(), &page));
}

TEST(QueryPage, ItemsLandAtTheirIndexAndNotBeyondTheSixteenBitRange) {
    CNvrData nvr(1);
    std::vector<uint8_t> p = Page(QUERY_LIST_RECORDS, 2, 512, 600);
    uint8_t* item = &p[kQueryItemsAt + 42];
    item[4] = 3;
    item[5] = 4;
    item[6] = 5;
    StoreLe32(item + 8, 0xABCD);
    StoreLe32(item + 20, 0xF0000064);  // the top bits are not part of the size
    TQueryPage page;
    ASSERT_TRUE(ParseQueryPage(QUERY_LIST_RECORDS, p.data(), p.size(), &page));
    EXPECT_EQ(page.wBeginIndex, 512);
    EXPECT_EQ(page.dwTotal, 600u);
    StoreQueryPage(QUERY_LIST_RECORDS, page, &nvr);
    ASSERT_EQ(nvr.m_vecRecordItems.size(), 514u);
    ASSERT_EQ(nvr.m_vecRecordIds.size(), 514u);
    const auto& e = nvr.m_vecRecordItems[513];
    EXPECT_EQ(e.byDvsId, 3);
    EXPECT_EQ(e.byChnId, 4);
    EXPECT_EQ(e.byRecType, 5);
    EXPECT_EQ(e.dwSize, 220u);
    EXPECT_EQ(nvr.m_vecRecordIds[513], 0xABCDu);

    std::vector<uint8_t> last = Page(QUERY_LIST_ALARMS, 3, 0xFFFE, 0x10001);
    ASSERT_TRUE(ParseQueryPage(QUERY_LIST_ALARMS, last.data(), last.size(), &page));
    StoreQueryPage(QUERY_LIST_ALARMS, page, &nvr);
    EXPECT_EQ(nvr.m_vecRecordAlarms.size(), 0x10000u);
}

TEST(QueryPage, RecordSizeConversion) {
    EXPECT_EQ(RecordSizeFromNvr(0), 0u);
    EXPECT_EQ(RecordSizeFromNvr(1), 2u);
    EXPECT_EQ(RecordSizeFromNvr(0x0FFFFFFF), (uint32_t)(2.0 * 0x0FFFFFFF * 1.1));
}

TEST(QueryPage, DefaultSearchFrameIsFiftyBytes) {
    NORV_RECSDK::TSDK_NvrRecordQuery q;
    const char* f = q.SerializeParam();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(f, 30), std::string("<beg><type:0000\x18\x00\x00\x00><Len:\x0f\x00\x00\x00>", 30));
    EXPECT_EQ(std::string(f + 30, 15), std::string(15, '\0'));
    EXPECT_EQ(std::string(f + 45, 5), "<end>");
    ReleaseSerialFrame(f);
}

TEST(GpsReport, TypeIdAndFixComeFromTheirBytes) {
    std::vector<uint8_t> r(kGpsReportLen, 0);
    r[0] = 2;
    for (int i = 1; i <= 44; i++) r[i] = (uint8_t)(i * 3);
    r[45] = 7;
    NORV_RECSDK::TSDK_DevGpsParams p;
    ASSERT_TRUE(GpsParamsFromNvr(r.data(), r.size(), &p));
    EXPECT_EQ(p.eGpsDvsType, 2u);
    EXPECT_EQ(p.byId, 7);
    EXPECT_EQ(std::memcmp(&p.devGpsInfo, &r[1], 44), 0);
    EXPECT_EQ(p.devGpsInfo.bySatelliteNum, r[1 + 30]);
    // Too short to hold the id byte: refused, the output untouched.
    NORV_RECSDK::TSDK_DevGpsParams q;
    q.byId = 99;
    EXPECT_FALSE(GpsParamsFromNvr(r.data(), 45, &q));
    EXPECT_EQ(q.byId, 99);
    EXPECT_FALSE(GpsParamsFromNvr(nullptr, 53, &q));
}
