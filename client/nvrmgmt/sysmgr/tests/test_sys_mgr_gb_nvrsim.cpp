// The GB/T 28181 page and its channel ID window against nvrsim, driven by clicks and typing:
// blocks 37, 38, 46 and 47 show as read; the checks stop a save beside their field; a
// channel count raised over empty IDs is refused until the window numbers them; the tables
// go out as their first count entries.
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/admin/gb_attrs/gb_attr_opener.h"
#include "client/nvrmgmt/admin/gb_attrs/zi_dir_ozovi_ravidi_viv.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_gb.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/edit.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/test_support.h"

namespace {

using namespace sysmgr_test;
using namespace sysmgr_gb;

// An NVR of group A2 from the version of the second layout (DVS switch and port).
const auto* g_env = ::testing::AddGlobalTestEnvironment(
    new corvane_test::CNvrSimEnv({.args = {"--nvr-version", "12840", "--type-code", "135"}}));

constexpr char kDeviceId[] = "34020000001320000001";  // characters 11 to 13: 132, a device
constexpr char kDomainId[] = "34020000002000000001";

void PutText(std::vector<uint8_t>& b, size_t at, const std::string& s) { std::memcpy(&b[at], s.data(), s.size()); }
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Block 37 by hand at the NVR's offsets: platform 10.0.0.9:5060, listen 10.0.0.5:5061,
// domain 3402000000, keep-alive 60, time-out 180, account "gbuser"/"gbpass", 4 channels,
// both IDs, relink 120 and DVS port 9000 (word A), time visible 30 with DVS on (word B),
// switch on, not registered; the texts at 575 and 832 and the ID blocks' rest carried.
std::vector<uint8_t> GbRecord(uint32_t channels) {
    std::vector<uint8_t> b(kGbLen, 0);
    PutText(b, 0, "10.0.0.9");
    PutU16(b, 16, 5060);
    PutText(b, 18, "10.0.0.5");
    PutU16(b, 34, 5061);
    PutText(b, 36, "3402000000");
    PutU16(b, 293, 60);
    PutU16(b, 295, 180);
    PutText(b, 297, "gbuser");
    PutText(b, 362, "gbpass");
    PutU32(b, 491, channels);
    PutText(b, 495, kDeviceId);
    b[530] = 0x5A;
    PutText(b, 535, kDomainId);
    PutText(b, 575, "carried one");
    PutText(b, 832, "carried two");
    PutU32(b, 1089, 120 | 9000u << 16);
    PutU32(b, 1093, 30 | 1u << 18);
    PutU32(b, 1097, 1);
    return b;
}
std::string ChanId(int n) {
    char id[24];
    std::snprintf(id, sizeof id, "3402000000131%07d", n);
    return id;
}
std::vector<uint8_t> Table(size_t entryLen, int filled) {
    std::vector<uint8_t> b(kTableEntries * entryLen, 0);
    for (int i = 0; i < filled; ++i) {
        PutText(b, size_t(i) * entryLen, ChanId(i + 1));
        b[size_t(i) * entryLen + entryLen - 1] = uint8_t(0xE0 + i);  // the NVR's own byte
    }
    return b;
}
std::vector<uint8_t> AlarmCount(uint32_t n) {
    std::vector<uint8_t> b(kAlarmCountLen, 0);
    PutU32(b, 0, n);
    b[31] = 0x77;
    return b;
}

std::string FormatLangStr(int number, const char* arg) {
    char text[256];
    std::snprintf(text, sizeof text, LangStr(number), arg, 1);
    return text;
}

class SysMgrGb : public SysMgrNvrsim {
protected:
    void SeedMore() override {
        ASSERT_EQ(env->Control("item 37 " + Hex(GbRecord(4))), "ok");
        ASSERT_EQ(env->Control("item 38 " + Hex(Table(kChanEntryLen, 4))), "ok");
        ASSERT_EQ(env->Control("item 46 " + Hex(AlarmCount(2))), "ok");
        ASSERT_EQ(env->Control("item 47 " + Hex(Table(kAlarmEntryLen, 2))), "ok");
    }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        CountPageWaits();
        ShowPage("gbmgrfunc", 1000, 800);
        page = static_cast<CNcSysMgrGB*>(dlg->Page("gbparam"));
        ASSERT_NE(page, nullptr);
    }
    // The bodies of the block writes of that type since the mark, without their header.
    std::vector<std::vector<uint8_t>> Writes(size_t mark, uint8_t type) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : SetsSince(mark))
            if (!r.body.empty() && r.body[0] == type) out.push_back(r.body);
        return out;
    }
    static std::vector<uint8_t> Tail(const std::vector<uint8_t>& body, size_t n) {
        return body.size() >= n ? std::vector<uint8_t>(body.end() - long(n), body.end()) : std::vector<uint8_t>();
    }

    CNcSysMgrGB* page = nullptr;
};

