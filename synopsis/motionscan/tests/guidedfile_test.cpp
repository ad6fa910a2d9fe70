// Guided mode at the exports: detection buffers of every frame, parts cut by time, object
// lists held open for objects whose attributes come later, and bad buffers refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/tests/synth_video.h"
#include "synopsis/motionscan/vs_blobdata.h"
#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_plane.h"
#include "testing/support/test_support.h"

namespace fs = std::filesystem;
using corvane_test::CTempDir;

namespace {

struct TDetBox {
    u32 id;
    u16 x, y, w, h;
};
struct TDetAttrIn {
    u32 id;
    u64 base;
    u16 start, best, l, t, w, h;
};

// A detection buffer: version, the blob list, the attribute list, the ended ids, one pad byte.
std::vector<s8> DetBuffer(u16 ver, const std::vector<TDetBox>& boxes, const std::vector<TDetAttrIn>& attrs = {},
                          const std::vector<u32>& ended = {}) {
    std::vector<s8> b;
    auto put = [&](u64 v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(s8(u8(v >> (8 * i))));
    };
    put(ver, 2);
    put(boxes.size(), 1);
    for (const auto& d : boxes) put(d.id, 4), put(d.x, 2), put(d.y, 2), put(d.w, 2), put(d.h, 2);
    put(attrs.size(), 1);
    for (const auto& a : attrs) {
        put(a.id, 4), put(a.base, 8), put(a.start, 2), put(a.best, 2);
        put(a.l, 2), put(a.t, 2), put(a.w, 2), put(a.h, 2);
        put(2, 2), put(8, 1), put(3, 1), put(1, 1), put(0, 1);  // size, dir, colour, type, spare
    }
    put(ended.size(), 1);
    for (u32 id : ended) put(id, 4);
    put(0, 1);
    return b;
}

// An open guided handle writing into dir with detection version 5.
void* OpenGuided(const CTempDir& dir, l32* pl32Ver, int w = 64, int hh = 48) {
    TOAExtraParam p = MakeParam(w, hh, "");
    void* h = nullptr;
    EXPECT_EQ(MotCutOpen(&h, &p), 0u);
    TOAExtraSetParam sp{};
    sp.u32StructSize = sizeof sp;
    std::strcpy(sp.as8DataDir, dir.Path().c_str());
    std::strcpy(sp.as8FilePrefix, "cam");
    sp.pl32ExtraVer = pl32Ver;
    EXPECT_EQ(MotCutSetParam(h, &sp), 0u);
    return h;
}

const l32 kOwnSize = INT32_MIN;  // the buffer's own size

u32 Feed(void* h, TAlgFrame* f, std::vector<s8> buf, l32 l32Size = kOwnSize) {
    TMotCutInfo mi{l32Size == kOwnSize ? l32(buf.size()) : l32Size, buf.empty() ? nullptr : buf.data()};
    TOAExtraIn in{sizeof(TOAExtraIn), f, &mi};
    TOAExtraOut out{};
    out.u32StructSize = sizeof out;
    return MotCutProcess(h, &in, &out);
}

std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

// Twelve minutes of frames, one second apart. Object 7 is described and ended in part 0;
// object 9 crosses the first part boundary and its attributes arrive in part 1, so part 0's
// object list stays open until part 1 ends and then carries object 9 with them.
TEST(MotionScanGuided, PartsByTimeAndTheHeldObjectList) {
    CTempDir dir("motscan");
    l32 ver = 5;
    void* h = OpenGuided(dir, &ver);
    CSynthVideo video(64, 48);
    const fs::path bf0 = dir.Path() / "bf0";
    // A file of the last part's final name is replaced by the rename.
    { std::ofstream(bf0 / "fn2_bt602000_et720000_on0.idx") << "stale stale stale stale stale stale"; }
    for (int n = 0; n <= 720; ++n) {
        std::vector<TDetBox> boxes;
        std::vector<TDetAttrIn> attrs;
        std::vector<u32> ended;
        if (n <= 100) boxes.push_back({7, u16(n % 40), 10, 16, 12});
        if (n == 100) attrs.push_back({7, 50000, 0, 20000, 4, 6, 16, 12}), ended.push_back(7);
        if (n >= 250 && n <= 400) boxes.push_back({9, 30, 20, 10, 10});
        if (n == 420) attrs.push_back({9, 250000, 0, 10000, 30, 20, 10, 10}), ended.push_back(9);
        ASSERT_EQ(Feed(h, video.Frame(n, s64(n) * 1000), DetBuffer(5, boxes, attrs, ended)), 0u) << n;
    }
    MotCutClose(h);

    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(bf0)) names.insert(e.path().filename().string());
    const std::set<std::string> want = {
        "fn0_bt0_et300000_on2.dat",      "fn0_bt0_et300000_on2.xml",      "fn0_bt0_et300000_on2.idx",
        "fn1_bt301000_et601000_on1.dat", "fn1_bt301000_et601000_on1.xml", "fn1_bt301000_et601000_on1.idx",
        "fn2_bt602000_et720000_on0.dat", "fn2_bt602000_et720000_on0.xml", "fn2_bt602000_et720000_on0.idx"};
    EXPECT_EQ(names, want);
    const std::string x0 = Slurp(bf0 / "fn0_bt0_et300000_on2.xml");
    EXPECT_EQ(x0.rfind("<clipdigest version=\"300\" objnum=\"2\">", 0), 0u);
    EXPECT_NE(x0.find("<obj ID=\"7\">"), std::string::npos);
    EXPECT_NE(x0.find("<besttime>70000</besttime>"), std::string::npos);
    // Object 9 is appended once its attributes came: its best picture lies before part 1.
    const size_t at9 = x0.find("<obj ID=\"9\">");
    ASSERT_NE(at9, std::string::npos);
    EXPECT_GT(at9, x0.find("<obj ID=\"7\">"));
    EXPECT_NE(x0.find("<besttime>260000</besttime>", at9), std::string::npos);
    EXPECT_NE(x0.find("<orgrect l=\"30\" t=\"20\" w=\"10\" h=\"10\"/>", at9), std::string::npos);
    EXPECT_EQ(x0.size() - x0.rfind("</clipdigest>"), strlen("</clipdigest>"));
    EXPECT_EQ(x0.find("</clipdigest>"), x0.rfind("</clipdigest>"));
    const std::string x1 = Slurp(bf0 / "fn1_bt301000_et601000_on1.xml");
    EXPECT_NE(x1.find("<obj ID=\"9\">"), std::string::npos);
    EXPECT_NE(x1.find("<time start=\"301000\" end=\"400000\"/>"), std::string::npos);
    EXPECT_NE(Slurp(bf0 / "fn2_bt602000_et720000_on0.idx").substr(0, 4), std::string("stale"));
    // Each part's data file starts with the version and holds its background (64 x 48 at 4:2:0).
    for (const char* d : {"fn1_bt301000_et601000_on1.dat", "fn2_bt602000_et720000_on0.dat"})
        EXPECT_GE(fs::file_size(bf0 / d), 4u + 2 * 64 * 48 * 3 / 2) << d;
}

