// The daylight-saving rule dialog against nvrsim, driven by clicks: it shows the NVR's rule
// (a weekday 0 as Sunday), sends nothing when OK changes nothing, sends the rule with its two
// uninterpreted bytes as read when the switch changed, and refuses a one-hour period.
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_time_dst.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"

namespace {

using namespace sysmgr_test;

class SysTimeDst : public SysMgrNvrsim {
protected:
    void TearDown() override {
        if (dst && ::IsWindow(dst->GetHWND())) ::DestroyWindow(dst->GetHWND());
        ua::PumpMessages();
        dst.reset();
        SysMgrNvrsim::TearDown();
    }
    // Puts a rule on the NVR, then opens the dialog over the system management dialog.
    void Open(const std::vector<uint8_t>& rule) {
        ASSERT_EQ(nvr->Disp()->SetDstParam(rule.data()), 0);
        CountPageWaits();  // the dialog's read and write are not waited for on this thread
        dst = std::make_unique<CNcSysTimeDst>(uint8_t(ins));
        hd = dst->Create(h, "SysTimeDst", WS_POPUP | WS_VISIBLE, WS_EX_STATICEDGE, 0, 0, 640, 190);
        ASSERT_NE(hd, nullptr);
        ::ShowWindow(hd, SW_SHOW);
        ua::PumpMessages();
    }
    // Clicks OK and answers the message box of one button that may come; returns its text.
    std::string OkAnswering() {
        uikittest::CBoxAnswerer box(h, {"IDOK_ONE"});
        EXPECT_TRUE(ua::Click(hd, "sysdstokbtn"));
        ua::PumpMessages();
        return box.Text();
    }
    std::vector<corvane_test::TLoggedRequest> DstSetsSince(size_t mark) {
        return SentSince(mark, NC_NVR_SET_DSTPARAM_REQ);
    }
    std::unique_ptr<CNcSysTimeDst> dst;
    HWND hd = nullptr;
};

// On, two bytes the client keeps, from March, week 2, Sunday, 02:00 to October, week 5,
// Sunday, 03:00.
const std::vector<uint8_t> kRule = {1, 0, 0xAB, 0xCD, 3, 2, 0, 2, 10, 5, 0, 3};

TEST_F(SysTimeDst, TheRuleShowsAndOnlyAChangeIsSent) {
    Open(kRule);
    auto* run = static_cast<CCheckButtonUI*>(ua::FindControl(hd, "sysdstrunbtn")->GetInterface("CheckButton"));
    EXPECT_TRUE(run->GetCheck());
    EXPECT_EQ(ua::GetText(hd, "sysdstmonstartcom"), "3");
    EXPECT_EQ(ua::GetText(hd, "sysdstselectmoncom"), "2");
    EXPECT_EQ(ua::GetText(hd, "sysdstdatestart"), LangStr(11131));  // weekday 0: Sunday
    EXPECT_EQ(ua::GetText(hd, "sysdsthourstart"), "02:00");
    EXPECT_EQ(ua::GetText(hd, "sysdstmonendcom"), "10");
    EXPECT_EQ(ua::GetText(hd, "sysdsthourend"), "03:00");
    EXPECT_TRUE(ua::IsEnabled(hd, "sysdstdateend"));

    // The switch off: the combos are disabled, and OK sends the rule off with its values.
    ASSERT_TRUE(ua::Click(hd, "sysdstrunbtn"));
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsEnabled(hd, "sysdstmonstartcom"));
    const size_t mark = env->Requests().size();
    EXPECT_EQ(OkAnswering(), "");
    ASSERT_TRUE(PumpUntil([&] { return !DstSetsSince(mark).empty(); }));
    const auto sets = DstSetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(Hex(sets[0].body), "0000abcd030200020a050003");
    EXPECT_FALSE(::IsWindow(hd));
    ExpectNoPageWait();
}

TEST_F(SysTimeDst, OkWithNothingChangedClosesAndSendsNothing) {
    Open(kRule);
    const size_t mark = env->Requests().size();
    EXPECT_EQ(OkAnswering(), "");
    EXPECT_FALSE(::IsWindow(hd));
    EXPECT_TRUE(DstSetsSince(mark).empty());
}

TEST_F(SysTimeDst, AOneHourPeriodIsRefusedAndNothingSent) {
    Open({1, 0, 0, 0, 3, 2, 0, 2, 3, 2, 0, 3});
    const size_t mark = env->Requests().size();
    EXPECT_EQ(OkAnswering(), LangStr(42823));
    EXPECT_TRUE(::IsWindow(hd));
    EXPECT_TRUE(DstSetsSince(mark).empty());
}

}  // namespace
