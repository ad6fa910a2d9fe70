// The splitter: slices of at most 30 minutes within one day, numbered over its life.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "synopsis/motionscan/motcut.h"

namespace {

// Times are in milliseconds.
const s64 kMin = 60000;
const s64 kDay = 86400000;

// Owns one splitter for the length of a test, so numbering carries on across the Split calls made
// on the same object. Open and close results are checked with EXPECT because the ASSERT macros
// cannot be used in constructors and destructors.
struct TSplitter {
    void* pv = nullptr;
    TSplitter() {
        TMotCutSplitParam p{sizeof p, 1};
        EXPECT_EQ(MotCutSplitOpen(&pv, &p), 0u);
    }
    ~TSplitter() { EXPECT_EQ(MotCutSplitClose(pv), 0u); }
    // Runs one call and copies the slices out, so tests need not care how long the array behind
    // ptSplitInfo lives. The vector is cleared first, so a refused call that sets no array leaves
    // it empty.
    u32 Split(s64 start, s64 end, l32 enable, std::vector<TMotCutSplitInfo>* pv_out, u32 task = 7) {
        TMotCutSplitIn in{sizeof in, 0, start, end, task, enable};
        TMotCutSplitOut out{sizeof out, 0, nullptr};
        const u32 rc = MotCutSplitProcess(pv, &in, &out);
        pv_out->clear();
        if (out.ptSplitInfo) pv_out->assign(out.ptSplitInfo, out.ptSplitInfo + out.l32SplitInfoNum);
        return rc;
    }
};

}  // namespace

TEST(MotionScanSplit, SpansAreCutIntoHalfHoursNumberedOverTheSplittersLife) {
    TSplitter s;
    std::vector<TMotCutSplitInfo> v;
    // Ten minutes past midnight on a later day, so the 75 minutes stay within one day and split as
    // 30 + 30 + 15.
    const s64 t0 = 3 * kDay + 10 * kMin;
    ASSERT_EQ(s.Split(t0, t0 + 75 * kMin, 1, &v), 0u);
    ASSERT_EQ(v.size(), 3u);
    const s64 ends[] = {t0 + 30 * kMin, t0 + 60 * kMin, t0 + 75 * kMin};
    // Object numbers start at (slice number - 1) * 1048576, except that the first slice starts at
    // 1 instead of 0.
    const l32 objStart[] = {1, 1048576, 2097152};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i].u32StructSize, 40u);
        EXPECT_EQ(v[i].s64SplitStartTime, i ? ends[i - 1] : t0);
        EXPECT_EQ(v[i].s64SplitEndTime, ends[i]);
        EXPECT_EQ(v[i].u32TaskID, 7u);
        EXPECT_EQ(v[i].l32SplitID, l32(i + 1));
        EXPECT_EQ(v[i].l32ObjStartID, objStart[i]);
    }
    // a second recording continues the numbering; splitting off gives one slice, in any order
    ASSERT_EQ(s.Split(t0 + 5 * kMin, t0, 0, &v), 0u);
    ASSERT_EQ(v.size(), 1u);
    // Three numbers went to the first recording, so this one gets 4; splitting being off does not
    // stop the count.
    EXPECT_EQ(v[0].l32SplitID, 4);
    EXPECT_EQ(v[0].s64SplitStartTime, t0 + 5 * kMin);
    EXPECT_EQ(v[0].s64SplitEndTime, t0);
    // an end before the start within the same day is one slice as given
    ASSERT_EQ(s.Split(t0 + 5 * kMin, t0, 1, &v), 0u);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].l32SplitID, 5);
}

TEST(MotionScanSplit, ADayBoundaryEndsTheSliceThereAndTheNextDayGoesOn) {
    TSplitter s;
    std::vector<TMotCutSplitInfo> v;
    const s64 t0 = kDay - 45 * kMin - 500;  // 45 minutes and half a second before midnight
    ASSERT_EQ(s.Split(t0, kDay + 20 * kMin, 1, &v), 0u);
    std::string seen;
    for (const auto& r : v)
        seen += std::to_string(r.s64SplitStartTime) + ".." + std::to_string(r.s64SplitEndTime) + " ";
    ASSERT_EQ(v.size(), 3u) << seen;
    // The first cut falls at 23:44:59.5, counted from the start of the span and not from the
    // clock's half hours.
    EXPECT_EQ(v[0].s64SplitEndTime, t0 + 30 * kMin);
    // A full half hour would run to 00:14:59.5, so this slice is cut short at 15 minutes and half
    // a second.
    EXPECT_EQ(v[1].s64SplitEndTime, kDay) << "ends at midnight";
    EXPECT_EQ(v[2].s64SplitStartTime, kDay);
    EXPECT_EQ(v[2].s64SplitEndTime, kDay + 20 * kMin);
    // Slices join without gap or overlap.
    for (size_t i = 1; i < v.size(); ++i) EXPECT_EQ(v[i].s64SplitStartTime, v[i - 1].s64SplitEndTime);
    // Slices that end on midnight exactly, spans that start or end there: no slice is empty.
    const std::pair<s64, s64> spans[] = {
        {kDay - 30 * kMin, kDay + 30 * kMin}, {kDay - 60 * kMin, kDay}, {kDay, kDay + 45 * kMin}, {kDay - 1, kDay + 1}};
    for (const auto& [a, b] : spans) {
        ASSERT_EQ(s.Split(a, b, 1, &v), 0u);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v.front().s64SplitStartTime, a);
        EXPECT_EQ(v.back().s64SplitEndTime, b);
        for (const auto& r : v) EXPECT_LT(r.s64SplitStartTime, r.s64SplitEndTime) << a << ".." << b;
    }
    // a span of many days stays well inside the slice limit
    ASSERT_EQ(s.Split(0, 10 * kDay, 1, &v), 0u);
    // 10 days * 48 half hours. The splitter has already given out 3 + 8 numbers, so the total of
    // 491 is below the limit of 2048.
    EXPECT_EQ(v.size(), 480u);
}

