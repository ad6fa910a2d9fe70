// The DNS and NTP pages of the configuration dialog, driven by clicks and typing: offered
// by the device's capabilities, their blocks loaded, checked and written back.
#include <functional>

#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

namespace {

using namespace dvscfg_test;

// The whole write body of a short block of device 1: address, type, length, data, zeros.
std::vector<uint8_t> BodyOf(uint8_t type, const std::vector<uint8_t>& block) {
    // The head takes 11 bytes, so a block may have at most 1,013; a longer one would be copied
    // past the end of the body.
    std::vector<uint8_t> body(1024, 0);
    // The length goes low byte first: a block of 300 bytes would give 0x2C, 0x01.
    const uint8_t head[] = {1, 2, 0, 0, 1, 0, 0, 0, type, uint8_t(block.size()), uint8_t(block.size() >> 8)};
    std::memcpy(body.data(), head, sizeof head);
    std::memcpy(body.data() + sizeof head, block.data(), block.size());
    return body;
}

// The helpers are public because the edit functions in the refusal table call them through a
// pointer to this class.
class DvsNameTimePages : public DvsCfgDialog {
public:
    // Opens the dialog anew on the page behind the given option, closing the one left from an
    // earlier row, so that no edit is carried over. The window is destroyed before the object is
    // deleted, because its last messages still need the object.
    void OpenPage(const char* option) {
        if (dlg) {
            if (h && ::IsWindow(h)) DestroyWindow(h);
            ua::PumpMessages();
            delete dlg;
            dlg = nullptr;
        }
        nvr.sent.clear();
        Open();
        ASSERT_TRUE(ua::Click(h, option));
        ua::PumpMessages();
    }
    // The address typed from an emptied first field: "a.b.c.d".
    void TypeAddress(const char* name, const char* text) {
        ASSERT_TRUE(ua::Click(h, name));
        // A field holds at most three digits, so three strokes empty the first one. The dots in
        // the text then move the typing on from field to field.
        for (int i = 0; i < 3; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // An empty text leaves the field erased, which is how the missing server name is tested.
    void TypeInto(const char* name, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, name));
        ua::EraseText(h, name);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    void SaveNow() { Save(); }
};

TEST_F(DvsNameTimePages, TheOptionsFollowTheDevicesCapabilities) {
    const struct {
        uint8_t caps;
        const char* type;
        // Bit 0x08 offers the DNS page and bit 0x04 the NTP page, each without the other. An ONVIF
        // device gets neither, even with both bits set.
        bool dns, ntp;
    } rows[] = {{0x0C, "VX-IPC", true, true},
                {0x08, "VX-IPC", true, false},
                {0x04, "VX-IPC", false, true},
                {0x00, "VX-IPC", false, false},
                {0x0C, "ONVIF", false, false}};
    for (const auto& r : rows) {
        nvr.nameTimeCaps = r.caps;
        nvr.typeText = r.type;
        // The base page is opened because the options under test may be hidden, and a click on a
        // hidden one would fail.
        OpenPage("baseconfig");
        EXPECT_EQ(ua::IsVisible(h, "dvs_dns"), r.dns) << int(r.caps) << " " << r.type;
        EXPECT_EQ(ua::IsVisible(h, "dvs_ntp"), r.ntp) << int(r.caps) << " " << r.type;
    }
}

TEST_F(DvsNameTimePages, TheDnsPageShowsBothServersAndSavesTheMainAloneWithCountOne) {
    OpenPage("dvs_dns");
    ASSERT_EQ(dlg->CurrentPage(), 11);
    auto shown = [this](const char* name) {
        auto* ip = dynamic_cast<CDuiIPAddress*>(ua::FindControl(h, name));
        // The placeholder makes a missing control fail the comparison with a readable text.
        return ip ? std::string(ip->GetIPText().GetData()) : std::string("(none)");
    };
    EXPECT_EQ(shown("IDC_IPADDRESS_MAINDNS"), "8.8.8.8");
    EXPECT_EQ(shown("IDC_IPADDRESS_SECDNS"), "8.8.4.4");
    SaveNow();
    EXPECT_TRUE(nvr.sent.empty());

    TypeAddress("IDC_IPADDRESS_MAINDNS", "10.1.1.1");
    TypeAddress("IDC_IPADDRESS_SECDNS", "0.0.0.0");
    SaveNow();
    ASSERT_EQ(nvr.sent.size(), 1u);
    // The main server in network order, the count 1; the second keeps its old bytes.
    std::vector<uint8_t> block = nvr.dns;
    const uint8_t main[] = {10, 1, 1, 1};
    // The main server fills bytes 1 to 4 in the order typed: 10 goes to byte 1 and the last 1 to
    // byte 4.
    std::memcpy(&block[1], main, 4);
    block[9] = 1;
    EXPECT_EQ(nvr.sent[0], BodyOf(35, block));
    EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));
    SaveNow();
    EXPECT_EQ(nvr.sent.size(), 1u);
}

