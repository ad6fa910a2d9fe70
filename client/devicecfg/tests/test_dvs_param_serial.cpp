// The serial port page of the configuration dialog, driven by clicks and the keyboard: one
// tab per port, the baud rate of each written back with the device's own port fields.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

namespace {

using namespace dvscfg_test;

// Sets up a device in the fake NVR, works the serial page, and checks both what it shows and the
// write each changed port causes. A port's block has 23 bytes with the baud rate in bytes 2 to 5,
// low byte first. Tabs are numbered from 1, but nvr.serial and the channel byte of a write count
// from 0, so serial_port_2 belongs to nvr.serial[1]. Fields of nvr have to be set before
// OpenSerial, which opens the dialog.
class DvsSerialPage : public DvsCfgDialog {
public:
    void OpenSerial() {
        // The list is emptied before the dialog opens, so a write sent by the opening itself would
        // also fail the tests that expect none.
        nvr.sent.clear();
        Open();
        ASSERT_TRUE(ua::Click(h, "comparam"));
        ua::PumpMessages();
        ASSERT_EQ(dlg->CurrentPage(), 7);
    }
    std::vector<bool> TabsShown() {
        std::vector<bool> out;
        for (int i = 1; i <= 7; ++i) out.push_back(ua::IsVisible(h, ("serial_port_" + std::to_string(i)).c_str()));
        return out;
    }
};

TEST_F(DvsSerialPage, ShowsEachPortAsTheDeviceHoldsItAndSendsNothingUnchanged) {
    OpenSerial();
    EXPECT_EQ(TabsShown(), (std::vector<bool>{true, true, false, false, false, false, false}));
    const struct {
        const char* control;
        std::string text;
    } shown[] = {{"IDC_COMBO_SERIALTYPE", "RS485"},
                 {"IDC_COMBO_BAUDRATE", "9600"},
                 {"IDC_EDIT_LOCAL_PORT", "2000"},
                 {"IDC_EDIT_DESTPORT", "3000"},
                 {"IDC_EDIT_SERIALID", "1"},
                 {"IDC_COMBO_CONNTYPE", LangStr(11220)},
                 {"IDC_COMBO_PROTOCOLTYPE", LangStr(11224)}};
    for (const auto& s : shown) EXPECT_EQ(ua::GetText(h, s.control), s.text) << s.control;
    // The address is read through the control's own type, which gives it as dotted text.
    auto* ip = dynamic_cast<CDuiIPAddress*>(ua::FindControl(h, "IDC_IPADDRESS_DESTIP"));
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(std::string(ip->GetIPText().GetData()), "10.0.0.9");
    auto* listening = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_INITSTATE"));
    ASSERT_NE(listening, nullptr);
    EXPECT_TRUE(listening->GetCheck());
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_COMBO_SERIALTYPE"));
    ASSERT_TRUE(ua::Click(h, "serial_port_2"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_SERIALID"), "2");
    KeepScreen(h, "serial_page.png");
    Save();
    EXPECT_TRUE(nvr.sent.empty());
}

// Only the changed port goes out, with its port as the channel byte and the device's own
// local and destination ports, not a made-up value.
TEST_F(DvsSerialPage, TheRateOfPortTwoAloneIsWrittenWithTheDevicesPortFields) {
    OpenSerial();
    ASSERT_TRUE(ua::Click(h, "serial_port_2"));
    ua::PumpMessages();
    MoveCombo(h, "IDC_COMBO_BAUDRATE", 2);
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_BAUDRATE"), "38400");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> block = nvr.serial[1];
    // 38400 is 0x9600, which as four bytes with the low one first is 00 96 00 00.
    const uint8_t rate[] = {0x00, 0x96, 0, 0};
    std::memcpy(&block[2], rate, sizeof rate);
    EXPECT_EQ(nvr.sent[0], WriteBody(1, 3, 23, block));
    EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));
    // After a save that went through, the written rate counts as the device's own, so saving again
    // adds nothing.
    Save();
    EXPECT_EQ(nvr.sent.size(), 1u);
}

TEST_F(DvsSerialPage, ARateOutsideTheListIsShownAsAnExtraItemAndCanBeReplaced) {
    // 1200 is 0x04B0. It is put into the block before the page loads it, as the page adds the
    // eighth item for a rate it does not list.
    const uint8_t rate1200[] = {0xB0, 0x04, 0, 0};
    std::memcpy(&nvr.serial[0][2], rate1200, sizeof rate1200);
    OpenSerial();
    auto* combo = dynamic_cast<CComboUI*>(ua::FindControl(h, "IDC_COMBO_BAUDRATE"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 8);
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_BAUDRATE"), std::string(LangStr(11218)) + " 1200");
    // The count is in steps from the selected item, here the extra one; five steps back from it is
    // 9600.
    MoveCombo(h, "IDC_COMBO_BAUDRATE", -5);
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_BAUDRATE"), "9600");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> block = nvr.serial[0];
    const uint8_t rate[] = {0x80, 0x25, 0, 0};
    std::memcpy(&block[2], rate, sizeof rate);
    EXPECT_EQ(nvr.sent[0], WriteBody(0, 3, 23, block));
}

TEST_F(DvsSerialPage, PortCountsBeyondTheTabsShowTheFirstSevenAndNoneHidesThePage) {
    nvr.serialPorts = 9;
    OpenSerial();
    EXPECT_EQ(TabsShown(), std::vector<bool>(7, true));
    ASSERT_TRUE(ua::Click(h, "serial_port_7"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_SERIALID"), "7");
    // The dialog is closed by hand so that each device below gets a new one.
    TearDown();
    const struct {
        uint8_t ports;
        const char* type;
    } hidden[] = {{0, "VX-IPC"}, {2, "ONVIF"}, {2, "VX-IPC-LITE"}};
    // Having no ports hides the page, and so do two of the device types even with two ports. The
    // list of reads is emptied for each device, and type 3, the one serial writes carry, must not
    // even be read.
    for (const auto& r : hidden) {
        nvr.serialPorts = r.ports;
        nvr.typeText = r.type;
        nvr.readTypes.clear();
        Open();
        EXPECT_FALSE(ua::IsVisible(h, "comparam")) << int(r.ports) << " " << r.type;
        EXPECT_EQ(std::count(nvr.readTypes.begin(), nvr.readTypes.end(), 3), 0);
        TearDown();
    }
    // GoogleTest runs TearDown once more after the body, so the pointers to the closed dialog are
    // cleared.
    dlg = nullptr;
    h = nullptr;
}

TEST_F(DvsSerialPage, ARefusalOfTheNvrShowsInTheErrorBalloonAndTheSaveCanBeRepeated) {
    nvr.setResult = 43013;
    OpenSerial();
    MoveCombo(h, "IDC_COMBO_BAUDRATE", 1);
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_TRUE(Says(h, "Animate_tip", "refused 43013")) << ua::GetText(h, "Animate_tip");
    EXPECT_FALSE(ua::IsVisible(h, "AnimateSuc_tip"));
    nvr.setResult = 0;
    // Unlike after a save that went through, the rate still counts as changed after a refusal, so
    // the same write goes out a second time.
    Save();
    EXPECT_EQ(nvr.sent.size(), 2u) << "the refused change is not sent again";
}

}  // namespace