TEST(MotionScanGuided, BadDetectionInputGivesTheErrorCode) {
    CTempDir dir("motscan");
    l32 ver = 5;
    void* h = OpenGuided(dir, &ver);
    CSynthVideo video(64, 48);
    std::vector<TDetBox> many(51, TDetBox{1, 0, 0, 4, 4});
    std::vector<s8> shortList = DetBuffer(5, {{1, 0, 0, 4, 4}, {2, 0, 0, 4, 4}});
    shortList[2] = 3;  // announces three blobs, holds two
    struct Case {
        const char* name;
        std::vector<s8> buf;
        l32 size;
    } cases[] = {
        {"null buffer", {}, 8},
        {"zero size", DetBuffer(5, {}), 0},
        {"negative size", DetBuffer(5, {}), -5},
        {"other version", DetBuffer(4, {{1, 0, 0, 4, 4}}), kOwnSize},
        {"51 blobs", DetBuffer(5, many), kOwnSize},
        {"short list", shortList, kOwnSize},
    };
    for (auto& c : cases) EXPECT_EQ(Feed(h, video.Frame(0, 0), c.buf, c.size), MOTCUT_ERR_PARAM) << c.name;
    TOAExtraIn noInfo{sizeof(TOAExtraIn), video.Frame(0, 0), nullptr};
    TOAExtraOut out{};
    out.u32StructSize = sizeof out;
    EXPECT_EQ(MotCutProcess(h, &noInfo, &out), MOTCUT_ERR_PARAM);
    EXPECT_EQ(Feed(h, video.Frame(0, 0), DetBuffer(5, {{1, 2, 2, 8, 8}})), 0u);
    // Boxes reaching past the frame are good input: their blob data is cut to the picture.
    for (int n = 1; n < 12; ++n)
        EXPECT_EQ(
            Feed(h, video.Frame(n, n * 40), DetBuffer(5, {{2, 60, 40, 300, 300}, {3, 65535, 65535, 65535, 65535}})),
            0u);
    // The version is fixed by the call that prepared the output.
    TOAExtraSetParam sp{};
    sp.u32StructSize = sizeof sp;
    std::strcpy(sp.as8DataDir, dir.Path().c_str());
    std::strcpy(sp.as8FilePrefix, "cam");
    l32 other = 6;
    sp.pl32ExtraVer = &other;
    EXPECT_EQ(MotCutSetParam(h, &sp), MOTCUT_ERR_PARAM);
    sp.pl32ExtraVer = &ver;
    EXPECT_EQ(MotCutSetParam(h, &sp), 0u);
    MotCutClose(h);
}

