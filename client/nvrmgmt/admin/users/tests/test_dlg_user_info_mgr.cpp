// The NVR user manager against nvrsim: 64 users arrive in four chunks and are listed in the
// NVR's order with their state; a change notice about the selected user changes its row
// and what the manager offers for it; the NVR's loss closes the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/nvrmgmt/admin/users/dlg_default_password_tips.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_add.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_mgr.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_mod_pwd.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_stop.h"
#include "client/nvrmgmt/admin/users/dlg_user_pri_copy_to.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/list_text_element_ex.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/sim_request_log_reader.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// The NVR's first camera has two channels, its second one.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(corvane_test::TNvrSimEnvOptions{
    {"--device", "1:cam-1:online:10.0.0.1:2", "--device", "2:cam-2:offline:10.0.0.2:1"}}));

// Looks from a timer on a window, inside whatever loop runs next (a dialog's modal loop),
// until the look says it is done or the tries are spent.
struct TLookSoon {
    static std::function<bool()>& Look() {
        static std::function<bool()> look;
        return look;
    }
    static int& Tries() {
        static int tries = 0;
        return tries;
    }
    static void Start(HWND hwnd, std::function<bool()> look, int tries) {
        Look() = std::move(look);
        Tries() = tries;
        SetTimer(hwnd, kTimer, 10, [](HWND w, UINT, UINT_PTR, DWORD) {
            if (Look()() || --Tries() <= 0) KillTimer(w, kTimer);
            if (corvane::win32::IsTestClock()) corvane::win32::AdvanceTestClock(20);
        });
        if (corvane::win32::IsTestClock()) corvane::win32::AdvanceTestClock(20);
    }
    static constexpr UINT_PTR kTimer = 0x7778;
};

// A click queued as input on a control, for a loop to come (a dialog's modal loop).
void QueueClickOn(HWND hwnd, const char* name) {
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(hwnd, ua::FindControl(hwnd, name), &pt)) << name;
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
}

class UserMgrWnd : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        sim = corvane_test::CNvrSimEnv::Get();
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        sim->Control("reset");
        CNvrSimClientTest::TearDown();
    }
    void Open() {
        TUserMgrEnv env;
        IManagerDisp* manager = Cfg()->m_pcManager;
        CNCLibData* lib = Cfg()->m_pcLibData;
        env.userDisp = [manager] { return manager->GetUserDisp(); };
        env.lib = [lib] { return lib; };
        env.attach = [manager](HWND w, bool on) {
            IUserDisp* u = manager->GetUserDisp();
            on ? u->SetWnd(reinterpret_cast<uintptr_t>(w)) : u->UnSetWnd(reinterpret_cast<uintptr_t>(w));
            on ? manager->SetWnd(reinterpret_cast<uintptr_t>(w)) : manager->UnSetWnd(reinterpret_cast<uintptr_t>(w));
        };
        env.box = [this](const std::string& text, const std::string& caption, UINT flags) {
            boxes.push_back(text);
            kinds.push_back(caption + ((flags & MB_ICONINFORMATION) ? " (information)" : ""));
            return (flags & MB_YESNO) ? answer : IDOK;
        };
        env.closed = [this] { closed = true; };
        env.events = [manager]() -> IDispEvent* { return manager; };
        if (ownDialogs) {
            OpenWithEnv(env);
            return;
        }
        env.addUser = [this] {
            if (addUser) addUser();
        };
        env.modOwnPwd = [this](const TNvrUserInfo& own) {
            if (modOwnPwd) modOwnPwd(own);
        };
        env.pickCopyTarget = [this](const std::vector<TNvrUserInfo>& users, const TNvrUserInfo& source, uint8_t* dst) {
            CDlgUserPriCopyTo dlg(nullptr);
            dlg.SetData(users, source);
            HWND d = dlg.Create(h, "DlgUserPriCopyTo", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
            if (!d) return false;
            ua::PumpMessages();
            auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(d, "IDC_COMBO_USER"));
            offered.clear();
            for (int i = 0; i < combo->GetCount(); i++) offered.push_back(combo->GetItemAt(i)->GetText().GetData());
            bool ok = false;
            for (int i = 0; i < combo->GetCount() && !copyTargets.empty(); i++)
                if (combo->GetItemAt(i)->GetTag() == copyTargets.front()) {
                    combo->SelectItem(i);
                    ok = ua::Click(d, "IDOK");
                    ua::PumpMessages();
                }
            if (!copyTargets.empty()) copyTargets.erase(copyTargets.begin());
            *dst = dlg.m_byDstUserId;
            if (::IsWindow(d)) ::DestroyWindow(d);
            return ok;
        };
        OpenWithEnv(env);
    }
    void OpenWithEnv(const TUserMgrEnv& env) {
        auto* wnd = new CDlgUserInfoMgr(env);  // deletes itself with its window
        wnd->m_byInsId = uint8_t(ins);
        h = wnd->Create(nullptr, "DlgUserInfoMgr", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    // Clicks Suspend and answers the manager's suspension dialog as the operator does: the
    // time of `stopIndex` and OK, or Escape for an index past the list; the user the dialog
    // names is kept in `asked`.
    void ClickStopAnswering() {
        HWND shown = nullptr;
        TLookSoon::Start(
            h,
            [&] {
                shown = ua::FindWindowByClassOrTitle("DlgUserInfoStop", nullptr);
                if (!shown) return false;
                asked.push_back(ua::GetText(shown, "IDC_EDIT_USERNAME"));
                if (stopIndex < 8) {
                    dynamic_cast<CComboUI*>(ua::FindControl(shown, "IDC_COMBO_STOPTIME"))->SelectItem(stopIndex);
                    QueueClickOn(shown, "IDOK");
                } else {
                    ::SetFocus(shown);
                    ua::PressKey(VK_ESCAPE);
                }
                return true;
            },
            500);
        QueueClickOn(h, "IDC_BTN_STOP_USER");
        ua::PumpMessages();
        ASSERT_TRUE(PumpUntil([&] { return shown && !::IsWindow(shown); })) << "no suspension dialog came or it stayed";
    }
    CListUI* Users() { return dynamic_cast<CListUI*>(ua::FindControl(h, "IDC_LIST_SEARCH_RESULTS_LIST")); }
    std::string Row(int i) {
        auto* r = dynamic_cast<CListTextElementUI*>(Users()->GetItemAt(i));
        return r ? std::string(r->GetText(0)) + " " + r->GetText(1) : "";
    }
    // Save pressed, and its answer taken (the wait sign gone).
    void Save() {
        ASSERT_TRUE(ua::Click(h, "IDC_BTN_PRI_SAVE"));
        ASSERT_TRUE(PumpUntil([&] { return !ua::FindControl(h, "UserMgrWait")->IsVisible(); }))
            << "the save is not answered";
    }
    int FindRow(const std::string& name) {
        for (int i = 0; i < Users()->GetCount(); i++)
            if (Row(i).rfind(name + " ", 0) == 0) return i;
        return -1;
    }
    std::string Online(int n) {
        char text[64];
        std::snprintf(text, sizeof text, LangStr(10028), n);
        return text;
    }

    corvane_test::CNvrSimEnv* sim = nullptr;
    HWND h = nullptr;
    bool closed = false;
    std::vector<std::string> boxes, asked, offered;
    std::vector<std::string> kinds;  // each box's caption, and whether it is an information box
    uint8_t stopIndex = 7;
    std::function<void()> addUser;
    std::function<void(const TNvrUserInfo&)> modOwnPwd;
    std::vector<uint8_t> copyTargets;  // the receivers the copy question gives, in turn
    int answer = IDYES;
    bool ownDialogs = false;  // the manager without the test's dialog hooks, as the client makes it
};

TEST_F(UserMgrWnd, SixtyFourUsersArriveInChunksAndANoticeChangesTheSelectedOne) {
    ASSERT_EQ(sim->Control("user-table 64"), "ok");
    // The list comes without the window thread waiting for the NVR.
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 64; })) << "listed " << Users()->GetCount();
    NcLibSetSynWaitHook(nullptr);
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Row(0), "admin " + Online(1));
    EXPECT_EQ(Row(1), "user02 " + Online(0));
    EXPECT_EQ(Row(63), "user64 " + Online(0));
    EXPECT_EQ(Users()->GetCurSel(), 0) << "the first user is selected";
    // The administrator selected himself: his own password, his rights shown.
    EXPECT_EQ(ua::GetText(h, "IDC_BTN_USER_MOD_PASSWORD"), LangStr(10025));
    auto* userRight = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_NVRPRI_USERMGR"));
    EXPECT_TRUE(userRight->GetCheck());

    ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(4)));
    ua::PumpMessages();
    ASSERT_EQ(Users()->GetCurSel(), 4);
    EXPECT_EQ(ua::GetText(h, "IDC_BTN_USER_MOD_PASSWORD"), LangStr(10029));
    EXPECT_EQ(ua::GetText(h, "IDC_BTN_STOP_USER"), LangStr(10031));
    EXPECT_FALSE(userRight->GetCheck()) << "user05 holds one right";

    // The NVR suspends user05 and user07 logs in: only their rows change.
    ASSERT_EQ(sim->Control("user-change 3 5"), "ok 1");
    ASSERT_EQ(sim->Control("user-change 5 7"), "ok 1");
    ASSERT_TRUE(PumpUntil([&] { return Row(6) == "user07 " + Online(1); }));
    EXPECT_EQ(Row(4), std::string("user05 ") + LangStr(10027));
    EXPECT_EQ(ua::GetText(h, "IDC_BTN_STOP_USER"), LangStr(10030));
    EXPECT_EQ(Row(5), "user06 " + Online(0));
    // Deleted on the NVR: its row goes, the others keep their order.
    ASSERT_EQ(sim->Control("user-change 2 6"), "ok 1");
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 63; }));
    EXPECT_EQ(Row(5), "user07 " + Online(1));
    EXPECT_EQ(corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_GET_ALL_USERBASEINFO_REQ).size(), 1u);
}

