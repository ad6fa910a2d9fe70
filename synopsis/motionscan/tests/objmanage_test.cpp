// Object reporting over time: ended objects wait for the object time-out before they are
// handed out, at most five per call, the rest queued for the next calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/tests/synth_video.h"
#include "synopsis/motionscan/vs_handle.h"
#include "testing/support/test_support.h"

using corvane_test::CTempDir;

namespace {

// Movers shown in frames 10..40 only; by frame 79 their tracklets have ended.
const int kQuietFrame = 80;

class CManagedRun {
public:
    CManagedRun(CSynthVideo& video, const char* dir) : m_video(video) {
        TOAExtraParam p = MakeParam(video.Width(), video.Height(), dir);
        EXPECT_EQ(MotCutOpen(&m_pv, &p), 0u);
    }
    ~CManagedRun() {
        if (m_pv) MotCutClose(m_pv);
    }
    // Feeds frame n at the given time and returns the reports handed out by that call.
    std::vector<TOAObjInfo> Feed(int n, s64 time) {
        TOAExtraIn in{sizeof(TOAExtraIn), m_video.Frame(n, time), nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        EXPECT_EQ(MotCutProcess(m_pv, &in, &out), 0u);
        return std::vector<TOAObjInfo>(out.ptObjInfo, out.ptObjInfo + out.l32ObjNum);
    }
    // Finishes the task: the reports of each call until the remains end.
    std::vector<std::vector<TOAObjInfo>> Remains() {
        TOAExtraRemainsOut rem{};
        rem.u32StructSize = sizeof rem;
        rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
        std::vector<std::vector<TOAObjInfo>> calls;
        for (int guard = 0; guard < 20; ++guard) {
            EXPECT_EQ(MotCutGetRemainsRst(m_pv, &rem), 0u);
            calls.emplace_back(rem.tExtraOut.ptObjInfo, rem.tExtraOut.ptObjInfo + rem.tExtraOut.l32ObjNum);
            if (rem.l32RemainsEnd) break;
        }
        return calls;
    }
    // Runs frames 0..kQuietFrame-1 at 40 ms; returns the reports and the last sighting time.
    std::vector<TOAObjInfo> RunToQuiet(s64* pEnd) {
        std::vector<TOAObjInfo> got;
        for (int i = 0; i < kQuietFrame; ++i) {
            const auto r = Feed(i, s64(i) * 40);
            got.insert(got.end(), r.begin(), r.end());
        }
        const auto* h = static_cast<const TVSHandle*>(m_pv);
        *pEnd = -1;
        for (const auto& t : h->vEnded) *pEnd = std::max(*pEnd, t.vInsts.back().s64Time);
        EXPECT_TRUE(h->vActive.empty());
        return got;
    }

    void* Handle() const { return m_pv; }

private:
    CSynthVideo& m_video;
    void* m_pv = nullptr;
};

TMover Box(int x, int y, u8 luma) { return TMover{x, y, 40, 32, 2, 0, luma, 90, 170, 10, 40}; }

// Seven boxes in a grid that appear, move right and leave the picture together.
std::vector<TMover> SevenBoxes() {
    const int xs[] = {10, 120, 230};
    const int ys[] = {20, 120, 220};
    std::vector<TMover> v;
    for (int k = 0; k < 7; ++k) v.push_back(Box(xs[k % 3], ys[k / 3], u8(120 + 18 * k)));
    return v;
}

}  // namespace

TEST(MotionScanObjManage, AnEndedObjectIsReportedWhenTheTimeOutHasPassedExactly) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {Box(100, 120, 210)};
    CManagedRun run(video, dir.Path().c_str());
    s64 end = 0;
    EXPECT_TRUE(run.RunToQuiet(&end).empty()) << "ended, but the time-out has not passed";
    ASSERT_GT(end, 1000);
    // Each call manages the frame before it: the frame 1 ms short of the time-out first.
    EXPECT_TRUE(run.Feed(kQuietFrame, end + 29999).empty());
    EXPECT_TRUE(run.Feed(kQuietFrame + 1, end + 30000).empty());
    const auto r = run.Feed(kQuietFrame + 2, end + 30040);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].s64EndTime, end);
    EXPECT_EQ(r[0].l32Direction, 8);
    EXPECT_TRUE(run.Feed(kQuietFrame + 3, end + 30080).empty());
    const auto rest = run.Remains();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_TRUE(rest[0].empty()) << "reported once";
}