TEST(GbIds, TheTypeCodeAndTheAutomaticNumbers) {
    const struct {
        const char* id;
        int kind;
    } kKinds[] = {{"34020000002000000001", 1},
                  {"34020000002990000001", 1},
                  {"34020000001320000001", 0},
                  {"34020000003000000001", 0},
                  {"3402000000200000001", -1}};
    for (const auto& k : kKinds) EXPECT_EQ(IdKind(k.id), k.kind) << k.id;
    const struct {
        const char* prev;
        const char* next;
    } kNext[] = {{"34020000001310000001", "34020000001310000002"},
                 {"34020000001319999998", "34020000001319999999"},
                 {"34020000001319999999", ""},  // an eighth digit does not fit
                 {"340200", "3402000340201"}};  // a short predecessor: all of it counted, all of it kept
    for (const auto& n : kNext) EXPECT_EQ(NextId(n.prev), n.next) << n.prev;
}

TEST_F(SysMgrGb, TheRecordsShowAsReadAndTheIdTypeDecidesTheChannels) {
    ExpectNoPageWait();
    EXPECT_TRUE(ua::IsVisible(h, "horhisi_1"));
    EXPECT_FALSE(ua::IsVisible(h, "horx86_1"));
    EXPECT_TRUE(ua::IsSelected(h, "gbmgrcheckgbhisi"));
    EXPECT_TRUE(ua::IsSelected(h, "gbmgrdvs"));
    EXPECT_EQ(ua::GetText(h, "gbmgrdvsport"), "9000");
    EXPECT_EQ(ua::GetText(h, "gbmgrlocalgbno"), kDeviceId);
    EXPECT_EQ(ua::GetText(h, "gbmgrdomaingbno"), kDomainId);
    EXPECT_EQ(ua::GetText(h, "gbmgrdomainport"), "5060");
    EXPECT_EQ(ua::GetText(h, "gbmgrchancount"), "4");
    EXPECT_EQ(ua::GetText(h, "gbmgralarmnum"), "2");
    EXPECT_EQ(ua::GetText(h, "gbmgrtimerelink"), "120");
    EXPECT_EQ(ua::GetText(h, "gbmgrtimevisible"), "30");
    EXPECT_EQ(ua::GetText(h, "gbmgrlabellocalgbnotip"), LangStr(20520));
    EXPECT_EQ(ua::GetText(h, "gbmgrconstatehisi"), LangStr(20166));
    auto* pw = static_cast<CEditUI*>(ua::FindControl(h, "gbmgrpassword")->GetInterface("Edit"));
    ASSERT_NE(pw, nullptr);
    EXPECT_TRUE(pw->IsPasswordMode());
    EXPECT_TRUE(ua::IsEnabled(h, "gbmgrchaninfo"));
    EXPECT_FALSE(page->IsModified(nullptr));
    Shot("sys_mgr_gb_page");
    ASSERT_EQ(env->Control("notify " + std::to_string(NVR_NC_GB_REG_CM_STATE_NTY) + " 01000000"), "ok 1");
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        ua::PumpMessages();
        return ua::GetText(h, "gbmgrconstatehisi") == LangStr(20173);
    }));
    // A platform-type local ID takes no channels.
    Retype("gbmgrlocalgbno", "34020000002000000009");
    EXPECT_EQ(ua::GetText(h, "gbmgrlabellocalgbnotip"), LangStr(20521));
    EXPECT_FALSE(ua::IsEnabled(h, "gbmgrchancount"));
    EXPECT_FALSE(ua::IsEnabled(h, "gbmgrchaninfo"));
    EXPECT_TRUE(page->Record().dwWordA & kPlatformIdBit);
    EXPECT_TRUE(page->IsModified(nullptr));
    Retype("gbmgrlocalgbno", "3402000000132000000");
    EXPECT_EQ(ua::GetText(h, "gbmgrlabellocalgbnotip"), "");
}