// An ordinary user's right: the edit is pending until saved; a save the NVR refuses says so
// and stays pending, one it takes says "Saved."; Cancel reads the user again from the NVR.
TEST_F(UserMgrWnd, ARightIsSavedOnlyWhenTheNvrTakesItAndCancelReadsTheUserAgain) {
    ASSERT_EQ(sim->Control("user-table 8"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 8; }));
    ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(4)));
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
    ASSERT_TRUE(ua::IsEnabled(h, "IDC_CHECK_NVRPRI_DEVMGR"));
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_NVRPRI_DEVMGR"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));

    const auto mods = [&] { return corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_MOD_USERINFO_REQ); };
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR20_MOD_USERINFO_REQ) + " nack 5 1"), "ok");
    Save();
    ASSERT_EQ(boxes, (std::vector<std::string>{LangStr(10315)}));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE")) << "the refused edit looks saved";
    Save();
    EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(10315), LangStr(29112)}));
    // The refusal is a warning; the success is told as the client's other successes are.
    EXPECT_EQ(kinds, (std::vector<std::string>{LangStr(10732), std::string(LangStr(37999)) + " (information)"}));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
    ASSERT_TRUE(PumpUntil([&] { return mods().size() == 2; }));
    const std::vector<uint8_t> sent = mods().back().body;
    ASSERT_EQ(sent.size(), 845u);
    EXPECT_EQ(sent[0], 5);
    EXPECT_EQ(sent[324], 0x03) << "recording kept, device management granted";

    // An edit dropped: the NVR's record comes back.
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_NVRPRI_ALARMMGR"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_PRI_CANCEL"));
    ASSERT_TRUE(PumpUntil([&] { return !ua::FindControl(h, "UserMgrWait")->IsVisible(); })) << "no answer taken";
    auto* alarm = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_NVRPRI_ALARMMGR"));
    auto* device = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_NVRPRI_DEVMGR"));
    EXPECT_FALSE(alarm->GetCheck());
    EXPECT_TRUE(device->GetCheck());
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
    EXPECT_EQ(boxes.size(), 2u) << "Cancel says nothing";
}

// The administrator's address restriction ticked on an NVR whose users nobody changed yet:
// Cancel gives back the NVR's record. When the NVR cannot give it, the message says so and
// the tick stays on screen, still pending with Save and Cancel on, until a Cancel is answered.
TEST_F(UserMgrWnd, CancelGivesBackTheAdministratorsRecordAndAFailedReadKeepsTheEditPending) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 1; }));
    ASSERT_EQ(Users()->GetCurSel(), 0);
    auto* ipCheck = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_IP_ALLOWED"));
    const auto tick = [&] {
        ASSERT_TRUE(ua::Click(h, "IDC_CHECK_IP_ALLOWED"));
        ua::PumpMessages();
        ASSERT_TRUE(ipCheck->GetCheck());
        ASSERT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_CANCEL"));
    };
    const auto cancel = [&] {
        ASSERT_TRUE(ua::Click(h, "IDC_BTN_PRI_CANCEL"));
        ASSERT_TRUE(PumpUntil([&] { return !ua::FindControl(h, "UserMgrWait")->IsVisible(); })) << "no answer taken";
    };
    const auto clean = [&] {
        EXPECT_FALSE(ipCheck->GetCheck());
        EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
        EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_CANCEL"));
    };
    tick();
    cancel();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    clean();

    tick();
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR20_GET_USERBASEINFO_REQ) + " nack 5 1"), "ok");
    cancel();
    EXPECT_EQ(boxes, std::vector<std::string>{LangStr(10323)});
    EXPECT_TRUE(ipCheck->GetCheck());
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE")) << "the edit looks saved";
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_CANCEL"));
    cancel();
    EXPECT_EQ(boxes.size(), 1u);
    clean();
}

// Return on a focused box sends its click without turning the box: the user's rights stay
// unedited (Save and Cancel stay off) until a box really changes, as Space does it. Tab from
// the window's opening focus reaches the address box, then the channel table's boxes.
TEST_F(UserMgrWnd, AKeyThatTurnsNoBoxLeavesTheRightsUnedited) {
    ASSERT_EQ(sim->Control("user-table 8"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 8; }));
    ASSERT_EQ(Users()->GetCurSel(), 0);
    // The selected user's record is in (the wait sign gone, the channel table built): a table
    // built anew while Tab walks it would take the focus away from under the walk.
    ASSERT_TRUE(PumpUntil([&] {
        auto* table = dynamic_cast<CListUI*>(ua::FindControl(h, "IDC_LIST_CHN_PRI_TABLE"));
        return table && table->GetCount() >= 2 && !ua::FindControl(h, "UserMgrWait")->IsVisible();
    }));
    const auto focus = [&] { return ua::ManagerOf(h)->GetFocus(); };
    const auto tabTo = [&](const char* name) {
        for (int i = 0; i < 80 && !(focus() && focus()->GetName() == name); ++i) {
            ua::PressKey(VK_TAB);
            ua::PumpMessages();
        }
        return focus() && focus()->GetName() == name;
    };
    for (const char* box : {"IDC_CHECK_IP_ALLOWED", "chnpri"}) {
        ASSERT_TRUE(tabTo(box)) << box << " is never reached by Tab";
        auto* target = dynamic_cast<CCheckButtonUI*>(focus());
        ASSERT_NE(target, nullptr);
        const bool was = target->GetCheck();
        for (int press = 1; press <= 2; ++press) {
            ua::PressKey(VK_RETURN);
            ua::PumpMessages();
            ASSERT_TRUE(::IsWindow(h));
            EXPECT_EQ(target->GetCheck(), was) << box << " Return " << press;
            EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE")) << box << " Return " << press;
            EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_CANCEL")) << box << " Return " << press;
        }
    }
    // Space turns the focused box as a click does: that is an edit.
    ASSERT_TRUE(tabTo("IDC_CHECK_IP_ALLOWED"));
    ua::PressKey(VK_SPACE);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsSelected(h, "IDC_CHECK_IP_ALLOWED"));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_CANCEL"));
    EXPECT_TRUE(boxes.empty());
}

