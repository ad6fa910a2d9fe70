// The delete page of the add-device window against nvrsim, driven by clicks: a decoder the
// NVR lists as taken is asked about before it goes (No keeps it, nothing is sent); a deletion
// the NVR refuses for its record-restore policy turns the NVR's switch off on Yes and sends
// the same device again.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/nvrmgmt/admin/devices/add_dev_dvs.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/sim_request_log_reader.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// Two encoders of the simulator's own, a decoder in use and an idle one.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(
    {.args = {"--nvr-version", "12836", "--decoder", "129:hall-dec:taken", "--decoder", "130:yard-dec:online"}}));

class DelDevWnd : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        sim = corvane_test::CNvrSimEnv::Get();
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        sim->Control("reset");
        CNvrSimClientTest::TearDown();
    }
    // The window's hooks as the client's tool factory sets them (no hook for the switch).
    TAddDevEnv Env() {
        TAddDevEnv env;
        CNCLibData* lib = Cfg()->m_pcLibData;
        IManagerDisp* m = Cfg()->m_pcManager;
        env.lib = [lib] { return lib; };
        env.pu = [m] { return m->GetPUDisp(); };
        env.attach = [m](HWND w, bool on) {
            for (IDispEvent* ev :
                 {dynamic_cast<IDispEvent*>(m->GetPUDisp()), dynamic_cast<IDispEvent*>(m->GetNVRDisp()),
                  dynamic_cast<IDispEvent*>(m), dynamic_cast<IDispEvent*>(m->GetNVRRecord())})
                if (ev) on ? ev->SetWnd(reinterpret_cast<uintptr_t>(w)) : ev->UnSetWnd(reinterpret_cast<uintptr_t>(w));
        };
        env.treeSelection = [lib] {
            TDelDevSel sel;
            uint8_t id = 0;
            for (uint32_t i = 0; sel.byNum < 255 && lib->GetEncIdByIndex(&id, i) == 1; i++)
                sel.abyDevId[sel.byNum++] = id;
            return sel;
        };
        if (!realBoxes)
            env.box = [this](const std::string& text, const std::string&, UINT flags) {
                boxes.push_back(text);
                if (!(flags & MB_YESNO)) return IDOK;
                return answers.count(text) ? answers[text] : IDYES;
            };
        env.codeText = [](uint32_t code) { return "code " + std::to_string(code); };
        env.closed = [this] { h = nullptr; };
        return env;
    }
    // Opens the window on its delete page.
    void OpenDeletePage() {
        auto* wnd = new CAddDevDvs(Env());  // deletes itself with its window
        wnd->m_byInsId = uint8_t(ins);
        h = wnd->Create(nullptr, "adddevdvs", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(h, "DevControl_Del"));
        ua::PumpMessages();
    }
    CListUI* List() { return dynamic_cast<CListUI*>(ua::FindControl(h, "IDC_LIST_DEV_LIST")); }
    CListTextElementUI* Row(int i) { return dynamic_cast<CListTextElementUI*>(List()->GetItemAt(i)); }
    // The row of the device shown under this alias.
    int RowOf(const std::string& alias) {
        for (int i = 0; i < List()->GetCount(); i++)
            if (std::string(Row(i)->GetText(0)).find(alias) != std::string::npos) return i;
        return -1;
    }
    void Tick(int i) {
        const RECT r = Row(i)->GetPos();
        ASSERT_TRUE(ua::ClickAt(h, {r.left + 8, (r.top + r.bottom) / 2}));
        ua::PumpMessages();
    }
    std::vector<corvane_test::TLoggedRequest> Logged(uint16_t event) {
        return corvane_test::SimRequestsOf(sim->RequestLog(), event);
    }
    void Wait(uint64_t ms) {
        ua::AdvanceClock(ms);
        ua::PumpMessages();
    }

    corvane_test::CNvrSimEnv* sim = nullptr;
    HWND h = nullptr;
    std::vector<std::string> boxes;
    std::map<std::string, int> answers;
    bool realBoxes = false;  // the client's own message boxes in place of the recorded answers
};

