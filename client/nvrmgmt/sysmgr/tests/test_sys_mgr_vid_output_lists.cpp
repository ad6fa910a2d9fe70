// The resolution and refresh choices of the video output page, built from a screen's
// offered modes and the monitor's verdicts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output5024_data.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output_data.h"

using namespace vidout;

namespace {

// The high byte is the number before the dot and the low byte the one after it: 0x3200 is 12800,
// or 50.0, and 0x3214 is 12820, or 50.20. The two lie on either side of the version from which the
// monitor's verdicts count in the lists.
constexpr uint16_t kOld = 0x3200, kNew = 0x3214;
constexpr int kTypeV = 40, kTypeH = 71, kTypeAB = 100;

// One row for both helpers below; a support of 0 means the monitor refuses the mode.
struct TEntry {
    uint16_t x, y, rate;
    uint32_t support;
};

// A mode and its verdict go into two arrays at the same index, so both must be filled in step.
// Entries past the given ones keep their defaults and stand for empty places.
TScreenModes Modes(std::initializer_list<TEntry> entries) {
    TScreenModes s;
    int i = 0;
    for (const TEntry& e : entries) {
        s.modes[i] = {e.x, e.y, e.rate};
        s.caps[i] = {e.x, e.y, e.rate, e.support};
        ++i;
    }
    return s;
}

// The main screen of the simulated NVR: 4K at 30 Hz is the one mode its monitor refuses.
TScreenModes MainModes() {
    // Sizes repeat on purpose, so the lists have to merge them. 1920 x 1080 is accepted at 60 Hz
    // and refused at 50 Hz, in entries that are not neighbours, and still has to come out once and
    // as supported.
    return Modes({{800, 600, 60, 1},
                  {1024, 768, 60, 1},
                  {1280, 720, 50, 1},
                  {1280, 720, 60, 1},
                  {1920, 1080, 60, 1},
                  {3840, 2160, 30, 0},
                  {1920, 1080, 50, 0}});
}

TResolutionArgs Main(uint16_t w, uint16_t h) {
    TResolutionArgs a;
    a.width = w;
    a.height = h;
    a.maxWidth = kLimitFull.w;
    a.maxHeight = kLimitFull.h;
    return a;
}

// Writes a list as one string, such as "1024x768+ 3840x2160- ", so that order, sizes and marks are
// compared at once. Each item ends in a space, and so must the expected strings.
std::string Sizes(const TListResult& r) {
    std::string out;
    for (const TListItem& i : r.items)
        out += std::to_string(ItemWidth(i.value)) + "x" + std::to_string(ItemHeight(i.value)) +
               (i.supported ? "+" : "-") + " ";
    return out;
}

}  // namespace

TEST(VidOutputLists, SupportedModesComeFirstAndUnsupportedOnesFollowInRed) {
    TScreenModes s = MainModes();
    const TListResult r = BuildResolutionList({kTypeV, kNew}, s, Main(1920, 1080));
    // 800 x 600 is below the main screen's lowest mode; 1280 x 720 and 1920 x 1080 once each.
    EXPECT_EQ(Sizes(r), "1024x768+ 1280x720+ 1920x1080+ 3840x2160- ");
    EXPECT_EQ(r.selected, 2);
    // The builder also reports through the modes it is given: it sets noSupported there, which is
    // why s is a variable and not a temporary.
    EXPECT_FALSE(s.noSupported);
    // The value packs support into bit 31, the height from bit 16 and the width into the low 16
    // bits: 1024 x 768 is 0x03000400, and 0x83000400 with the mark. The cast through int32_t makes
    // the expected number negative, also where long has 64 bits.
    EXPECT_EQ(r.items[0].value, long(int32_t(0x80000000u | 768u << 16 | 1024u)));
    EXPECT_EQ(r.items[0].text, "{x 1}{i sysmgr_screen_on.png}{x 1}{c #0000FF00}1024 * 768 ");
    EXPECT_EQ(r.items[3].value, long(2160 << 16 | 3840));
    EXPECT_EQ(r.items[3].text, "{x 1}{i sysmgr_screen_off.png}{x 1}{c #00FF0000}3840 * 2160 ");
}

