// The per-object debug files: pieces are archived and printed with the object that closes
// their identifier; the statistics of the assessment fill the first line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "synopsis/motionscan/tests/track_fixture.h"
#include "synopsis/motionscan/vs_debug.h"
#include "testing/support/test_support.h"

using motionscan_test::Track;

namespace {

// Checks the text file GetDebugInfo writes for an object: one header line from the statistics,
// then one line per tracklet. Calls flagged as pieces write nothing yet; the later unflagged call
// with the same identifier and handle prints them ahead of its own tracklets. Lines and Field read
// the file back, so the tests compare single values instead of the whole layout. Each test writes
// into its own temporary directory.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream f(path);
    std::vector<std::string> v;
    for (std::string s; std::getline(f, s);) v.push_back(s);
    return v;
}

// Returns the text between the brackets after the first match of the key, or "?" if the key is
// absent. "Crack" in "Crack[2]" gives "2". The match may start inside a longer name: "TrackletID"
// on the header line would find BestPicTrackletID.
std::string Field(const std::string& line, const std::string& key) {
    const size_t a = line.find(key + "[");
    if (a == std::string::npos) return "?";
    const size_t b = line.find(']', a);
    return line.substr(a + key.size() + 1, b - a - key.size() - 1);
}

}  // namespace

TEST(MotionScanDebug, PiecesArePrintedAsCracksOfTheObjectThatClosesTheirId) {
    corvane_test::CTempDir dir("motscan_debug");
    TVSHandle h;
    h.tFile.strPartDataDir = dir.Path().string() + "/";
    std::vector<TTracklet> t(6);
    // Tracklet k gets 3 + k sightings, so the printed Length shows which tracklet a line came
    // from.
    for (size_t k = 0; k < t.size(); ++k) t[k].vInsts = Track(int(3 + k), 10, 10, 1, 0);
    t[5].bBestSighting = true;
    // The best sighting is found by its time; taking that of sighting 2 makes BestInst print 2.
    t[5].s64BestTime = t[5].vInsts[2].s64Time;
    const TVSObjStats none;
    // The three calls bring 2, 3 and 1 tracklets, which become cracks 0, 1 and 2. All must use the
    // same identifier, 12.
    ASSERT_EQ(GetDebugInfo(&h, none, 12, {&t[0], &t[1]}, -1, true), 1);
    ASSERT_EQ(GetDebugInfo(&h, none, 12, {&t[2], &t[3], &t[4]}, -1, true), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "12.txt")) << "pieces write no file";
    TVSObjStats st;
    st.l32MaxDis = 9, st.l32MaxArea = 100, st.l32AvgArea = 100, st.l32AvgInstCnt = 8;
    // The best index 0 counts within this call's list; five archived pieces come before it, so the
    // header prints 5.
    ASSERT_EQ(GetDebugInfo(&h, st, 12, {&t[5]}, 0, false), 1);
    const auto lines = Lines(dir.File("12.txt"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0],
              "ObjID[12]:MaxDis[9] MaxArea[100] AvgArea[100] AvgInstCnt[8] BestPicTrackletID[5] TrackletNum[6]");
    const char* cracks[] = {"0", "0", "1", "1", "1", "2"};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(Field(lines[k + 1], "TrackletID"), std::to_string(k));
        EXPECT_EQ(Field(lines[k + 1], "Crack"), cracks[k]);
        EXPECT_EQ(Field(lines[k + 1], "Length"), std::to_string(3 + k));
        // The statistics carry no distance list here, which prints as -1.
        EXPECT_EQ(Field(lines[k + 1], "MaxDis"), "-1");
    }
    EXPECT_EQ(Field(lines[6], "BestInst"), "2");
    EXPECT_EQ(Field(lines[1], "Hist"), "0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

TEST(MotionScanDebug, OwnTrackletsGetTheirStatisticsWithoutAnArchive) {
    corvane_test::CTempDir dir("motscan_debug");
    TVSHandle h;
    h.tFile.strPartDataDir = dir.Path().string() + "/";
    std::vector<TTracklet> t(2);
    for (auto& x : t) x.vInsts = Track(5, 10, 10, 2, 0);
    TVSObjStats st;
    st.vTrackletMaxDis = {4, 6};
    // The correlation belongs to tracklet 1 alone; the line of tracklet 0 shows -1.00 instead.
    st.l32Tracklet = 1, st.fCorrelation = 0.75f;
    ASSERT_EQ(GetDebugInfo(&h, st, 7, {&t[0], &t[1]}, -1, false), 1);
    auto lines = Lines(dir.File("7.txt"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Field(lines[0], "BestPicTrackletID"), "-1");
    EXPECT_EQ(Field(lines[1], "MaxDis"), "4");
    EXPECT_EQ(Field(lines[2], "MaxDis"), "6");
    EXPECT_EQ(Field(lines[1], "Correlation"), "-1.00");
    EXPECT_EQ(Field(lines[2], "Correlation"), "0.75");
    // A statistics list shorter than the tracklets prints -1; the file is overwritten.
    st.vTrackletMaxDis = {4};
    ASSERT_EQ(GetDebugInfo(&h, st, 7, {&t[0], &t[1]}, -1, false), 1);
    lines = Lines(dir.File("7.txt"));
    ASSERT_EQ(lines.size(), 3u);
    // Tracklet 0 does have an entry, 4, but still prints -1: a list of the wrong length is not
    // used even in part.
    EXPECT_EQ(Field(lines[1], "MaxDis"), "-1");
    // No file can be made: 0, nothing written.
    h.tFile.strPartDataDir = dir.Path().string() + "/missing/";
    EXPECT_EQ(GetDebugInfo(&h, st, 7, {&t[0]}, -1, false), 0);
    // A name of 300 characters exceeds the 255 bytes that common Linux file systems allow for one
    // path component.
    h.tFile.strPartDataDir = "/" + std::string(300, 'a') + "/";
    EXPECT_EQ(GetDebugInfo(&h, st, 7, {&t[0]}, -1, false), 0);
}
