// A filter pass through the library's interface over data directories written from
// ground truth: counts, the result files of each segment and the play length.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "osbase/osbase.h"
#include "osbase/tests/test_util.h"
#include "synopsis/condenser/condenser.h"
#include "synopsis/condenser/tests/fixture_writer.h"
#include "synopsis/condenser/tests/v201_writer.h"
#include "testing/support/test_support.h"

namespace fs = std::filesystem;
using namespace condenser_test;

namespace {

// Collects copies of the reports a filter pass hands to its callbacks. The callbacks append while
// the test polls Finished, so the lists are locked in each of these methods; a test that reads
// dirs directly has to take mu itself.
struct Reports {
    std::mutex mu;
    std::vector<TOAFilterStatus> status;
    std::vector<TOADirReport> dirs;
    static void OnObjNum(TOAFilterStatus* s, void* ctx) {
        auto* r = static_cast<Reports*>(ctx);
        std::lock_guard<std::mutex> l(r->mu);
        r->status.push_back(*s);
    }
    static void OnDirInfo(TOADirReport* d, void* ctx) {
        auto* r = static_cast<Reports*>(ctx);
        std::lock_guard<std::mutex> l(r->mu);
        r->dirs.push_back(*d);
    }
    bool Finished() {
        std::lock_guard<std::mutex> l(mu);
        return !status.empty() && status.back().l32Finished == 1;
    }
    // Needs at least one report in the list, since back() of an empty vector is undefined. Run
    // calls it after waiting for the final report.
    TOAFilterStatus Last() {
        std::lock_guard<std::mutex> l(mu);
        return status.back();
    }
    // Without this, the final report of an earlier run would satisfy Finished at once and the test
    // would look at old results.
    void Reset() {
        std::lock_guard<std::mutex> l(mu);
        status.clear();
        dirs.clear();
    }
};

// One object-information record as the file stores it.
struct InfoRec {
    int32_t dirNo, id;
    int64_t start, end, best;
    int32_t rect[4];
};

// A file that cannot be opened gives an empty vector, not an error, so callers check the path or
// the size first.
std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

template <typename T>
T At(const std::vector<uint8_t>& b, size_t off) {
    // Copied byte by byte because the fields are not aligned in the files: a 64-bit time sits at
    // offset 12 of a record, for instance. The offset is not checked against the size of b.
    T v{};
    memcpy(&v, b.data() + off, sizeof v);
    return v;
}

// The file starts with the word 7, followed by records of varying length. Each record begins with
// a length word that does not count itself, then the directory number, the id, three 64-bit times
// and the box. The fields read here end 52 bytes into the record.
std::vector<InfoRec> ReadObjInfo(const fs::path& p) {
    const auto b = ReadAll(p);
    std::vector<InfoRec> v;
    EXPECT_EQ(At<int32_t>(b, 0), 7);
    for (size_t off = 4; off + 4 <= b.size();) {
        const int32_t len = At<int32_t>(b, off);
        InfoRec r{};
        r.dirNo = At<int32_t>(b, off + 4);
        r.id = At<int32_t>(b, off + 8);
        r.start = At<int64_t>(b, off + 12);
        r.end = At<int64_t>(b, off + 20);
        r.best = At<int64_t>(b, off + 28);
        for (int i = 0; i < 4; ++i) r.rect[i] = At<int32_t>(b, off + 36 + 4 * i);
        v.push_back(r);
        // Steps by the stored length and not by the fields read above, so data behind the box is
        // skipped whatever its size. The 4 is the length word itself.
        off += 4 + static_cast<size_t>(len);
    }
    return v;
}

// Opens a session over data folders inside a temporary directory and runs filter passes on it. A
// test first writes its data to DataDir(i), then calls Open, then Run; Find and WaitFor look up
// the result files in the session's own folder. Open fills `in`, so changes to it belong between
// Open and Run.
struct FilterPass : ::testing::Test {
    corvane_test::CTempDir tmp{"condenser_pass"};
    std::vector<char> dirs;
    void* h = nullptr;
    Reports rep;
    TOAFilterIn in{};
    fs::path work;  // the session's temporary folder

    // Read when the fixture is built, before Open changes the variable. An unset and an empty
    // TMPDIR are not told apart: both end up unset after the test.
    std::string savedTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";

    void Open(int32_t n) {
        // Must come before OASynopOpen, so that the session creates its folder under "t". That
        // folder starts out empty, which lets the loop below take its one entry as the work
        // folder.
        setenv("TMPDIR", tmp.File("t").c_str(), 1);
        fs::create_directories(tmp.File("t"));
        // The library takes the folders as one block of fixed slots: name i starts at i *
        // OA_DATA_DIR_LEN. The zero fill leaves the rest of each slot empty.
        dirs.assign(static_cast<size_t>(n) * OA_DATA_DIR_LEN, 0);
        for (int32_t i = 0; i < n; ++i)
            snprintf(dirs.data() + i * OA_DATA_DIR_LEN, OA_DATA_DIR_LEN, "%s", DataDir(i).c_str());
        TOASynopOpenIn o{sizeof o, n, dirs.data(), {}};
        ASSERT_EQ(OASynopOpen(&h, &o), 0);
        for (const auto& e : fs::directory_iterator(tmp.File("t"))) work = e.path();
        in.u32StructSize = sizeof in;
        in.l32FilterMode = 1;
        // With both times at -1 and all other terms zero nothing is filtered; NoTerms hands out
        // exactly this state.
        in.tFilterTerms.s64StartTime = -1;
        in.tFilterTerms.s64EndTime = -1;
        in.pfGetObjNumFunc = Reports::OnObjNum;
        in.pvGetObjNumContext = &rep;
        in.pfGetDirInfoFunc = Reports::OnDirInfo;
        in.pvGetDirInfoContext = &rep;
    }
    std::string DataDir(int32_t i) { return tmp.File("data" + std::to_string(i)); }
    void TearDown() override {
        // A test that closes the session itself sets h to null, so that it is not closed a second
        // time here.
        if (h) {
            EXPECT_EQ(OASynopClose(h), 0);
        }
        if (savedTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", savedTmp.c_str(), 1);
    }
    // Runs one pass to its end and returns the last report. The terms go into a copy of `in`, so
    // one run's terms do not leak into the next. The checks are EXPECT and not ASSERT because
    // ASSERT returns without a value, which this return type does not allow.
    TOAFilterStatus Run(const TOAFilterTerms& t) {
        rep.Reset();
        TOAFilterIn f = in;
        f.tFilterTerms = t;
        EXPECT_EQ(OASynopFilter(h, &f), 0);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return rep.Finished(); }));
        return rep.Last();
    }
    TOAFilterTerms NoTerms() const { return in.tFilterTerms; }
    // The filter-groups file is written after the segment's report: waits for it.
    fs::path WaitFor(int32_t seg, const std::string& ext) {
        fs::path p;
        // The result of the wait is ignored: after a timeout p is still empty, and the caller's
        // comparison or EmptyPath check fails on that.
        corvane_test::WaitUntil([&] { return !(p = Find(seg, ext)).empty(); });
        return p;
    }
    // The single file of a kind in a segment folder, or an empty path.
    fs::path Find(int32_t seg, const std::string& ext) {
        fs::path found;
        const fs::path d = work / std::to_string(seg);
        if (!fs::exists(d)) return found;
        for (const auto& e : fs::directory_iterator(d)) {
            if (e.path().extension() != ext) continue;
            // A session can run several passes, and each is expected to replace the files of the
            // one before. A leftover from an earlier run is therefore reported here instead of
            // being picked at random.
            EXPECT_TRUE(found.empty()) << "two " << ext << " files";
            found = e.path();
        }
        return found;
    }
};

