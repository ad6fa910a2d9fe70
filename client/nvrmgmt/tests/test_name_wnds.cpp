// The area rename and group name windows headless, with the client's language texts and a
// data centre over a fresh database.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/name_wnds.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// These tests open the name windows, put text into their edits, click their buttons with the
// mouse, and check both the texts shown and the calls that come out. The group name windows reach
// the program only through the callbacks of an env struct, so plain lambdas stand in for it and
// record what they are given. The area rename window works on a real data centre, which the
// derived fixture builds and fills. Backend, clock and skins are set once for the suite, before a
// window is created. Since the clock is the test's own, a timed message goes away only after a
// test advances it and pumps messages.
class NameWnds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    template <class W>
    HWND Open(W* w, const char* title) {
        HWND h = w->Create(nullptr, title, WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ua::PumpMessages();
        return h;
    }
    // A click of the window's control with the mouse.
    static void Click(CWndBase* w, const char* name) { ASSERT_TRUE(ua::Click(w->GetHWND(), name)) << name; }
    // Replaces the whole text of the edit directly, without focus or key presses, so a second call
    // does not append to the first. The edit must exist in the window.
    static void Type(CWndBase* w, const char* edit, const char* text) {
        w->m_PaintManager.FindControl(edit)->SetText(text);
    }
    static std::string Lang(int n) { return CPaintManagerUI::GetLangString(n); }
};

// Inner spaces go as well as leading and trailing ones, and a name of spaces alone becomes empty,
// which the windows refuse. Percent signs pass through as plain characters.
TEST(NameWithoutSpaces, TakesOutEverySpace) {
    EXPECT_EQ(NameWithoutSpaces("  a b  c "), "abc");
    EXPECT_EQ(NameWithoutSpaces("   "), "");
    EXPECT_EQ(NameWithoutSpaces("%s%d"), "%s%d");
}

TEST_F(NameWnds, TheAddGroupWindowRefusesEmptyAndTakenNamesAndAddsTheNameAsTyped) {
    std::vector<std::string> added;
    bool closed = false;
    TNvrGroupNameEnv env;
    // The taken name is held without a space, so "gate 1" matches it only if the window strips
    // spaces before it asks.
    env.nameExists = [](const std::string& n) { return n == "gate1"; };
    env.addGroup = [&](const std::string& n) { added.push_back(n); };
    env.closed = [&] { closed = true; };
    auto* w = new CNvrAddGroup(CNvrAddGroup::MODE_ADD, env);
    HWND h = Open(w, "NVRAddGroup");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ua::GetText(h, "caption"), Lang(39105));

    // Only spaces: text 349 for 1.5 s, the edit emptied; nothing added.
    Type(w, "GroupNameEdit", "   ");
    Click(w, "OKBtn");
    EXPECT_TRUE(ua::IsVisible(h, "Tip"));
    EXPECT_EQ(ua::GetText(h, "Tip"), Lang(349));
    EXPECT_EQ(ua::GetText(h, "GroupNameEdit"), "");
    // 1600 ms is just past the 1500 ms of the tip, and the pump then lets the timer's message hide
    // it.
    ua::AdvanceClock(1600);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(h, "Tip"));
    // An inner space is not part of the name looked up: "gate 1" is taken.
    Type(w, "GroupNameEdit", "gate 1");
    Click(w, "OKBtn");
    EXPECT_EQ(ua::GetText(h, "Tip"), Lang(348));
    EXPECT_TRUE(added.empty());
    // A free name is added with its spaces and percent signs, and the window closes.
    Type(w, "GroupNameEdit", "yard %s 2");
    Click(w, "OKBtn");
    ASSERT_EQ(added, std::vector<std::string>{"yard %s 2"});
    // The name is kept in a static member, so it can be read after the window has closed. From the
    // click on, the test uses only the handle and not the window pointer.
    EXPECT_EQ(CNvrAddGroup::s_strNewGroupName, "yard %s 2");
    EXPECT_TRUE(closed);
    EXPECT_FALSE(IsWindow(h));
}

// The old name counts as taken, so OK on the unchanged text is refused like a clash with another
// group. No closed callback is set here, and the window must still close without one.
TEST_F(NameWnds, TheGroupRenameWindowShowsTheOldNameAndRefusesItAsTaken) {
    std::vector<std::pair<std::string, std::string>> renamed;
    TNvrGroupNameEnv env;
    env.nameExists = [](const std::string& n) { return n == "hall"; };
    env.renameGroup = [&](const std::string& n, const std::string& o) { renamed.emplace_back(n, o); };
    auto* w = new CNvrAddGroup(CNvrAddGroup::MODE_RENAME, env);
    w->SetOldName("hall");
    HWND h = Open(w, "NVRGroupRenameWnd");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ua::GetText(h, "caption"), Lang(351));
    EXPECT_EQ(ua::GetText(h, "GroupNameLabel"), Lang(352));
    EXPECT_EQ(ua::GetText(h, "GroupNameEdit"), "hall");
    Click(w, "OKBtn");
    EXPECT_EQ(ua::GetText(h, "Tip"), Lang(348));
    EXPECT_TRUE(renamed.empty());
    Type(w, "GroupNameEdit", "lobby");
    Click(w, "OKBtn");
    ASSERT_EQ(renamed.size(), 1u);
    // The new name comes first and the old one second, the reverse of the area window's
    // renameTreeNodes.
    EXPECT_EQ(renamed[0], std::make_pair(std::string("lobby"), std::string("hall")));
    EXPECT_FALSE(IsWindow(h));
    // Cancel closes without a call.
    auto* other = new CNvrAddGroup(CNvrAddGroup::MODE_RENAME, env);
    HWND h2 = Open(other, "NVRGroupRenameWnd");
    Click(other, "CancelBtn");
    EXPECT_FALSE(IsWindow(h2));
    EXPECT_EQ(renamed.size(), 1u);
}

