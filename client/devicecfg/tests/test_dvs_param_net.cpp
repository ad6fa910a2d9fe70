// The network page of the configuration dialog, driven by clicks and typing: the addresses
// as the block holds them, the write-back in the same byte order, the dial-up settings and
// the checks that keep a bad block from going out.
#include <functional>

#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

namespace {

using namespace dvscfg_test;

// A missing control gives "(none)", which no address equals, so the comparison fails without a
// crash.
std::string AddressIn(HWND h, const char* name) {
    auto* ip = dynamic_cast<CDuiIPAddress*>(ua::FindControl(h, name));
    return ip ? ip->GetIPText().GetData() : "(none)";
}

// The whole write body of a network block: channel address of device 1, type 2, length 971,
// the block, zero filling to 1,024 bytes.
std::vector<uint8_t> NetBody(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> body(1024, 0);
    // The length is fixed here, not taken from the block: 0x03CB, low byte first, is 971. With the
    // head of 11 bytes, 982 bytes are used and 42 zeros follow.
    const uint8_t head[] = {1, 2, 0, 0, 1, 0, 0, 0, 2, 0xCB, 0x03};
    std::memcpy(body.data(), head, sizeof head);
    std::memcpy(body.data() + sizeof head, block.data(), block.size());
    return body;
}

class DvsNetPage : public DvsCfgDialog {
public:
    // The request log is not emptied here; a test that opens the page more than once has to go
    // through Reopen.
    void OpenNetPage() {
        Open();
        ASSERT_TRUE(ua::Click(h, "netconfig"));
        ua::PumpMessages();
        ASSERT_EQ(dlg->CurrentPage(), 1);
    }
    // Gives each row of a table a fresh dialog, so that a bad value from the row before cannot
    // cause the refusal. The window goes before its object, which must still be there for the
    // window's last messages.
    void Reopen() {
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;
        dlg = nullptr;
        nvr.sent.clear();
        OpenNetPage();
    }
    // The address control's fields typed from the first: "a.b.c.d".
    void TypeAddress(const char* name, const char* text) {
        ASSERT_TRUE(ua::Click(h, name));
        ua::TypeText(text);
        ua::PumpMessages();
    }
    void TypeInto(const char* name, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, name));
        ua::EraseText(h, name);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    void Tick(const char* box) {
        ASSERT_TRUE(ua::Click(h, box));
        ua::PumpMessages();
    }
};

TEST_F(DvsNetPage, ShowsTheBlocksAddressesAndWritesAnEditedOneBackInTheSameOrder) {
    OpenNetPage();
    EXPECT_TRUE(ua::IsVisible(h, "net_config"));
    EXPECT_FALSE(ua::IsVisible(h, "base_config"));
    const struct {
        const char* control;
        const char* shown;
    } rows[] = {{"IDC_IPADDRESS_IPADDRESS", "192.168.1.64"},
                {"IDC_IPADDRESS_IPMASK", "255.255.255.0"},
                {"IDC_IPADDRESS_GATEWAY", "192.168.1.1"},
                {"IDC_IPADDRESS_REGISTERIP", "192.168.1.10"},
                {"IDC_IPADDRESS_MULTIIP", "239.1.1.1"}};
    for (const auto& r : rows) EXPECT_EQ(AddressIn(h, r.control), r.shown) << r.control;
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_AUTODIALINTERVAL"), "60");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DIALRETRYTIMES"), "3");
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_IPADDRESS_IPADDRESS"));
    // The dial-up fields are locked while PPPoE is off.
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_PPPOE_USERNAME"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_AUTODIALINTERVAL"));
    EXPECT_FALSE(ua::IsVisible(h, "IDC_CHECK_DEBUG"));
    auto* password = dynamic_cast<CEditUI*>(ua::FindControl(h, "IDC_EDIT_PPPOE_PSW"));
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->IsPasswordMode());

    // Saved untouched, nothing goes out and no balloon shows.
    Save();
    EXPECT_TRUE(nvr.sent.empty());
    EXPECT_FALSE(ua::IsVisible(h, "AnimateSuc_tip"));

    TypeAddress("IDC_IPADDRESS_IPADDRESS", "...77");
    EXPECT_EQ(AddressIn(h, "IDC_IPADDRESS_IPADDRESS"), "192.168.1.77");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> block = nvr.net;
    // The address lies in bytes 0 to 3, first part first, so the edited last part is byte 3. The
    // rest of the 971 bytes must go back as they were read.
    block[3] = 77;
    EXPECT_EQ(nvr.sent[0], NetBody(block));
    EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));
}