TEST_F(DvsNameTimePages, BadServersAreRefusedAndNothingIsSent) {
    const struct {
        const char* option;
        std::function<void(DvsNameTimePages*)> edit;
        std::string text;
    } rows[] = {
        {"dvs_dns", [](DvsNameTimePages* t) { t->TypeAddress("IDC_IPADDRESS_MAINDNS", "0.0.0.0"); }, LangStr(11803)},
        {"dvs_dns", [](DvsNameTimePages* t) { t->TypeAddress("IDC_IPADDRESS_SECDNS", "230.0.0.1"); }, LangStr(29079)},
        {"dvs_ntp", [](DvsNameTimePages* t) { t->TypeInto("IDC_EDIT_NTP", ""); }, LangStr(11853)},
        {"dvs_ntp", [](DvsNameTimePages* t) { t->TypeInto("IDC_EDIT_NTP", "255.255.255.255"); }, LangStr(11855)},
        {"dvs_ntp", [](DvsNameTimePages* t) { t->TypeInto("IDC_EDIT_NTP", "0.0.0.0"); }, LangStr(11855)},
        {"dvs_ntp", [](DvsNameTimePages* t) { t->TypeInto("IDC_EDIT_NTP", "230.1.1.1"); }, LangStr(11855)},
    };
    for (const auto& r : rows) {
        OpenPage(r.option);
        r.edit(this);
        SaveNow();
        EXPECT_TRUE(nvr.sent.empty()) << r.text;
        EXPECT_TRUE(Says(h, "Animate_tip", r.text)) << r.text << ": " << ua::GetText(h, "Animate_tip");
    }
}

TEST_F(DvsNameTimePages, TheNtpPageSavesANameAnAddressOrSynchronisationOff) {
    const struct {
        const char* typed;
        bool untick;
        // Pairs of an offset in the block and the bytes expected there, applied in order, so a
        // later pair may overwrite an earlier one.
        std::vector<std::pair<size_t, std::vector<uint8_t>>> changes;
    } rows[] = {
        {"time.example.org",
         false,
         {{8, std::vector<uint8_t>(128, 0)},
          {8, {'t', 'i', 'm', 'e', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', '.', 'o', 'r', 'g'}}}},
        {"192.168.1.5", false, {{0, {0, 0, 0, 0, 192, 168, 1, 5}}}},
        {nullptr, true, {{136, {0, 0, 0, 0}}}},
    };
    for (const auto& r : rows) {
        OpenPage("dvs_ntp");
        ASSERT_EQ(dlg->CurrentPage(), 12);
        // The old name is back in each row although the row before may have saved another, so the
        // fake's block can serve as the base of the expected one.
        EXPECT_EQ(ua::GetText(h, "IDC_EDIT_NTP"), "pool.ntp.org");
        if (r.typed) TypeInto("IDC_EDIT_NTP", r.typed);
        if (r.untick) {
            ASSERT_TRUE(ua::Click(h, "IDC_CHK_USE_TIMESYN"));
            ua::PumpMessages();
            EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_NTP"));
        }
        SaveNow();
        ASSERT_EQ(nvr.sent.size(), 1u) << (r.typed ? r.typed : "off");
        std::vector<uint8_t> block = nvr.ntp;
        // The offsets and sizes must stay inside the fake's block, since the copy checks no
        // bounds.
        for (const auto& c : r.changes) std::memcpy(&block[c.first], c.second.data(), c.second.size());
        EXPECT_EQ(nvr.sent[0], BodyOf(36, block)) << (r.typed ? r.typed : "off");
    }
}

}  // namespace