TEST(MotionScanObjManage, SevenTimedOutObjectsAreHandedOutFiveNowTwoInTheNextCall) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = SevenBoxes();
    CManagedRun run(video, dir.Path().c_str());
    s64 end = 0;
    EXPECT_TRUE(run.RunToQuiet(&end).empty());
    run.Feed(kQuietFrame, end + 30000);
    const auto first = run.Feed(kQuietFrame + 1, end + 30040);
    const auto second = run.Feed(kQuietFrame + 2, end + 30080);
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), 2u);
    std::set<l32> ids;
    for (const auto& o : first) ids.insert(o.l32ObjID);
    for (const auto& o : second) ids.insert(o.l32ObjID);
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_TRUE(run.Feed(kQuietFrame + 3, end + 30120).empty());
    EXPECT_EQ(run.Remains().size(), 1u);
}

TEST(MotionScanObjManage, FinishingHandsOutFiveThenTheQueueAndWritesEveryObject) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = SevenBoxes();
    CManagedRun run(video, dir.Path().c_str());
    s64 end = 0;
    EXPECT_TRUE(run.RunToQuiet(&end).empty());
    // the finishing call reports the seven before their time-out: five now, two queued
    const auto calls = run.Remains();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].size(), 5u);
    EXPECT_EQ(calls[1].size(), 2u);
    // all seven are written to the part as certain objects
    std::vector<std::filesystem::path> xml;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
        if (e.path().extension() == ".xml") xml.push_back(e.path());
    ASSERT_EQ(xml.size(), 1u);
    std::ifstream f(xml[0]);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t certain = 0;
    for (size_t at = text.find("<state>1</state>"); at != std::string::npos; at = text.find("<state>1</state>", at + 1))
        ++certain;
    EXPECT_EQ(certain, 7u);
}

TEST(MotionScanObjManage, TrackingMemoryIsEstimatedPerObjectTrackletAndSighting) {
    TVSHandle h;
    h.vActive.resize(2);
    h.vActive[0].vInsts.resize(3);
    h.vEnded.resize(1);
    h.vEnded[0].vInsts.resize(4);
    // three tracklets, each its own object, and seven sightings
    EXPECT_EQ(VSTrackMemEstimate(&h), 3 * 64 + 3 * 276 + 7 * 60);
}

TEST(MotionScanObjManage, AShortTrackletIsDroppedAndLostTrackletsEndLargestFirst) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    // A flash of four frames (120 ms) and two boxes of different sizes lost in the same frame.
    video.movers = {TMover{40, 40, 24, 24, 0, 0, 230, 90, 170, 12, 15},
                    TMover{60, 150, 24, 20, 2, 0, 200, 90, 170, 10, 40},
                    TMover{200, 150, 48, 40, 2, 0, 60, 90, 170, 10, 40}};
    CManagedRun run(video, dir.Path().c_str());
    s64 end = 0;
    run.RunToQuiet(&end);
    const auto* h = static_cast<const TVSHandle*>(run.Handle());
    ASSERT_EQ(h->vEnded.size(), 2u);
    EXPECT_GT(h->vEnded[0].tMotion.l32FirstArea, h->vEnded[1].tMotion.l32FirstArea);
    for (const auto& t : h->vEnded) {
        EXPECT_GT(t.tMotion.tAvg.fX, 0.5f);          // the mean edge move over the sighting count
        EXPECT_NEAR(t.tMotion.tAvg.fY, 0.0f, 0.1f);  // a box edge may move by one aligned step
        EXPECT_EQ(t.l32Inside, 1) << "appeared inside the picture";
    }
}

TEST(MotionScanObjManage, TheGhostOfABoxThatWasPartOfTheBackgroundMakesNoTracklet) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {TMover{100, 100, 40, 32, 0, 0, 230, 90, 170, 0, 39}};  // gone from frame 40 on
    CManagedRun run(video, dir.Path().c_str());
    s64 end = 0;
    run.RunToQuiet(&end);
    const auto* h = static_cast<const TVSHandle*>(run.Handle());
    EXPECT_TRUE(h->vEnded.empty());
}

TEST(MotionScanObjManage, AStillBoxGivesNoObject) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {TMover{100, 100, 16, 16, 0, 0, 230, 90, 170, 10, 20}};  // 440 ms, never moving
    CManagedRun run(video, dir.Path().c_str());
    s64 end = 0;
    run.RunToQuiet(&end);
    const auto* h = static_cast<const TVSHandle*>(run.Handle());
    // It shows up standing still, which only a ghost does: its blob never makes a tracklet.
    EXPECT_TRUE(h->vEnded.empty());
    for (const auto& call : run.Remains()) EXPECT_TRUE(call.empty());
}