TEST(VidOutputLists, ListRules) {
    struct TCase {
        const char* what;
        uint16_t version;
        int type;
        uint8_t outputType;
        bool supportedOnly;
        uint32_t support;  // the verdict of every mode, or 2 to keep MainModes'
        uint16_t w, h;
        const char* sizes;
        int selected;
        bool uncheck;
    } cases[] = {
        {"older NVRs show every mode as supported", kOld, kTypeV, 0, false, 0, 1920, 1080,
         "1024x768+ 1280x720+ 1920x1080+ 3840x2160+ ", 2, false},
        {"no 4K on the HDMI2 connector", kNew, kTypeV, kOutputHdmi2, false, 2, 1920, 1080,
         "1024x768+ 1280x720+ 1920x1080+ ", 2, false},
        {"the box leaves unsupported modes out", kNew, kTypeV, 0, true, 2, 1920, 1080,
         "1024x768+ 1280x720+ 1920x1080+ ", 2, false},
        {"with nothing supported the box gives way", kNew, kTypeV, 0, true, 0, 1920, 1080,
         "1024x768- 1280x720- 1920x1080- 3840x2160- ", 2, true},
        {"a mode below 1024 x 768 selects the limit's size, else the first", kNew, kTypeV, 0, false, 2, 640, 480,
         "1024x768+ 1280x720+ 1920x1080+ 3840x2160- ", 0, false},
        {"H NVRs offer only sizes with a 50 or 60 Hz mode", kNew, kTypeH, 0, false, 2, 1920, 1080,
         "1024x768+ 1280x720+ 1920x1080+ ", 2, false},
    };
    for (const TCase& c : cases) {
        // Built anew for each row, since a row may overwrite the verdicts and the calls below
        // write to s.
        TScreenModes s = MainModes();
        if (c.support != 2)
            for (TScrModeCap& cap : s.caps) cap.dwSupport = c.support;
        // The counters come from the modes and must be there before the list is built. 3840 x 2160
        // has a 30 Hz mode alone, so it drops out of the H row.
        if (c.type == kTypeH) ComputeCounters(s);
        TResolutionArgs a = Main(c.w, c.h);
        a.mainOutputType = c.outputType;
        a.supportedOnly = c.supportedOnly;
        const TListResult r = BuildResolutionList({c.type, c.version}, s, a);
        EXPECT_EQ(Sizes(r), c.sizes) << c.what;
        EXPECT_EQ(r.selected, c.selected) << c.what;
        // Set in the one row where the box is ticked and every verdict is 0: instead of an empty
        // list, all sizes come back in red and the caller is told to clear the box.
        EXPECT_EQ(r.uncheck, c.uncheck) << c.what;
    }
}

TEST(VidOutputLists, TheLimitAndTheMinorScreensLowerBound) {
    TScreenModes s = MainModes();
    TResolutionArgs a = Main(1920, 1080);
    a.screen = EScreen::Minor;
    a.maxWidth = kLimitDual.w;
    a.maxHeight = kLimitDual.h;
    a.screenType = 1;
    const TListResult r = BuildResolutionList({kTypeV, kNew}, s, a);
    // 800 x 600 is a minor screen's mode; above 1280 x 720 nothing in dual mode. The current
    // 1920 x 1080 is beyond the limit, so the limit's own size is selected.
    EXPECT_EQ(Sizes(r), "800x600+ 1024x768+ 1280x720+ ");
    EXPECT_EQ(r.selected, 2);
    // In single mode the minor screen's modes carry no marks.
    for (TScrModeCap& cap : s.caps) cap.dwSupport = 0;
    // Every verdict is 0 by now, yet the sizes still come out as supported. The limits are
    // unchanged, so the list ends at 1280 x 720 as before.
    a.screenType = 0;
    EXPECT_EQ(Sizes(BuildResolutionList({kTypeV, kNew}, s, a)), "800x600+ 1024x768+ 1280x720+ ");
}