// Three movers over 100 frames: two walkers and a car, apart from each other.
Scene Movers() {
    Scene s;
    // The spans are frames 0 to 39, 30 to 69 and 55 to 94, so neighbours overlap in time and
    // frames 95 to 99 are empty. Several expected counts below are derived from these numbers.
    s.movers = {
        {1, 0, 40, 10, 20, 3, 0, 20, 30, {200, 90, 90}, 1},
        {2, 30, 40, 200, 200, 0, -2, 40, 24, {60, 200, 60}, 4},
        {3, 55, 40, 300, 10, -4, 2, 16, 16, {30, 30, 220}, 1},
    };
    return s;
}

}  // namespace

TEST_F(FilterPass, NoTermsSelectsEveryObjectAndWritesTheSegmentFiles) {
    const Scene s = Movers();
    WriteV300Dir(DataDir(0), s);
    Open(1);
    const TOAFilterStatus st = Run(NoTerms());
    EXPECT_EQ(st.l32ErrCode, 0);
    EXPECT_EQ(st.l32ObjNum, 3);
    EXPECT_EQ(st.s64FirstTime, s.TimeOf(0));
    // The time range is that of the recording, not of the objects: the last mover is gone after
    // frame 94, yet the last time is that of frame 99.
    EXPECT_EQ(st.s64LastTime, s.TimeOf(s.totalFrames - 1));

    const fs::path info = Find(0, ".oivm");
    ASSERT_FALSE(info.empty());
    EXPECT_NE(info.filename().string().find("_on3_cn0.oivm"), std::string::npos) << info;
    const auto recs = ReadObjInfo(info);
    ASSERT_EQ(recs.size(), 3u);
    for (size_t i = 0; i < recs.size(); ++i) {
        const Mover& m = s.movers[i];
        EXPECT_EQ(recs[i].id, m.id);
        EXPECT_EQ(recs[i].start, s.TimeOf(m.firstFrame));
        EXPECT_EQ(recs[i].end, s.TimeOf(m.firstFrame + m.frames - 1));
        // The best-picture box in video pixels: the mover at its middle frame.
        const int32_t k = m.frames / 2;
        // For the first mover k is 20 and x is 10 + 3 * 20 = 70 in background pixels. The scaling
        // multiplies before it divides, so that the rounding down happens once, at the end.
        EXPECT_EQ(recs[i].rect[0], (m.x0 + m.dx * k) * s.videoW / s.bgW);
        EXPECT_EQ(recs[i].rect[1], (m.y0 + m.dy * k) * s.videoH / s.bgH);
        EXPECT_EQ(recs[i].rect[2], m.w * s.videoW / s.bgW);
    }
    // One 64-byte best-picture record per object, whose instance is the middle frame's box.
    const fs::path best = Find(0, ".bpvm");
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(best.filename(), "sg0_sd0_ed0_si1_ei3.bpvm");
    const auto b = ReadAll(best);
    ASSERT_EQ(b.size(), 3u * 64);
    for (size_t i = 0; i < 3; ++i) {
        const Mover& m = s.movers[i];
        EXPECT_EQ(At<int32_t>(b, 64 * i), m.id);
        EXPECT_EQ(At<int32_t>(b, 64 * i + 4), 1);        // a stored picture exists
        // The instance begins 24 bytes into the record, with its picture offset 12 bytes further
        // on. An offset above 0 means the picture does not lie at the very start of the data file.
        EXPECT_GT(At<int64_t>(b, 64 * i + 24 + 12), 0);  // its offset
        // Expected x for the three movers: 10 + 60 = 70, 200 + 0 = 200 and 300 - 80 = 220.
        EXPECT_EQ(At<int32_t>(b, 64 * i + 24 + 24), m.x0 + m.dx * (m.frames / 2));
        EXPECT_EQ(At<int32_t>(b, 64 * i + 24 + 32), m.w);  // picture width
    }
    EXPECT_FALSE(Find(0, ".agvm").empty());
    EXPECT_FALSE(WaitFor(0, ".fgvm").empty());
    EXPECT_FALSE(Find(0, ".sgvm").empty());
}

TEST_F(FilterPass, SavingTheVideoIndexWritesTimesAndReportsTheDirectory) {
    Scene s = Movers();
    s.movers[2].firstFrame = 30;  // starts with the car: their times are counted together
    WriteV300Dir(DataDir(0), s);
    Open(1);
    const std::string video = tmp.File("video");
    fs::create_directories(video);
    // Set after Open and before Run: Open prepares the structure and Run copies it as it stands.
    in.l32SaveVideoObjNums = 1;
    snprintf(in.as8VideoIdx, sizeof in.as8VideoIdx, "%s", video.c_str());
    EXPECT_EQ(Run(NoTerms()).l32ObjNum, 3);
    // The index file is written, and its directory reported, after the final status report.
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        std::lock_guard<std::mutex> l(rep.mu);
        return !rep.dirs.empty();
    }));
    std::ifstream f(video + "/0index.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 70u);  // frames 0 to 69 hold at least one object
    EXPECT_EQ(lines[0], "time[" + std::to_string(s.TimeOf(0)) + "] RectNum[1]");
    // Frame 30 is the first one with all three: mover 1 lasts until frame 39, and the other two
    // now both start at 30.
    EXPECT_EQ(lines[30], "time[" + std::to_string(s.TimeOf(30)) + "] RectNum[3]");
    std::lock_guard<std::mutex> l(rep.mu);
    ASSERT_EQ(rep.dirs.size(), 1u);
    EXPECT_EQ(rep.dirs[0].u32StructSize, 24u);
    EXPECT_EQ(rep.dirs[0].l32DirNo, 0);
    EXPECT_EQ(rep.dirs[0].l32IndexFlag, 1);
    EXPECT_EQ(rep.dirs[0].l32DirStatus, 0);
}