// Gives each test its own database with the areas "hall" and "yard" and one NVR in "hall", so a
// test can rename one area, clash with the other and see whether the NVR follows.
class AreaRename : public NameWnds {
protected:
    void SetUp() override {
        corvane::win32::SetDataFolder(dir_.Path());
        // The process id in the name keeps test processes that run at the same time apart.
        global_ = std::make_unique<CNcGlobal>(dir_.File("dovivo.ini"), "nvrmgmt_" + std::to_string(getpid()));
        center_ = std::make_unique<CNcLocalDataCenter>(global_.get());
        ASSERT_TRUE(center_->InitDB(false));
        ASSERT_TRUE(center_->UDFuncLoadCurUserData("admin"));
        // The user id is known only after the user's data is loaded, and both the areas and the
        // NVR are stored under it.
        const uint8_t user = center_->m_tCurUser.NcUserId;
        ASSERT_EQ(center_->UDFuncAddArea(user, "hall"), NCDATA_OK);
        ASSERT_EQ(center_->UDFuncAddArea(user, "yard"), NCDATA_OK);
        TNvrInfo r{};
        r.NcUserId = user;
        std::strcpy(r.AreaName, "hall");
        std::strcpy(r.NvrName, "front");
        std::strcpy(r.NvrAddr, "192.168.1.20");
        r.NvrPort = 6036;
        ASSERT_TRUE(center_->NVRFuncAddNvr(&ins_, &r));
    }
    // The NVRs go before the database closes, and the data centre before the global object whose
    // pointer it was given.
    void TearDown() override {
        center_->RemoveAllNvr();
        center_->QuitDB();
        center_.reset();
        global_.reset();
    }
    // Declared first and so destroyed last, after the objects that use files in it.
    corvane_test::CTempDir dir_;
    std::unique_ptr<CNcGlobal> global_;
    std::unique_ptr<CNcLocalDataCenter> center_;
    uint16_t ins_ = 0;
};

TEST_F(AreaRename, EmptyAndTakenNamesShowTheirErrorsAndARenameMovesTheAreasNvrs) {
    std::vector<std::pair<std::string, std::string>> trees;
    bool closed = false;
    TNcAreaRenameEnv env;
    env.center = center_.get();
    env.profile = global_->Profile();
    env.renameTreeNodes = [&](const std::string& o, const std::string& n) { trees.emplace_back(o, n); };
    env.closed = [&] { closed = true; };
    auto* w = new CNcAreaRename("hall", env);
    HWND h = Open(w, "NVRAreaRenameWnd");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ua::GetText(h, "OldAreaNameEdit"), "hall");

    // Spaces only: the empty-name error with its icon, both gone after 2 s.
    Type(w, "NewAreaNameEdit", "   ");
    Click(w, "OKBtn");
    EXPECT_TRUE(ua::IsVisible(h, "ErrorForEmpty"));
    EXPECT_TRUE(ua::IsVisible(h, "ErrorTagIcon"));
    ua::AdvanceClock(2100);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(h, "ErrorForEmpty"));
    EXPECT_FALSE(ua::IsVisible(h, "ErrorTagIcon"));
    // Another area's name: the exists error, the edit emptied, nothing renamed.
    Type(w, "NewAreaNameEdit", "ya rd");
    Click(w, "OKBtn");
    EXPECT_TRUE(ua::IsVisible(h, "ErrorForExist"));
    EXPECT_EQ(ua::GetText(h, "NewAreaNameEdit"), "");
    EXPECT_TRUE(trees.empty());
    EXPECT_STREQ(center_->GetNvrData(ins_)->AreaName, "hall");

    // A free name (spaces taken out): the trees, the area and its NVR take it; the window
    // closes.
    Type(w, "NewAreaNameEdit", " north gate ");
    Click(w, "OKBtn");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0], std::make_pair(std::string("hall"), std::string("northgate")));
    EXPECT_STREQ(center_->GetNvrData(ins_)->AreaName, "northgate");
    bool listed = false;
    for (const char* area : center_->m_tCurUser.Area) listed = listed || std::strcmp(area, "northgate") == 0;
    EXPECT_TRUE(listed);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(IsWindow(h));
    // The NVR's record was written with the new area.
    ASSERT_TRUE(center_->UDFuncLoadCurUserData("admin"));
    bool stored = false;
    CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
    // Passed in as the size of the table; the loop then runs to the value the call leaves in it
    // and skips null entries.
    int count = NC_NVR_TABLE_SIZE;
    center_->GetAllNvrData(nvrs, &count);
    for (int i = 0; i < count; ++i) stored = stored || (nvrs[i] && std::strcmp(nvrs[i]->AreaName, "northgate") == 0);
    EXPECT_TRUE(stored);
}

}  // namespace