TEST(VidOutputLists, RefreshRatesOfOneResolution) {
    const TScreenModes s = MainModes();
    TListResult r = BuildRefreshList({kTypeV, kNew}, s, EScreen::Main, 1920, 1080, 50);
    ASSERT_EQ(r.items.size(), 2u);
    // The verdict is carried above the rate: 0x1000000 for supported, 0x2000000 for refused. 60 Hz
    // becomes 0x100003C, so a reader must mask the value to get the rate.
    EXPECT_EQ(r.items[0].value, 0x1000000 | 60);
    EXPECT_EQ(r.items[0].text, "{c #0000FF00}60Hz");
    EXPECT_EQ(r.items[1].value, 0x2000000 | 50);
    // The main screen's refused rate ends in a space and the minor screen's does not; the texts
    // are compared exactly.
    EXPECT_EQ(r.items[1].text, "{c #00FF0000}50Hz ");
    // The current 50 Hz stays selected although the monitor refuses it.
    EXPECT_EQ(r.selected, 1);
    EXPECT_EQ(BuildRefreshList({kTypeV, kNew}, s, EScreen::Minor, 1920, 1080, 50).items[1].text, "{c #00FF0000}50Hz");
    // Older NVRs: plain rates, all supported; a rate not offered selects the first.
    r = BuildRefreshList({kTypeV, kOld}, s, EScreen::Main, 1280, 720, 30);
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[0].value, 50);
    EXPECT_EQ(r.items[1].value, 60);
    EXPECT_EQ(r.selected, 0);
}

TEST(VidOutputLists, EmptyEntriesGiveEmptyLists) {
    TScreenModes s;
    const TListResult r = BuildResolutionList({kTypeV, kNew}, s, Main(1920, 1080));
    EXPECT_TRUE(r.items.empty());
    EXPECT_EQ(r.selected, -1);
    EXPECT_TRUE(s.noSupported);
    // A request for 0 x 0 must not match the empty entries and offer a 0 Hz rate.
    EXPECT_TRUE(BuildRefreshList({kTypeV, kNew}, s, EScreen::Main, 0, 0, 0).items.empty());
    // A height the item value cannot carry (bit 31 marks support) is no mode either.
    TScreenModes tall = Modes({{20, 40000, 60, 1}});
    // 40000 is 0x9C40, whose top bit would land on bit 31 once shifted by 16; the greatest height
    // that fits is 32767.
    EXPECT_TRUE(BuildResolutionList({kTypeV, kNew}, tall, Main(20, 40000)).items.empty());
}

TEST(VidOutputLists, DeviceTypeGroups) {
    const struct {
        int type;
        EVoGroup group;
        bool in;
    } cases[] = {
        {40, EVoGroup::V, true},    {40, EVoGroup::Y, true},   {37, EVoGroup::X, true},   {100, EVoGroup::AB, true},
        {100, EVoGroup::A, true},   {108, EVoGroup::AH, true}, {193, EVoGroup::AL, true}, {185, EVoGroup::AM, true},
        {184, EVoGroup::AM, false}, {40, EVoGroup::A, false},  {86, EVoGroup::J, true},   {131, EVoGroup::N, true},
        {41, EVoGroup::Z, true},    {42, EVoGroup::AA, true},  {41, EVoGroup::AA, false}, {126, EVoGroup::AC, true},
        {127, EVoGroup::AD, true},  {190, EVoGroup::AE, true}, {191, EVoGroup::AF, true}, {192, EVoGroup::AG, true},
        {123, EVoGroup::AI, true},  {124, EVoGroup::AJ, true}, {110, EVoGroup::AK, true}, {109, EVoGroup::AK, false},
        {67, EVoGroup::F, true},    {68, EVoGroup::G, true},   {82, EVoGroup::H, true}};
    // A type can belong to several groups, as 40 does to V and Y. The false rows mostly probe the
    // neighbouring code, such as 184 beside 185 for AM.
    for (const auto& c : cases) EXPECT_EQ(TVoKind({c.type, kNew}).In(c.group), c.in) << c.type;
    EXPECT_TRUE(TVoKind({kTypeAB, kNew}).CoreDual());
    EXPECT_FALSE(TVoKind({kTypeV, kNew}).CoreDual());
    // AN depends on the version as well as the type: 12818 is the first that counts, and 12817 is
    // just below it.
    EXPECT_TRUE(TVoKind({kTypeAB, 12818}).AN());
    EXPECT_FALSE(TVoKind({kTypeAB, 12817}).AN());
    EXPECT_TRUE(TVoKind({110, 12818}).AN());
    EXPECT_FALSE(TVoKind({169, 12818}).AN());  // group B, but not one of AN's codes
}

