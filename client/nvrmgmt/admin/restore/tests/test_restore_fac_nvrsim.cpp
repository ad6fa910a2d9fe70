// The factory restore of one NVR driven by clicks against a standalone nvrsim: the password
// confirmation checks the typed password against the one cached at login, and the restore
// window sends the eight chosen groups after asking.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/admin/restore/nc_system_admin.h"
#include "client/nvrmgmt/admin/restore/nvr_restore_fac.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

TEST(FactoryRestoreRecord, OneBytePerBoxTheDecoderOutputsOnlyWhileOfferedAllUnderSelectAll) {
    using R = std::array<uint8_t, 8>;
    const std::array<bool, 8> some = {true, false, false, true, true, false, false, true};
    const struct {
        bool selectAll, mpuShown;
        std::array<bool, 8> checked;
        R want;
    } cases[] = {
        {false, true, some, R{1, 0, 0, 1, 1, 0, 0, 1}},
        {false, false, some, R{1, 0, 0, 0, 1, 0, 0, 1}},
        {true, false, {}, R{1, 1, 1, 1, 1, 1, 1, 1}},
        {false, true, {}, R{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FactoryRestoreRecord(c.selectAll, c.checked, c.mpuShown), c.want) << c.selectAll << c.mpuShown;
    for (int type : {20, 33, 46}) EXPECT_TRUE(NvrLacksMpuReset(type)) << type;
    for (int type : {0, 21, 45, 47}) EXPECT_FALSE(NvrLacksMpuReset(type)) << type;
}

class RestoreFacTest : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("reset"), "ok");
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("clear all"), "ok");
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void TearDown() override {
        for (HWND w : {restoreWnd, adminWnd})
            if (w && ::IsWindow(w)) ::DestroyWindow(w);
        ua::PumpMessages();
        CNvrSimClientTest::TearDown();
    }
    IManagerDisp* Manager() const { return NcLibGetManagerDisp(ins); }
    void OpenAdmin() {
        TSysAdminEnv env;
        env.manager = [this] { return Manager(); };
        env.login = [this](TSysAdminLogin* out) {
            CNCLibData* lib = Cfg() ? Cfg()->m_pcLibData : nullptr;
            return lib && SysAdminLoginOf(*lib, out);
        };
        env.openRestore = [this](CNcSystemAdmin* owner) { OpenRestore(owner); };
        env.closed = [this](CNcSystemAdmin*) { adminClosed = true; };
        auto* wnd = new CNcSystemAdmin(uint8_t(ins), std::move(env));
        adminWnd = wnd->Create(nullptr, "NVRSysAdminWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0);
        ASSERT_NE(adminWnd, nullptr);
        ::ShowWindow(adminWnd, SW_SHOW);
        ua::PumpMessages();
    }
    void OpenRestore(CNcSystemAdmin* owner) {
        ++restoreOpened;
        TRestoreFacEnv env;
        env.manager = [this] { return Manager(); };
        env.nvrDisp = [this] { return Manager() ? Manager()->GetNVRDisp() : nullptr; };
        env.nvrType = [this] { return nvrType; };
        const HWND admin = owner->GetHWND();
        env.closeAdmin = [admin](WPARAM result) { ::PostMessageA(admin, WM_CLOSE, result, 0); };
        env.closed = [this](CNvrRestoreFac*) { restoreClosed = true; };
        auto* wnd = new CNvrRestoreFac(uint8_t(ins), std::move(env));
        restoreWnd = wnd->Create(admin, "NvrRestoreFacWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0);
        ASSERT_NE(restoreWnd, nullptr);
        ::ShowWindow(restoreWnd, SW_SHOW);
        ua::PumpMessages();
    }
    void TypePassword(const std::string& text) {
        ASSERT_TRUE(ua::Click(adminWnd, "Password"));
        ua::TypeText(text);
        ASSERT_TRUE(ua::Click(adminWnd, "OKBtn"));
        ua::PumpMessages();
    }
    void OpenRestoreByPassword() {
        OpenAdmin();
        TypePassword("admin123");
        ASSERT_TRUE(PumpUntil([&] { return restoreWnd != nullptr; }, 5000));
    }
    std::vector<corvane_test::TLoggedRequest> Logged(size_t mark, uint16_t event) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = corvane_test::CNvrSimEnv::Get()->Requests();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].wEvent == event) out.push_back(all[i]);
        return out;
    }
    // The next `count` message boxes are answered with their first shown button and their
    // texts kept; a box is told from the one answered before it by its window. Once a box is
    // answered, the next one waits on the NVR: the looks hold the test clock until the NVR's
    // answer to the restore is in the window's queue, so that the window's give-up timer
    // cannot run out first.
    void AnswerBoxes(int count) {
        answerer = std::make_unique<uikittest::CBoxAnswerer>(
            restoreWnd, std::vector<std::string>(count, uikittest::CBoxAnswerer::kShownOk), 10000);
        answerer->WaitAfterAnswer([this] {
            MSG m{};
            return ::PeekMessageA(&m, restoreWnd, WM_NCLIB_REC_NVR_SET_RES, WM_NCLIB_REC_NVR_SET_RES, PM_NOREMOVE) ||
                   uikittest::ShownBox() != nullptr || !::IsWindow(restoreWnd);
        });
        answerer->OnAnswer([this](HWND box, const std::string& text) {
            boxTexts.push_back(text);
            answeredBox = box;
        });
    }
    void StartAnswering(int boxes) {
        AnswerBoxes(boxes);
        ASSERT_TRUE(ua::Click(restoreWnd, "StartBtn"));
        ua::PumpMessages();
    }
    bool Shown(HWND h, const char* name) { return ua::IsVisible(h, name); }

    HWND adminWnd = nullptr, restoreWnd = nullptr;
    bool adminClosed = false, restoreClosed = false;
    int restoreOpened = 0;
    int32_t nvrType = 0;
    std::unique_ptr<uikittest::CBoxAnswerer> answerer;
    HWND answeredBox = nullptr;
    std::vector<std::string> boxTexts;
};