// A guided set-up whose part files cannot open chooses no mode: a later set-up of the own
// mode finds its background model and processes frames.
TEST(MotionScanGuided, AFailedGuidedSetUpLeavesTheOwnModeWhole) {
    CTempDir dir("motscan");
    TOAExtraParam p = MakeParam(64, 48, "");
    void* h = nullptr;
    ASSERT_EQ(MotCutOpen(&h, &p), 0u);
    TOAExtraSetParam sp{};
    sp.u32StructSize = sizeof sp;
    std::strcpy(sp.as8DataDir, dir.Path().c_str());
    std::strcpy(sp.as8FilePrefix, "missing/cam");
    l32 ver = 5;
    sp.pl32ExtraVer = &ver;
    EXPECT_EQ(MotCutSetParam(h, &sp), MOTCUT_ERR_PROCESS);
    std::strcpy(sp.as8FilePrefix, "cam");
    sp.pl32ExtraVer = nullptr;
    ASSERT_EQ(MotCutSetParam(h, &sp), 0u);
    CSynthVideo video(64, 48);
    for (int n = 0; n < 3; ++n) {
        TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(n, n * 40), nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        EXPECT_EQ(MotCutProcess(h, &in, &out), 0u) << n;
    }
    EXPECT_EQ(MotCutClose(h), 0u);
}

TEST(MotionScanGuided, FileManagerWithoutFilesRefuses) {
    TVSHandle h;
    EXPECT_EQ(VSManageFile(&h), VS_ERR_PARAM);
    EXPECT_EQ(WriteLastXml(&h, 1), VS_ERR_PARAM);
}

// A part whose final name cannot be taken keeps its temporary files; the frames go on.
TEST(MotionScanGuided, ARenameFailureKeepsTheTemporaryFiles) {
    CTempDir dir("motscan");
    l32 ver = 0;
    void* h = OpenGuided(dir, &ver);
    CSynthVideo video(64, 48);
    const fs::path bf0 = dir.Path() / "bf0";
    fs::create_directories(bf0 / "fn0_bt0_et300000_on0.dat" / "busy");
    for (int n = 0; n <= 301; ++n) ASSERT_EQ(Feed(h, video.Frame(n, s64(n) * 1000), DetBuffer(0, {})), 0u) << n;
    EXPECT_TRUE(fs::exists(bf0 / "cam.dat.tmp"));
    EXPECT_TRUE(fs::exists(bf0 / "cam.xml.tmp"));
    EXPECT_FALSE(fs::exists(bf0 / "fn0_bt0_et300000_on0.xml"));
    MotCutClose(h);
}