TEST_F(FilterPass, EachFilterKindSelectsTheExpectedObjects) {
    const Scene s = Movers();
    WriteV300Dir(DataDir(0), s);
    Open(1);
    // The setters are plain function pointers, so the lambdas cannot capture anything; the scene
    // is passed to them for its times and sizes.
    struct Case {
        const char* name;
        void (*set)(TOAFilterTerms&, const Scene&);
        std::vector<int32_t> ids;
    };
    // All cases run in one session, one after the other. The time window covers frames 80 to 99:
    // mover 1 ends at 39 and mover 2 at 69, while mover 3 runs from 55 to 94 and is the one that
    // remains.
    const Case cases[] = {
        {"type person", [](TOAFilterTerms& t, const Scene&) { t.l32ObjTypeFilter = 0x1; }, {1, 3}},
        {"type 4", [](TOAFilterTerms& t, const Scene&) { t.l32ObjTypeFilter = 0x4; }, {2}},
        {"time window",
         [](TOAFilterTerms& t, const Scene& sc) { t.s64StartTime = sc.TimeOf(80), t.s64EndTime = sc.TimeOf(99); },
         {3}},
        {"size class 1", [](TOAFilterTerms& t, const Scene&) { t.l32ObjSizeFilter = 0x1; }, {1, 2, 3}},
        {"direction not recorded", [](TOAFilterTerms& t, const Scene&) { t.l32ObjDirectionFilter = 0x2; }, {}},
        {"colour 4", [](TOAFilterTerms& t, const Scene&) { t.l32ObjColorFilter = 0x4; }, {1, 2, 3}},
        {"colour 1", [](TOAFilterTerms& t, const Scene&) { t.l32ObjColorFilter = 0x1; }, {}},
        {"keep-out region over the picture",
         [](TOAFilterTerms& t, const Scene& sc) {
             t.l32ROIFilterNum = 1;
             // The leading 1 makes this a region to keep out of, the 4 is its number of points. As
             // it covers the whole picture, no object can stay outside it.
             t.atOAROI[0] = {1, 4, {{0, 0}, {sc.bgW, 0}, {sc.bgW, sc.bgH}, {0, sc.bgH}}};
         },
         {}},
        {"enter region of the car",
         [](TOAFilterTerms& t, const Scene&) {
             t.l32ROIFilterNum = 1;
             // With a leading 0 the region has to be entered. The second mover starts inside it,
             // its box covering 200 to 240 by 200 to 224. Mover 1 stays above y 50 and mover 3
             // ends at y 104, so neither reaches the region's top at 150.
             t.atOAROI[0] = {0, 4, {{190, 150}, {260, 150}, {260, 230}, {190, 230}}};
         },
         {2}},
        // Mover 1 walks right from x 10 to 127 at y 20..50: a vertical line at x 80 is crossed.
        {"line across the first walker",
         [](TOAFilterTerms& t, const Scene&) {
             t.l32CrossLineNum = 1;
             // The order of the two points sets the direction that counts, as the next case shows
             // by swapping them. Mover 3 walks left but stops at x 300 - 4 * 39 = 144, so it does
             // not reach this line.
             t.atCrossLine[0] = {{80, 100}, {80, 0}};
         },
         {1}},
        {"same line the other way",
         [](TOAFilterTerms& t, const Scene&) {
             t.l32CrossLineNum = 1;
             t.atCrossLine[0] = {{80, 0}, {80, 100}};
         },
         {}},
    };
    for (const Case& c : cases) {
        TOAFilterTerms t = NoTerms();
        c.set(t, s);
        const TOAFilterStatus st = Run(t);
        EXPECT_EQ(st.l32ErrCode, 0) << c.name;
        EXPECT_EQ(st.l32ObjNum, static_cast<int32_t>(c.ids.size())) << c.name;
        std::vector<int32_t> got;
        // When nothing was selected there may be no file, and got stays empty as the case expects.
        // If an earlier case's file were still there, its ids would be read and the comparison
        // would fail.
        if (const fs::path p = Find(0, ".oivm"); !p.empty())
            for (const InfoRec& r : ReadObjInfo(p)) got.push_back(r.id);
        EXPECT_EQ(got, c.ids) << c.name;
    }
}

TEST_F(FilterPass, ALaterRunReadsTheAllGroupsFileInsteadOfTheData) {
    WriteV300Dir(DataDir(0), Movers());
    Open(1);
    EXPECT_EQ(Run(NoTerms()).l32ObjNum, 3);
    // With the data gone, the runs below can succeed only on what the first pass left in the
    // session's folder.
    fs::remove_all(DataDir(0));
    TOAFilterTerms t = NoTerms();
    t.l32ObjTypeFilter = 0x4;
    const TOAFilterStatus st = Run(t);
    EXPECT_EQ(st.l32ErrCode, 0);
    EXPECT_EQ(st.l32ObjNum, 1);
    // Three again: the run by type in between has not narrowed the stored groups.
    EXPECT_EQ(Run(NoTerms()).l32ObjNum, 3);
}

TEST_F(FilterPass, PlayLengthFollowsTheOccupancyOfTheGroups) {
    // Three still boxes of 20 x 30 over 40 frames each: S = 120, U = 72000, 1800 cells are
    // covered more than ten times so B = 1801; a = 40 * 5 / 4 = 50, b = 39, e = 50;
    // g = min(100, 120) = 100, l = min(25, 50) = 25; floor = max(41, 25) = 41,
    // ceiling = min(max(82, 100), 100) = 100.
    Scene s;
    // The figures above come from these boxes: 3 * 40 = 120 instances of 600 cells make 72000, and
    // since the boxes stand still and apart, 3 * 600 = 1800 different cells are covered 40 times
    // each.
    s.movers = {{1, 0, 40, 10, 10, 0, 0, 20, 30, {200, 90, 90}, 1},
                {2, 30, 40, 100, 100, 0, 0, 20, 30, {60, 200, 60}, 1},
                {3, 60, 40, 200, 200, 0, 0, 20, 30, {30, 30, 220}, 1}};
    WriteV300Dir(DataDir(0), s);
    Open(1);
    EXPECT_EQ(Run(NoTerms()).l32ObjNum, 3);
    EXPECT_EQ(WaitFor(0, ".fgvm").filename(), "sg0_ff41_tf100.fgvm");
}

// A group whose objects claim first frames two thousand million frames apart, or up to the
// last frame number, spans no more than the file's frames: the pass ends and the play
// length is the file's. One data directory (segment) for each.
TEST_F(FilterPass, AGroupSpansAtMostTheFramesOfItsFile) {
    Scene far;
    far.oneGroup = true;
    far.msPerFrame = 0;  // a short time span: the group is not split in two
    far.movers = {{1, 0, 40, 10, 10, 0, 0, 20, 30, {200, 90, 90}, 1},
                  {2, 2000000000, 2, 100, 100, 0, 0, 20, 30, {60, 200, 60}, 1}};
    Scene last = far;
    last.t0 += 3600000;
    // The first frame plus the four frames comes to INT32_MAX exactly, the largest sum that still
    // fits in 32 bits.
    last.movers.push_back({3, INT32_MAX - 4, 4, 200, 200, 0, 0, 20, 30, {30, 30, 220}, 1});
    WriteV300Dir(DataDir(0), far);
    WriteV300Dir(DataDir(1), last);
    Open(2);
    const TOAFilterStatus st = Run(NoTerms());
    EXPECT_EQ(st.l32ErrCode, 0);
    EXPECT_EQ(st.l32ObjNum, 5);
    // Floor and ceiling are both held at the 100 frames of the file, in spite of the gap of two
    // thousand million between the first frames.
    EXPECT_EQ(WaitFor(0, ".fgvm").filename(), "sg0_ff100_tf100.fgvm");
    EXPECT_EQ(WaitFor(1, ".fgvm").filename(), "sg1_ff100_tf100.fgvm");
}