// Save asks the NVR away from the window thread: while the NVR holds its answer back the window
// shows its wait sign, takes no other user, edit or action, and still closes by Close; the
// answer that comes shows the rights saved.
TEST_F(UserMgrWnd, ASaveTheNvrHoldsBackLeavesTheWindowThreadFree) {
    ASSERT_EQ(sim->Control("user-table 8"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 8; }));
    const auto mods = [&] { return corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_MOD_USERINFO_REQ); };
    const auto held = [&](int user) {
        ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(user)));
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(h, "IDC_CHECK_NVRPRI_DEVMGR"));
        ua::PumpMessages();
        const size_t before = mods().size();
        ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR20_MOD_USERINFO_REQ) + " delay 8000 1"), "ok");
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
        ASSERT_TRUE(ua::Click(h, "IDC_BTN_PRI_SAVE"));
        // Once the NVR has the request, and before it answers.
        ASSERT_TRUE(PumpUntil([&] { return mods().size() == before + 1; }));
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
        NcLibSetSynWaitHook(nullptr);
        EXPECT_TRUE(ua::FindControl(h, "UserMgrWait")->IsVisible()) << "no wait sign";
        for (const char* name :
             {"IDC_BTN_PRI_SAVE", "IDC_BTN_ADD_USER", "IDC_BTN_DEL_USER", "IDC_CHECK_NVRPRI_ALARMMGR"})
            EXPECT_FALSE(ua::IsEnabled(h, name)) << name << " is offered while the save is out";
        ua::Click(h, Users()->GetItemAt(1));
        ua::PumpMessages();
        EXPECT_EQ(Users()->GetCurSel(), user) << "another user was chosen while the save is out";
    };
    held(4);
    ASSERT_TRUE(PumpUntil([&] { return !ua::FindControl(h, "UserMgrWait")->IsVisible(); })) << "no answer taken";
    EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(29112)}));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE")) << "the saved edit looks pending";
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_ADD_USER"));
    EXPECT_TRUE(dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_NVRPRI_DEVMGR"))->GetCheck());
    EXPECT_EQ(mods().back().body[0], 5);
    // Close does not wait for a held save.
    held(5);
    ASSERT_TRUE(ua::Click(h, "IDOK"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); })) << "Close waits for the NVR";
    h = nullptr;
}

// The question about unsaved edits, asked when another user is chosen or before Copy Rights
// To: Yes saves them, No reads the user again, each away from the window thread. While the
// NVR holds its answer the window shows its wait sign and takes no input; then it goes on.
TEST_F(UserMgrWnd, TheUnsavedEditsQuestionAsksTheNvrAwayFromTheWindowThread) {
    struct TCase {
        const char* name;
        bool copy;  // Copy Rights To asks, else choosing user01
        int reply;  // IDYES saves, IDNO reads again
    };
    const TCase cases[] = {{"choose, save", false, IDYES},
                           {"choose, read again", false, IDNO},
                           {"copy, save", true, IDYES},
                           {"copy, read again", true, IDNO}};
    ASSERT_EQ(sim->Control("user-table 8"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 8; }));
    const auto mods = [&] { return corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_MOD_USERINFO_REQ); };
    const auto reads = [&] { return corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_GET_USERBASEINFO_REQ); };
    const auto device = [&] {
        return dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_NVRPRI_DEVMGR"))->GetCheck();
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(4)));
        ua::PumpMessages();
        const bool had = device();
        ASSERT_TRUE(ua::Click(h, "IDC_CHECK_NVRPRI_DEVMGR"));
        ua::PumpMessages();
        ASSERT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
        answer = c.reply;
        boxes.clear();
        const bool save = c.reply == IDYES;
        const int held = save ? NC_NVR20_MOD_USERINFO_REQ : NC_NVR20_GET_USERBASEINFO_REQ;
        const size_t modsBefore = mods().size(), readsBefore = reads().size();
        const auto asked = [&] { return save ? mods().size() > modsBefore : reads().size() > readsBefore; };
        ASSERT_EQ(sim->Control("fault " + std::to_string(held) + " delay 8000 1"), "ok");
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
        copyTargets = {3};
        ASSERT_TRUE(ua::Click(h, c.copy ? ua::FindControl(h, "IDC_BTN_PRI_COPYTO") : Users()->GetItemAt(1)));
        ASSERT_TRUE(PumpUntil(asked)) << "the NVR was not asked";
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
        NcLibSetSynWaitHook(nullptr);
        EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(10313)}));
        EXPECT_TRUE(ua::FindControl(h, "UserMgrWait")->IsVisible()) << "no wait sign";
        for (const char* name : {"IDC_BTN_PRI_SAVE", "IDC_BTN_PRI_COPYTO", "IDC_CHECK_NVRPRI_ALARMMGR"})
            EXPECT_FALSE(ua::IsEnabled(h, name)) << name << " is offered while the NVR is asked";
        const size_t modsAsked = mods().size();
        ASSERT_TRUE(PumpUntil([&] { return !ua::FindControl(h, "UserMgrWait")->IsVisible(); })) << "no answer taken";
        EXPECT_EQ(boxes.size(), 1u) << boxes.back();
        if (save) {
            EXPECT_EQ(mods()[modsBefore].body[0], 5) << "the edited user's rights were not sent";
        }
        if (c.copy) {
            ASSERT_TRUE(PumpUntil([&] { return mods().size() == modsAsked + 1; })) << "the copy did not follow";
            EXPECT_EQ(mods().back().body[0], 3);
            ASSERT_TRUE(PumpUntil([&] { return !ua::FindControl(h, "UserMgrWait")->IsVisible(); }));
        } else {
            EXPECT_EQ(Users()->GetCurSel(), 1) << "the user chosen is not shown";
        }
        // The edit of user05 is what the NVR now holds: kept when saved, gone when read again.
        ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(4)));
        ua::PumpMessages();
        EXPECT_EQ(device(), save ? !had : had);
        EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
        if (save) {  // back as it was for the next case
            ASSERT_TRUE(ua::Click(h, "IDC_CHECK_NVRPRI_DEVMGR"));
            Save();
        }
    }
}

// Choosing another user (or Copy Rights To) while the NVR refuses the save asked for, or
// cannot give back the record asked for: the message says so and the window stays on the
// user being edited, the edit on screen and pending, until it is saved or dropped.
TEST_F(UserMgrWnd, AFailedSaveOrReadOnChoosingAnotherUserKeepsTheEditPending) {
    const struct {
        bool copy;  // Copy Rights To asks (no receiver chosen), else choosing user02
        int reply;
        uint16_t failed;
        int text;
    } cases[] = {{false, IDYES, NC_NVR20_MOD_USERINFO_REQ, 10315},
                 {false, IDNO, NC_NVR20_GET_USERBASEINFO_REQ, 10316},
                 {true, IDNO, NC_NVR20_GET_USERBASEINFO_REQ, 10316}};
    ASSERT_EQ(sim->Control("user-table 8"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 8; }));
    auto* device = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_NVRPRI_DEVMGR"));
    const auto answered = [&] { return PumpUntil([&] { return !ua::FindControl(h, "UserMgrWait")->IsVisible(); }); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy ? "copy" : std::to_string(c.text));
        ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(4)));
        ua::PumpMessages();
        const bool had = device->GetCheck();
        ASSERT_TRUE(ua::Click(h, "IDC_CHECK_NVRPRI_DEVMGR"));
        ua::PumpMessages();
        answer = c.reply;
        boxes.clear();
        ASSERT_EQ(sim->Control("fault " + std::to_string(c.failed) + " nack 5 1"), "ok");
        ASSERT_TRUE(ua::Click(h, c.copy ? ua::FindControl(h, "IDC_BTN_PRI_COPYTO") : Users()->GetItemAt(1)));
        ASSERT_TRUE(answered()) << "no answer taken";
        EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(10313), LangStr(c.text)}));
        EXPECT_EQ(Users()->GetCurSel(), 4) << "the edited user is left";
        EXPECT_EQ(device->GetCheck(), !had);
        EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE")) << "the edit looks saved";
        // Dropped now that the NVR answers: back as it was for the next case.
        ASSERT_TRUE(ua::Click(h, "IDC_BTN_PRI_CANCEL"));
        ASSERT_TRUE(answered());
        EXPECT_EQ(device->GetCheck(), had);
        EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
    }
}

// The user being edited logs in and out on the NVR: the unsent edit stays pending and
// shown, and Save then sends it.
TEST_F(UserMgrWnd, ALoginOfTheEditedUserKeepsTheEditPending) {
    ASSERT_EQ(sim->Control("user-table 8"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 8; }));
    ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(4)));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_NVRPRI_DEVMGR"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
    for (const char* change : {"user-change 5 5", "user-change 6 5"}) {
        SCOPED_TRACE(change);
        const std::string before = Row(4);
        ASSERT_EQ(sim->Control(change), "ok 1");
        ASSERT_TRUE(PumpUntil([&] { return Row(4) != before; })) << "the notice did not arrive";
        EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE")) << "the unsent edit looks saved";
        auto* device = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_NVRPRI_DEVMGR"));
        EXPECT_TRUE(device->GetCheck());
    }
    const auto mods = [&] { return corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_MOD_USERINFO_REQ); };
    Save();
    ASSERT_TRUE(PumpUntil([&] { return mods().size() == 1; }));
    EXPECT_EQ(mods().back().body[324], 0x03) << "recording kept, device management granted";
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
}