TEST_F(DelDevWnd, ATakenDecoderIsAskedAboutBeforeItGoes) {
    ASSERT_NO_FATAL_FAILURE(OpenDeletePage());
    const int hall = RowOf("hall-dec"), yard = RowOf("yard-dec");
    ASSERT_GE(hall, 0);
    ASSERT_GE(yard, 0);
    EXPECT_EQ(std::string(Row(hall)->GetText(3)), LangStr(10204)) << "the page shows it in use";
    EXPECT_EQ(std::string(Row(yard)->GetText(3)), LangStr(10203));
    // The words say the decoder's state: taken or free, neither unknown nor disabled.
    EXPECT_STREQ(Row(hall)->GetText(3), "In use");
    EXPECT_STREQ(Row(yard)->GetText(3), "Idle");
    // The idle decoder goes without the question.
    ASSERT_NO_FATAL_FAILURE(Tick(yard));
    const size_t before = Logged(NC_NVR_DEL_DEV_REQ).size();
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_DEL_DVS"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR_DEL_DEV_REQ).size() == before + 1; }));
    EXPECT_EQ(Logged(NC_NVR_DEL_DEV_REQ).back().body[0], 130);
    EXPECT_EQ(boxes, std::vector<std::string>{LangStr(10083)});
    ASSERT_TRUE(PumpUntil([&] { return RowOf("yard-dec") < 0; }));
    Wait(2000);
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "IDC_CHECK_SELLECT_ALL"); }));

    // The taken one: No keeps it and sends nothing; Yes sends it.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
        boxes.clear();
        answers[LangStr(10080)] = answer;
        const int row = RowOf("hall-dec");
        ASSERT_GE(row, 0);
        if (!Row(row)->IsChecked()) {
            ASSERT_NO_FATAL_FAILURE(Tick(row));
        }
        const size_t sent = Logged(NC_NVR_DEL_DEV_REQ).size();
        ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_DEL_DVS"));
        ua::PumpMessages();
        EXPECT_EQ(boxes, (std::vector<std::string>{LangStr(10083), LangStr(10080)}));
        if (answer == IDNO) {
            Wait(5000);
            EXPECT_EQ(Logged(NC_NVR_DEL_DEV_REQ).size(), sent) << "a decoder in use went after No";
            EXPECT_GE(RowOf("hall-dec"), 0);
            EXPECT_TRUE(ua::IsEnabled(h, "IDC_BUTTON_DEL_DVS")) << "the page is not given back";
        } else {
            ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR_DEL_DEV_REQ).size() == sent + 1; }));
            EXPECT_EQ(Logged(NC_NVR_DEL_DEV_REQ).back().body[0], 129);
            ASSERT_TRUE(PumpUntil([&] { return RowOf("hall-dec") < 0; }));
        }
    }
}

TEST_F(DelDevWnd, ARefusalForTheRestorePolicyClearsItsSwitchAndSendsTheDeviceAgain) {
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR_DEL_DEV_REQ) + " nack 55004 1"), "ok");
    ASSERT_NO_FATAL_FAILURE(OpenDeletePage());
    ASSERT_GT(List()->GetCount(), 0);
    const std::string alias = Row(0)->GetText(0);
    ASSERT_NO_FATAL_FAILURE(Tick(0));
    const size_t before = Logged(NC_NVR_DEL_DEV_REQ).size(), writes = Logged(NC_NVR30_SET_GLOBALRECPARAM_REQ).size();
    ASSERT_TRUE(ua::Click(h, "IDC_BUTTON_DEL_DVS"));
    ASSERT_TRUE(PumpUntil([&] { return boxes.size() == 2; })) << "no question after the refusal";
    EXPECT_EQ(boxes[1], LangStr(10081));
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR30_SET_GLOBALRECPARAM_REQ).size() == writes + 1; }))
        << "the switch is not written";
    const std::vector<uint8_t> rec = Logged(NC_NVR30_SET_GLOBALRECPARAM_REQ).back().body;
    ASSERT_EQ(rec.size(), 9u);
    EXPECT_EQ(rec[8], 0) << "the record-restore switch stays on";
    EXPECT_EQ(rec[0], 0x61) << "the other parameters as read";
    Wait(2000);
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR_DEL_DEV_REQ).size() == before + 2; })) << "not sent again";
    const auto sent = Logged(NC_NVR_DEL_DEV_REQ);
    EXPECT_EQ(sent[before + 1].body, sent[before].body) << "the same device";
    ASSERT_TRUE(PumpUntil([&] { return RowOf(alias) < 0; })) << "the device stays";
    EXPECT_EQ(boxes.size(), 2u);
}

// The NVR drops its line while the delete question is up (a modal box run from inside the
// Delete button's click): the window closes for the lost NVR only after the question has
// ended as No, so nothing is deleted and the click returns into a window that still exists.
TEST_F(DelDevWnd, AnNvrThatDropsUnderTheDeleteQuestionClosesTheWindowOnceTheQuestionEnded) {
    realBoxes = true;
    ASSERT_NO_FATAL_FAILURE(OpenDeletePage());
    ASSERT_GT(List()->GetCount(), 0);
    ASSERT_NO_FATAL_FAILURE(Tick(0));
    const size_t before = Logged(NC_NVR_DEL_DEV_REQ).size();
    // Looks for the question from inside its own loop; once it is up the NVR drops.
    HWND question = nullptr;
    int looks = 0;
    std::function<void()> look = [&] {
        question = uikittest::ShownBox();
        if (question) {
            EXPECT_EQ(sim->Control("reset"), "ok");
        } else if (++looks < 500) {
            uikittest::RunSoon(h, look);
        }
    };
    uikittest::RunSoon(h, look);
    ASSERT_TRUE(uikittest::QueueClick(h, "IDC_BUTTON_DEL_DVS"));
    ASSERT_TRUE(PumpUntil([&] { return h == nullptr; })) << "the window stays after its NVR dropped";
    EXPECT_NE(question, nullptr) << "no question came";
    EXPECT_FALSE(question && ::IsWindow(question)) << "the question outlives its window";
    EXPECT_EQ(uikittest::ShownBox(), nullptr);
    ua::PumpMessages();
    EXPECT_EQ(Logged(NC_NVR_DEL_DEV_REQ).size(), before) << "a device was deleted after the NVR dropped";
}

}  // namespace