// The scene brightens from frame 1 on. Outside the detection the saving-size background
// follows it (every row every second frame, 1/20 a time), the working-size background used
// by the frame difference follows too, so the difference fades; under the detection the
// first frame's background stays. The model of the own mode is gone with its worker.
TEST(MotionScanGuided, TheBackgroundFollowsTheSceneOutsideTheDetections) {
    CTempDir dir("motscan");
    l32 ver = 5;
    void* pv = OpenGuided(dir, &ver);
    auto* h = static_cast<TVSHandle*>(pv);
    EXPECT_EQ(h->ptGmm, nullptr);
    CSynthVideo video(64, 48);
    video.brightFrom = 1;
    video.brightAdd = 40;
    const auto* f0 = static_cast<const u8*>(video.Frame(0, 0)->tImg.atPlane[0].pvBuffer);
    const std::vector<u8> y0(f0, f0 + 64 * 48);
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ(Feed(pv, video.Frame(n, s64(n) * 40), DetBuffer(5, {{3, 0, 0, 16, 16}})), 0u) << n;
    const u8* y = static_cast<const u8*>(video.Frame(99, 0)->tImg.atPlane[0].pvBuffer);
    for (int p : {30 * 64 + 40, 31 * 64 + 41, 47 * 64 + 63}) {
        EXPECT_NEAR(h->vSaveBg[size_t(p)], y[p], 4) << p;
        EXPECT_NEAR(h->avBG[h->l32CurBG][size_t(p)], y[p], 4) << p;
        EXPECT_EQ(h->avFG[h->l32CurFG][size_t(p)], 0) << p;
    }
    for (int p : {0, 4 * 64 + 4, 15 * 64 + 15}) {
        EXPECT_EQ(h->vSaveBg[size_t(p)], y0[size_t(p)]) << p;
        EXPECT_EQ(h->avBG[h->l32CurBG][size_t(p)], y0[size_t(p)]) << p;
    }
    // The pre-process call needs the model.
    TOAPreProcessIn pin{sizeof(TOAPreProcessIn), video.Frame(0, 0)};
    TOAPreProcessOut pout{sizeof(TOAPreProcessOut), 0};
    EXPECT_EQ(MotCutPreProcess(pv, &pin, &pout), MOTCUT_ERR_PARAM);
    MotCutClose(pv);
}