// A channel's PTZ control needs its live view: refused without it, and taken with it; the
// saved record carries the channel's rights.
// The administrator's own entry shows every channel with every right; the NVR
// taking his user management right leaves him only his own row, giving it back lists everyone.
TEST_F(UserMgrWnd, TheLoggedInUsersUserRightChangedAtTheNvrRebuildsTheList) {
    ASSERT_EQ(sim->Control("user-table 4"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 4; }));
    auto* table = dynamic_cast<CListUI*>(ua::FindControl(h, "IDC_LIST_CHN_PRI_TABLE"));
    ASSERT_GE(table->GetCount(), 2);
    for (int i = 0; i < table->GetCount(); i++) {
        auto* row = dynamic_cast<CListTextElementUIEx*>(table->GetItemAt(i));
        for (int col = 1; col <= 3; col++) {
            auto* box = dynamic_cast<CCheckButtonUI*>(row->GetColumnControl(col));
            EXPECT_TRUE(box && box->GetCheck()) << "channel row " << i << ", box " << col;
        }
    }

    ASSERT_EQ(sim->Control("user-change 7 1"), "ok 1");
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 1; })) << "listed " << Users()->GetCount();
    EXPECT_EQ(Row(0), "admin " + Online(1));
    ASSERT_EQ(sim->Control("user-change 7 1"), "ok 1");
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 4; })) << "listed " << Users()->GetCount();
}

TEST_F(UserMgrWnd, PtzControlNeedsLiveViewAndTheChannelRightsAreSaved) {
    ASSERT_EQ(sim->Control("user-table 4"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 4; }));
    ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(2)));
    ua::PumpMessages();
    auto* table = dynamic_cast<CListUI*>(ua::FindControl(h, "IDC_LIST_CHN_PRI_TABLE"));
    ASSERT_GE(table->GetCount(), 1);
    auto* row = dynamic_cast<CListTextElementUIEx*>(table->GetItemAt(0));
    auto* ptz = dynamic_cast<CCheckButtonUI*>(row->GetColumnControl(1));
    auto* live = dynamic_cast<CCheckButtonUI*>(row->GetColumnControl(2));
    auto* playback = dynamic_cast<CCheckButtonUI*>(row->GetColumnControl(3));
    ASSERT_TRUE(ptz && live && playback);
    EXPECT_FALSE(ptz->GetCheck() || live->GetCheck() || playback->GetCheck());

    ASSERT_TRUE(ua::Click(h, ptz));
    ua::PumpMessages();
    EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(10330)}));
    EXPECT_FALSE(ptz->GetCheck());
    ASSERT_TRUE(ua::Click(h, live));
    ASSERT_TRUE(ua::Click(h, ptz));
    ASSERT_TRUE(ua::Click(h, playback));
    ua::PumpMessages();
    EXPECT_TRUE(ptz->GetCheck());
    ASSERT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
    Save();
    const auto mods = corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_MOD_USERINFO_REQ);
    ASSERT_EQ(mods.size(), 1u);
    const std::vector<uint8_t>& sent = mods.back().body;
    ASSERT_EQ(sent.size(), 845u);
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 326, sent.begin() + 330), (std::vector<uint8_t>{1, 0, 7, 0}))
        << "device 1 channel 0: PTZ, live view, playback";

    // The first row's rights for every channel, after the question.
    row = dynamic_cast<CListTextElementUIEx*>(table->GetItemAt(0));
    const RECT first = row->GetPos();
    ASSERT_TRUE(ua::ClickAt(h, {first.left + 20, (first.top + first.bottom) / 2}));
    ua::PumpMessages();
    ASSERT_EQ(table->GetCurSel(), 0);
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_APPLY_ALL"));
    ua::PumpMessages();
    EXPECT_EQ(boxes.back(), LangStr(10089));
    ASSERT_GE(table->GetCount(), 2);
    auto* second = dynamic_cast<CListTextElementUIEx*>(table->GetItemAt(1));
    for (int col = 1; col <= 3; col++)
        EXPECT_TRUE(dynamic_cast<CCheckButtonUI*>(second->GetColumnControl(col))->GetCheck()) << col;
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_PRI_SAVE"));
    boxes.resize(1);

    // Live view taken away takes PTZ control with it.
    row = dynamic_cast<CListTextElementUIEx*>(table->GetItemAt(0));
    live = dynamic_cast<CCheckButtonUI*>(row->GetColumnControl(2));
    ptz = dynamic_cast<CCheckButtonUI*>(row->GetColumnControl(1));
    ASSERT_TRUE(ua::Click(h, live));
    ua::PumpMessages();
    EXPECT_FALSE(ptz->GetCheck());
    EXPECT_EQ(boxes.size(), 1u);
}

// Another administrator's rights are not the operator's to change.
TEST_F(UserMgrWnd, TheAdministratorsOwnSystemRightsCannotBeEdited) {
    ASSERT_EQ(sim->Control("user-table 3"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 3; }));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_CHECK_NVRPRI_DEVMGR")) << "his own";
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_CHECK_IP_ALLOWED"));
}

// Suspending asks for the time and sends it; the NVR's notice turns the row and the button;
// a suspended user is resumed without a question.
TEST_F(UserMgrWnd, AUserIsSuspendedForTheChosenTimeAndResumedAtOnce) {
    ASSERT_EQ(sim->Control("user-table 8"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 8; }));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_BTN_STOP_USER")) << "the administrator himself";
    ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(2)));
    ua::PumpMessages();
    const auto stops = [&] { return corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_STOP_USERINFO_REQ); };
    ASSERT_NO_FATAL_FAILURE(ClickStopAnswering());
    ASSERT_EQ(asked, (std::vector<std::string>{"user03"}));
    ASSERT_TRUE(PumpUntil([&] { return Row(2) == std::string("user03 ") + LangStr(10027); })) << Row(2);
    EXPECT_EQ(ua::GetText(h, "IDC_BTN_STOP_USER"), LangStr(10030));
    ASSERT_EQ(stops().size(), 1u);
    std::vector<uint8_t> sent = stops().back().body;
    ASSERT_EQ(sent.size(), 845u);
    EXPECT_EQ(sent[0], 3);
    EXPECT_EQ(sent[840], 1);
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 841, sent.end()), (std::vector<uint8_t>{0x80, 0x51, 0x01, 0x00}))
        << "a day in seconds";

    ASSERT_TRUE(ua::Click(h, "IDC_BTN_STOP_USER"));
    EXPECT_EQ(asked.size(), 1u) << "resuming asks nothing";
    ASSERT_TRUE(PumpUntil([&] { return Row(2) == "user03 " + Online(0); })) << Row(2);
    EXPECT_EQ(ua::GetText(h, "IDC_BTN_STOP_USER"), LangStr(10031));
    ASSERT_EQ(stops().size(), 2u);
    EXPECT_EQ(stops().back().body[840], 0);
    // Giving up the question sends nothing.
    stopIndex = 8;
    ASSERT_NO_FATAL_FAILURE(ClickStopAnswering());
    ua::PumpMessages();
    EXPECT_EQ(stops().size(), 2u);
    EXPECT_TRUE(boxes.empty());
}

