// A day's records asked of the simulator arrive in pages of 512; filing every page into a
// pane keeps the simulator's order, and asking for the day again adds nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_order.h"
#include "client/playback/playback_records.h"
#include "nvrlink/dispatch/tests/disp_sim_fixture.h"

namespace {

class DayQueryTest : public disptest::DispSimTest {
protected:
    // Asks for the day and files the pages that have arrived so far (three per query).
    void QueryAndFile(TPlaybackPlayerInfo* pane, size_t* filed) {
        // The pane's day (1970-01-04), where the simulator's records lie.
        uint8_t req[15] = {1, 0, 0};
        StoreLe32(&req[3], 86400 * 3);
        StoreLe32(&req[7], 86400 * 4 - 1);
        ASSERT_EQ(record->QueryDvsEvent30(req, 1), 0);
        EXPECT_EQ(WaitWm(WM_NCLIB30_QUERY_DVSEVENT_RES).result, 0);
        for (int i = 0; i < 3; i++) WaitWm(WM_NCLIB30_QUERY_DVSREC_NTY);
        auto pages = disptest::RecsOf(WM_NCLIB30_QUERY_DVSREC_NTY);
        for (; *filed < pages.size(); ++*filed) {
            const auto& p = pages[*filed];
            uint32_t count = 0;
            std::memcpy(&count, p.data(), 4);
            ASSERT_GE(p.size(), 23 + count * sizeof(TNvrRecItem));
            std::vector<TNvrRecItem> items(count);
            std::memcpy(items.data(), p.data() + 23, count * sizeof(TNvrRecItem));
            pane->AddDayRecords(1970, 1, 4, items.data(), static_cast<int>(count), 0);
        }
    }
};

TEST_F(DayQueryTest, PagesFileInOrderOnce) {
    TPlaybackPlayerInfo pane;
    size_t filed = 0;
    QueryAndFile(&pane, &filed);
    QueryAndFile(&pane, &filed);
    EXPECT_EQ(filed, 6u);
    const TRecDayInfo* day = pane.FindDayInfo(1970, 1, 4);
    ASSERT_NE(day, nullptr);
    ASSERT_EQ(day->m_vecRec.size(), 1300u);
    for (uint32_t i = 0; i < 1300; ++i) {
        ASSERT_EQ(+day->m_vecRec[i].dwStart, 86400 * 3 + i * 60) << i;
        ASSERT_EQ(+day->m_vecRec[i].dwEnd, 86400 * 3 + i * 60 + 59) << i;
    }
}

}  // namespace
