// Combining split slices: their marker directories get identifiers that chain the slices'
// data directories; a second combine and inconsistent requests are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/tests/synth_video.h"
#include "testing/support/test_support.h"

namespace fs = std::filesystem;
using corvane_test::CTempDir;

namespace {

// Runs one slice's task in dir: open, set the split record, a few frames, close.
void RunSlice(const std::string& dir, const TMotCutSplitInfo& si) {
    TOAExtraParam p = MakeParam(64, 48, "");
    void* h = nullptr;
    ASSERT_EQ(MotCutOpen(&h, &p), 0u);
    TOAExtraSetParam sp{};
    sp.u32StructSize = sizeof sp;
    std::strcpy(sp.as8DataDir, dir.c_str());
    std::strcpy(sp.as8FilePrefix, "cam");
    TMotCutSplitInfo copy = si;
    sp.ptSplitInfo = &copy;
    ASSERT_EQ(MotCutSetParam(h, &sp), 0u);
    CSynthVideo video(64, 48);
    for (int i = 0; i < 3; ++i) {
        TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(i, si.s64SplitStartTime + i * 40), nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        ASSERT_EQ(MotCutProcess(h, &in, &out), 0u);
    }
    ASSERT_EQ(MotCutClose(h), 0u);
}

// Splits 90 minutes into three slices: the first two extracted in a, the third in b.
std::vector<TMotCutCombineItem> ExtractSlices(const std::string& a, const std::string& b) {
    void* s = nullptr;
    TMotCutSplitParam sp{sizeof sp, 1};
    EXPECT_EQ(MotCutSplitOpen(&s, &sp), 0u);
    TMotCutSplitIn in{sizeof in, 0, 0, 90 * 60000, 7, 1};
    TMotCutSplitOut out{sizeof out, 0, nullptr};
    EXPECT_EQ(MotCutSplitProcess(s, &in, &out), 0u);
    std::vector<TMotCutCombineItem> items(size_t(out.l32SplitInfoNum));
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].tSplitInfo = out.ptSplitInfo[i];
        std::strcpy(items[i].as8DataDir, (i < 2 ? a : b).c_str());
        RunSlice(items[i].as8DataDir, items[i].tSplitInfo);
    }
    MotCutSplitClose(s);
    return items;
}

u32 Combine(std::vector<TMotCutCombineItem>& items) {
    TMotCutCombineIn in{sizeof in, l32(items.size()), items.data()};
    TMotCutCombineOut out{sizeof out};
    return MotCutCombine(&in, &out);
}

// Marker names of a directory by kind and split id: "fd1" -> identifier text of its start marker.
std::map<std::string, std::string> Markers(const std::string& dir) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        const size_t td = n.rfind("_td"), st = n.rfind("_std");
        if (n.rfind("bf", 0) == 0 || td == std::string::npos) continue;
        const std::string kind = n.substr(0, 2) + n.substr(st + 4, n.find('_', st + 4) - st - 4);
        m[kind] = td > 3 ? n.substr(3, td - 3) : "";
    }
    return m;
}

}  // namespace

TEST(MotionScanCombine, MarkersGetIdentifiersThatChainTheDataDirectories) {
    CTempDir root("motscan");
    const std::string a = (root / "a").string() + "/", b = (root / "b").string() + "/";
    fs::create_directories(a);
    fs::create_directories(b);
    auto items = ExtractSlices(a, b);
    ASSERT_EQ(items.size(), 3u);
    const auto before = Markers(a);
    EXPECT_EQ(before.at("fd1"), "");  // "fd__td7..." and "bd_td7..." before the combine
    EXPECT_EQ(before.at("bd2"), "");

    ASSERT_EQ(Combine(items), 0u);
    const auto ma = Markers(a), mb = Markers(b);
    ASSERT_EQ(ma.size(), 4u);
    ASSERT_EQ(mb.size(), 2u);
    const std::string idA = ma.at("fd1");
    EXPECT_GE(idA.size(), 16u);  // 16 bytes in hexadecimal
    for (const char* k : {"bd1", "fd2", "bd2"}) EXPECT_EQ(ma.at(k), idA) << k;
    EXPECT_EQ(mb.at("fd3"), idA) << "the start in b carries a's end identifier";
    EXPECT_NE(mb.at("bd3"), idA);
    EXPECT_TRUE(fs::exists(a + "bf0_td7_std1"));

    EXPECT_EQ(Combine(items), MOTCUT_ERR_PARAM) << "already combined";
    EXPECT_EQ(Markers(a), ma);
}