// As the client makes it the manager runs its own dialogs: suspending another user, copying
// its rights, adding a user and changing the operator's own password each open the product's
// dialog over the manager, and Escape gives it up without a request to the NVR.
TEST_F(UserMgrWnd, EachButtonOpensTheManagersOwnDialogOverIt) {
    ASSERT_EQ(sim->Control("user-table 8"), "ok");
    ownDialogs = true;
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 8; }));
    const size_t requests = sim->Requests().size();
    struct Case {
        int row;
        const char* button;
        const char* dialog;
    } cases[] = {
        {2, "IDC_BTN_STOP_USER", "DlgUserInfoStop"},
        {2, "IDC_BTN_PRI_COPYTO", "DlgUserPriCopyTo"},
        {0, "IDC_BTN_ADD_USER", "DlgUserInfoAdd"},
        {0, "IDC_BTN_USER_MOD_PASSWORD", "DlgUserInfoModPwd"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(c.row))) << c.button;
        ua::PumpMessages();
        ASSERT_TRUE(ua::IsEnabled(h, c.button)) << c.button;
        HWND shown = nullptr, owner = nullptr;
        POINT pt{};
        ASSERT_TRUE(ua::ControlCenter(h, ua::FindControl(h, c.button), &pt)) << c.button;
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
        TLookSoon::Start(
            h,
            [&] {
                shown = ua::FindWindowByClassOrTitle(c.dialog, nullptr);
                if (!shown) return false;
                owner = ::GetWindow(shown, GW_OWNER);
                ::SetFocus(shown);
                ua::PressKey(VK_ESCAPE);
                return true;
            },
            500);
        ua::PumpMessages();
        ASSERT_TRUE(PumpUntil([&] { return shown && !::IsWindow(shown); })) << c.dialog << " never came or stayed";
        EXPECT_EQ(owner, h) << c.dialog;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_EQ(sim->Requests().size(), requests) << "a dialog given up sends nothing";
}

// The suspension dialog takes its time only on OK: Escape and the NVR's loss give it up.
TEST_F(UserMgrWnd, TheSuspensionDialogTakesItsTimeOnlyOnOk) {
    IManagerDisp* manager = Cfg()->m_pcManager;
    struct Case {
        const char* what;
        int end;  // 0 OK, 1 Escape, 2 the NVR's loss, 3 another NVR's loss then OK
        UINT result;
    } cases[] = {{"OK", 0, 1}, {"Escape", 1, 2}, {"the NVR's loss", 2, 2}, {"another NVR's loss", 3, 1}};
    for (const Case& c : cases) {
        struct CDlg : CDlgUserInfoStop {
            using CDlgUserInfoStop::CDlgUserInfoStop;
            LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
                if (uMsg == WM_CLOSE) result = UINT(wParam);
                return CDlgUserInfoStop::HandleMessage(uMsg, wParam, lParam);
            }
            UINT result = 0;
        } dlg([manager]() -> IDispEvent* { return manager; });
        dlg.m_byInsId = uint8_t(ins);
        dlg.m_strUserName = "user03";
        HWND d = dlg.Create(nullptr, "DlgUserInfoStop", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(d, nullptr);
        ua::PumpMessages();
        EXPECT_EQ(ua::GetText(d, "IDC_EDIT_USERNAME"), "user03") << c.what;
        EXPECT_FALSE(ua::IsEnabled(d, "IDC_EDIT_USERNAME")) << c.what;
        auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(d, "IDC_COMBO_STOPTIME"));
        ASSERT_EQ(combo->GetCount(), 8);
        combo->SelectItem(7);
        if (c.end == 0 || c.end == 3) {
            if (c.end == 3) {
                ::SendMessage(d, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins + 1) << 16, 0);
                ASSERT_TRUE(::IsWindow(d)) << c.what;
            }
            ASSERT_TRUE(ua::Click(d, "IDOK"));
        } else if (c.end == 1) {
            ::SetFocus(d);
            ua::PressKey(VK_ESCAPE);
        } else {
            ::SendMessage(d, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins) << 16, 0);
        }
        ua::PumpMessages();
        EXPECT_EQ(dlg.result, c.result) << c.what;
        EXPECT_EQ(dlg.m_byStopTimeIndex, c.result == 1 ? 7 : 0) << c.what;
        if (::IsWindow(d)) ::DestroyWindow(d);
        ua::PumpMessages();
    }
}

// Deleting and resetting another user's password go after the question; No sends nothing,
// a refused deletion keeps the user listed.
TEST_F(UserMgrWnd, DeletionAndPasswordResetGoAfterTheQuestion) {
    ASSERT_EQ(sim->Control("user-table 6"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 6; }));
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_BTN_USER_MOD_PASSWORD")) << "his own password change is offered";
    ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(3)));
    ua::PumpMessages();
    const auto sent = [&](uint16_t ev) { return corvane_test::SimRequestsOf(sim->RequestLog(), ev); };

    answer = IDNO;
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_USER_MOD_PASSWORD"));
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_DEL_USER"));
    ua::PumpMessages();
    EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(10328), LangStr(10319)}));
    answer = IDYES;
    boxes.clear();
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_USER_MOD_PASSWORD"));
    ASSERT_TRUE(PumpUntil([&] { return sent(NC_NVR20_RESET_USERPWD_REQ).size() == 1 && boxes.size() == 2; }));
    EXPECT_EQ(sent(NC_NVR20_RESET_USERPWD_REQ).back().body[0], 4);
    char reset[128];
    std::snprintf(reset, sizeof reset, LangStr(10326), "user04");
    EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(10328), reset}));
    EXPECT_EQ(kinds.back(), std::string(LangStr(37999)) + " (information)") << "a success titled as a warning";

    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR20_DEL_USERINFO_REQ) + " nack 6 1"), "ok");
    boxes.clear();
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_DEL_USER"));
    ASSERT_TRUE(PumpUntil([&] { return boxes.size() == 2; })) << "the refusal is not told";
    EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(10319), LangStr(10320)}));
    EXPECT_EQ(Users()->GetCount(), 6) << "a refused deletion removed the row";
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_DEL_USER"));
    // The NVR's notice may take the row before the answer comes; the answer selects the last row.
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 5 && Users()->GetCurSel() == 4; }))
        << "the last row is not selected";
    EXPECT_EQ(Row(3), "user05 " + Online(0));
    ASSERT_EQ(sent(NC_NVR20_DEL_USERINFO_REQ).size(), 2u);
    EXPECT_EQ(sent(NC_NVR20_DEL_USERINFO_REQ).back().body[0], 4);
}