TEST_F(FilterPass, EveryDataDirectoryIsASegmentOfItsOwn) {
    Scene a = Movers(), b = Movers();
    // An hour later than the first scene, so the overall first time must come from one directory
    // and the last time from the other. Without its third mover the second directory adds two
    // objects, five in all.
    b.t0 += 3600000;
    b.movers.pop_back();
    WriteV300Dir(DataDir(0), a);
    WriteV300Dir(DataDir(1), b);
    Open(2);
    const TOAFilterStatus st = Run(NoTerms());
    EXPECT_EQ(st.l32ErrCode, 0);
    EXPECT_EQ(st.l32ObjNum, 5);
    EXPECT_EQ(st.s64FirstTime, a.TimeOf(0));
    EXPECT_EQ(st.s64LastTime, b.TimeOf(b.totalFrames - 1));
    EXPECT_NE(Find(0, ".oivm").filename().string().find("_on3_"), std::string::npos);
    EXPECT_NE(Find(1, ".oivm").filename().string().find("_on2_"), std::string::npos);
}

TEST_F(FilterPass, ASegmentHoldsAtMostFifteenHundredObjectsOfIndexFiles) {
    // Index files named for 1000 and 600 objects: the second opens the next segment.
    const Scene s = Movers();
    const std::string idx = WriteV300Dir(DataDir(0), s);
    // Cuts off ".idx", leaving the common start of the three files that belong together.
    const std::string stem = idx.substr(0, idx.size() - 4);
    const fs::path dir = fs::path(idx).parent_path();
    for (const char* ext : {".idx", ".xml", ".dat"}) {
        fs::copy_file(stem + ext, dir / ("fn1_bt" + std::to_string(s.TimeOf(0)) + "_et1_on1000" + ext));
        fs::copy_file(stem + ext, dir / ("fn2_bt" + std::to_string(s.TimeOf(0)) + "_et2_on600" + ext));
        // The original has to go, or its index would be read as a third file and add three more
        // objects.
        fs::remove(stem + ext);
    }
    Open(1);
    const TOAFilterStatus st = Run(NoTerms());
    EXPECT_EQ(st.l32ErrCode, 0);
    // Each copy still holds the three movers, hence six objects. The split into segments follows
    // the counts in the names, 1000 + 600 being more than 1500, and not the real content.
    EXPECT_EQ(st.l32ObjNum, 6);
    const fs::path l0 = Find(0, ".sgvm"), l1 = Find(1, ".sgvm");
    EXPECT_EQ(l0.filename(), "sg0_sd0_ed0_fc1.sgvm");
    EXPECT_EQ(l1.filename(), "sg1_sd0_ed0_fc1.sgvm");
    EXPECT_EQ(fs::file_size(l0), 516u);
}

TEST_F(FilterPass, EverySegmentFailingEndsTheRunWithTheError) {
    // The first directory holds nothing but an empty folder and the second does not exist. Opening
    // still succeeds; the error is expected from the pass.
    fs::create_directories(DataDir(0) + "/nothing");
    Open(2);
    const TOAFilterStatus st = Run(NoTerms());
    EXPECT_EQ(st.l32ErrCode, OA_ERR_INTERNAL);
    // A failed run must also set the finished flag, because Run and other callers wait for it and
    // would otherwise sit until the timeout.
    EXPECT_EQ(st.l32Finished, 1);
}

namespace {

// The counterpart of Reports for starting playback. The tests make a new one for each start, so a
// finished flag from an earlier start cannot end the wait too soon.
struct PlayReports {
    std::mutex mu;
    std::vector<TOAStartPlayStatus> v;
    static void On(TOAStartPlayStatus* s, void* ctx) {
        auto* r = static_cast<PlayReports*>(ctx);
        std::lock_guard<std::mutex> l(r->mu);
        r->v.push_back(*s);
    }
    bool Finished() {
        std::lock_guard<std::mutex> l(mu);
        return !v.empty() && v.back().l32Finished == 1;
    }
};

// The background id of every frame and the start of every group of a plan file.
struct Plan {
    std::vector<int32_t> bgIds, starts;
};

// The plan has two tables. The first has the word 4 at offset 24, its frame count at 32 and the
// background ids from 36. The second follows directly, with the word 5, a group count 8 bytes in
// and the starts from 12. With 41 frames the second table begins at 36 + 164 = 200, its count is
// at 208 and the starts at 212.
Plan ReadPlan(const fs::path& p) {
    const auto b = ReadAll(p);
    Plan r;
    EXPECT_EQ(At<int32_t>(b, 24), 4);
    const int32_t F = At<int32_t>(b, 32);
    for (int32_t i = 0; i < F; ++i) r.bgIds.push_back(At<int32_t>(b, 36 + 4 * i));
    const size_t g = 36 + 4 * static_cast<size_t>(F);
    EXPECT_EQ(At<int32_t>(b, g), 5);
    const int32_t G = At<int32_t>(b, g + 8);
    for (int32_t i = 0; i < G; ++i) r.starts.push_back(At<int32_t>(b, g + 12 + 4 * i));
    return r;
}

// The still boxes of the play-length case: floor 41, ceiling 100.
Scene StillBoxes() {
    Scene s;
    s.movers = {{1, 0, 40, 10, 10, 0, 0, 20, 30, {200, 90, 90}, 1},
                {2, 30, 40, 100, 100, 0, 0, 20, 30, {60, 200, 60}, 1},
                {3, 60, 40, 200, 200, 0, 0, 20, 30, {30, 30, 220}, 1}};
    return s;
}

}  // namespace