namespace {

TDisplayInterface Connector(uint16_t x, uint16_t y, uint16_t rate) {
    TDisplayInterface i;
    i.x = x, i.y = y, i.rate = rate;
    // The order matters to the tests below: 1280 x 720 has its refused rate before its supported
    // one, and 1920 x 1080 has two refused rates, so that first and last differ.
    const TEntry entries[] = {
        {1024, 768, 60, 0}, {1280, 720, 50, 0}, {1280, 720, 60, 1}, {1920, 1080, 30, 0}, {1920, 1080, 25, 0}};
    int n = 0;
    for (const TEntry& e : entries) i.modes[n++] = {e.x, e.y, e.rate, e.support};
    return i;
}

}  // namespace

TEST(DisplayParamRules, AConnectorsModeIsMadeOneItOffers) {
    const struct {
        const char* what;
        TDisplayInterface in;
        uint16_t x, y, rate;
    } cases[] = {
        {"an offered mode stays", Connector(1280, 720, 50), 1280, 720, 50},
        {"another rate: the first supported one of the size", Connector(1280, 720, 75), 1280, 720, 60},
        {"no supported rate: the size's last one", Connector(1920, 1080, 60), 1920, 1080, 25},
        {"a size not offered: the first supported mode", Connector(800, 600, 60), 1280, 720, 60},
    };
    for (const auto& c : cases) {
        TDisplayInterface i = c.in;
        // Changes the connector in place, hence the copy. For 1280 x 720 at 75 Hz it passes over
        // the refused 50 Hz and takes 60.
        NormaliseInterface(i);
        EXPECT_EQ((std::vector<int>{i.x, i.y, i.rate}), (std::vector<int>{c.x, c.y, c.rate})) << c.what;
    }
    // A new resolution keeps the rate when offered, else takes the size's first supported
    // rate, else its first rate.
    TDisplayInterface i = Connector(1024, 768, 60);
    // 50 Hz is kept because it is offered, even though it is refused; support matters only when
    // the old rate is missing.
    ApplyResolution(i, 1280, 720, 50);
    EXPECT_EQ(i.rate, 50);
    ApplyResolution(i, 1920, 1080, 50);
    // With no supported rate this takes the size's first, 30, where NormaliseInterface above takes
    // its last, 25.
    EXPECT_EQ(i.rate, 30);
}

TEST(DisplayParamRules, ScreensSharingAConnector) {
    TDisplayInfo info;
    // Only this many entries of the map are compared. The second number of an entry is its
    // connector, so the first two screens both use connector 1.
    info.m_tDisplaynum = 2;
    info.m_tDisplaymap[0] = {0, 1};
    info.m_tDisplaymap[1] = {1, 1};
    EXPECT_TRUE(SharesConnector(info));
    info.m_tDisplaymap[0].interface = info.m_tDisplaymap[1].interface = kNoInterface;
    EXPECT_FALSE(SharesConnector(info));  // "none" twice is no conflict
    info.m_tDisplaymap[1] = {1, 0};
    info.m_tDisplaymap[2] = {2, 0};  // beyond the screens in use
    EXPECT_FALSE(SharesConnector(info));
}

TEST(DisplayParamRules, AConnectorsListsPutSupportedModesFirst) {
    const TDisplayInterface i = Connector(1920, 1080, 25);
    // The flag asks for refused sizes too; with false, further down, just 1280 x 720 is left. That
    // size moves ahead of 1024 x 768 because one of its two rates is supported.
    TListResult r = ConnectorResolutions(i, true);
    EXPECT_EQ(Sizes(r), "1280x720+ 1024x768- 1920x1080- ");
    EXPECT_EQ(r.selected, 2);
    // 720 and 1280 pack to 0x02D00500. Support is told by the item's own flag, so code that tests
    // bit 31 would take this size for a refused one.
    EXPECT_EQ(r.items[0].value, long(720 << 16 | 1280));  // no support bit here
    EXPECT_EQ(Sizes(ConnectorResolutions(i, false)), "1280x720+ ");
    r = ConnectorRates(i, 1280, 720);
    ASSERT_EQ(r.items.size(), 2u);
    // The connector's table holds 50 Hz first, so this shows that the supported rate is moved to
    // the front.
    EXPECT_EQ(r.items[0].text, "{x 1}{x 1}{c #0000FF00}60Hz ");
    EXPECT_EQ(r.items[1].text, "{x 1}{x 1}{c #00FF0000}50Hz ");
    // Unlike BuildRefreshList, which falls back to the first item, this leaves nothing selected,
    // so a caller must be ready for -1.
    EXPECT_EQ(r.selected, -1);  // the current 25 Hz is not a rate of this size
}