// A new user: the rules refuse one at a time with the focus on the field concerned; a user
// the NVR refuses keeps the dialog open; an accepted one is the usual ordinary user and
// joins the manager's list with the NVR's notice.
TEST_F(UserMgrWnd, ANewUserFollowsThePasswordRulesAndJoinsTheList) {
    ASSERT_EQ(sim->Control("user-table 3"), "ok");
    bool added = false;
    addUser = [&] {
        IManagerDisp* manager = Cfg()->m_pcManager;
        struct CDlg : CDlgUserInfoAdd {
            using CDlgUserInfoAdd::CDlgUserInfoAdd;
            LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
                if (uMsg == WM_CLOSE) result = UINT(wParam);
                return CDlgUserInfoAdd::HandleMessage(uMsg, wParam, lParam);
            }
            UINT result = 0;
        } dlg([manager] { return manager->GetUserDisp(); }, [manager]() -> IDispEvent* { return manager; });
        dlg.m_byInsId = uint8_t(ins);
        dlg.m_fnTell = [this](const std::string& text) { boxes.push_back(text); };
        HWND d = dlg.Create(h, "DlgUserInfoAdd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(d, nullptr);
        ua::PumpMessages();
        const auto type = [&](const char* edit, const std::string& text) {
            ASSERT_TRUE(ua::Click(d, edit));
            ua::EraseText(d, edit);
            ua::TypeText(text);
            ua::PumpMessages();
        };
        const auto lit = [&](const char* label) { return ua::FindControl(d, label)->GetBkColor() == 0xFFFF0000; };
        struct Step {
            const char *name, *pwd, *confirm;
            int text;
        } steps[] = {
            {"", "", "", 50905},
            {"guard", "ab1.xyz", "ab1.xyz", 10139},    // seven characters
            {"guard", "abcdefgh", "abcdefgh", 10139},  // letters only
            {"guard", "abcd1234", "ABCD1234", 10311},
        };
        for (const Step& st : steps) {
            type("IDC_EDIT_USERNAME", st.name);
            type("IDC_EDIT_NEW_PASSWORD", st.pwd);
            type("IDC_EDIT_CONFIRM_PASSWORD", st.confirm);
            boxes.clear();
            ASSERT_TRUE(ua::Click(d, "IDOK"));
            ua::PumpMessages();
            EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(st.text)})) << st.pwd;
            EXPECT_EQ(dlg.result, 0u) << st.pwd;
        }
        EXPECT_TRUE(lit("labelWeek"));
        type("IDC_EDIT_NEW_PASSWORD", "ab12.;cd");
        EXPECT_TRUE(lit("labelStrong"));
        EXPECT_FALSE(lit("labelWeek"));
        type("IDC_EDIT_NEW_PASSWORD", "ab!12 cd");
        EXPECT_EQ(dynamic_cast<CEditUI*>(ua::FindControl(d, "IDC_EDIT_NEW_PASSWORD"))->GetText(), "ab12cd")
            << "a space and an exclamation mark cannot be typed";
        type("IDC_EDIT_NEW_PASSWORD", "ab12.;cd");
        type("IDC_EDIT_CONFIRM_PASSWORD", "ab12.;cd");
        // The NVR refuses once: the dialog says so and stays.
        ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR20_ADD_USERINFO_REQ) + " nack 7 1"), "ok");
        boxes.clear();
        ASSERT_TRUE(ua::Click(d, "IDOK"));
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); })) << "the refusal is not told";
        EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(10318)}));
        EXPECT_EQ(dlg.result, 0u) << "a refused user closed the dialog";
        // Return in the confirmation edit is the OK button.
        ASSERT_TRUE(ua::Click(d, "IDC_EDIT_CONFIRM_PASSWORD"));
        ua::PressKey(VK_RETURN);
        ASSERT_TRUE(PumpUntil([&] { return dlg.result != 0; }));
        EXPECT_EQ(dlg.result, 1u);
        if (::IsWindow(d)) ::DestroyWindow(d);
        added = true;
    };
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 3; }));
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_ADD_USER"));
    ASSERT_TRUE(added);
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 4; })) << "the new user is not listed";
    EXPECT_EQ(Row(3), "guard " + Online(0));
    const auto adds = corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_ADD_USERINFO_REQ);
    ASSERT_EQ(adds.size(), 2u);
    const std::vector<uint8_t>& rec = adds.back().body;
    ASSERT_EQ(rec.size(), 845u);
    EXPECT_EQ(rec[0], 0);
    EXPECT_EQ(rec[324], 0x1F);
    EXPECT_EQ(rec[838], 2);
    EXPECT_EQ(std::vector<uint8_t>(rec.begin() + 326, rec.begin() + 334),
              (std::vector<uint8_t>{1, 0, 7, 0, 2, 0, 7, 0}));
    // Every channel is granted: the second channel of the first camera takes the last entry,
    // that of device 128, which the NVR does not have.
    EXPECT_EQ(std::vector<uint8_t>(rec.begin() + 834, rec.begin() + 838), (std::vector<uint8_t>{1, 1, 7, 0}));
    EXPECT_EQ(std::vector<uint8_t>(rec.begin() + 830, rec.begin() + 834), (std::vector<uint8_t>{127, 0, 7, 0}));
}

// The NVR's own users only (no user table given, as `make run`'s NVR has them): a user added
// joins the list and is listed again when the window is opened anew.
// The add dialog opens with the keys in the user name: the name typed at once and the
// password after a Tab each land in their own field, and Return adds the user.
TEST_F(UserMgrWnd, TheAddDialogTakesANameTypedAtOnce) {
    UINT result = 0;
    addUser = [&] {
        IManagerDisp* manager = Cfg()->m_pcManager;
        struct CDlg : CDlgUserInfoAdd {
            using CDlgUserInfoAdd::CDlgUserInfoAdd;
            LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
                if (uMsg == WM_CLOSE) result = UINT(wParam);
                return CDlgUserInfoAdd::HandleMessage(uMsg, wParam, lParam);
            }
            UINT result = 0;
        } dlg([manager] { return manager->GetUserDisp(); }, [manager]() -> IDispEvent* { return manager; });
        dlg.m_byInsId = uint8_t(ins);
        dlg.m_fnTell = [this](const std::string& text) { boxes.push_back(text); };
        HWND d = dlg.Create(h, "DlgUserInfoAdd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(d, nullptr);
        ua::PumpMessages();
        ua::TypeText("op1");
        ua::PressKey(VK_TAB);
        ua::TypeText("ab12.;cd");
        ua::PressKey(VK_TAB);
        ua::TypeText("ab12.;cd");
        ua::PumpMessages();
        EXPECT_EQ(ua::GetText(d, "IDC_EDIT_USERNAME"), "op1");
        ua::PressKey(VK_RETURN);
        EXPECT_TRUE(PumpUntil([&] { return dlg.result != 0; })) << "the add is not answered";
        result = dlg.result;
        if (::IsWindow(d)) ::DestroyWindow(d);
    };
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 1; }));
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_ADD_USER"));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(result, 1u);
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 2; })) << "the new user is not listed";
    EXPECT_EQ(Row(1), "op1 " + Online(0));
}

TEST_F(UserMgrWnd, AUserAddedToTheConfiguredUsersIsListedAndStaysListed) {
    addUser = [&] {
        IManagerDisp* manager = Cfg()->m_pcManager;
        CDlgUserInfoAdd dlg([manager] { return manager->GetUserDisp(); },
                            [manager]() -> IDispEvent* { return manager; });
        dlg.m_byInsId = uint8_t(ins);
        dlg.m_fnTell = [this](const std::string& text) { boxes.push_back(text); };
        HWND d = dlg.Create(h, "DlgUserInfoAdd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(d, nullptr);
        ua::PumpMessages();
        for (const auto& [edit, text] : {std::pair{"IDC_EDIT_USERNAME", "op1"},
                                         {"IDC_EDIT_NEW_PASSWORD", "ab12.;cd"},
                                         {"IDC_EDIT_CONFIRM_PASSWORD", "ab12.;cd"}}) {
            ASSERT_TRUE(ua::Click(d, edit));
            ua::TypeText(text);
            ua::PumpMessages();
        }
        ASSERT_TRUE(ua::Click(d, "IDOK"));
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(d); })) << "the dialog stays after the NVR's answer";
        if (::IsWindow(d)) ::DestroyWindow(d);
    };
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 1; }));
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_ADD_USER"));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 2; })) << "op1 is not listed";
    EXPECT_EQ(Row(1), "op1 " + Online(0));
    ::DestroyWindow(h);
    ua::PumpMessages();
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 2; })) << "op1 is not listed after reopening";
    EXPECT_EQ(Row(1), "op1 " + Online(0));
}

// The add is asked of the NVR away from the window thread: while the NVR has not answered the
// dialog shows its wait sign, takes no second OK and still closes at once by Cancel; the user
// the NVR adds after all reaches the list by its notice, and the next add goes as usual.
TEST_F(UserMgrWnd, TheAddWaitsForTheNvrAwayFromTheWindowThread) {
    struct CDlg : CDlgUserInfoAdd {
        using CDlgUserInfoAdd::CDlgUserInfoAdd;
        LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
            if (uMsg == WM_CLOSE) result = UINT(wParam);
            return CDlgUserInfoAdd::HandleMessage(uMsg, wParam, lParam);
        }
        UINT result = 0;
    };
    std::vector<UINT> results;
    std::string name;
    bool slow = false;
    addUser = [&] {
        IManagerDisp* manager = Cfg()->m_pcManager;
        CDlg dlg([manager] { return manager->GetUserDisp(); }, [manager]() -> IDispEvent* { return manager; });
        dlg.m_byInsId = uint8_t(ins);
        dlg.m_fnTell = [this](const std::string& text) { boxes.push_back(text); };
        HWND d = dlg.Create(h, "DlgUserInfoAdd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(d, nullptr);
        ua::PumpMessages();
        for (const auto& [edit, text] : {std::pair{"IDC_EDIT_USERNAME", name},
                                         {"IDC_EDIT_NEW_PASSWORD", std::string("ab12.;cd")},
                                         {"IDC_EDIT_CONFIRM_PASSWORD", std::string("ab12.;cd")}}) {
            ASSERT_TRUE(ua::Click(d, edit));
            ua::TypeText(text);
            ua::PumpMessages();
        }
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
        ASSERT_TRUE(ua::Click(d, "IDOK"));
        ua::PumpMessages();
        if (slow) {
            // Once the NVR has the request, and before it answers.
            ASSERT_TRUE(PumpUntil(
                [&] { return !corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_ADD_USERINFO_REQ).empty(); }));
            EXPECT_TRUE(ua::FindControl(d, "AddUserWait")->IsVisible()) << "no wait sign";
            EXPECT_FALSE(ua::FindControl(d, "IDOK")->IsEnabled()) << "OK takes a second add";
            EXPECT_EQ(dlg.result, 0u);
            ASSERT_TRUE(ua::Click(d, "IDCANCEL"));
        }
        ASSERT_TRUE(PumpUntil([&] { return dlg.result != 0; })) << "the dialog does not close";
        NcLibSetSynWaitHook(nullptr);
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
        results.push_back(dlg.result);
        if (::IsWindow(d)) ::DestroyWindow(d);
    };
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 1; }));
    // The NVR answers the first add after eight seconds: Cancel does not wait for it.
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR20_ADD_USERINFO_REQ) + " delay 8000 1"), "ok");
    name = "late1";
    slow = true;
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_ADD_USER"));
    ASSERT_TRUE(PumpUntil([&] { return FindRow("late1") > 0; })) << "the late add is not listed";
    name = "op2";
    slow = false;
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_ADD_USER"));
    EXPECT_EQ(results, (std::vector<UINT>{CDlgUserInfoAdd::RESULT_CANCEL, CDlgUserInfoAdd::RESULT_OK}));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(PumpUntil([&] { return FindRow("op2") > 0; })) << "op2 is not listed";
    EXPECT_EQ(corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_ADD_USERINFO_REQ).size(), 2u);
}