TEST_F(FilterPass, StartPlayLengthFollowsTheDensityLevel) {
    WriteV300Dir(DataDir(0), StillBoxes());
    Open(1);
    ASSERT_EQ(Run(NoTerms()).l32ObjNum, 3);
    // The length runs evenly from the floor of 41 at level 1 to the ceiling of 100 at level 5.
    // Level 3 gives 118 / 4 = 29 in whole numbers, so 70 frames.
    const struct { int32_t level, frames; } cases[] = {{1, 41}, {3, 41 + (3 * 59 - 59) / 4}, {5, 100}};
    for (const auto& c : cases) {
        PlayReports pr;
        TOASynopSPIn sp{sizeof sp, c.level, PlayReports::On, &pr};
        ASSERT_EQ(OASynopStartPlay(h, &sp), 0) << c.level;
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return pr.Finished(); })) << c.level;
        std::lock_guard<std::mutex> l(pr.mu);
        EXPECT_EQ(pr.v.back().l32ErrCode, 0) << c.level;
        EXPECT_EQ(pr.v.back().l32PlayLen, c.frames) << c.level;
        // The plan must be there once the final report has come, since nothing waits for it here.
        // The plan of the previous level must be gone as well, or Find reports two files.
        const fs::path plan = Find(0, ".spvm");
        EXPECT_EQ(plan.filename(),
                  "sg0_pl" + std::to_string(c.level) + "_sf0_ef" + std::to_string(c.frames - 1) + ".spvm");
        const Plan p = ReadPlan(plan);
        EXPECT_EQ(p.bgIds.size(), static_cast<size_t>(c.frames));
        ASSERT_EQ(p.starts.size(), 3u);
        // Every group is shown whole inside the segment's frames.
        for (int32_t start : p.starts) {
            // Starts count from the segment's first frame. At level 1 there are 41 frames for
            // groups of 40, which leaves 0 and 1 as possible starts.
            EXPECT_GE(start, 0);
            EXPECT_LE(start + 40, c.frames);
        }
    }
}

TEST_F(FilterPass, PlanFramesFollowTheBackgroundOfTheirHistogramBins) {
    // Two backgrounds, frames 0-49 and 50-99, and ten even histogram bins of ten frames:
    // the first half of the synopsis shows the first background, the second half the other.
    Scene s = StillBoxes();
    s.secondBgFrom = 50;
    WriteV300Dir(DataDir(0), s);
    Open(1);
    ASSERT_EQ(Run(NoTerms()).l32ObjNum, 3);
    PlayReports pr;
    TOASynopSPIn sp{sizeof sp, 5, PlayReports::On, &pr};
    ASSERT_EQ(OASynopStartPlay(h, &sp), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return pr.Finished(); }));
    const Plan p = ReadPlan(Find(0, ".spvm"));
    ASSERT_FALSE(p.bgIds.empty());
    const size_t n = p.bgIds.size();
    EXPECT_EQ(p.bgIds.front(), 0);
    EXPECT_EQ(p.bgIds.back(), 1);
    EXPECT_TRUE(std::is_sorted(p.bgIds.begin(), p.bgIds.end()));
    const auto ones = static_cast<size_t>(std::count(p.bgIds.begin(), p.bgIds.end(), 1));
    // The change need not fall exactly in the middle: with 100 frames, anything from 40 to 60
    // frames on the second background passes. The sorted check above makes sure there is one
    // change and no way back.
    EXPECT_NEAR(static_cast<double>(ones), n / 2.0, n * 0.1);
}

// Two movers crossing, the second one starting later and moving on a slant.
Scene Crossing() {
    Scene s;
    // In the recording the boxes really meet: at frame 60 the first covers 185 to 233 by 100 to
    // 140 and the second 200 to 240 by 120 to 168. The plan chooses its own starts, so the overlap
    // may come out differently in playback.
    s.movers = {
        {1, 5, 80, 20, 100, 3, 0, 48, 40, {81, 90, 240}, 1},
        {2, 20, 70, 280, 40, -2, 2, 40, 48, {210, 16, 146}, 1},
    };
    return s;
}

// A scene by name: the name, not the function's address, is what the test's name and its shown
// parameter carry, so that the test keeps its name from build to build.
struct TNamedScene {
    const char* name;
    Scene (*make)();
};
// GoogleTest finds this function through the type of its argument, so it has to stay in the same
// namespace as TNamedScene.
void PrintTo(const TNamedScene& scene, std::ostream* os) { *os << scene.name; }

class PlayedFrames : public FilterPass, public ::testing::WithParamInterface<TNamedScene> {};