TEST(MotionScanSplit, TheSliceLimitAndBadRecordsAreRefused) {
    {
        // This splitter's numbers get used up, so it lives in its own scope and the checks below
        // start with a fresh one.
        TSplitter s;
        std::vector<TMotCutSplitInfo> v;
        // 2048 half hours with splitting off cost a single number; with it on, this span alone
        // would use them all.
        ASSERT_EQ(s.Split(0, 2048 * 30 * kMin, 0, &v), 0u);
        for (int i = 1; i < 2048; ++i) ASSERT_EQ(s.Split(0, 1, 0, &v), 0u);
        EXPECT_EQ(v[0].l32SplitID, 2048);
        // 2146435072 still fits a signed 32-bit number; one slice more would start at 2048 *
        // 1048576 = 2147483648, which does not.
        EXPECT_EQ(v[0].l32ObjStartID, 2047 * 1048576);
        EXPECT_EQ(s.Split(0, 1, 0, &v), MOTCUT_ERR_PROCESS) << "the 2049th slice";
        EXPECT_TRUE(v.empty());
    }
    TSplitter s;
    std::vector<TMotCutSplitInfo> v;
    // The enable flag takes 0 or 1.
    EXPECT_EQ(s.Split(0, 1, 2, &v), MOTCUT_ERR_PARAM);
    // Task number 0 is refused.
    EXPECT_EQ(s.Split(0, 1, 1, &v, 0), MOTCUT_ERR_PARAM);
    EXPECT_EQ(s.Split(2 * kDay, kDay, 1, &v), MOTCUT_ERR_PARAM) << "ends on an earlier day";
    // One byte short in the size field; the other values would be accepted, so the size is the
    // sole reason for the refusal.
    TMotCutSplitIn in{sizeof in - 1, 0, 0, 1, 7, 0};
    TMotCutSplitOut out{sizeof out, 0, nullptr};
    EXPECT_EQ(MotCutSplitProcess(s.pv, &in, &out), MOTCUT_ERR_PARAM);
    // The input record is made valid again so that the next refusal is due to the output record.
    in.u32StructSize = sizeof in;
    out.u32StructSize = 0;
    EXPECT_EQ(MotCutSplitProcess(s.pv, &in, &out), MOTCUT_ERR_PARAM);
    EXPECT_EQ(MotCutSplitProcess(nullptr, &in, &out), MOTCUT_ERR_PARAM);
    EXPECT_EQ(MotCutSplitClose(nullptr), MOTCUT_ERR_PARAM);
    void* pv = nullptr;
    for (l32 type : {0, -1}) {
        TMotCutSplitParam p{sizeof p, type};
        EXPECT_EQ(MotCutSplitOpen(&pv, &p), MOTCUT_ERR_PARAM) << type;
    }
    TMotCutSplitParam bad{4, 1};
    EXPECT_EQ(MotCutSplitOpen(&pv, &bad), MOTCUT_ERR_PARAM);
    // Still null after three refused opens.
    EXPECT_EQ(pv, nullptr);
}

TEST(MotionScanSplit, ConfigurationTextsOpenASplitterOrAreRefused) {
    const std::string ok =
        "<ivsconfiginfo algtype=\"7002\"><para><label index=\"1\"><parainfo name=\"SplitType\">"
        "<val value=\"3\"/></parainfo></label></para></ivsconfiginfo>";
    void* pv = nullptr;
    ASSERT_EQ(MotCutSplitXMLOpen(&pv, ok.c_str()), 0u);
    EXPECT_EQ(MotCutSplitClose(pv), 0u);
    // Neighbouring literals without a comma join into one text, so a case ends at its comma. The
    // cases cover a different or absent algtype, a missing split type at several depths, a wrong
    // root element, a cut-off tag and an empty text.
    const char* bad[] = {
        "<ivsconfiginfo algtype=\"7001\"><para><label index=\"1\"><parainfo name=\"SplitType\">"
        "<val value=\"3\"/></parainfo></label></para></ivsconfiginfo>",
        "<ivsconfiginfo><para/></ivsconfiginfo>",
        "<ivsconfiginfo algtype=\"7002\"/>",  // no split type: 0 is refused
        "<ivsconfiginfo algtype=\"7002\"><para><label index=\"1\"/></para></ivsconfiginfo>",
        "<ivsconfiginfo algtype=\"7002\"><para><label index=\"1\"><parainfo name=\"SplitType\"/>"
        "</label></para></ivsconfiginfo>",
        "<ivsconfiginfo algtype=\"7002\"><para><label index=\"1\"><parainfo name=\"Other\">"
        "<val value=\"3\"/></parainfo></label></para></ivsconfiginfo>",
        "<other algtype=\"7002\"/>",
        "<ivsconfiginfo algtype=\"7002\"",
        "",
    };
    for (const char* x : bad) {
        // Reset each time, so the check after the call shows that a refused text yields no handle.
        pv = nullptr;
        EXPECT_EQ(MotCutSplitXMLOpen(&pv, x), MOTCUT_ERR_PARAM) << x;
        EXPECT_EQ(pv, nullptr);
    }
    EXPECT_EQ(MotCutSplitXMLOpen(&pv, nullptr), MOTCUT_ERR_PARAM);
}