// The rights of one ordinary user given to two others: each receiver gets the system and
// channel rights and the IP restriction, and keeps its own name; administrators and the
// source are never offered.
TEST_F(UserMgrWnd, RightsAreCopiedToTwoUsers) {
    ASSERT_EQ(sim->Control("user-table 5"), "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 5; }));
    ASSERT_TRUE(ua::Click(h, Users()->GetItemAt(1)));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_NVRPRI_TVWALL"));
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_IP_ALLOWED"));
    ASSERT_TRUE(ua::Click(h, "IDC_EDIT_IP_ALLOWED"));
    ua::TypeText("10.1.*.*");
    ua::PumpMessages();
    Save();
    ASSERT_EQ(boxes, (std::vector<std::string>{LangStr(29112)}));
    boxes.clear();
    const auto mods = [&] { return corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_MOD_USERINFO_REQ); };
    ASSERT_TRUE(PumpUntil([&] { return mods().size() == 1; }));
    const std::vector<uint8_t> source = mods().back().body;

    copyTargets = {3, 5};
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_PRI_COPYTO"));
    EXPECT_EQ(offered, (std::vector<std::string>{"user03", "user04", "user05"}));
    // The copy is out until the NVR answers; then the next one is offered.
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "IDC_BTN_PRI_COPYTO"); }));
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_PRI_COPYTO"));
    ASSERT_TRUE(PumpUntil([&] { return mods().size() == 3; }));
    for (size_t i = 1; i <= 2; i++) {
        const std::vector<uint8_t> got = mods()[i].body;
        ASSERT_EQ(got.size(), 845u);
        EXPECT_EQ(got[0], i == 1 ? 3 : 5);
        EXPECT_EQ(std::vector<uint8_t>(got.begin() + 67, got.begin() + 838),
                  std::vector<uint8_t>(source.begin() + 67, source.begin() + 838))
            << "restriction, allow list, system and channel rights";
        EXPECT_NE(std::vector<uint8_t>(got.begin() + 1, got.begin() + 34),
                  std::vector<uint8_t>(source.begin() + 1, source.begin() + 34))
            << "the receiver's name stays";
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UserMgrWnd, TheCopyDialogGoesWithItsNvr) {
    IManagerDisp* manager = Cfg()->m_pcManager;
    struct CDlg : CDlgUserPriCopyTo {
        using CDlgUserPriCopyTo::CDlgUserPriCopyTo;
        LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
            if (uMsg == WM_CLOSE) result = UINT(wParam);
            return CDlgUserPriCopyTo::HandleMessage(uMsg, wParam, lParam);
        }
        UINT result = 0;
    } dlg([manager]() -> IDispEvent* { return manager; });
    dlg.m_byInsId = uint8_t(ins);
    std::vector<std::string> told;
    HWND d = dlg.Create(nullptr, "DlgUserPriCopyTo", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
    ASSERT_NE(d, nullptr);
    ua::PumpMessages();
    {
        // The client's message box says it, and OK closes it.
        uikittest::CBoxAnswerer box(d, {uikittest::CBoxAnswerer::kShownOk}, 10000);
        box.OnAnswer([&](HWND, const std::string& t) { told.push_back(t); });
        ASSERT_TRUE(ua::Click(d, "IDOK"));
        ua::PumpMessages();
    }
    EXPECT_EQ(told, (std::vector<std::string>{LangStr(10131)})) << "nobody to copy to";
    EXPECT_EQ(dlg.result, 0u);
    ::SendMessage(d, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins) << 16, 0);
    ua::PumpMessages();
    EXPECT_EQ(dlg.result, 2u);
    EXPECT_FALSE(::IsWindow(d));
}

TEST_F(UserMgrWnd, AtMostSixtyFourUsersCanBeAdded) {
    ASSERT_EQ(sim->Control("user-table 64"), "ok");
    bool opened = false;
    addUser = [&] { opened = true; };
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 64; }));
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_ADD_USER"));
    char text[128];
    std::snprintf(text, sizeof text, LangStr(10329), 64);
    EXPECT_EQ(boxes, (std::vector<std::string>{text}));
    EXPECT_FALSE(opened);
}

TEST_F(UserMgrWnd, TheNvrsLossClosesTheWindowAndAnotherNvrsDoesNot) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 1; }));
    ::PostMessage(h, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins + 1) << 16, 0);
    ua::PumpMessages();
    ASSERT_TRUE(::IsWindow(h));
    ::PostMessage(h, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins) << 16, 0);
    ua::PumpMessages();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(boxes.empty()) << "no question";
    h = nullptr;
}