TEST_F(RestoreFacTest, WrongPasswordsShowTheTipTheThirdTheWaitAndTheRightOneOpensTheRestore) {
    OpenAdmin();
    EXPECT_EQ(ua::GetText(adminWnd, "UserName"), "admin");
    EXPECT_FALSE(Shown(adminWnd, "ErrorForInput"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        TypePassword("admin12" + std::to_string(attempt + 3));
        EXPECT_TRUE(Shown(adminWnd, "ErrorForInput")) << attempt;
        EXPECT_TRUE(Shown(adminWnd, "ErrorTagIcon")) << attempt;
        EXPECT_FALSE(Shown(adminWnd, "IDC_Wait_STATE")) << attempt;
        EXPECT_EQ(ua::GetText(adminWnd, "Password"), "") << attempt;
    }
    // The third wrong password waits before it tells; the input stays usable.
    TypePassword("wrong");
    EXPECT_TRUE(Shown(adminWnd, "IDC_Wait_STATE"));
    EXPECT_FALSE(Shown(adminWnd, "ErrorForInput"));
    EXPECT_TRUE(ua::IsEnabled(adminWnd, "OKBtn"));
    // The count starts again: the fourth wrong password is told at once.
    TypePassword("wrong again");
    EXPECT_TRUE(Shown(adminWnd, "ErrorForInput"));
    EXPECT_EQ(restoreOpened, 0);
    TypePassword("admin123");
    ASSERT_TRUE(PumpUntil([&] { return restoreOpened == 1; }, 5000));
    EXPECT_FALSE(::IsWindowVisible(adminWnd));
    EXPECT_EQ(ua::GetText(adminWnd, "Password"), "");
    EXPECT_EQ(TSysAdminFailures::s_nCount, 1);
    // Closing the restore window closes the confirmation behind it.
    ASSERT_TRUE(ua::Click(restoreWnd, "CancelBtn"));
    ASSERT_TRUE(PumpUntil([&] { return adminClosed && restoreClosed; }, 5000));
}

TEST_F(RestoreFacTest, TheChosenGroupsAreSentAfterAskingAndTheWindowWaits) {
    OpenRestoreByPassword();
    ASSERT_FALSE(HasFatalFailure());
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    // Nothing chosen: the tip, and nothing is asked or sent.
    ASSERT_TRUE(ua::Click(restoreWnd, "StartBtn"));
    ua::PumpMessages();
    EXPECT_TRUE(Shown(restoreWnd, "ErrorForLabel"));
    EXPECT_EQ(uikittest::ShownBox(), nullptr);
    // Select all checks every box; a group box clicked then unchecks select all.
    ASSERT_TRUE(ua::Click(restoreWnd, "SelectAll"));
    for (const char* box : CNvrRestoreFac::kGroupBoxes) EXPECT_TRUE(ua::IsSelected(restoreWnd, box)) << box;
    ASSERT_TRUE(ua::Click(restoreWnd, "RecCheck"));
    EXPECT_FALSE(ua::IsSelected(restoreWnd, "SelectAll"));
    EXPECT_FALSE(ua::IsSelected(restoreWnd, "RecCheck"));
    StartAnswering(1);
    ASSERT_TRUE(PumpUntil([&] { return !Logged(mark, NC_NVR_RECOVER_FACTORY_SET_REQ).empty(); }, 10000));
    EXPECT_EQ(boxTexts.at(0), LangStr(38143));
    const auto sent = Logged(mark, NC_NVR_RECOVER_FACTORY_SET_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, std::vector<uint8_t>({1, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(Shown(restoreWnd, "WaitLabel"));
    EXPECT_FALSE(ua::IsEnabled(restoreWnd, "StartBtn"));
    EXPECT_FALSE(ua::IsEnabled(restoreWnd, "UserCheck"));
    // nvrsim's acknowledgement keeps the wait: the restore ends when the NVR drops the line.
    ua::PumpMessages();
    EXPECT_TRUE(::IsWindow(restoreWnd));
}

TEST_F(RestoreFacTest, ARefusalShowsTheNvrsReasonAndLetsTheOperatorChooseAgain) {
    nvrType = 46;  // a model without decoder outputs
    OpenRestoreByPassword();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Shown(restoreWnd, "MpuCheck"));
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_RECOVER_FACTORY_SET_REQ) +
                                                       " nack 42101"),
              "ok");
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(restoreWnd, "SelectAll"));
    EXPECT_FALSE(ua::IsSelected(restoreWnd, "MpuCheck"));
    StartAnswering(2);
    ASSERT_TRUE(PumpUntil([&] { return boxTexts.size() >= 2 && !::IsWindow(answeredBox); }, 10000)) << boxTexts.size();
    // Under select all the decoder-output byte is sent too.
    const auto sent = Logged(mark, NC_NVR_RECOVER_FACTORY_SET_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, std::vector<uint8_t>(8, 1));
    EXPECT_NE(boxTexts[1].find("42101"), std::string::npos) << boxTexts[1];
    EXPECT_TRUE(::IsWindow(restoreWnd));
    EXPECT_TRUE(ua::IsEnabled(restoreWnd, "StartBtn"));
    EXPECT_FALSE(Shown(restoreWnd, "WaitLabel"));
}

}  // namespace
