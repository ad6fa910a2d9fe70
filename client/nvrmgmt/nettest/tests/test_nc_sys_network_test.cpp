// The network test window against the log tests' nvrsim: a camera of the NVR answers every
// probe, a typed address that no device has times out, and a typed broadcast address is
// refused before anything is sent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/nettest/nc_sys_network_test.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nclib_timings_scope.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// The window, running `beforeStat` as a statistics message reaches it and noting the counts
// it shows ("replies/time-outs") after each.
class CStatWatchedNetTest : public CNcSysNetWorkTest {
public:
    using CNcSysNetWorkTest::CNcSysNetWorkTest;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg != WM_NCLIB_PING_DEC_STAT_NTY) return CNcSysNetWorkTest::HandleMessage(uMsg, wParam, lParam);
        if (beforeStat) std::exchange(beforeStat, nullptr)();
        const LRESULT r = CNcSysNetWorkTest::HandleMessage(uMsg, wParam, lParam);
        const HWND h = GetHWND();
        shown.push_back(corvane::uitk::GetText(h, "ArriveTimes") + "/" + corvane::uitk::GetText(h, "OutTimes"));
        return r;
    }
    std::function<void()> beforeStat;
    std::vector<std::string> shown;
};

class NetworkTestSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
        TNcNetTestEnv env;
        CNcNvrData* n = nvr.get();
        env.manager = [n]() { return n->GetManagerDisp(); };
        env.lib = [n]() { return n->GetLibData(); };
        env.message = [this](const std::string& t, int caption, UINT style) {
            messages.push_back(t);
            boxes.push_back({caption, style});
        };
        env.errorText = [](uint32_t c) { return "error " + std::to_string(c); };
        env.closed = [this] { closed = true; };
        wnd = new CStatWatchedNetTest(std::move(env), uint8_t(ins));
        h = wnd->Create(nullptr, "NVRNetWorkTestWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
        // The start and stop requests wait for the NVR: none of them on the window thread.
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
    }
    void ExpectNoWindowThreadWait() {
        std::string names;
        for (const std::string& n : UikitUiThreadWaitNames()) names += n + " ";
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        if (!closed) delete wnd;
        nvr.reset();
        CNvrSimClientTest::TearDown();
    }
    std::vector<std::vector<uint8_t>> Pings() {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests())
            if (r.wEvent == NC_NVR_PING_DECET_REQ) out.push_back(r.body);
        return out;
    }
    void Type(const char* edit, const char* text) {
        ASSERT_TRUE(ua::Click(h, edit));
        ua::PressKey(VK_END);
        for (int i = 0; i < 6; i++) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    int Lines() {
        auto* list = dynamic_cast<CListUI*>(ua::FindControl(h, "DetectResult"));
        return list ? list->GetCount() : -1;
    }

    std::unique_ptr<CNcNvrData> nvr;
    CStatWatchedNetTest* wnd = nullptr;
    HWND h = nullptr;
    std::vector<std::string> messages;
    std::vector<std::pair<int, UINT>> boxes;  // caption text and style of each message
    bool closed = false;
};

TEST_F(NetworkTestSim, ACameraAnswersEveryProbeAndTheCountsShow) {
    Type("DetTimes", "5");
    Type("OutSec", "2");
    const size_t before = Pings().size();
    ASSERT_TRUE(ua::Click(h, "BeginDetect"));
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Running() && ua::GetText(h, "ArriveTimes") == "5"; }));
    const std::vector<uint8_t> q = Pings().at(before);
    ASSERT_EQ(q.size(), 13u);
    EXPECT_EQ(std::vector<uint8_t>(q.begin(), q.begin() + 4), (std::vector<uint8_t>{10, 0, 0, 1})) << "camera 1";
    EXPECT_EQ(q[8], 2);
    EXPECT_EQ(q[12], 5);
    EXPECT_EQ(Lines(), 5);
    EXPECT_EQ(ua::GetText(h, "OutTimes"), "0");
    EXPECT_FALSE(ua::IsEnabled(h, "BeginDetect")) << "held for a second after the end";
    ua::AdvanceClock(1100);
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "BeginDetect"); }));
    EXPECT_EQ(ua::GetText(h, "BeginDetect"), LangStr(30060));
    ExpectNoWindowThreadWait();

    // A new language empties the lines; the finished test's button still starts.
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(ua::GetText(h, "BeginDetect"), LangStr(30060));
}

// Statistics with a count above 254 are not the NVR's: the window shows the counts its
// cache holds from the statistics notices instead (here the later one's, 5 replies and 3
// time-outs, which the cache has by the time the first reaches the window).
TEST_F(NetworkTestSim, CountsAbove254GiveWayToTheCachedCounts) {
    auto* env = corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(env->Control("value " + std::to_string(NVR_NC_PING_DECETRESULTSTAT_NTY) + " 000000002c010000"), "ok");
    CNCLibData* lib = nvr->GetLibData();
    ASSERT_NE(lib, nullptr);
    wnd->beforeStat = [&] {
        ASSERT_EQ(env->Control("notify " + std::to_string(NVR_NC_PING_DECETRESULTSTAT_NTY) + " 0300000005000000"),
                  "ok 1")
            << "one client";
        uint32_t reached = 0, lost = 0;
        corvane_test::WaitUntil([&] {
            lib->GetPingStat(&reached, &lost);
            return reached == 5;
        });
        ASSERT_EQ(reached, 5u);
        ASSERT_EQ(lost, 3u);
    };
    Type("DetTimes", "2");
    ASSERT_TRUE(ua::Click(h, "BeginDetect"));
    ASSERT_TRUE(PumpUntil([&] { return wnd->shown.size() == 2; }));
    EXPECT_EQ(wnd->shown[0], "5/3") << "the first statistics said 300 replies";
    EXPECT_EQ(wnd->shown[1], "5/3");
    env->Control("reset");
}