TEST_P(PlayedFrames, ShowTheObjectsInsideTheirBoxesOverTheBackground) {
    const Scene s = GetParam().make();
    WriteV300Dir(DataDir(0), s);
    Open(1);
    ASSERT_EQ(Run(NoTerms()).l32ObjNum, static_cast<int32_t>(s.movers.size()));
    PlayReports pr;
    TOASynopSPIn sp{sizeof sp, 3, PlayReports::On, &pr};
    ASSERT_EQ(OASynopStartPlay(h, &sp), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return pr.Finished(); }));
    const int32_t len = pr.v.back().l32PlayLen;
    ASSERT_GT(len, 40);
    std::vector<uint8_t> pic(static_cast<size_t>(s.bgW) * s.bgH * 3 / 2);
    std::map<int32_t, int32_t> shown;  // frames in which each object was listed
    double se = 0;
    int64_t samples = 0;
    for (int32_t f = 0; f < len; ++f) {
        TOASynopIn pin{sizeof pin, f};
        TOASynopOut out{};
        out.u32StructSize = sizeof out;
        UtiSetTImage(&out.tSynopImg, 0, UTI_FMT_I420, s.bgW, s.bgH, pic.data(), nullptr, nullptr, nullptr, 0, 0, 0, 0);
        const int32_t r = OASynopPlay(h, &pin, &out);
        // A frame without objects is a normal answer and not a failure. The picture buffer is not
        // examined for such a frame.
        if (r == OA_ERR_NO_OBJECT_IN_FRAME) continue;
        ASSERT_EQ(r, 0) << f;
        ASSERT_GT(out.l32ObjNum, 0);
        const auto* objs = static_cast<const TOASynopObjInfo*>(out.ptObjInfo);
        std::vector<uint8_t> covered(static_cast<size_t>(s.bgW) * s.bgH, 0);
        for (int32_t k = 0; k < out.l32ObjNum; ++k) {
            const TOASynopObjInfo& o = objs[k];
            ++shown[o.l32ObjId];
            // Relies on the movers having the ids 1, 2, 3 and so on in list order. A scene with
            // other ids cannot be used with this test.
            const Mover& m = s.movers[o.l32ObjId - 1];
            EXPECT_EQ(o.l32Width, m.w);
            EXPECT_EQ(o.al32VideoRect[2], m.w * s.videoW / s.bgW);
            // The box lies on the mover's track: its frame follows from the time stamp.
            const int32_t k0 = static_cast<int32_t>((o.s64InstTime - s.TimeOf(m.firstFrame)) / s.msPerFrame);
            EXPECT_EQ(o.l32X, m.x0 + m.dx * k0);
            EXPECT_EQ(o.l32Y, m.y0 + m.dy * k0);
            // Each box is counted with a margin of one pixel, cut off at the picture's borders.
            // The map holds counts and not flags, because the two checks below need to tell no
            // box, one box and several boxes apart.
            for (int32_t y = std::max(0, o.l32Y - 1); y < std::min(s.bgH, o.l32Y + o.l32Height + 1); ++y)
                for (int32_t x = std::max(0, o.l32X - 1); x < std::min(s.bgW, o.l32X + o.l32Width + 1); ++x)
                    covered[static_cast<size_t>(y) * s.bgW + x] += 1;
        }
        for (int32_t y = 0; y < s.bgH; ++y)
            for (int32_t x = 0; x < s.bgW; ++x) {
                // Outside all boxes and their margins the background has to come through exactly.
                // ASSERT ends the test at the first wrong pixel instead of reporting thousands of
                // them.
                if (covered[static_cast<size_t>(y) * s.bgW + x]) continue;
                ASSERT_EQ(pic[static_cast<size_t>(y) * s.bgW + x], s.background.y)
                    << "frame " << f << " at " << x << "," << y;
            }
        // The core of a box that no other box touches shows the mover's colour.
        for (int32_t k = 0; k < out.l32ObjNum; ++k) {
            const TOASynopObjInfo& o = objs[k];
            const Yuv c = s.movers[o.l32ObjId - 1].colour;
            for (int32_t y = o.l32Y + 3; y < o.l32Y + o.l32Height - 3; ++y)
                for (int32_t x = o.l32X + 3; x < o.l32X + o.l32Width - 3; ++x) {
                    // Where boxes overlap, the pictures are mixed and no single colour can be
                    // expected. The three pixels left out on each side keep the object's edge,
                    // where it blends into the background, out of the error sum.
                    if (covered[static_cast<size_t>(y) * s.bgW + x] != 1) continue;
                    const double d = pic[static_cast<size_t>(y) * s.bgW + x] - static_cast<double>(c.y);
                    se += d * d;
                    ++samples;
                }
        }
    }
    // Each instance of an object must be shown exactly once over the whole playback: 40 frames for
    // each mover in the first scene, 80 and 70 in the second. An object that was not listed at all
    // counts as 0 and fails too.
    for (const Mover& m : s.movers) EXPECT_EQ(shown[m.id], m.frames) << m.id;
    // Guards the quality figure below: with few or no samples it would say nothing, and with none
    // the division would be by zero.
    ASSERT_GT(samples, 1000);
    const double mse = se / static_cast<double>(samples);
    // 35 dB allows a mean squared error of about 20, some 4.5 levels of luma. An exact match has
    // an error of 0, which cannot be divided by, so it is given the value 99.
    EXPECT_GT(mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse), 35.0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PlayedFrames,
                         ::testing::Values(TNamedScene{"Movers", &Movers}, TNamedScene{"Crossing", &Crossing}),
                         [](const ::testing::TestParamInfo<TNamedScene>& info) {
                             // GoogleTest puts this text into the test's name, so a scene's name
                             // must be unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(FilterPass, PagesOfObjectsAndBestPictures) {
    const Scene s = Movers();
    WriteV300Dir(DataDir(0), s);
    Open(1);
    ASSERT_EQ(Run(NoTerms()).l32ObjNum, 3);
    // Begin times ascending: 1 (frame 0), 2 (frame 30), 3 (frame 55); a page of two from 1.
    TOAGetFilterObjIn gi{sizeof gi, 1, 2, EM_CONDENSER_ASCEND_SORT_OBJ_BEGINTIME};
    TOAGetFilterObjOut go{sizeof go, 0, nullptr};
    ASSERT_EQ(OASynopGetFilterObj(h, &gi, &go), 0);
    ASSERT_EQ(go.l32ObjNum, 2);
    const auto* objs = static_cast<const TOASynopFilterObjInfo*>(go.ptObjInfo);
    EXPECT_EQ(objs[0].l32ObjID, 2);
    EXPECT_EQ(objs[1].l32ObjID, 3);
    EXPECT_EQ(objs[0].s64StartTime, s.TimeOf(30));
    EXPECT_EQ(objs[1].l32DirNo, 0);
    // Type 4 carries colour and size class, type 1 the colour alone.
    ASSERT_EQ(objs[0].l32PairNum, 1);
    EXPECT_EQ(objs[0].pl32Pair[0], 4);
    EXPECT_EQ(objs[0].pl32Pair[1], 1);
    ASSERT_EQ(objs[1].l32ColorNum, 1);
    EXPECT_EQ(objs[1].pl32Color[0], 4);
    EXPECT_EQ(objs[1].l32PairNum, 0);

    for (const Mover& m : s.movers) {
        TOASavePicIn si{sizeof si, 0, m.id};
        TOASavePicOut so{};
        so.u32StructSize = sizeof so;
        ASSERT_EQ(OASynopSavePic(h, &si, &so), 0) << m.id;
        ASSERT_NE(so.ptPicFrame, nullptr);
        const TImage& img = so.ptPicFrame->tImg;
        ASSERT_EQ(img.atPlane[0].l32Width, m.w);
        ASSERT_EQ(img.atPlane[0].l32Height, m.h);
        const auto* y = static_cast<const uint8_t*>(img.atPlane[0].pvBuffer);
        EXPECT_EQ(y[(m.h / 2) * m.w + m.w / 2], m.colour.y) << m.id;
        // The corner still shows the background: the stored picture is the whole box, with the
        // mover's colour inside a ring.
        EXPECT_EQ(y[0], s.background.y) << m.id;
        EXPECT_EQ(so.ptPicFrame->s64TimeStamp, s.TimeOf(m.firstFrame + m.frames / 2));
        const int32_t k = m.frames / 2;
        EXPECT_EQ(so.al32ObjRect[0], (m.x0 + m.dx * k) * s.videoW / s.bgW);
        EXPECT_EQ(so.al32ObjRect[2], m.w * s.videoW / s.bgW);
        EXPECT_EQ(so.al32InnerRect[2], 30);  // the stored part rectangle
    }
    // No mover has the id 9. The call must fail and leave the frame pointer null, so that a caller
    // does not use a picture that was not made.
    TOASavePicIn missing{sizeof missing, 0, 9};
    TOASavePicOut so{};
    so.u32StructSize = sizeof so;
    EXPECT_EQ(OASynopSavePic(h, &missing, &so), OA_ERR_INTERNAL);
    EXPECT_EQ(so.ptPicFrame, nullptr);
}

