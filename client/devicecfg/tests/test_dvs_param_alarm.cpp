// The alarm input page of the configuration dialog, driven by clicks and the keyboard: a tab
// per alarm input, each input's block read and written with its input as channel byte, the
// name checks, the schedule and the name's picture sent after the block.
#include "client/devicecfg/tests/dvs_cfg_fake_nvr.h"

#include <functional>

#include "base/nvr_time.h"
#include "client/uikit/tests/uikit_test_support.h"

namespace {

using namespace dvscfg_test;

constexpr size_t kPacketHead = 8;  // the channel address the fake NVR puts before a packet

class DvsAlarmPage : public DvsCfgDialog {
public:
    void OpenAlarm() {
        nvr.sent.clear();
        Open();
        ASSERT_TRUE(ua::IsVisible(h, "alarmconfig"));
        ASSERT_TRUE(ua::Click(h, "alarmconfig"));
        ua::PumpMessages();
        ASSERT_EQ(dlg->CurrentPage(), 6);
    }
    void Retype(const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, edit));
        ua::EraseText(h, edit);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    void SetSlot(std::vector<uint8_t>& rec, size_t base, int slot, TNvrTime t) {
        std::memcpy(&rec[base + size_t(slot) * 7], &t, 7);
    }
};

TEST_F(DvsAlarmPage, ATabAndABlockPerInputAndNothingSentUnchanged) {
    OpenAlarm();
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(ua::IsVisible(h, ("alarmOption" + std::to_string(i)).c_str()), i <= 3) << i;
    int reads = 0;
    for (int t : nvr.readTypes) reads += t == 22;
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DEV_ALARMNAME1"), "door1");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_DEV_ALARMNAME1"));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_OUTPUTALARMCHN1"), LangStr(11124));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_INPUTALARMCHN1"), std::string(LangStr(11121)) + " 1");
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_COMBO_INPUTALARMCHN1"));
    EXPECT_FALSE(ua::IsEnabled(h, "IDC_EDIT_DETECT_DURATION_HOUR1"));
    auto* net = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "IDC_CHECK_ETHALARM1"));
    ASSERT_NE(net, nullptr);
    EXPECT_TRUE(net->GetCheck());
    EXPECT_FALSE(net->IsEnabled());
    ASSERT_TRUE(ua::Click(h, "alarmOption3"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DEV_ALARMNAME1"), "door3");
    KeepScreen(h, "alarm_page.png");
    Save();
    EXPECT_TRUE(nvr.sent.empty());
    EXPECT_FALSE(ua::IsVisible(h, "AnimateSuc_tip"));
}

TEST_F(DvsAlarmPage, NoOptionWithoutAlarmInputs) {
    nvr.alarmInputs = 0;
    Open();
    EXPECT_FALSE(ua::IsVisible(h, "alarmconfig"));
}

// Input 2's name shown trimmed and its output set to none: only its block goes out, with
// input 2's channel byte, then the pictures of its name as caption 1 on the same channel.
TEST_F(DvsAlarmPage, TheShownNameIsTrimmedSavedAndItsPictureFollowsTheBlock) {
    nvr.alarm[1][101] = 0;
    OpenAlarm();
    ASSERT_TRUE(ua::Click(h, "alarmOption2"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_OUTPUTALARMCHN1"), std::string(LangStr(11123)) + " 1");
    MoveCombo(h, "IDC_COMBO_OUTPUTALARMCHN1", 2);
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_SHOWALARMOSD1"));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsEnabled(h, "IDC_EDIT_DEV_ALARMNAME1"));
    Retype("IDC_EDIT_DEV_ALARMNAME1", " gate ");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    std::vector<uint8_t> block = nvr.alarm[1];
    block[101] = 255;
    block[103] = 1;
    std::memset(&block[108], 0, 65);
    std::memcpy(&block[108], "gate", 4);
    EXPECT_EQ(nvr.sent[0], WriteBody(1, 22, 178, block));
    ASSERT_FALSE(nvr.bmpPackets.empty());
    for (size_t k = 0; k < nvr.bmpPackets.size(); ++k) {
        const auto& p = nvr.bmpPackets[k];
        EXPECT_EQ(p[5], 1) << "the input's channel byte";
        EXPECT_EQ(p[kPacketHead], 1) << "caption number";
        EXPECT_EQ(p[kPacketHead + 7] | p[kPacketHead + 8] << 8, int(k + 1));
    }
    EXPECT_EQ(nvr.bmpPackets[0][kPacketHead + 11], 'B');
    EXPECT_TRUE(Says(h, "AnimateSuc_tip", LangStr(29112)));
    Save();
    EXPECT_EQ(nvr.sent.size(), 1u);
}

TEST_F(DvsAlarmPage, AShownNameMustBeOneWordAndATabChangeIsRefusedUntilItIs) {
    OpenAlarm();
    ASSERT_TRUE(ua::Click(h, "IDC_CHECK_SHOWALARMOSD1"));
    ua::PumpMessages();
    const struct {
        const char* typed;
        int refusal;
    } cases[] = {{"back door", 11139}, {"back\tdoor", 11139}, {"", 11138}};
    for (const auto& c : cases) {
        Retype("IDC_EDIT_DEV_ALARMNAME1", c.typed);
        Save();
        EXPECT_TRUE(nvr.sent.empty()) << c.typed;
        EXPECT_TRUE(Says(h, "Animate_tip", LangStr(c.refusal))) << c.typed;
    }
    // The tab change checks the input left behind: refused, the same input stays.
    Retype("IDC_EDIT_DEV_ALARMNAME1", "back door");
    ASSERT_TRUE(ua::Click(h, "alarmOption3"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DEV_ALARMNAME1"), "back door");
    auto* first = dynamic_cast<COptionUI*>(ua::FindControl(h, "alarmOption1"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsSelected());
    Retype("IDC_EDIT_DEV_ALARMNAME1", "back");
    ASSERT_TRUE(ua::Click(h, "alarmOption3"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DEV_ALARMNAME1"), "door3");
    Save();
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&nvr.sent[0][11 + 108])), "back");
}

// A one-date schedule starting in each year: outside 1981 to 2029 the save is refused with
// its message box (the client gives the page no other way to tell); inside, slot 0 keeps
// the start and slots 1 to 6 are cleared.
TEST_F(DvsAlarmPage, AOneDateStartMustLieFrom1981To2029AndClearsTheOtherSlots) {
    extraEnv = [](TDvsCfgEnv& env) { env.tell = nullptr; };
    const struct {
        uint16_t year;
        bool saved;
    } cases[] = {{1980, false}, {1981, true}, {2029, true}, {2030, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        nvr = TFakeNvr();
        std::vector<uint8_t>& rec = nvr.alarm[0];
        rec[0] = 1;
        TNvrTime start;
        start.wYear = c.year;
        start.byMonth = 6;
        start.byDay = 15;
        start.byHour = 8;
        start.byMinute = 30;
        SetSlot(rec, 2, 0, start);
        for (int k = 1; k < 7; ++k) {
            SetSlot(rec, 2, k, start);
            SetSlot(rec, 51, k, start);
        }
        OpenAlarm();
        EXPECT_TRUE(ua::IsEnabled(h, "IDC_EDIT_DETECT_DURATION_HOUR1"));
        EXPECT_FALSE(ua::IsVisible(h, "IDC_COMBO_DETECT_CYC_WEEKDAY"));
        // The box is answered from inside its own loop, once it is there.
        std::vector<std::string> shown;
        if (c.saved) {
            Save();
        } else {
            // The click goes in as input first; the box's loop then runs the answer.
            ASSERT_TRUE(uikittest::QueueClick(h, "save"));
            uikittest::CBoxAnswerer box(h, {"IDOK_ONE"});
            box.Looks(100);
            ua::PumpMessages();
            shown = box.Texts();
        }
        if (!c.saved) {
            EXPECT_TRUE(nvr.sent.empty());
            EXPECT_EQ(shown, std::vector<std::string>{LangStr(11140)});
        } else {
            ASSERT_EQ(nvr.sent.size(), 1u);
            std::vector<uint8_t> block = rec;
            std::memset(&block[2 + 7], 0, 42);
            std::memset(&block[51 + 7], 0, 42);
            EXPECT_EQ(nvr.sent[0], WriteBody(0, 22, 178, block));
        }
        DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;
        dlg = nullptr;
        h = nullptr;
    }
}

// Weekly mode shows the first slot with a start time; a duration hour of 24 leaves the
// slot's hour, 23 is stored.
TEST_F(DvsAlarmPage, WeeklySlotsAndTheDurationBounds) {
    std::vector<uint8_t>& rec = nvr.alarm[0];
    rec[0] = 2;
    TNvrTime start;
    start.wYear = 2026;
    start.byMonth = 3;
    start.byDay = 2;
    start.byHour = 7;
    SetSlot(rec, 2, 3, start);
    TNvrTime dur;
    dur.byHour = 5;
    dur.byMinute = 10;
    SetSlot(rec, 51, 3, dur);
    OpenAlarm();
    EXPECT_TRUE(ua::IsVisible(h, "IDC_COMBO_DETECT_CYC_WEEKDAY"));
    EXPECT_FALSE(ua::IsVisible(h, "IDC_DATETIME_DETECT_STARTDATE"));
    EXPECT_EQ(ua::GetText(h, "IDC_COMBO_DETECT_CYC_WEEKDAY"), LangStr(11134));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DETECT_DURATION_HOUR1"), "5");
    const struct {
        const char* hour;
        uint8_t stored;
    } cases[] = {{"24", 5}, {"23", 23}};
    for (const auto& c : cases) {
        Retype("IDC_EDIT_DETECT_DURATION_HOUR1", c.hour);
        Save();
        ASSERT_FALSE(nvr.sent.empty()) << c.hour;
        EXPECT_EQ(nvr.sent.back()[11 + 51 + 3 * 7 + 4], c.stored) << c.hour;
        EXPECT_EQ(nvr.sent.back()[11 + 51 + 3 * 7 + 5], 10) << c.hour;
        EXPECT_EQ(nvr.sent.back()[11 + 2 + 3 * 7 + 4], 7) << c.hour;
    }
}

}  // namespace
