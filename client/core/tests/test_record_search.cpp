#include <cstring>
#include <fstream>

#include "client/core/tests/record_fixture.h"
#include "compat/uitk/paint_manager.h"
#include "testing/support/test_support.h"
#include "nvrlink/core/nclib_wm.h"

using namespace rectest;

namespace {

constexpr uint32_t kDay5 = 100 * 86400;
constexpr int kItemSize[3] = {42, 18, 39};

class RecordSearchTest : public RecordHandlerTest {
protected:
    std::vector<uint8_t> MonthList(uint16_t owner, uint32_t mask) {
        std::vector<uint8_t> r(14, 0);
        StoreLe32(&r[0], mask);
        StoreLe16(&r[12], owner);
        return r;
    }
    std::vector<uint8_t> Refusal(uint16_t code, uint16_t owner) {
        std::vector<uint8_t> r(4, 0);
        StoreLe16(&r[0], code);
        StoreLe16(&r[2], owner);
        return r;
    }
    // A batch of one kind: n items of the day query from `first`, of `total` in all.
    std::vector<uint8_t> Batch(int kind, uint16_t owner, uint16_t first, uint32_t n, uint32_t total,
                               uint32_t start = kDay5, uint32_t end = kDay5 + 86399) {
        std::vector<uint8_t> r(23 + n * kItemSize[kind] + 2, 0);
        StoreLe32(&r[0], n);
        r[4] = 1;
        r[5] = 2;
        r[6] = 31;
        StoreLe32(&r[7], start);
        StoreLe32(&r[11], end);
        StoreLe16(&r[15], first);
        StoreLe16(&r[17], 512);
        StoreLe32(&r[19], total);
        for (uint32_t i = 0; i < n; ++i) r[23 + i * kItemSize[kind]] = static_cast<uint8_t>(i + 1);
        StoreLe16(&r[23 + n * kItemSize[kind]], owner);
        return r;
    }
    // All three kinds of one day, each complete in one batch.
    void WholeDay(uint16_t owner, uint32_t records = 3) {
        Send(WM_NCLIB30_QUERY_DVSREC_NTY, Batch(0, owner, 0, records, records));
        Send(WM_NCLIB30_QUERY_ALARM_NTY, Batch(1, owner, 0, 1, 1));
        Send(WM_NCLIB30_QUERY_TAG_NTY, Batch(2, owner, 0, 0, 0));
    }
    // The language tables the handler's texts come from: ten empty files, then the English
    // table with the texts the tests look for.
    void LoadTexts() {
        static const char* const kFiles[10] = {
            "LangStringCn.xml",  "LangStringTw.xml",   "LangStringEn.xml",  "LangStringHe.xml",  "LangStringEku.xml",
            "LangStringTur.xml", "LangStringThai.xml", "LangStringCze.xml", "LangStringRus.xml", "LangStringFran.xml"};
        for (const char* f : kFiles) std::ofstream(m_lang.Path() / f) << "<Language></Language>\n";
        CPaintManagerUI::SetResourcePath((m_lang.Path().string() + "/").c_str());
        CPaintManagerUI::SetResourceZip("");
        CPaintManagerUI::FreeLangStrings();
        ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
        ASSERT_TRUE(CPaintManagerUI::LoadLangFile(
            "<Language><String num=\"50044\" text=\"Pane\"/><String num=\"50045\" text=\"nothing found\"/>"
            "<String num=\"9327\" text=\"search failed\"/><String num=\"51414\" text=\"no records\"/>"
            "<String num=\"9312\" text=\"alarm has no records\"/></Language>",
            3));
        CPaintManagerUI::SetLanguage(3);
    }
    ~RecordSearchTest() override { CPaintManagerUI::FreeLangStrings(); }
    corvane_test::CTempDir m_lang{"rec_lang"};
};

TEST_F(RecordSearchTest, MonthListAsksForTheShownDayOnlyWhenItHasRecords) {
    TNcRecPlayView& v = ctx().aPanes[2];
    Camera(v, 0);
    v.byPending = 1;
    Send(WM_NCLIB30_GET_RECMONTHLIST_RES, MonthList(3, 1u << 3));  // day 4 only
    EXPECT_EQ(v.dwMonthDayMask, 1u << 3);
    EXPECT_EQ(v.byState, 2);
    EXPECT_EQ(v.byPending, 0);
    EXPECT_TRUE(link.record.queries.empty());
    EXPECT_TRUE(frame.tab.Has("redraw 3"));
    EXPECT_TRUE(frame.tab.Has("prevday 2 " + std::to_string(kDay5 - 1)));
    EXPECT_TRUE(frame.tab.Has("dateindex 2"));
    EXPECT_TRUE(frame.tab.Has("ctrls 2"));

    v.byPending = 1;
    v.byKinds = 7;  // left from the day before: the new query starts with none
    Send(WM_NCLIB30_GET_RECMONTHLIST_RES, MonthList(3, 1u << 4));
    EXPECT_EQ(v.byKinds, 0);
    EXPECT_EQ(v.byState, 1);
    EXPECT_EQ(v.byPending, 1);
    ASSERT_EQ(link.record.queries.size(), 1u);
    const uint32_t e = kDay5 + 86399;
    const std::vector<uint8_t> golden = {
        1, 2, 31, 0x00, 0xD6, 0x83, 0x00, uint8_t(e), uint8_t(e >> 8), uint8_t(e >> 16), uint8_t(e >> 24), 0, 0, 0, 2};
    EXPECT_EQ(link.record.queries[0], golden);
    EXPECT_EQ(link.record.queryOwners[0], 3);

    // A playing pane keeps its state; another NVR's answer and a background owner change
    // nothing but the background mask.
    v.byState = 3;
    Send(WM_NCLIB30_GET_RECMONTHLIST_RES, MonthList(3, 0));
    EXPECT_EQ(v.byState, 3);
    Send(WM_NCLIB30_GET_RECMONTHLIST_RES, MonthList(3, 0xFF), 7 << 16);
    EXPECT_EQ(v.dwMonthDayMask, 0u);
    Send(WM_NCLIB30_GET_RECMONTHLIST_RES, MonthList(1003, 0x10));
    EXPECT_EQ(v.dwMonthDayMask, 0x10u);
    EXPECT_EQ(link.record.queries.size(), 1u);
}

TEST_F(RecordSearchTest, RefusedMonthListOrDayQueryClearsThePendingAction) {
    struct Case {
        UINT msg;
        uint16_t result, code;
        size_t tips;
    } cases[] = {{5544, 51, 42001, 1}, {5544, 1, 0, 0}, {5545, 51, 44001, 1}, {5545, 51, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg * 100 + c.result);
        media[0].tips.clear();
        Camera(ctx().aPanes[0], 1);
        ctx().aPanes[0].byPending = 1;
        Send(c.msg, Refusal(c.code, 1), kIns3 | c.result);
        EXPECT_EQ(ctx().aPanes[0].byPending, 0);
        EXPECT_EQ(media[0].tips.size(), c.tips);
    }
    // A month list answered with a time-out has no record: nothing happens.
    ctx().aPanes[0].byPending = 1;
    EXPECT_EQ(handler.Handle(nullptr, WM_NCLIB30_GET_RECMONTHLIST_RES, kIns3 | 1, 0), 0);
    EXPECT_EQ(ctx().aPanes[0].byPending, 1);
}

TEST_F(RecordSearchTest, AcknowledgementWithoutBatchesClearsTheKindsReceived) {
    Camera(ctx().aPanes[0], 1);
    ctx().aPanes[0].byKinds = 5;
    std::vector<uint8_t> ack(17, 0);
    StoreLe16(&ack[11], 3);
    StoreLe16(&ack[15], 1);
    Send(WM_NCLIB30_QUERY_DVSEVENT_RES, ack);
    EXPECT_EQ(ctx().aPanes[0].byKinds, 5);
    StoreLe16(&ack[11], 0);
    Send(WM_NCLIB30_QUERY_DVSEVENT_RES, ack);
    EXPECT_EQ(ctx().aPanes[0].byKinds, 0);
    EXPECT_TRUE(link.record.queries.empty());
}

TEST_F(RecordSearchTest, LargeDayArrivesInPagesOf512) {
    TNcRecPlayView& v = ctx().aPanes[0];
    Camera(v, 1);
    v.byPending = 1;
    Send(WM_NCLIB30_QUERY_DVSREC_NTY, Batch(0, 1, 0, 512, 1300));
    Send(WM_NCLIB30_QUERY_DVSREC_NTY, Batch(0, 1, 512, 512, 1300));
    EXPECT_EQ(v.byKinds, 0);
    Send(WM_NCLIB30_QUERY_DVSREC_NTY, Batch(0, 1, 1024, 276, 1300));
    EXPECT_EQ(v.byKinds, 1);
    ASSERT_EQ(link.record.queries.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(link.record.queries[i][2], 0);  // the records kind
        EXPECT_EQ(link.record.queries[i][11] | link.record.queries[i][12] << 8, 512 * (i + 1));
        EXPECT_EQ(link.record.queryOwners[i], 1);
    }
    EXPECT_TRUE(frame.tab.Has("items 1 k0 d5 n512 clear"));
    EXPECT_TRUE(frame.tab.Has("items 1 k0 d5 n276"));
    // Alarm events and tags page with their own kind bytes.
    Send(WM_NCLIB30_QUERY_ALARM_NTY, Batch(1, 1, 0, 512, 600));
    Send(WM_NCLIB30_QUERY_TAG_NTY, Batch(2, 1, 0, 512, 513));
    EXPECT_EQ(link.record.queries[2][2], 30);
    EXPECT_EQ(link.record.queries[3][2], 1);
    EXPECT_EQ(v.byPending, 1);
}

TEST_F(RecordSearchTest, CompleteDayStartsAutoPlayOrShowsThePane) {
    ctx().bAutoPlay = true;
    Camera(ctx().aPanes[1], 1);
    ctx().aPanes[1].byPending = 1;
    WholeDay(2);
    EXPECT_EQ(ctx().aPanes[1].byKinds, 7);
    EXPECT_EQ(ctx().aPanes[1].byPending, 0);
    EXPECT_TRUE(frame.tab.Has("redraw 2"));
    EXPECT_TRUE(frame.tab.Has("play 1"));
    EXPECT_FALSE(frame.tab.Has("prevday 1 " + std::to_string(kDay5 - 1)));
    // In synchronous mode nothing starts: the pane's controls and the previous day follow.
    ctx().byMode = 1;
    Camera(ctx().aPanes[2], 1);
    WholeDay(3);
    EXPECT_FALSE(frame.tab.Has("play 2"));
    EXPECT_TRUE(frame.tab.Has("ctrls 2"));
    EXPECT_TRUE(frame.tab.Has("prevday 2 " + std::to_string(kDay5 - 1)));
}

TEST_F(RecordSearchTest, BatchCountAboveTheTotalIsStoredAndEndsTheKind) {
    Camera(ctx().aPanes[0], 1);
    Send(WM_NCLIB30_QUERY_TAG_NTY, Batch(2, 1, 0, 4, 2));
    EXPECT_TRUE(frame.tab.Has("items 1 k2 d5 n4 clear"));
    EXPECT_EQ(ctx().aPanes[0].byKinds, 4);
    // 801 alarm events stand for "as many as this batch".
    Send(WM_NCLIB30_QUERY_ALARM_NTY, Batch(1, 1, 0, 20, 801));
    EXPECT_EQ(ctx().aPanes[0].byKinds, 6);
    EXPECT_TRUE(link.record.queries.empty());
}

TEST_F(RecordSearchTest, BackgroundOwnersStoreTheDayAndDownloadRangesQueue) {
    Camera(ctx().aPanes[4], 3);
    Send(WM_NCLIB30_QUERY_DVSREC_NTY, Batch(0, 1005, 0, 512, 700));
    EXPECT_TRUE(frame.tab.Has("items 5 k0 d5 n512 clear"));
    ASSERT_EQ(link.record.queryOwners.size(), 1u);
    EXPECT_EQ(link.record.queryOwners[0], 1005);
    EXPECT_EQ(ctx().aPanes[4].byKinds, 0);
    EXPECT_EQ(ctx().aPanes[4].byState, 3);
    ctx().aPanes[4].bSummaryMode = true;
    WholeDay(1205);
    EXPECT_TRUE(frame.tab.Has("queuedownload 5"));
    EXPECT_TRUE(frame.tab.Has("togglesummary 5"));
    EXPECT_FALSE(ctx().aPanes[4].bSummaryMode);
    EXPECT_FALSE(frame.tab.Has("play 4"));
}

TEST_F(RecordSearchTest, SynopsisAndAlarmPanesStartWhenTheirDayIsComplete) {
    LoadTexts();
    Camera(ctx().tSummary, 0);
    ctx().tSummary.byPending = 1;
    frame.tab.waitState = 2;
    // A synopsis range over midnight goes into both days.
    Send(WM_NCLIB30_QUERY_DVSREC_NTY, Batch(0, 2022, 0, 2, 2, kDay5 + 80000, kDay5 + 90000));
    EXPECT_TRUE(frame.tab.Has("items 2022 k0 d5 n2 clear"));
    EXPECT_TRUE(frame.tab.Has("items 2022 k0 d6 n2 clear"));
    EXPECT_EQ(ctx().tSummary.byState, 1);
    Send(WM_NCLIB30_QUERY_ALARM_NTY, Batch(1, 2022, 0, 0, 0));
    Send(WM_NCLIB30_QUERY_TAG_NTY, Batch(2, 2022, 0, 0, 0));
    EXPECT_EQ(ctx().tSummary.byPending, 0);
    EXPECT_TRUE(frame.tab.Has("summaryplay"));
    EXPECT_FALSE(frame.tab.Has("summarypage"));  // no synopsis view
    // A batch without records: state 2 and the text on the synopsis screen.
    frame.tab.log.clear();
    Send(WM_NCLIB30_QUERY_DVSREC_NTY, Batch(0, 2022, 0, 0, 0));
    EXPECT_EQ(ctx().tSummary.byState, 2);
    EXPECT_TRUE(frame.tab.Has("summarytip no records"));
    // Once the day is complete without records the search's waiting window goes, and
    // nothing starts.
    frame.tab.log.clear();
    Send(WM_NCLIB30_QUERY_ALARM_NTY, Batch(1, 2022, 0, 0, 0));
    Send(WM_NCLIB30_QUERY_TAG_NTY, Batch(2, 2022, 0, 0, 0));
    EXPECT_TRUE(frame.tab.Has("waitwnd"));
    EXPECT_FALSE(frame.tab.Has("summaryplay"));

    // The alarm pane's month list was asked: once its day is complete nothing is pending,
    // so the start it goes on with is not refused.
    Camera(ctx().tAlarm, 1);
    ctx().tAlarm.byPending = 1;
    WholeDay(2003);
    EXPECT_TRUE(frame.tab.Has("alarmplay"));
    EXPECT_EQ(ctx().tAlarm.byPending, 0);
}

TEST_F(RecordSearchTest, RefusedTagIsOverwrittenOnlyForAnExistingTag) {
    Camera(ctx().aPanes[0], 3);
    std::vector<uint8_t> ok(41, 0);
    StoreLe32(&ok[2], kDay5 + 60);
    StoreLe16(&ok[39], 1);
    Send(WM_NCLIB30_SET_RECTAGCONTENT_RES, ok);
    EXPECT_TRUE(frame.tab.Has("items 1 k2 d5 n1"));
    EXPECT_TRUE(frame.tab.Has("redraw 1"));
    StoreLe16(&ok[39], 2022);
    Send(WM_NCLIB30_SET_RECTAGCONTENT_RES, ok);
    EXPECT_TRUE(frame.tab.Has("items 2022 k2 d5 n1"));
    EXPECT_TRUE(frame.tab.Has("summarycache"));

    std::vector<uint8_t> refused(43, 0);
    StoreLe16(&refused[0], 55103);
    refused[2 + 6] = 'x';
    StoreLe16(&refused[41], 1);
    Send(WM_NCLIB30_SET_RECTAGCONTENT_RES, refused, kIns3 | 51);
    ASSERT_EQ(link.record.tags.size(), 1u);
    EXPECT_EQ(link.record.tags[0][6], 'x');
    EXPECT_EQ(link.record.tagOwners[0], 1);
    StoreLe16(&refused[0], 55102);
    Send(WM_NCLIB30_SET_RECTAGCONTENT_RES, refused, kIns3 | 51);
    EXPECT_EQ(link.record.tags.size(), 1u);
    EXPECT_TRUE(media[0].tips.empty());
}

TEST_F(RecordSearchTest, IntelligentSearchReplacesOrClearsThePaneHits) {
    LoadTexts();
    std::vector<uint8_t> r(17 + 2 * 12, 0);
    r[0] = 1;
    StoreLe32(&r[1], 2);
    StoreLe32(&r[5], 3);
    Send(WM_NCLIB30_START_INTELLIGENT_QUERY_NTY, r);
    EXPECT_TRUE(frame.tab.Has("hits 3 2"));
    EXPECT_TRUE(frame.tab.Has("redraw 3"));
    StoreLe32(&r[1], 0);
    Send(WM_NCLIB30_START_INTELLIGENT_QUERY_NTY, r);
    EXPECT_TRUE(frame.tab.Has("clearhits 3"));
    EXPECT_TRUE(frame.tab.Has("tasktip Pane 3: nothing found!"));
    // A failed search keeps the hits.
    frame.tab.log.clear();
    r[0] = 0;
    Send(WM_NCLIB30_START_INTELLIGENT_QUERY_NTY, r);
    EXPECT_TRUE(frame.tab.Has("tasktip search failed"));
    EXPECT_FALSE(frame.tab.Has("clearhits 3"));
    // A refused start shows the code's text; code 0 shows nothing.
    frame.tab.log.clear();
    handler.Handle(nullptr, WM_NCLIB30_START_INTELLIGENT_QUERY_RES, kIns3 | 51, 0);
    EXPECT_TRUE(frame.tab.log.empty());
    handler.Handle(nullptr, WM_NCLIB30_START_INTELLIGENT_QUERY_RES, kIns3 | 51, 44001);
    EXPECT_EQ(frame.tab.log.size(), 1u);
}

TEST_F(RecordSearchTest, SynopsisSpansAndObjectsNeedPositiveBounds) {
    std::vector<uint8_t> spans(30 + 3 * 14, 0);
    StoreLe32(&spans[22], 3);
    const int32_t bounds[3][2] = {{5, 9}, {0, 9}, {7, -1}};
    for (int i = 0; i < 3; ++i) {
        spans[30 + i * 14] = static_cast<uint8_t>(i + 1);
        std::memcpy(&spans[30 + i * 14 + 6], &bounds[i][0], 4);
        std::memcpy(&spans[30 + i * 14 + 10], &bounds[i][1], 4);
    }
    Send(WM_NCLIB_QUERY_RECSUMMARY_EXTINFO_NTY, spans);
    EXPECT_TRUE(frame.tab.Has("span 3 1"));
    EXPECT_FALSE(frame.tab.Has("span 3 2"));
    EXPECT_FALSE(frame.tab.Has("span 3 3"));

    std::vector<uint8_t> objs(30 + 2 * 31, 0xEE);
    StoreLe32(&objs[22], 2);
    for (int i = 0; i < 2; ++i) {
        objs[30 + i * 31] = static_cast<uint8_t>(i + 1);
        std::memcpy(&objs[30 + i * 31 + 19], &bounds[i][0], 4);
        std::memcpy(&objs[30 + i * 31 + 23], &bounds[i][1], 4);
    }
    Send(WM_NCLIB_QUERY_RECSUMMARY_MOTION_OBJ_NTY, objs);
    EXPECT_TRUE(frame.tab.Has("object 3 1"));
    EXPECT_FALSE(frame.tab.Has("object 3 2"));
    EXPECT_EQ(frame.tab.objectTail, 0);  // the entry behind the copied object is zeroed
}

}  // namespace