namespace {

// Allocation hooks laid out as the library's own (the heap's address in the word before the
// block), refusing blocks of 3 MB and more.
void* SmallMalloc(u32 u32Size, u32 u32Align) {
    // The limit of 3145728 bytes lies between two picture sizes: an I420 picture of 1920 x 1088
    // takes 3133440 bytes and is served, one of 2048 x 1152 takes 3538944 and is refused.
    if (u32Size >= (3u << 20)) return nullptr;
    if (u32Align < 8) u32Align = 8;
    void* pvRaw = std::malloc(static_cast<size_t>(u32Size) + u32Align);
    if (!pvRaw) return nullptr;
    // Adding the alignment before rounding down puts the block behind the raw address, with at
    // least 8 bytes between for the stored pointer. For example, raw 0x1010 with alignment 64
    // gives 0x1050, rounded down to 0x1040, and the word at 0x1038 holds 0x1010. The alignment
    // must be a power of two.
    const uintptr_t u = (reinterpret_cast<uintptr_t>(pvRaw) + u32Align) & ~static_cast<uintptr_t>(u32Align - 1);
    reinterpret_cast<void**>(u)[-1] = pvRaw;
    return reinterpret_cast<void*>(u);
}
// Reads the word before the block, so it takes blocks from any hook with this layout. That matters
// here because the session's existing blocks were allocated before the hooks were changed.
void BackWordFree(void* pv) {
    if (pv) std::free(static_cast<void**>(pv)[-1]);
}
s32 PrintOut(const char* pch) { return static_cast<s32>(std::fputs(pch, stdout)); }

// In a child process: the best picture with those hooks; exits 0 when the call refuses it
// for the buffer size.
void SavePicWithSmallBlocks(void* h, TOASavePicIn* ptIn, TOASavePicOut* ptOut) {
    const TAVEnv env{SmallMalloc, BackWordFree, PrintOut};
    // Replaces the hooks for the whole process, which is why this runs in a child and not in the
    // test itself.
    AVInitEnv(&env);
    const int32_t r = OASynopSavePic(h, ptIn, ptOut);
    // _Exit neither flushes the standard streams nor runs destructors, so printed messages would
    // be lost without this. Leaving that way also keeps the child from tearing down the fixture,
    // whose folders the parent still needs.
    std::fflush(stdout);
    std::_Exit(r == static_cast<int32_t>(0x85400094) ? 0 : 1);
}

}  // namespace

// A segment whose background is above 1920 x 1088 grows the picture buffers, so an object
// picture larger than the first buffers comes out; when the growth fails the call says so.
TEST_F(FilterPass, ABestPictureAboveTheFirstBufferSizeGrowsTheBuffers) {
    Scene s;
    s.bgW = 2048, s.bgH = 1152, s.videoW = 4096, s.videoH = 2304, s.totalFrames = 4;
    s.movers = {{1, 0, 2, 8, 8, 0, 0, 2000, 1100, {200, 90, 90}, 1}};
    WriteV300Dir(DataDir(0), s);
    Open(1);
    ASSERT_EQ(Run(NoTerms()).l32ObjNum, 1);
    TOASavePicIn si{sizeof si, 0, 1};
    TOASavePicOut so{};
    so.u32StructSize = sizeof so;
    // Has to come before the successful call. The child works on its own copy of the session,
    // whose buffers have not grown yet, so it must ask for the large blocks and be refused. The
    // parent keeps its normal hooks and its session as it was.
    EXPECT_EXIT(SavePicWithSmallBlocks(h, &si, &so), ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(OASynopSavePic(h, &si, &so), 0);
    const TImage& img = so.ptPicFrame->tImg;
    ASSERT_EQ(img.atPlane[0].l32Width, 2000);
    ASSERT_EQ(img.atPlane[0].l32Height, 1100);
    const auto* y = static_cast<const uint8_t*>(img.atPlane[0].pvBuffer);
    EXPECT_EQ(y[550 * 2000 + 1000], 200);
    // The box is 2000 wide in background pixels and the video is twice as wide as the background:
    // 2000 * 4096 / 2048 = 4000.
    EXPECT_EQ(so.al32ObjRect[2], 4000);
}

TEST_F(FilterPass, AVersion201DirectoryIsASegmentOfItsOwn) {
    // A version-300 directory, then a version-201 one with two objects of two groups.
    const Scene s = Movers();
    WriteV300Dir(DataDir(0), s);
    fs::create_directories(DataDir(1));
    const std::string attrs =
        "<size>300</size><sizetype>2</sizetype><direction>3</direction><color>5</color><type>1</type>";
    WriteFile(DataDir(1) + "/clip.bg", Background201(2, true).b);
    // Stored pictures of 30 x 40: a full mask, then luma 200 inside a ring of the background.
    std::vector<uint8_t> dat;
    const auto rec = [&] {
        // The mask comes first with 1200 bytes, then 1800 bytes of I420 picture, so one record is
        // 3000 bytes long. The five records are alike: two for the first object and three for the
        // second, whose pictures start at byte 6000.
        std::vector<uint8_t> r(30 * 40, 255);
        const auto pic = MoverPicture(30, 40, {200, 100, 100}, {0, 0, 0});
        r.insert(r.end(), pic.begin(), pic.end());
        return r;
    }();
    for (int i = 0; i < 5; ++i) dat.insert(dat.end(), rec.begin(), rec.end());
    const int64_t step = static_cast<int64_t>(rec.size());
    WriteFile(DataDir(1) + "/clip.idx",
              Index201({{{1, 4, {5000, 5040}, 0, step}}, {{2, 60, {7000, 7040, 7080}, 2 * step, step}}}, 99, 0, 0).b);
    WriteFile(DataDir(1) + "/clip.dat", dat);
    WriteText(DataDir(1) + "/clip.xml", List201(2, {{1, attrs + "<obj><start>5000</start><end>5040</end></obj>"},
                                                    {2, attrs + "<obj><start>7000</start><end>7080</end></obj>"}}));
    Open(2);
    const TOAFilterStatus st = Run(NoTerms());
    EXPECT_EQ(st.l32ErrCode, 0);
    EXPECT_EQ(st.l32ObjNum, 5);
    EXPECT_EQ(st.s64LastTime, s.TimeOf(s.totalFrames - 1));  // the 201 data's times are older
    const fs::path info = Find(1, ".oivm");
    ASSERT_FALSE(info.empty());
    const auto recs = ReadObjInfo(info);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].dirNo, 1);
    EXPECT_EQ(recs[0].start, 5000);
    EXPECT_EQ(recs[1].end, 7080);
    // Object pages run over both segments in begin-time order.
    TOAGetFilterObjIn gi{sizeof gi, 0, 5, EM_CONDENSER_ASCEND_SORT_OBJ_BEGINTIME};
    TOAGetFilterObjOut go{sizeof go, 0, nullptr};
    ASSERT_EQ(OASynopGetFilterObj(h, &gi, &go), 0);
    ASSERT_EQ(go.l32ObjNum, 5);
    const auto* objs = static_cast<const TOASynopFilterObjInfo*>(go.ptObjInfo);
    // The three objects of directory 0 take places 0 to 2, and the two of directory 1 follow them.
    EXPECT_EQ(objs[3].l32DirNo, 1);
    EXPECT_EQ(objs[3].s64StartTime, 5000);
    EXPECT_EQ(objs[4].s64StartTime, 7000);
    // The version-201 segment's frames show its pictures over its own background (luma 0 or 1).
    PlayReports pr;
    TOASynopSPIn sp{sizeof sp, 5, PlayReports::On, &pr};
    ASSERT_EQ(OASynopStartPlay(h, &sp), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return pr.Finished(); }));
    const fs::path plan = Find(1, ".spvm");
    ASSERT_FALSE(plan.empty());
    const std::string n = plan.filename().string();
    // The frame range is taken from the file name, as this segment's frames start behind those of
    // segment 0. atoi stops at the first character that is not a digit; the last frame is
    // included.
    const int32_t sf = std::atoi(n.c_str() + n.find("_sf") + 3), ef = std::atoi(n.c_str() + n.find("_ef") + 3);
    std::vector<uint8_t> pic(352 * 288 * 3 / 2);
    int32_t shown = 0;
    for (int32_t f = sf; f <= ef; ++f) {
        TOASynopIn pin{sizeof pin, f};
        TOASynopOut out{};
        out.u32StructSize = sizeof out;
        UtiSetTImage(&out.tSynopImg, 0, UTI_FMT_I420, 352, 288, pic.data(), nullptr, nullptr, nullptr, 0, 0, 0, 0);
        const int32_t r = OASynopPlay(h, &pin, &out);
        if (r == OA_ERR_NO_OBJECT_IN_FRAME) continue;
        ASSERT_EQ(r, 0) << f;
        const auto* t = static_cast<const TOASynopObjInfo*>(out.ptObjInfo);
        for (int32_t k = 0; k < out.l32ObjNum; ++k, ++shown) {
            EXPECT_EQ(t[k].l32Y, 20);
            // Column 15 and row 20 are the middle of the 30 x 40 picture, well inside the ring. A
            // tolerance of 2 leaves room for the blending.
            EXPECT_NEAR(pic[static_cast<size_t>(t[k].l32Y + 20) * 352 + t[k].l32X + 15], 200, 2);
        }
        EXPECT_LE(pic[351], 1);  // the top right corner, far from every box
    }
    // Two instances of the first object and three of the second, each listed once.
    EXPECT_EQ(shown, 5);
}