TEST(MotionScanObjManage, DebugFilesAreWrittenOnlyWithTheDebugLevelOn) {
    for (int level : {0, 1}) {
        CTempDir dir("motscan");
        CSynthVideo video(352, 288);
        video.movers = {Box(100, 120, 210)};
        CManagedRun run(video, dir.Path().c_str());
        char cmd[32];
        snprintf(cmd, sizeof cmd, "getdebuginfo=%d", level);
        ASSERT_EQ(MotCutDebug(run.Handle(), cmd), 0u);
        s64 end = 0;
        run.RunToQuiet(&end);
        const auto calls = run.Remains();
        ASSERT_FALSE(calls.empty());
        ASSERT_EQ(calls[0].size(), 1u);
        const std::string file = dir.File(std::to_string(calls[0][0].l32ObjID) + ".txt");
        EXPECT_EQ(std::filesystem::exists(file), level == 1) << level;
        if (level == 1) {
            std::ifstream f(file);
            std::string first;
            std::getline(f, first);
            EXPECT_EQ(first.rfind("ObjID[" + std::to_string(calls[0][0].l32ObjID) + "]:MaxDis[", 0), 0u) << first;
            EXPECT_NE(first.find("BestPicTrackletID[0] TrackletNum[1]"), std::string::npos) << first;
        }
    }
}

TEST(MotionScanObjManage, TheBestPictureIsASightingClearOfThePictureBorders) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    // Fully visible from frame 10 at y = 4, moving down: the first sightings touch the top border.
    video.movers = {TMover{150, -16, 40, 32, 0, 2, 210, 90, 170, 10, 40}};
    CManagedRun run(video, dir.Path().c_str());
    s64 end = 0;
    run.RunToQuiet(&end);
    const auto calls = run.Remains();
    ASSERT_FALSE(calls.empty());
    ASSERT_EQ(calls[0].size(), 1u);
    EXPECT_GE(calls[0][0].l32BestTop, 22) << "11 working pixels below the top";
    EXPECT_GT(calls[0][0].s64BestTime, 10 * 40);
}

TEST(MotionScanObjManage, AMoverHiddenForAWhileIsOneObjectOfTwoTrackletsUnlessTheGapIsTooLong) {
    // Shown in frames 10..40 and again from 40 + gap on, on one path: the first tracklet ends
    // 26 unseen frames after frame 40, the second continues it when it starts within 40 frames.
    for (int gap : {31, 40}) {
        CTempDir dir("motscan");
        CSynthVideo video(352, 288);
        video.movers = {TMover{40, 120, 40, 32, 2, 0, 210, 90, 170, 10, 40},
                        TMover{40, 120, 40, 32, 2, 0, 210, 90, 170, 40 + gap, 40 + gap + 30}};
        CManagedRun run(video, dir.Path().c_str());
        std::vector<TOAObjInfo> got;
        for (int i = 0; i < 150; ++i) {
            const auto r = run.Feed(i, s64(i) * 40);
            got.insert(got.end(), r.begin(), r.end());
        }
        const auto* h = static_cast<const TVSHandle*>(run.Handle());
        ASSERT_EQ(h->vEnded.size(), 2u) << gap;
        const bool joined = gap < 40;
        EXPECT_EQ(h->vEnded[0].l32ObjID == h->vEnded[1].l32ObjID, joined) << gap;
        EXPECT_EQ(h->vEnded[0].l32Group == h->vEnded[1].l32Group, joined) << gap;
        for (const auto& call : run.Remains()) got.insert(got.end(), call.begin(), call.end());
        ASSERT_EQ(got.size(), joined ? 1u : 2u) << gap;
        if (joined) {
            EXPECT_EQ(got[0].s64StartTime, 10 * 40);
            EXPECT_EQ(got[0].s64EndTime, (40 + gap + 30) * 40);
            EXPECT_EQ(got[0].l32Direction, 8);
        }
    }
}