TEST_F(DvsNetPage, DhcpLeavesTheAddressUncheckedAndDialUpValuesAreKeptInRange) {
    OpenNetPage();
    // This address would be refused on its own; ticking DHCP afterwards locks the field and lets
    // the save pass.
    TypeAddress("IDC_IPADDRESS_IPADDRESS", "0.0.0.0");
    Tick("IDC_CHK_ENABLE_DHCP");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_IPADDRESS_IPADDRESS"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_IPADDRESS_IPMASK"));
    Tick("IDC_CHECK_PPPOE");
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_EDIT_PPPOE_USERNAME"));
    // PPPoE alone opens the user name but not the interval, which also needs automatic dialling.
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_AUTODIALINTERVAL"));
    Tick("IDC_CHECK_AUTODIAL");
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_EDIT_AUTODIALINTERVAL"));
    TypeInto("IDC_EDIT_PPPOE_USERNAME", "dialer");
    TypeInto("IDC_EDIT_PPPOE_PSW", "s3cret");
    EXPECT_NE(ua::GetText(h, "IDC_EDIT_PPPOE_PSW"), "");
    // Both numbers are above their limits. The save does not refuse them but cuts them to 1800 and
    // 100, and the fields show the values that were sent.
    TypeInto("IDC_EDIT_AUTODIALINTERVAL", "5000");
    TypeInto("IDC_EDIT_DIALRETRYTIMES", "500");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_AUTODIALINTERVAL"), "1800");
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DIALRETRYTIMES"), "100");
    // The address stays as the device had it; DHCP, PPPoE and dialling on; the texts zero
    // filled; interval and retries at their limits.
    std::vector<uint8_t> block = nvr.net;
    block[965] = 1;
    block[804] = 1;
    block[869] = 1;
    // Only the six letters are copied, so this relies on the rest of the field being zero in the
    // fake's block. The user name starts at 805 and the password 32 bytes later, at 837.
    std::memcpy(&block[805], "dialer", 6);
    std::memcpy(&block[837], "s3cret", 6);
    // The interval goes low byte first: 1800 is 0x0708, so 0x08 comes at 881 and 0x07 at 882. The
    // 100 retries fit in one byte.
    block[881] = 1800 & 0xFF;
    block[882] = 1800 >> 8;
    block[885] = 100;
    EXPECT_EQ(nvr.sent[0], NetBody(block));
}

TEST_F(DvsNetPage, BadAddressesAndMissingDialUpTextsAreRefusedBesideTheirFields) {
    // Builds the expected message by filling the two placeholders of the language text. Both must
    // be present: otherwise find returns npos and replace throws.
    std::string zeroAddress = LangStr(29017);
    zeroAddress.replace(zeroAddress.find("%s"), 2, LangStr(56524));
    zeroAddress.replace(zeroAddress.find("%d"), 2, "1");
    const struct {
        const char* what;
        std::function<void(DvsNetPage*)> edit;
        std::string text;
    } rows[] = {
        {"address 0", [](DvsNetPage* t) { t->TypeAddress("IDC_IPADDRESS_IPADDRESS", "0.0.0.0"); }, zeroAddress},
        {"address 230.x", [](DvsNetPage* t) { t->TypeAddress("IDC_IPADDRESS_IPADDRESS", "230"); }, LangStr(29079)},
        {"mask with a hole", [](DvsNetPage* t) { t->TypeAddress("IDC_IPADDRESS_IPMASK", "255.0.255.0"); },
         LangStr(10620)},
        {"registration 0", [](DvsNetPage* t) { t->TypeAddress("IDC_IPADDRESS_REGISTERIP", "0.0.0.0"); },
         LangStr(10621)},
        {"user of spaces",
         [](DvsNetPage* t) {
             t->Tick("IDC_CHECK_PPPOE");
             // Spaces alone count as no user name. The password is filled in so that it cannot be
             // the reason for the refusal.
             t->TypeInto("IDC_EDIT_PPPOE_USERNAME", "   ");
             t->TypeInto("IDC_EDIT_PPPOE_PSW", "pw");
         },
         LangStr(10622)},
        {"no password",
         [](DvsNetPage* t) {
             t->Tick("IDC_CHECK_PPPOE");
             // With the user name given, the password left empty is the one thing missing.
             t->TypeInto("IDC_EDIT_PPPOE_USERNAME", "dialer");
         },
         LangStr(10129)},
    };
    for (const auto& r : rows) {
        Reopen();
        r.edit(this);
        Save();
        EXPECT_TRUE(nvr.sent.empty()) << r.what;
        EXPECT_TRUE(ua::IsVisible(h, "Animate_tip")) << r.what;
        EXPECT_TRUE(Says(h, "Animate_tip", r.text)) << r.what << ": " << ua::GetText(h, "Animate_tip");
    }
}

TEST_F(DvsNetPage, AnOnvifDeviceShowsOnlyItsAddressesAndSavesUnchangedOnesWithoutSending) {
    nvr.typeText = "ONVIF";
    OpenNetPage();
    // The settings an ONVIF device lacks are hidden, yet the block sent later still has its full
    // length with their bytes unchanged.
    for (const char* hidden : {"IDC_CHK_ENABLE_DHCP", "IDC_IPADDRESS_REGISTERIP", "IDC_CHECK_PPPOE",
                               "IDC_EDIT_PPPOE_PSW", "ppoeconfig", "IDC_STATIC_COMMENT"})
        EXPECT_FALSE(ua::IsVisible(h, hidden)) << hidden;
    for (const char* shown :
         {"IDC_IPADDRESS_IPADDRESS", "IDC_IPADDRESS_IPMASK", "IDC_IPADDRESS_GATEWAY", "IDC_IPADDRESS_MULTIIP"})
        EXPECT_TRUE(ua::IsVisible(h, shown)) << shown;
    Save();
    EXPECT_TRUE(nvr.sent.empty());
    TypeAddress("IDC_IPADDRESS_IPMASK", "...128");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> block = nvr.net;
    block[7] = 128;
    EXPECT_EQ(nvr.sent[0], NetBody(block));
}

}  // namespace