TEST_F(FilterPass, PlayRunsAcrossSegmentsInTheirOrder) {
    Scene a = StillBoxes(), b = StillBoxes();
    b.t0 += 3600000;
    // Gives the second scene the ids 11 to 13, so that the loop below can tell from an id which
    // segment an object belongs to.
    for (Mover& m : b.movers) m.id += 10;
    WriteV300Dir(DataDir(0), a);
    WriteV300Dir(DataDir(1), b);
    Open(2);
    ASSERT_EQ(Run(NoTerms()).l32ObjNum, 6);
    PlayReports pr;
    TOASynopSPIn sp{sizeof sp, 1, PlayReports::On, &pr};
    ASSERT_EQ(OASynopStartPlay(h, &sp), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return pr.Finished(); }));
    {
        std::lock_guard<std::mutex> l(pr.mu);
        // One report for each segment, with lengths that add up: 41 frames after the first, 41 +
        // 41 = 82 after the second.
        ASSERT_EQ(pr.v.size(), 2u);
        EXPECT_EQ(pr.v[0].l32PlayLen, 41);  // segment 0 at the densest level
        EXPECT_EQ(pr.v[1].l32PlayLen, 82);
    }
    // Frame numbers run on across segments, so the second one has frames 41 to 81 and its file
    // name carries these numbers, not 0 to 40.
    EXPECT_EQ(Find(1, ".spvm").filename(), "sg1_pl1_sf41_ef81.spvm");
    std::vector<uint8_t> pic(static_cast<size_t>(a.bgW) * a.bgH * 3 / 2);
    int32_t lastSegment = 0;
    for (int32_t f = 0; f < 82; ++f) {
        TOASynopIn pin{sizeof pin, f};
        TOASynopOut out{};
        out.u32StructSize = sizeof out;
        UtiSetTImage(&out.tSynopImg, 0, UTI_FMT_I420, a.bgW, a.bgH, pic.data(), nullptr, nullptr, nullptr, 0, 0, 0, 0);
        const int32_t r = OASynopPlay(h, &pin, &out);
        if (r == OA_ERR_NO_OBJECT_IN_FRAME) continue;
        ASSERT_EQ(r, 0) << f;
        const auto* objs = static_cast<const TOASynopObjInfo*>(out.ptObjInfo);
        for (int32_t k = 0; k < out.l32ObjNum; ++k) {
            const int32_t seg = objs[k].l32ObjId > 10 ? 1 : 0;
            EXPECT_EQ(seg, f >= 41 ? 1 : 0) << "frame " << f;
            EXPECT_GE(seg, lastSegment);
            lastSegment = seg;
        }
    }
    // Frames without objects are skipped above, so this makes sure that the second segment was
    // really seen.
    EXPECT_EQ(lastSegment, 1);
}

TEST_F(FilterPass, ClosingDuringThePassesEndsThem) {
    WriteV300Dir(DataDir(0), Movers());
    WriteV300Dir(DataDir(1), StillBoxes());
    Open(2);
    // Calls the library directly, because Run would wait for the end of the pass and leave nothing
    // to interrupt.
    ASSERT_EQ(OASynopFilter(h, &in), 0);
    // Declared before the close and alive until the end of the test body, so a report that arrives
    // while the session is closing still has a valid object to write to.
    PlayReports pr;
    TOASynopSPIn sp{sizeof sp, 2, PlayReports::On, &pr};
    OASynopStartPlay(h, &sp);  // may be refused while nothing is filtered yet
    EXPECT_EQ(OASynopClose(h), 0);
    h = nullptr;
    EXPECT_TRUE(fs::is_empty(tmp.File("t")));  // the session's folder is gone
}

TEST_F(FilterPass, ASegmentWithoutSelectedObjectsGetsNoFrames) {
    Scene a = StillBoxes(), b = StillBoxes();
    b.t0 += 3600000;
    WriteV300Dir(DataDir(0), a);
    WriteV300Dir(DataDir(1), b);
    Open(2);
    TOAFilterTerms t = NoTerms();
    // The window covers the second recording alone, an hour after the first, so segment 0 is left
    // without a single object.
    t.s64StartTime = b.TimeOf(0), t.s64EndTime = b.TimeOf(99);
    ASSERT_EQ(Run(t).l32ObjNum, 3);
    PlayReports pr;
    TOASynopSPIn sp{sizeof sp, 1, PlayReports::On, &pr};
    ASSERT_EQ(OASynopStartPlay(h, &sp), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return pr.Finished(); }));
    {
        std::lock_guard<std::mutex> l(pr.mu);
        EXPECT_EQ(pr.v.back().l32ErrCode, 0);
        EXPECT_EQ(pr.v.back().l32PlayLen, 41);
    }
    EXPECT_TRUE(Find(0, ".spvm").empty());
    // The segment starts at frame 0 here, unlike the 41 of the case with both segments filled: an
    // empty segment takes up no frame numbers.
    EXPECT_EQ(Find(1, ".spvm").filename(), "sg1_pl1_sf0_ef40.spvm");
}