TEST(MotionScanObjManage, ATrackletCarriedWithoutSightingsIsNotKeptWhenItIsLost) {
    CTempDir dir("motscan");
    CSynthVideo video(176, 144);
    // Last seen 3 s before the part cut at 300 000 ms: the tracklet is still coasting at the
    // cut, goes on into the next part without sightings and is lost there.
    video.movers = {TMover{-150, 60, 20, 16, 1, 0, 210, 80, 180, 200, 297}};
    CManagedRun run(video, dir.Path().c_str());
    std::vector<TOAObjInfo> got;
    for (int i = 0; i < 340; ++i) {
        const auto r = run.Feed(i, s64(i) * 1000);
        got.insert(got.end(), r.begin(), r.end());
    }
    const auto* h = static_cast<const TVSHandle*>(run.Handle());
    EXPECT_TRUE(h->vActive.empty());
    for (const auto& t : h->vEnded) EXPECT_FALSE(t.vInsts.empty()) << "an ended tracklet without sightings";
    for (const auto& call : run.Remains()) got.insert(got.end(), call.begin(), call.end());
    EXPECT_EQ(got.size(), 1u);
}

// Without the picture buffer no best picture is stored: the report names none (offset 0) and
// gives its own box, in frame pixels, as the stored size; the data file gets nothing, so a
// file that would refuse a write does not fail the report.
TEST(MotionScanObjManage, WithoutThePictureBufferAReportStoresNoPicture) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {Box(100, 120, 210)};
    CManagedRun run(video, dir.Path().c_str());
    s64 end = 0;
    run.RunToQuiet(&end);
    auto* h = static_cast<TVSHandle*>(run.Handle());
    ASSERT_EQ(h->l32IsSavePicBuf, 0);
    FILE* const kept = h->tFile.fpData;
    h->tFile.fpData = fopen("/dev/full", "wb");
    ASSERT_NE(h->tFile.fpData, nullptr);
    setvbuf(h->tFile.fpData, nullptr, _IONBF, 0);
    EXPECT_TRUE(run.Feed(kQuietFrame, end + 30000).empty());
    TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(kQuietFrame + 1, end + 30040), nullptr};
    TOAExtraOut out{};
    out.u32StructSize = sizeof out;
    EXPECT_EQ(MotCutProcess(run.Handle(), &in, &out), 0u);
    EXPECT_EQ(out.l32ObjNum, 1);
    ASSERT_EQ(h->vPartReports.size(), 1u);
    const TObjReport& r = h->vPartReports[0];
    EXPECT_EQ(r.s64BestOffset, 0);
    EXPECT_GE(r.l32OrgW, 40);
    EXPECT_GE(r.l32OrgH, 32);
    EXPECT_EQ(r.l32PicW, r.l32OrgW);
    EXPECT_EQ(r.l32PicH, r.l32OrgH);
    EXPECT_EQ(r.l32PartX, 0);
    EXPECT_EQ(r.l32PartY, 0);
    EXPECT_EQ(r.l32PartW, r.l32OrgW);
    EXPECT_EQ(r.l32PartH, r.l32OrgH);
    EXPECT_EQ(r.ptPic, nullptr);
    fclose(h->tFile.fpData);
    h->tFile.fpData = kept;
}

// Size classes: the object type decides first and moves its limit three tenths of the way
// towards the area; otherwise the strict comparisons with both limits decide.
TEST(MotionScanObjManage, SizeClassFromTypeAndAreaMovesTheLimits) {
    const struct {
        l32 type;
        s64 area;
        l32 large, small;
        l32 want, wantLarge, wantSmall;
    } cases[] = {
        {2, 100, 200, 100, 4, 170, 100},  // large type: large, its limit moves down
        {2, 300, 200, 100, 4, 230, 100},  // and up
        {3, 50, 200, 100, 4, 155, 100},   // both bits: the large rule wins
        {4, 100, 200, 100, 2, 200, 100},  // equal to the small limit: medium
        {4, 200, 200, 100, 2, 200, 100},  // equal to the large limit: medium
        {4, 201, 200, 100, 4, 200, 100},  // above: large, no limit moves
        {4, 99, 200, 100, 1, 200, 100},   // below: small
        {1, 500, 200, 100, 4, 200, 100},  // small type above the large limit: large
        {1, 150, 200, 100, 1, 200, 115},  // small type: small, its limit moves
        {1, 91, 200, 100, 1, 200, 98},    // -2.7 cut towards zero
    };
    for (const auto& c : cases) {
        TVSHandle h;
        h.l32LargeLimit = c.large, h.l32SmallLimit = c.small;
        EXPECT_EQ(VSObjSizeClass(&h, c.type, c.area), c.want) << c.type << " " << c.area;
        EXPECT_EQ(h.l32LargeLimit, c.wantLarge) << c.type << " " << c.area;
        EXPECT_EQ(h.l32SmallLimit, c.wantSmall) << c.type << " " << c.area;
    }
}