// The expand button is offered only when the main window registered the attribute window's
// opener as offered; a click asks it for the page's NVR, whose window reads the NVR's 16
// attribute blocks.
TEST_F(SysMgrGb, TheExpandButtonOpensTheCameraAttributesOfThePagesNvr) {
    EXPECT_FALSE(ua::IsVisible(h, "gbxinjiangexpandbtn")) << "offered without an opener";
    std::vector<uint8_t> asked;
    std::unique_ptr<CZIDirOzoviRavidiViv> attrs;
    SetGbAttrOpener(
        [&](uint8_t nvrIns) {
            asked.push_back(nvrIns);
            const uint16_t i = nvrIns;
            attrs = std::make_unique<CZIDirOzoviRavidiViv>([i]() -> INVRDisp* {
                IManagerDisp* m = NcLibGetManagerDisp(i);
                return m ? m->GetNVRDisp() : nullptr;
            });
            attrs->m_bDeleteSelf = false;
            attrs->m_byNvrIndex = nvrIns;
            attrs->Create(h, "ZIDirozoviRavidiViv", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 0, 0, 0);
        },
        [] { return true; });
    Recreate(1000, 800);
    ShowPage("gbmgrfunc", 1000, 800);
    ASSERT_TRUE(ua::IsVisible(h, "gbxinjiangexpandbtn"));
    const size_t reads = corvane_test::SimRequestsOf(env->RequestLog(), NC_NVR40_GET_USER_DATA_REQ).size();
    ASSERT_TRUE(ua::Click(h, "gbxinjiangexpandbtn"));
    ua::PumpMessages();
    EXPECT_EQ(asked, std::vector<uint8_t>{uint8_t(ins)});
    ASSERT_NE(attrs, nullptr);
    EXPECT_TRUE(::IsWindowVisible(attrs->GetHWND()));
    EXPECT_EQ(corvane_test::SimRequestsOf(env->RequestLog(), NC_NVR40_GET_USER_DATA_REQ).size(), reads + 16);
    ::DestroyWindow(attrs->GetHWND());
    ua::PumpMessages();
    SetGbAttrOpener({}, [] { return true; });
    EXPECT_FALSE(GbAttrOpenerOffered()) << "no opener is offered";
}

// The dialog's close button closes the camera attribute window of its NVR, not one of another
// NVR; a page chosen while the client is closing is neither loaded nor asked of the NVR.
TEST_F(SysMgrGb, TheCloseButtonClosesTheAttributeWindowOfItsNvrAndAClosingClientLoadsNoPage) {
    auto open = [&](uint8_t nvrIns) {
        auto wnd = std::make_unique<CZIDirOzoviRavidiViv>([]() -> INVRDisp* { return nullptr; });
        wnd->m_bDeleteSelf = false;
        wnd->m_byNvrIndex = nvrIns;
        wnd->Create(nullptr, "ZIDirozoviRavidiViv", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 0, 0, 0);
        return wnd;
    };
    auto own = open(uint8_t(ins)), other = open(uint8_t(ins + 1));
    ASSERT_TRUE(::IsWindow(own->GetHWND()) && ::IsWindow(other->GetHWND()));

    NcLibSetLeaving(true);
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "basemgrfunc"));
    ua::PumpMessages();
    NcLibSetLeaving(false);
    EXPECT_EQ(env->Requests().size(), mark) << "a page was read while the client closes";

    ASSERT_TRUE(ua::Click(h, "closebtn"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(own->GetHWND()); }));
    EXPECT_TRUE(::IsWindow(other->GetHWND()));
    ::DestroyWindow(other->GetHWND());
    ua::PumpMessages();
}