// The address list names each camera by its two-digit number and name; its tool-tip names the
// chosen one while the list is in use.
TEST_F(NetworkTestSim, TheAddressListShowsNumberedCamerasAndNamesTheChosenOne) {
    auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, "AddrSelect"));
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(combo->GetCount(), 2);
    const std::string first = combo->GetItemAt(0)->GetText().GetData();
    EXPECT_EQ(first.rfind("<i ecr_enc_src_item_icon.png> 01 ", 0), 0u) << first;
    EXPECT_EQ(std::string(combo->GetToolTip().GetData()), first.substr(first.find("01 ")));
    ASSERT_TRUE(ua::Click(h, "AddrSelect"));
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    const std::string second = combo->GetItemAt(1)->GetText().GetData();
    EXPECT_EQ(std::string(combo->GetToolTip().GetData()), second.substr(second.find("02 ")));
    ASSERT_TRUE(ua::Click(h, "UseInputAddr"));
    ua::PumpMessages();
    EXPECT_EQ(std::string(combo->GetToolTip().GetData()), "");
}

TEST_F(NetworkTestSim, TypedAddressesTimeOutOrAreRefused) {
    ASSERT_TRUE(ua::Click(h, "UseInputAddr"));
    auto* ip = dynamic_cast<CDuiIPAddress*>(ua::FindControl(h, "InputIPAddr"));
    ASSERT_NE(ip, nullptr);
    // Letters are refused as they are typed; the edit left empty reads 1 once the focus goes.
    Type("DetTimes", "ab");
    EXPECT_EQ(ua::GetText(h, "DetTimes"), "");
    ASSERT_TRUE(ua::Click(h, "OutSec"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "DetTimes"), "1");
    Type("DetTimes", "300");  // above the bound: 254 at most
    ip->SetIP(10, 9, 9, 255);
    const size_t before = Pings().size();
    ASSERT_TRUE(ua::Click(h, "BeginDetect"));
    ua::PumpMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LangStr(61972));
    EXPECT_EQ(boxes[0], (std::pair<int, UINT>{41007, 0x2030})) << "a warning under its own caption";
    EXPECT_EQ(ua::GetText(h, "BeginDetect"), LangStr(30060));
    EXPECT_EQ(Pings().size(), before);
    EXPECT_EQ(ua::GetText(h, "DetTimes"), "254");

    Type("DetTimes", "3");
    ip->SetIP(10, 9, 9, 9);
    ASSERT_TRUE(ua::Click(h, "BeginDetect"));
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Running() && ua::GetText(h, "OutTimes") == "3"; }));
    EXPECT_EQ(ua::GetText(h, "ArriveTimes"), "0");
    EXPECT_EQ(Lines(), 3);
    auto* list = dynamic_cast<CListUI*>(ua::FindControl(h, "DetectResult"));
    EXPECT_EQ(std::string(list->GetItemAt(0)->GetText().GetData()), "1. " + std::string(LangStr(38094)));
    ExpectNoWindowThreadWait();
}

// The NVR does not answer the start: the window takes no input (its Cancel does not close
// it) until the request gives up, then tells the failure and offers the start again.
TEST_F(NetworkTestSim, AnUnansweredStartKeepsTheWindowDeafThenTellsIt) {
    const corvane_test::CNcLibTimingsScope shortWaits([](TNcLibTimings& t) {
        t.dwWaitSteps = 2;
        t.dwWaitStepMs = 1500;
    });
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_PING_DECET_REQ) + " silent 1"),
              "ok");
    const size_t before = Pings().size();
    ASSERT_TRUE(ua::Click(h, "BeginDetect"));
    ASSERT_TRUE(PumpUntil([&] { return Pings().size() > before; }));
    EXPECT_FALSE(::IsWindowEnabled(h));
    EXPECT_EQ(ua::GetText(h, "BeginDetect"), LangStr(30061));
    ua::Click(h, "CancelBtn");
    ua::PumpMessages();
    EXPECT_FALSE(closed);
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].rfind("error ", 0), 0u) << messages[0];
    EXPECT_EQ(boxes[0], (std::pair<int, UINT>{37999, 0x2000}));
    EXPECT_TRUE(::IsWindowEnabled(h));
    EXPECT_FALSE(wnd->Running());
    EXPECT_EQ(ua::GetText(h, "BeginDetect"), LangStr(30060));
    ExpectNoWindowThreadWait();
    // Cancel closes it now.
    ASSERT_TRUE(ua::Click(h, "CancelBtn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    h = nullptr;
}

}  // namespace