// Every detection of a frame leaves a coded record in the part's data file, and the index
// names it: each sighting's offset, part and saving-size rectangle stand in the index, and
// its record lies in the data file, in frame order; a detection of zero width leaves an
// empty record.
TEST(MotionScanGuided, DetectionsKeepTheirBlobDataInTheDataFile) {
    CTempDir dir("motscan");
    l32 ver = 5;
    void* pv = OpenGuided(dir, &ver);
    auto* h = static_cast<TVSHandle*>(pv);
    CSynthVideo video(64, 48);
    video.movers.push_back({2, 10, 12, 10, 2.0, 0.0, 200, 90, 160, 0, 1000});
    for (int n = 0; n < 20; ++n) {
        const u16 x = u16(2 + 2 * n);
        ASSERT_EQ(Feed(pv, video.Frame(n, s64(n) * 40), DetBuffer(5, {{4, x, 10, 12, 10}, {6, 50, 30, 0, 8}})), 0u);
    }
    const auto& tr = h->tGuided.tTracklets;
    ASSERT_EQ(tr.size(), 2u);
    ASSERT_EQ(tr[0].tInsts.size(), 20u);
    std::vector<TVSGuidedInst> mover = tr[0].tInsts, flat = tr[1].tInsts;
    MotCutClose(pv);
    std::string dat, idx;
    for (const auto& e : fs::directory_iterator(dir.Path() / "bf0")) {
        if (e.path().extension() == ".dat") dat = Slurp(e.path());
        if (e.path().extension() == ".idx") idx = Slurp(e.path());
    }
    auto L = [&](s64 at) {
        u32 v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | u8(dat[size_t(at) + size_t(i)]);
        return v;
    };
    // The index entry of a sighting: time, offset, part, then the rectangle at the saving size.
    auto entry = [](s64 t, s64 off, l32 part, l32 x, l32 y, l32 w, l32 hh) {
        std::string e;
        auto put = [&](u64 v, int n) {
            for (int i = 0; i < n; ++i) e.push_back(char(u8(v >> (8 * i))));
        };
        put(u64(t), 8), put(u64(off), 8), put(u32(part), 4), put(u32(x), 4), put(u32(y), 4), put(u32(w), 4);
        put(u32(hh), 4);
        return e;
    };
    for (size_t i = 0; i < 20; ++i) {
        const s64 a = VSBlobDataOffset(mover[i].al32Reserved), z = VSBlobDataOffset(flat[i].al32Reserved);
        EXPECT_EQ(mover[i].al32Reserved[2], 0);
        ASSERT_GT(a, 0);
        ASSERT_LE(a + 4 + s64(L(a)), s64(dat.size()));
        EXPECT_GT(L(a), 0u) << i;
        // The empty detection's record follows the mover's.
        EXPECT_EQ(z, a + 4 + s64(L(a))) << i;
        EXPECT_EQ(L(z), 0u) << i;
        if (i > 0) {
            EXPECT_GT(a, VSBlobDataOffset(mover[i - 1].al32Reserved));
        }
        const l32 x = i <= 1 ? 0 : l32(2 + 2 * i);  // within 4 pixels of the border: at it
        EXPECT_NE(idx.find(entry(s64(i) * 40, a, 0, x, 10, 12, 10)), std::string::npos) << i;
        EXPECT_NE(idx.find(entry(s64(i) * 40, z, 0, 50, 30, 0, 8)), std::string::npos) << i;
    }
}

// With saving and working sizes below the frame's (704 x 576 -> 352 x 288 -> 176 x 144), the
// working background of the next difference is the refreshed saving-size one scaled down.
TEST(MotionScanGuided, TheWorkingBackgroundIsTheSavingOneScaled) {
    CTempDir dir("motscan");
    l32 ver = 5;
    void* pv = OpenGuided(dir, &ver, 704, 576);
    auto* h = static_cast<TVSHandle*>(pv);
    ASSERT_EQ(h->l32SaveW, 352);
    ASSERT_EQ(h->l32WorkW, 176);
    CSynthVideo video(704, 576);
    video.brightFrom = 1;
    video.brightAdd = 30;
    std::vector<u8> first;
    for (int n = 0; n < 12; ++n) {
        ASSERT_EQ(Feed(pv, video.Frame(n, s64(n) * 40), DetBuffer(5, {{3, 100, 80, 200, 160}})), 0u) << n;
        if (n == 0) first = h->vSaveBg;
    }
    // Brighter outside the detection (frame 600, 500), as it was under it (frame 200, 160).
    EXPECT_GT(h->vSaveBg[size_t(250) * 352 + 300], first[size_t(250) * 352 + 300]);
    EXPECT_EQ(h->vSaveBg[size_t(80) * 352 + 100], first[size_t(80) * 352 + 100]);
    std::vector<u8> want(176 * 144 * 3 / 2);
    const u8* bg = h->vSaveBg.data();
    VSScalePlane(bg, want.data(), 352, 288, 352, 176, 144, 176);
    VSScalePlane(bg + 352 * 288, want.data() + 176 * 144, 176, 144, 176, 88, 72, 88);
    VSScalePlane(bg + 352 * 288 * 5 / 4, want.data() + 176 * 144 * 5 / 4, 176, 144, 176, 88, 72, 88);
    EXPECT_EQ(h->avBG[h->l32CurBG], want);
    MotCutClose(pv);
}