// Records the NVR did not give are not written back with zeros in the fields never shown:
// the save is refused with its reason; read again, it goes out.
TEST_F(SysMgrGb, APageWhoseRecordsWereNotReadRefusesItsSave) {
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " nack 42101"), "ok");
    Recreate(1000, 800);
    ShowPage("gbmgrfunc", 1000, 800);
    page = static_cast<CNcSysMgrGB*>(dlg->Page("gbparam"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(env->Control("clear all"), "ok");
    ASSERT_TRUE(ua::Click(h, "gbmgrcheckgbhisi"));
    ua::PumpMessages();
    Retype("gbmgrdomainport", "5070");
    const size_t mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_TRUE(ErrorSays(LangStr(65102))) << ua::GetText(h, "Animate_tip");
    ASSERT_TRUE(ua::Click(h, "sysmgrrefresh"));
    ua::PumpMessages();
    WaitLoaded();
    Retype("gbmgrdomainport", "5070");
    SaveAnswering("IDCANCEL");
    EXPECT_EQ(Writes(mark, 37).size(), 1u);
}

TEST_F(SysMgrGb, EachCheckStopsTheSaveBesideItsField) {
    ASSERT_TRUE(ua::Click(h, "gbmgrbtnhighlevel"));
    ua::PumpMessages();
    // The numeric fields take digits only: "abc" can never stand in a port as if saved.
    for (const char* edit : {"gbmgrdomainport", "gbmgrtimerelink"}) {
        SCOPED_TRACE(edit);
        Retype(edit, "abc6o0");
        EXPECT_EQ(ua::GetText(h, edit), "60");
    }
    Retype("gbmgrdomainport", "5060");
    const struct {
        const char* edit;
        const char* bad;
        const char* good;
        std::string message;
    } kCases[] = {
        {"gbmgrdomaingbno", "3402000000200000000", kDomainId, FormatLangStr(29040, "Platform ID")},
        {"gbmgrdomainport", "0", "5060", LangStr(29041)},
        {"gbmgrusername", "", "gbuser", FormatLangStr(29043, "User name")},
        {"gbmgrchancount", "300", "4", LangStr(29044)},
        {"gbmgrtimerelink", "59", "60", LangStr(29111)},
        {"gbmgrtimerelink", "4155", "120", LangStr(29111)},  // 4155 keeps its low 12 bits: 59
        {"gbmgralarmnum", "300", "2", LangStr(29044)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.edit + std::string(" ") + c.bad);
        Retype(c.edit, c.bad);
        const size_t mark = env->Requests().size();
        Save();
        EXPECT_TRUE(ErrorSays(c.message)) << ua::GetText(h, "Animate_tip");
        EXPECT_TRUE(SetsSince(mark).empty());
        Retype(c.edit, c.good);
    }
    // With the switch off nothing is checked: an empty platform ID goes out as it is.
    Retype("gbmgrdomaingbno", "");
    ASSERT_TRUE(ua::Click(h, "gbmgrcheckgbhisi"));
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsEnabled(h, "gbmgrdomaingbno"));
    const size_t mark = env->Requests().size();
    Save();
    const auto writes = Writes(mark, kGbType);
    ASSERT_EQ(writes.size(), 1u);
    std::vector<uint8_t> want = GbRecord(4);
    std::memset(&want[535], 0, 20);
    PutU32(want, 1097, 0);
    EXPECT_EQ(Hex(Tail(writes[0], kGbLen)), Hex(want));
    EXPECT_EQ(ua::GetText(h, "gbmgrconstatehisi"), LangStr(20174));
    EXPECT_FALSE(page->IsModified(nullptr));
    const size_t again = env->Requests().size();
    Save();  // nothing changed: nothing sent, no balloon
    EXPECT_TRUE(SetsSince(again).empty());
}

TEST_F(SysMgrGb, ANumberOverSixteenBitsIsHeldAtTheLargestAndToldBesideItsEdit) {
    ASSERT_TRUE(ua::Click(h, "gbmgrbtnhighlevel"));
    ua::PumpMessages();
    char port[128], value[128];
    std::snprintf(port, sizeof port, LangStr(29019), 1, 65535);
    std::snprintf(value, sizeof value, LangStr(238), 1, 65535);
    const struct {
        const char* edit;
        const char* message;
        size_t at;  // where the record keeps it
    } kCases[] = {
        {"gbmgrdomainport", port, 16},      {"gbmgrlistenport", port, 34},    {"gbmgrdvsport", port, 1089 + 2},
        {"gbmgraliveinterval", value, 293}, {"gbmgrdisctimeout", value, 295},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.edit);
        Retype(c.edit, "99999");
        EXPECT_EQ(ua::GetText(h, c.edit), "65535");
        EXPECT_TRUE(ErrorSays(c.message)) << ua::GetText(h, "Animate_tip");
    }
    const size_t mark = env->Requests().size();
    Save();
    const auto writes = Writes(mark, kGbType);
    ASSERT_EQ(writes.size(), 1u);
    const std::vector<uint8_t> sent = Tail(writes[0], kGbLen);
    for (const auto& c : kCases) EXPECT_EQ(sent[c.at] | sent[c.at + 1] << 8, 65535) << c.edit;
    // A number in range goes out as typed.
    Retype("gbmgrdomainport", "65534");
    EXPECT_EQ(ua::GetText(h, "gbmgrdomainport"), "65534");
    const size_t again = env->Requests().size();
    Save();
    const auto more = Writes(again, kGbType);
    ASSERT_EQ(more.size(), 1u);
    const std::vector<uint8_t> second = Tail(more[0], kGbLen);
    EXPECT_EQ(second[16] | second[17] << 8, 65534);
}

