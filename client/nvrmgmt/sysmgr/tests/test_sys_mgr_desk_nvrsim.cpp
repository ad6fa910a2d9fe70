// System management pages against the simulated NVR of `make run` (its items file), driven
// by real input: each page shows the NVR's values, saves as loaded, refuses beside the field
// at fault and says what a save did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/combo.h"
#include "nvrlink/core/nvr_events.h"

namespace {

using namespace sysmgr_test;

const auto* g_env =
    ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = corvane_test::DeskNvrSimArgs()}));

class DeskPages : public SysMgrNvrsim {
protected:
    std::string Shown(const char* name) {
        CControlUI* c = ua::FindControl(h, name);
        auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
        if (!combo || combo->GetCurSel() < 0) return "";
        return combo->GetItemAt(combo->GetCurSel())->GetText().GetData();
    }
    // The error balloon stands beside `control`, where the tips place it.
    void ExpectErrorBeside(const char* control) {
        ASSERT_TRUE(ua::IsVisible(h, "Animate_tip"));
        auto* tip = static_cast<CAnimateHorUI*>(ua::FindControl(h, "Animate_tip")->GetInterface("AnimateEdit"));
        ASSERT_NE(tip, nullptr);
        const RECT at = tip->Target();
        RECT client{};
        ::GetClientRect(h, &client);
        const RECT beside = CAnimateHorUI::Place(ua::FindControl(h, control)->GetPos(),
                                                 SIZE{at.right - at.left, at.bottom - at.top}, client);
        EXPECT_EQ(at.left, beside.left) << control;
        EXPECT_EQ(at.top, beside.top) << control;
    }
    static std::string Format(int text, int low, int high) {
        char line[256];
        std::snprintf(line, sizeof line, LangStr(text), low, high);
        return line;
    }
    size_t Sent(size_t mark, uint16_t event) { return SentSince(mark, event).size(); }
    bool SuccessSays(const std::string& text) {
        return ua::IsVisible(h, "Animate_success_tip") &&
               Bare(ua::GetText(h, "Animate_success_tip")).find(Bare(text)) != std::string::npos;
    }
};

TEST_F(DeskPages, ANetworkPortOverItsRangeIsToldAndEachSaveIsToldWithOrWithoutTheRestart) {
    // The NVR has a download port, 37030: it too tells the number it holds back.
    ASSERT_EQ(env->Control("item 13 000000000000000000000002a6900000"), "ok");
    Recreate(900, 800);
    ShowPage("netmgrfunc", 900, 800);
    ASSERT_EQ(ua::GetText(h, "netdownloadport"), "37030");
    Retype("netdownloadport", "70000");
    EXPECT_EQ(ua::GetText(h, "netdownloadport"), "65535");
    EXPECT_TRUE(ErrorSays(Format(29019, 1, 65535)));
    ExpectErrorBeside("netdownloadport");
    Recreate(900, 800);
    ShowPage("netmgrfunc", 900, 800);
    Retype("netncconnectport", "70000");
    EXPECT_EQ(ua::GetText(h, "netncconnectport"), "65535");
    EXPECT_TRUE(ErrorSays(Format(29019, 1, 65535)));
    ExpectErrorBeside("netncconnectport");

    // The save writes the port and then asks for the restart, whose text says so: No leaves
    // the NVR running with the port saved, and the save is told.
    size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDCANCEL"), LangStr(29045));
    ASSERT_TRUE(PumpUntil([&] { return SuccessSays(LangStr(29112)); }));
    EXPECT_EQ(Sent(mark, NC_NVR30_SET_NCPORT_INFO_REQ), 1u);
    EXPECT_EQ(Sent(mark, NC_NVR_REBOOT_CMD), 0u);
    EXPECT_FALSE(dlg->Page("netparam")->IsModified(nullptr));

    // Yes restarts the NVR after the save of both ports.
    Retype("netncconnectport", "8002");
    Retype("netwebport", "8080");
    mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDOK"), LangStr(29045));
    ASSERT_TRUE(PumpUntil([&] { return SuccessSays(LangStr(29112)); }));
    EXPECT_EQ(Sent(mark, NC_NVR30_SET_NCPORT_INFO_REQ), 1u);
    const auto sets = SetsSince(mark);  // the network record, with the web port
    EXPECT_TRUE(std::any_of(sets.begin(), sets.end(), [](const auto& r) { return !r.body.empty() && r.body[0] == 2; }));
    EXPECT_TRUE(PumpUntil([&] { return Sent(mark, NC_NVR_REBOOT_CMD) == 1; }));
    Recreate(900, 800);
    ShowPage("netmgrfunc", 900, 800);
    EXPECT_EQ(ua::GetText(h, "netncconnectport"), "8002");
    EXPECT_EQ(ua::GetText(h, "netwebport"), "8080");
}

