// The shared records' defaults as bytes, written from their layouts, the monitor order and
// the program's own module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "client/core/shared_records.h"
#include "compat/win32/win32_module.h"
#include "testing/support/test_support.h"

namespace {

using namespace deskrec;

template <class T>
std::vector<uint8_t> Bytes(const T& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(p, p + sizeof r);
}

// An unset address half: 00 FF 00, then zeros (the fourth byte is not set by the record).
void ExpectUnsetHalf(const uint8_t* h) {
    EXPECT_EQ(h[0], 0x00);
    EXPECT_EQ(h[1], 0xFF);
    EXPECT_EQ(h[2], 0x00);
    for (int i = 4; i < 16; ++i) EXPECT_EQ(h[i], 0) << i;
}

TEST(SharedRecords, NewTvWallSchemeAndStateHaveEmptyHeadsAndUnsetPanes) {
    TTvWallState state;
    std::vector<uint8_t> b = Bytes(state);
    ASSERT_EQ(b.size(), 2666u);
    for (int i = 0; i < 42; ++i) EXPECT_EQ(b[i], 0) << i;  // number, bytes, pane count, name
    for (int pane = 0; pane < 64; ++pane) {
        const uint8_t* p = &b[42 + 36 * pane];
        ExpectUnsetHalf(p);
        ExpectUnsetHalf(p + 16);
        EXPECT_EQ(std::count(p + 32, p + 36, 0), 4) << pane;
    }
    EXPECT_EQ(std::count(b.begin() + 2346, b.end(), 0), 320);  // play flags and client addresses
}

TEST(SharedRecords, RecordQueryItemCarriesTheClockRates) {
    TRecQueryItem item;
    std::vector<uint8_t> b = Bytes(item);
    const std::vector<uint8_t> head(b.begin(), b.begin() + 34);
    std::vector<uint8_t> want(24, 0);
    for (uint8_t v : {0x90, 0x5F, 0x01, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x01, 0x00}) want.push_back(v);
    EXPECT_EQ(head, want);
}

TEST(SharedRecords, PlaybackAndSynopsisRecordsStartUnset) {
    TNvrRecPlayStartInfo start;
    std::vector<uint8_t> b = Bytes(start);
    ExpectUnsetHalf(&b[5]);
    ExpectUnsetHalf(&b[21]);
    TPlaybackSyncGroup group;
    b = Bytes(group);
    for (int c = 0; c < 4; ++c) {
        ExpectUnsetHalf(&b[13 + 34 * c + 2]);
        ExpectUnsetHalf(&b[13 + 34 * c + 18]);
    }
    TSummaryTaskInfo task;
    b = Bytes(task);
    EXPECT_EQ(std::count(b.begin(), b.begin() + 6, 0), 6);
    ExpectUnsetHalf(&b[6]);  // the task's channel, after its own first byte
    EXPECT_EQ(std::count(b.begin() + 205, b.begin() + 721, 0), 516);
}

TEST(SharedRecords, MonitorsByLeftThenTopAndTheOwnModule) {
    std::vector<RECT> monitors = {{1920, 0, 3840, 1080}, {0, 1080, 1920, 2160}, {0, 0, 1920, 1080}};
    std::sort(monitors.begin(), monitors.end(), MonitorRectLess);
    EXPECT_EQ(monitors[0].top, 0);
    EXPECT_EQ(monitors[0].left, 0);
    EXPECT_EQ(monitors[1].top, 1080);
    EXPECT_EQ(monitors[2].left, 1920);
    // The client core's own module: the program when the library is linked into it, else the
    // shared library (as in the sanitizer trees).
    const bool linkedIn = GetOwnModuleHandle() == GetModuleHandleA(nullptr);
    char path[1024] = {};
    EXPECT_GT(GetModuleFileNameA(GetOwnModuleHandle(), path, sizeof path), 0u);
    EXPECT_NE(std::strstr(path, linkedIn ? "clientcore_data_tests" : "libclient_core"), nullptr) << path;
}

#ifdef OWN_MODULE_PROBE
// A host program in one folder runs code of a library from another: that code finds its own
// library's file, not the host's.
TEST(SharedRecords, CodeInALoadedLibraryFindsItsOwnModule) {
    corvane_test::CTempDir dir("own_module");
    const std::string lib = dir.File("libclient_probe.so");
    std::filesystem::copy_file(OWN_MODULE_PROBE, lib);
    HMODULE module = LoadLibraryA(lib.c_str());
    ASSERT_NE(module, nullptr) << lib;
    using TOwnModuleFile = DWORD (*)(char*, DWORD);
    auto ownFile = reinterpret_cast<TOwnModuleFile>(GetProcAddress(module, "OwnModuleFile"));
    ASSERT_NE(ownFile, nullptr);
    char path[1024] = {};
    ASSERT_GT(ownFile(path, sizeof path), 0u);
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical(lib));
    char host[1024] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, host, sizeof host), 0u);
    EXPECT_NE(std::filesystem::path(host).parent_path(), std::filesystem::path(path).parent_path());
    FreeLibrary(module);
}
#endif

}  // namespace