// The operator's own password: the rules refuse one at a time, the factory password and the
// old one before the strength; a wrong old password or another refusal keeps the dialog open
// for another attempt; the accepted change carries his record with the old password and the
// new one, both in the wire's scrambled form.
TEST_F(UserMgrWnd, TheOwnPasswordChangeFollowsTheRulesAndCarriesBothPasswords) {
    ASSERT_EQ(sim->Control("user-table 3"), "ok");
    bool changed = false;
    TNvrUserInfo shown;
    modOwnPwd = [&](const TNvrUserInfo& own) {
        shown = own;
        IManagerDisp* manager = Cfg()->m_pcManager;
        struct CDlg : CDlgUserInfoModPwd {
            using CDlgUserInfoModPwd::CDlgUserInfoModPwd;
            LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
                if (uMsg == WM_CLOSE) result = UINT(wParam);
                return CDlgUserInfoModPwd::HandleMessage(uMsg, wParam, lParam);
            }
            UINT result = 0;
        } dlg([manager] { return manager->GetUserDisp(); }, [manager]() -> IDispEvent* { return manager; });
        dlg.m_byInsId = uint8_t(ins);
        dlg.m_tUserInfo = own;
        dlg.m_strUserName = NvrUserName(own);
        dlg.m_strFactoryPwd = "quorl846";
        dlg.m_fnTell = [this](const std::string& text) { boxes.push_back(text); };
        HWND d = dlg.Create(h, "DlgUserInfoModPwd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(d, nullptr);
        ua::PumpMessages();
        EXPECT_EQ(ua::GetText(d, "IDC_EDIT_USERNAME"), "admin");
        EXPECT_FALSE(ua::IsEnabled(d, "IDC_EDIT_USERNAME"));
        const auto type = [&](const char* edit, const std::string& text) {
            ASSERT_TRUE(ua::Click(d, edit));
            ua::EraseText(d, edit);
            ua::TypeText(text);
            ua::PumpMessages();
        };
        // OK, and the NVR's answer taken when the change went to it (its wait sign gone).
        const auto ok = [&] {
            boxes.clear();
            ASSERT_TRUE(ua::Click(d, "IDOK"));
            ASSERT_TRUE(PumpUntil([&] { return !ua::FindControl(d, "ModPwdWait")->IsVisible(); }));
            ua::PumpMessages();
        };
        type("IDC_EDIT_NEW_PWD", std::string(40, 'a'));
        EXPECT_EQ(ua::GetText(d, "IDC_EDIT_NEW_PWD").size(), 31u) << "a password edit holds 31 characters";
        struct Step {
            const char *old, *pwd, *confirm;
            int text;
        } steps[] = {
            {"", "ab12.;cd", "ab12.;cd", 10309},         {"old.pw1", "ab1.xyz", "ab1.xyz", 10139},  // seven characters
            {"old.pw1", "quorl846", "quorl846", 10145},   // the factory password, strong enough
            {"abcdefgh", "abcdefgh", "abcdefgh", 10138},  // the old one, before its strength
            {"old.pw1", "abcdefgh", "abcdefgh", 10139},   // letters only
            {"old.pw1", "abcd1234", "ABCD1234", 10311},
        };
        for (const Step& st : steps) {
            type("IDC_EDIT_OLD_PWD", st.old);
            type("IDC_EDIT_NEW_PWD", st.pwd);
            type("IDC_EDIT_CONFIRM_PWD", st.confirm);
            ok();
            EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(st.text)})) << st.pwd;
            EXPECT_EQ(dlg.result, 0u) << st.pwd;
        }
        type("IDC_EDIT_OLD_PWD", "old.pw1");
        type("IDC_EDIT_NEW_PWD", "ab12.;cd");
        type("IDC_EDIT_CONFIRM_PWD", "ab12.;cd");
        const struct { int cause, text; } refusals[] = {{CDlgUserInfoModPwd::kWrongOldPwd, 10339}, {7, 10308}};
        for (const auto& r : refusals) {
            ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR20_MOD_USERPWD_REQ) + " nack " +
                                   std::to_string(r.cause) + " 1"),
                      "ok");
            ok();
            EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(r.text)})) << r.cause;
            EXPECT_EQ(dlg.result, 0u) << "a refused change closed the dialog";
            EXPECT_EQ(ua::GetText(d, "IDC_EDIT_NEW_PWD"), "ab12.;cd") << "the typed texts stay";
        }
        // The change the NVR takes goes without the window thread waiting for it.
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
        ok();
        NcLibSetSynWaitHook(nullptr);
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(dlg.result, 1u);
        if (::IsWindow(d)) ::DestroyWindow(d);
        changed = true;
    };
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Users()->GetCount() == 3; }));
    ASSERT_EQ(Users()->GetCurSel(), 0);
    ASSERT_TRUE(ua::IsEnabled(h, "IDC_BTN_USER_MOD_PASSWORD"));
    ASSERT_TRUE(ua::Click(h, "IDC_BTN_USER_MOD_PASSWORD"));
    ASSERT_TRUE(changed);
    EXPECT_TRUE(boxes.empty()) << "the reset's question came up for the own account";
    EXPECT_TRUE(corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_RESET_USERPWD_REQ).empty());

    const auto mods = corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_MOD_USERPWD_REQ);
    ASSERT_EQ(mods.size(), 3u);
    std::vector<uint8_t> body = mods.back().body;
    ASSERT_EQ(body.size(), 845u + 33u);
    // The scrambler is its own inverse: the fields read back as typed, zero-padded.
    const auto plain = [&](size_t at) {
        uint8_t out[32];
        uint16_t cap = sizeof out;
        EXPECT_EQ(NcScramblePwd(&body[at], 32, out, &cap), 1);
        return std::vector<uint8_t>(out, out + 32);
    };
    const auto padded = [](const std::string& text) {
        std::vector<uint8_t> v(32, 0);
        std::copy(text.begin(), text.end(), v.begin());
        return v;
    };
    EXPECT_EQ(plain(1), padded("admin"));
    EXPECT_EQ(plain(34), padded("old.pw1")) << "the old password goes in the record";
    EXPECT_EQ(plain(845), padded("ab12.;cd")) << "the new password follows the record";
    EXPECT_EQ(body[66], 0);
    EXPECT_EQ(body[877], 0);
    const auto* rec = reinterpret_cast<const uint8_t*>(&shown);
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 67, body.begin() + 845), std::vector<uint8_t>(rec + 67, rec + 845))
        << "the rest of the record is the logged-in user's";
    EXPECT_EQ(body[0], shown.UserId);
}

// The result a dialog closed with (-1 while open).
template <class Dlg>
struct CClosing : Dlg {
    using Dlg::Dlg;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_CLOSE) closedWith = int(wParam);
        return Dlg::HandleMessage(uMsg, wParam, lParam);
    }
    int closedWith = -1;
};

constexpr DWORD kPromptStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// The prompt after logging in with the factory password names the NVR's remote address, and
// only its buttons end it: no key, and not the NVR's loss.
TEST_F(UserMgrWnd, TheFactoryPasswordPromptEndsOnlyByItsButtons) {
    const struct {
        const char* button;
        int result;
    } buttons[] = {{"Btn_DefaultPasswordOK", 1}, {"Btn_DefaultPasswordCancel", 2}, {"Btn_DefaultPasswordClose", 2}};
    for (const auto& b : buttons) {
        CClosing<CDlgDefaultPasswordTips> dlg([] { return std::optional<std::string>("203.0.113.7"); });
        dlg.m_byInsId = uint8_t(ins);
        HWND d = dlg.Create(nullptr, "DlgDefaultPasswordTips", kPromptStyle, 0, 0, 0, 0, 0);
        ASSERT_NE(d, nullptr);
        ua::PumpMessages();
        char want[256];
        std::snprintf(want, sizeof want, LangStr(373), "203.0.113.7");
        EXPECT_EQ(ua::GetText(d, "Label_DefaultPasswordShowTips"), want);
        for (UINT key : {VK_ESCAPE, VK_RETURN}) ua::PressKey(key);
        ::SendMessageA(d, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins) << 16, 0);
        ua::PumpMessages();
        ASSERT_TRUE(::IsWindow(d)) << "a key or the NVR's loss closed the prompt";
        EXPECT_EQ(dlg.closedWith, -1);
        ASSERT_TRUE(ua::Click(d, b.button));
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(d); })) << b.button;
        EXPECT_EQ(dlg.closedWith, b.result) << b.button;
    }
}

// The forced change has no title-bar close and no key leaves it; Cancel and the NVR's loss end
// it with 2, a new password the NVR takes with 1.
TEST_F(UserMgrWnd, TheForcedPasswordChangeIsLeftOnlyByCancelOrANewPassword) {
    IManagerDisp* manager = Cfg()->m_pcManager;
    TNvrUserInfo own;
    std::memcpy(own.szUserName, "admin", 5);
    for (int run = 0; run < 3; run++) {
        CClosing<CDlgUserInfoModPwd> dlg([manager] { return manager->GetUserDisp(); },
                                         [manager]() -> IDispEvent* { return manager; });
        dlg.m_byInsId = uint8_t(ins);
        dlg.m_tUserInfo = own;
        dlg.m_strUserName = "admin";
        dlg.m_strFactoryPwd = "quorl846";
        dlg.m_bDefaultPwdMode = 1;
        HWND d = dlg.Create(nullptr, "DlgUserInfoModPwd", kPromptStyle, 0, 0, 0, 0, 0);
        ASSERT_NE(d, nullptr);
        ua::PumpMessages();
        EXPECT_FALSE(ua::IsVisible(d, "close11"));
        for (UINT key : {VK_ESCAPE, VK_RETURN}) ua::PressKey(key);
        ua::PumpMessages();
        ASSERT_TRUE(::IsWindow(d)) << "a key closed the forced change";
        if (run == 0) {
            ASSERT_TRUE(ua::Click(d, "IDCANCEL"));
        } else if (run == 1) {
            ::SendMessageA(d, WM_NCLIB_DISC_OSP_NTY, WPARAM(ins) << 16, 0);
        } else {
            for (const auto& [edit, text] : {std::pair{"IDC_EDIT_OLD_PWD", "quorl846"},
                                             {"IDC_EDIT_NEW_PWD", "Gate.2024"},
                                             {"IDC_EDIT_CONFIRM_PWD", "Gate.2024"}}) {
                ASSERT_TRUE(ua::Click(d, edit));
                ua::TypeText(text);
            }
            ua::PumpMessages();
            ASSERT_TRUE(ua::Click(d, "IDOK"));
        }
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(d); })) << run;
        EXPECT_EQ(dlg.closedWith, run == 2 ? 1 : 2) << run;
    }
    EXPECT_EQ(corvane_test::SimRequestsOf(sim->RequestLog(), NC_NVR20_MOD_USERPWD_REQ).size(), 1u);
}

}  // namespace