TEST_F(DeskPages, SerialPortsShowTheItemsForBothPorts) {
    ShowPage("serialportmgrfunc", 900, 800);
    for (int port : {0, 1}) {
        Pick("serialport", port);
        EXPECT_EQ(Shown("serialporttype"), "RS-485") << port;
        EXPECT_EQ(Shown("baudrate"), "9600") << port;
        EXPECT_EQ(Shown("databit"), "8") << port;
        EXPECT_EQ(Shown("stopbit"), "1") << port;
        EXPECT_EQ(Shown("checkbit"), LangStr(61093)) << port;
        EXPECT_EQ(Shown("fluidcontrol"), LangStr(61093)) << port;
    }
}

TEST_F(DeskPages, GbPageAsLoadedSavesAndABadAlarmCountIsRefusedBesideIt) {
    ShowPage("gbmgrfunc", 900, 800);
    EXPECT_EQ(ua::GetText(h, "gbmgrchancount"), "4");
    EXPECT_EQ(ua::GetText(h, "gbmgralarmnum"), "2");
    ASSERT_TRUE(ua::Click(h, "gbmgrcheckgb"));
    ua::PumpMessages();
    size_t mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    EXPECT_FALSE(ua::IsVisible(h, "Animate_tip")) << ua::GetText(h, "Animate_tip");
    EXPECT_TRUE(SuccessSays(LangStr(29112)));
    EXPECT_EQ(SetsSince(mark).size(), 1u);

    Retype("gbmgralarmnum", "300");
    mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    EXPECT_TRUE(ErrorSays(LangStr(29044)));
    ExpectErrorBeside("gbmgralarmnum");
    EXPECT_TRUE(SetsSince(mark).empty());
}

// An NVR that gives 1000 alarm channels: the refusal points at them.
TEST_F(DeskPages, GbAlarmCountOverTheTableIsRefusedBesideIt) {
    ASSERT_EQ(env->Control("item 46 e8030000" + std::string(56, '0')), "ok");
    Recreate(900, 800);
    ShowPage("gbmgrfunc", 900, 800);
    ASSERT_TRUE(ua::Click(h, "gbmgrcheckgb"));
    ua::PumpMessages();
    const size_t mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    EXPECT_TRUE(ErrorSays(LangStr(29044)));
    ExpectErrorBeside("gbmgralarmnum");
    EXPECT_TRUE(SetsSince(mark).empty());
}

// The NAT and serial pages as loaded: Save sends nothing and says that there is nothing to
// save.
TEST_F(DeskPages, ASaveWithNothingEditedSaysSo) {
    for (const char* page : {"natmgrfunc", "serialportmgrfunc"}) {
        SCOPED_TRACE(page);
        ShowPage(page, 900, 800);
        const size_t mark = env->Requests().size();
        EXPECT_EQ(SaveAnswering("IDCANCEL"), "");
        EXPECT_TRUE(PumpUntil([&] { return SuccessSays(LangStr(65191)); }));
        EXPECT_FALSE(ua::IsVisible(h, "Animate_tip")) << ua::GetText(h, "Animate_tip");
        EXPECT_TRUE(SetsSince(mark).empty());
    }
}

// The device information page has nothing to save or refresh: it closes by the title bar's
// close button and by Escape.
TEST_F(DeskPages, DeviceInformationShowsTheVersionAndClosesByItsCloseButtonAndEscape) {
    // The NVR's status as make run gives it: its software version is the one shown.
    ASSERT_EQ(env->Control("status 12 35 48 V3.2.1"), "ok");
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close button");
        ShowPage("sysinfomgrfunc", 900, 800);
        EXPECT_EQ(ua::GetText(h, "sysinfosoftwareversion"), "V3.2.1");
        EXPECT_EQ(ua::GetText(h, "sysinfodeviceserial"), "NV2311-004218");
        EXPECT_FALSE(ua::IsVisible(h, "sysmgrsave"));
        ASSERT_TRUE(ua::IsVisible(h, "closebtn"));
        if (escape) {
            ::SetForegroundWindow(h);
            ua::PressKey(VK_ESCAPE);
        } else {
            ASSERT_TRUE(ua::Click(h, "closebtn"));
        }
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
        h = nullptr;
        if (!escape) Recreate(900, 800);
    }
}

// A version text that fills its 16-byte field has no closing zero: the label ends with the
// field, before the web number and the serial that follow it in the status record.
TEST_F(DeskPages, DeviceInformationShowsAFullVersionFieldAndNothingAfterIt) {
    ASSERT_EQ(env->Control("status 12 35 48 V3.2.1.2311-0705"), "ok");
    ShowPage("sysinfomgrfunc", 900, 800);
    EXPECT_EQ(ua::GetText(h, "sysinfosoftwareversion"), "V3.2.1.2311-0705");
    ASSERT_EQ(env->Control("status 12 35 48 V3.2.1"), "ok");
}

}  // namespace