TEST_F(SysMgrGb, MoreChannelsNeedTheirIdsAndGoOutAsTheFirstCountEntries) {
    Retype("gbmgrchancount", "6");
    size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(ErrorSays(LangStr(29104)));
    EXPECT_TRUE(SetsSince(mark).empty());
    // The window numbers entries 2 to 6 from the first ID; its save hands them back.
    struct {
        bool autoOn = false, nextOnOnlyPage = true;
        std::string sixth;
    } seen;
    ASSERT_TRUE(ClickIntoModal("gbmgrchaninfo", "ncsysmgrgbchaninfo", [&](HWND w) {
        seen.autoOn = ua::IsEnabled(w, "gbmgrinfoauto");
        seen.nextOnOnlyPage = ua::IsEnabled(w, "gbmgrinfobtnnext");
        ua::Click(w, "gbmgrinfoauto");
        ua::PumpMessages();
        seen.sixth = ua::GetText(w, "gbmgrinfoedit6");
        Shot("sys_mgr_gb_chan_info", w);
        uikittest::QueueClick(w, "gbmgrinfosave");
    }));
    EXPECT_TRUE(seen.autoOn);
    EXPECT_FALSE(seen.nextOnOnlyPage);
    EXPECT_EQ(seen.sixth, ChanId(6));
    mark = env->Requests().size();
    Save();
    ASSERT_EQ(Writes(mark, kGbType).size(), 1u);
    const auto chans = Writes(mark, kChanType);
    ASSERT_EQ(chans.size(), 1u);
    // Six entries of 40 bytes: the IDs counted up, each entry's other bytes as the NVR had them.
    std::vector<uint8_t> want = Table(kChanEntryLen, 4);
    want.resize(6 * kChanEntryLen);
    PutText(want, 4 * kChanEntryLen, ChanId(5));
    PutText(want, 5 * kChanEntryLen, ChanId(6));
    EXPECT_EQ(Hex(Tail(chans[0], want.size())), Hex(want));
    EXPECT_NE(ua::GetText(h, "Animate_success_tip").find(LangStr(29112)), std::string::npos);
    // The writes went out in the NVR's lane, away from the window thread.
    ExpectNoPageWait();
}

TEST_F(SysMgrGb, TheWindowPagesChecksEveryIdAndEscapeKeepsNothing) {
    Retype("gbmgralarmnum", "20");
    struct {
        int pagesShown = 0;
        bool row2OnLastPage = true;
        std::string lastPageAfterGo, jumpedTo, balloon;
        bool balloonShown = false;
    } seen;
    ASSERT_TRUE(ClickIntoModal("gbmgralarmchaninfo", "ncsysmgrgbchaninfo", [&](HWND w) {
        seen.pagesShown = std::atoi(ua::GetText(w, "gbmgrinfolabeltotalpage").c_str() + 1);
        ua::FindControl(w, "gbmgrinfopage")->SetText("0");
        ua::Click(w, "gbmgrinfobtngo");
        seen.lastPageAfterGo = ua::GetText(w, "gbmgrinfolabelcurpage");
        ua::Click(w, "gbmgrinfobtnbegin");
        // Entry 1 is filled; numbering from it fills all twenty, then entry 15 is emptied.
        ua::Click(w, "gbmgrinfoauto");
        ua::Click(w, "gbmgrinfobtnnext");
        ua::Click(w, "gbmgrinfoedit5");
        ua::PressKey(VK_END);
        for (int i = 0; i < 20; ++i) ua::PressKey(VK_BACK);
        ua::Click(w, "gbmgrinfobtnbegin");
        ua::Click(w, "gbmgrinfosave");
        ua::PumpMessages();
        seen.jumpedTo = ua::GetText(w, "gbmgrinfolabelcurpage");
        seen.balloon = ua::GetText(w, "Animate_tip");
        seen.balloonShown = ua::IsVisible(w, "Animate_tip");
        Shot("sys_mgr_gb_chan_info_short", w);
        ua::PressKey(VK_ESCAPE);
    }));
    EXPECT_EQ(seen.pagesShown, 2);
    EXPECT_EQ(seen.lastPageAfterGo, "2");
    EXPECT_EQ(seen.jumpedTo, "2");
    char label[64];
    std::snprintf(label, sizeof label, LangStr(20515), 15);
    std::string caption = label;
    caption.pop_back();
    EXPECT_NE(Bare(seen.balloon).find(Bare(FormatLangStr(29040, caption.c_str()))), std::string::npos);
    EXPECT_TRUE(seen.balloonShown) << "the reason is not shown";
    // Escape handed nothing back: entries 3 to 20 are still empty.
    EXPECT_EQ(EntryId(page->AlarmTable() + 2 * kAlarmEntryLen), "");
}

}  // namespace
