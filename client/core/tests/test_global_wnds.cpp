#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "client/core/nc_global.h"
#include "compat/uitk/combo.h"
#include "compat/win32/tests/test_support.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/tests/cache_bodies.h"
#include "testing/support/test_support.h"

using namespace cachetest;

namespace {

class GlobalWndsTest : public ::testing::Test {
protected:
    corvane_test::CTempDir dir;
    CNcGlobal global{dir.File("dovivo.ini"), "clientcore_wnds_" + std::to_string(getpid())};
};

TEST_F(GlobalWndsTest, SavesTheEnableStateOfTheProcessWindows) {
    HWND a = win32test::MakeWindow(nullptr);
    HWND b = win32test::MakeWindow(nullptr);
    EnableWindow(b, FALSE);
    global.m_mapWndEnabled[reinterpret_cast<HWND>(0x1234)] = TRUE;  // an old entry goes
    global.SaveProcessWindowStates(static_cast<DWORD>(getpid()));
    ASSERT_EQ(global.m_mapWndEnabled.count(a), 1u);
    ASSERT_EQ(global.m_mapWndEnabled.count(b), 1u);
    EXPECT_TRUE(global.m_mapWndEnabled[a]);
    EXPECT_FALSE(global.m_mapWndEnabled[b]);
    EXPECT_EQ(global.m_mapWndEnabled.count(reinterpret_cast<HWND>(0x1234)), 0u);
    global.SaveProcessWindowStates(static_cast<DWORD>(getpid()) + 1);
    EXPECT_TRUE(global.m_mapWndEnabled.empty());
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(GlobalWndsTest, ChannelListOfAnNvr) {
    auto lib = Cache(12818, 20);
    // Encoder 5 online, 6 offline; the channel of device 9 has no device in the cache.
    auto enc = EncList({{5, 1}, {6, 2}});
    ASSERT_EQ(lib->GetEncBaseInfo(enc.data(), static_cast<uint32_t>(enc.size())), 1);
    lib->SetVersion(12820);
    auto chn = Join({EncChn(5, 1, 1), EncChn(6, 0, 2), EncChn(9, 0, 3), EncChn(5, 0, 4)});
    std::memcpy(&chn[26], "Gate", 4);
    ASSERT_EQ(lib->UpdateEncChnList(chn.data(), static_cast<uint32_t>(chn.size())), 1);

    CComboUI combo;
    EXPECT_EQ(CNcGlobal::FillChnCombo(&combo, 7, lib.get(), true), 3);
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(std::string(combo.GetItemAt(0)->GetText()), "01 Gate");
    EXPECT_EQ(std::string(combo.GetItemAt(1)->GetText()).rfind("02 (", 0), 0u);  // offline mark
    EXPECT_EQ(combo.GetItemAt(0)->GetTag(), (11u << 24) | (7u << 16) | (5u << 8) | 1u);
    EXPECT_EQ(combo.GetItemAt(2)->GetTag(), (11u << 24) | (7u << 16) | (5u << 8) | 0u);
    EXPECT_EQ(combo.GetCurSel(), 1);  // the first channel 0
    // Filling again without clearing appends; clearing starts over.
    EXPECT_EQ(CNcGlobal::FillChnCombo(&combo, 7, lib.get(), false), 3);
    EXPECT_EQ(combo.GetCount(), 6);
    EXPECT_EQ(CNcGlobal::FillChnCombo(&combo, 7, nullptr, true), 0);
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(GlobalWndsTest, BrowsePageClosesExtraMonitorWindowsFirst) {
    std::vector<std::string> calls;
    global.m_fnCloseExtraMonitorWnds = [&] { calls.push_back("close"); };
    global.m_fnSetBrowsePageMode = [&](bool on) { calls.push_back(on ? "on" : "off"); };
    global.ApplyBrowsePage(true);
    EXPECT_TRUE(calls.empty());  // no main window yet
    int frame = 0;
    global.m_pMainFrame = &frame;
    global.ApplyBrowsePage(true);
    global.ApplyBrowsePage(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "on", "off"}));
}

TEST(GlobalModelName, KnownAndUnknownCodes) {
    EXPECT_EQ(CNcGlobal::GetNvrModelName(9), "NVR009-64CH");
    EXPECT_EQ(CNcGlobal::GetNvrModelName(0), "NVR000-4CH");
    EXPECT_EQ(CNcGlobal::GetNvrModelName(206), "UNKNOWN");
    EXPECT_EQ(CNcGlobal::GetNvrModelName(-1), "UNKNOWN");
}

}  // namespace