// An identifier is hexadecimal text and may end in "bd": a combined end marker whose identifier
// does is still seen as combined, and a second combine leaves it as it is.
TEST(MotionScanCombine, AnIdentifierEndingInBdIsStillCombined) {
    CTempDir root("motscan");
    const std::string a = (root / "a").string() + "/", b = (root / "b").string() + "/";
    fs::create_directories(a);
    fs::create_directories(b);
    auto items = ExtractSlices(a, b);
    ASSERT_EQ(Combine(items), 0u);
    const std::string id = Markers(a).at("fd1");
    const std::string endsInBd = id.substr(0, id.size() - 2) + "bd";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(a)) names.push_back(e.path().filename().string());
    for (const std::string& n : names) {
        // Without its start marker, the first slice's end marker is the one the combine meets.
        if (n.rfind("fd_", 0) == 0 && n.find("_std1") != std::string::npos) {
            fs::remove(a + n);
            continue;
        }
        const size_t at = n.find(id);
        if (at != std::string::npos) fs::rename(a + n, a + n.substr(0, at) + endsInBd + n.substr(at + id.size()));
    }
    const auto before = Markers(a);
    ASSERT_EQ(before.at("bd1"), endsInBd);
    ASSERT_EQ(before.count("fd1"), 0u);
    EXPECT_EQ(Combine(items), MOTCUT_ERR_PARAM);
    EXPECT_EQ(Markers(a), before);
}

// A replacement marker that cannot be made (a plain file holds its name) fails the combine and
// leaves the marker it would replace in place.
TEST(MotionScanCombine, AMarkerThatCannotBeReplacedStays) {
    CTempDir root("motscan");
    const std::string a = (root / "a").string() + "/", b = (root / "b").string() + "/";
    fs::create_directories(a);
    fs::create_directories(b);
    auto items = ExtractSlices(a, b);
    auto markers = [](const std::string& dir) {
        std::set<std::string> s;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("bf", 0) != 0) s.insert(e.path().filename().string());
        return s;
    };
    const std::set<std::string> oldA = markers(a), oldB = markers(b);
    ASSERT_EQ(Combine(items), 0u);
    for (const std::string& d : {a, b}) {
        const std::set<std::string> done = markers(d);
        for (const std::string& n : done) fs::remove(d + n);
        for (const std::string& n : d == a ? oldA : oldB) fs::create_directory(d + n);
        for (const std::string& n : done) std::ofstream(d + n) << "taken";
    }
    EXPECT_EQ(Combine(items), MOTCUT_ERR_PROCESS);
    for (const std::string& d : {a, b})
        for (const std::string& n : d == a ? oldA : oldB) EXPECT_TRUE(fs::is_directory(d + n)) << n;
}

TEST(MotionScanCombine, InconsistentRequestsAreRefusedAndChangeNothing) {
    CTempDir root("motscan");
    const std::string a = (root / "a").string() + "/", b = (root / "b").string() + "/";
    fs::create_directories(a);
    fs::create_directories(b);
    const auto items = ExtractSlices(a, b);
    const auto before = Markers(a);
    struct Case {
        const char* what;
        void (*change)(std::vector<TMotCutCombineItem>&);
        u32 rc;
    };
    const Case cases[] = {
        {"one item", [](auto& v) { v.resize(1); }, 0u},
        {"split id 0", [](auto& v) { v[1].tSplitInfo.l32SplitID = 0; }, MOTCUT_ERR_PARAM},
        {"task ids differ", [](auto& v) { v[2].tSplitInfo.u32TaskID = 8; }, MOTCUT_ERR_PARAM},
        {"first task id 0", [](auto& v) { v[0].tSplitInfo.u32TaskID = 0; }, MOTCUT_ERR_PARAM},
        {"another task's directory",
         [](auto& v) {
             for (auto& i : v) i.tSplitInfo.u32TaskID = 9;
         },
         MOTCUT_ERR_PARAM},
        {"no marker of these slices",
         [](auto& v) {
             for (auto& i : v) i.tSplitInfo.l32SplitID += 10;
         },
         MOTCUT_ERR_PROCESS},
        {"missing directory", [](auto& v) { std::strcat(v[0].as8DataDir, "nothere/"); }, MOTCUT_ERR_PARAM},
    };
    for (const auto& c : cases) {
        auto v = items;
        c.change(v);
        EXPECT_EQ(Combine(v), c.rc) << c.what;
        EXPECT_EQ(Markers(a), before) << c.what;
    }
    // a foreign directory without a task id in a slice's data directory
    const std::string c = (root / "c").string() + "/";
    fs::create_directories(c + "photos");
    auto v = items;
    std::strcpy(v[0].as8DataDir, c.c_str());
    EXPECT_EQ(Combine(v), MOTCUT_ERR_PARAM);
    EXPECT_TRUE(fs::exists(c + "photos"));
    TMotCutCombineIn in{sizeof in - 1, 3, v.data()};
    TMotCutCombineOut out{sizeof out};
    EXPECT_EQ(MotCutCombine(&in, &out), MOTCUT_ERR_PARAM);
    EXPECT_EQ(MotCutCombine(nullptr, &out), MOTCUT_ERR_PARAM);
}
