// The alarm information window: the cell texts, the buttons by rights, clearing and linkage.
#include <map>

#include "client/uikit/alarm_info_wnd.h"
#include "client/uikit/local_time.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

// Builds a 40-byte record that is zero outside the given fields. The time is stored low byte
// first: 1700000000 is 0x6553F100 and becomes 00 F1 53 65.
std::vector<uint8_t> AlarmRecord(uint8_t cls, uint8_t type, uint8_t origin, uint8_t input, uint32_t time) {
    std::vector<uint8_t> r(40, 0);
    r[kAlarmClass] = cls;
    r[kAlarmType] = type;
    r[kAlarmOrigin] = origin;
    r[kAlarmInput] = input;
    for (int i = 0; i < 4; ++i) r[kAlarmTime + i] = uint8_t(time >> (8 * i));
    return r;
}

using AlarmTextTest = UikitTest;

// Origin 0 stands for the NVR itself, and the type picks the wording: type 3 names an input (input
// 0 reads "input1"), type 6 a disk (input 2 reads "D:", input 0 just "Disk"). For other origins
// the version moves the borders: 129 is already a device at 6000, while at 4000 origin 200 is
// still reserved and 201 is the first device tested.
TEST_F(AlarmTextTest, SourceByOriginAndVersion) {
    FakeNvr nvr;
    struct Case {
        uint32_t version;
        bool large, four;
        uint8_t type, origin, input;
        const char* expected;
    } cases[] = {
        {6000, false, false, 3, 0, 0, "NVR(North)-input1"},
        {6000, false, false, 6, 0, 2, "NVR( D: )"},
        {6000, false, false, 6, 0, 0, "NVR( Disk )"},
        {6000, false, false, 1, 0, 0, "NVR"},
        {6000, false, false, 1, 16, 0, "NVR(North) Dvs(cam16)"},
        {6000, false, false, 1, 17, 0, "Alarm input"},
        {6000, false, false, 1, 18, 0, "Reserved channel"},
        {6000, false, false, 1, 128, 0, "Reserved channel"},
        {6000, false, false, 1, 129, 0, "NVR(North) DEV(dev129)"},
        {4000, false, false, 1, 200, 0, "Reserved channel"},
        {4000, false, false, 1, 201, 0, "NVR(North) DEV(dev201)"},
        {8000, true, false, 1, 100, 0, "NVR(North) Dvs(cam100)"},
        {6000, true, false, 1, 100, 0, "Reserved channel"},  // large models need 7680
        {8000, true, true, 1, 5, 0, "Alarm input"},          // the four-channel test wins
        {6000, false, false, 1, 13, 0, ""},                  // channel not in the cache
    };
    // All three settings of the fake are written for each row, so no row depends on the one before
    // it.
    for (const Case& c : cases) {
        nvr.version = c.version;
        nvr.large = c.large;
        nvr.four = c.four;
        auto r = AlarmRecord(0, c.type, c.origin, c.input, 0);
        EXPECT_EQ(AlarmSourceText(r.data(), r.size(), &nvr), c.expected) << c.version << " origin " << int(c.origin);
    }
    auto r = AlarmRecord(0, 3, 0, 0, 0);
    EXPECT_EQ(AlarmSourceText(r.data(), 5, &nvr), "");  // a record too short to read
}

TEST_F(AlarmTextTest, TypeAndTime) {
    struct Case {
        uint8_t cls, type;
        const char* expected;
    } cases[] = {{0, 0, "Motion"}, {1, 3, "Input"}, {2, 3, "Motion"}, {0, 55, "Face"}, {0, 40, "Unknown alarm"}};
    // The class counts as well as the type: type 3 reads "Input" in class 1 but "Motion" in class
    // 2. A type without a text of its own, such as 40, reads "Unknown alarm".
    for (const Case& c : cases) {
        auto r = AlarmRecord(c.cls, c.type, 0, 0, 0);
        EXPECT_EQ(AlarmTypeText(r.data(), r.size()), c.expected) << int(c.type);
    }
    // The second argument is a number of hours taken off the time. 7200 less two hours leaves
    // zero, for which a fixed text in 2038 is expected, not a date in 1970.
    EXPECT_EQ(FormatAlarmTime(7200, 2), "2038-01-01 01:01:01");
    int64_t t = MakeTime64(2024, 3, 5, 14, 7, 9);
    // Three hours added and three taken off give back the time that went into MakeTime64.
    EXPECT_EQ(FormatAlarmTime(t + 3 * 3600, 3), "2024-03-05 14:07:09");
}

// Runs the window against a host whose callbacks work on the `alarms` map, so what the window
// looks up or deletes can be checked there. The map is ordered by key, which makes 0x050001,
// 0x050002 and 0x070003 rows 0, 1 and 2.
class AlarmWindowTest : public UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        alarms[0x050001] = {AlarmRecord(0, 3, 0, 0, 1700000000), 5};
        alarms[0x050002] = {AlarmRecord(0, 0, 16, 0, 1700000100), 5};
        alarms[0x070003] = {AlarmRecord(0, 0, 1, 0, 1700000200), 7};
        TUikitHost host;
        // Only index 5 leads to the fake NVR. The alarm of NVR 7 stays listed but has no NVR
        // behind it, which the tests for texts and clearing rely on.
        host.nvr = [this](int index) -> IUikitNvr* { return index == 5 ? &nvr : nullptr; };
        host.alarmKeys = [this] {
            std::vector<uint32_t> keys;
            for (auto& [k, a] : alarms) keys.push_back(k);
            return keys;
        };
        host.findAlarm = [this](uint32_t key, TUikitAlarm* out) {
            auto it = alarms.find(key);
            if (it == alarms.end()) return false;
            *out = it->second;
            return true;
        };
        host.delAlarm = [this](uint32_t key) { alarms.erase(key); };
        // Grants right 4 alone, on every NVR but `denied`; its initial 0 is the index of no listed
        // alarm.
        host.checkNvrRight = [this](int index, int right) { return right == 4 && index != denied; };
        // Copies all 64 slots, so a test can also look at those left unused.
        host.applyAlarmScheme = [this](const uint32_t keys[64]) { scheme.assign(keys, keys + 64); };
        SetUikitHost(host);
        owner = std::make_unique<TestWnd>("<Window size=\"700,500\"><VerticalLayout/></Window>");
        ASSERT_TRUE(owner->Open(0, 0, 700, 500));
    }
    // The window goes before its owner. After a test that closed it, `wnd` is null and there is
    // nothing to destroy.
    void TearDown() override {
        if (wnd && IsWindow(*wnd)) DestroyWindow(*wnd);
        owner.reset();
        UikitTest::TearDown();
    }
    void Open() {
        // The window is given the address of `wnd`, through which the pointer is set to null when
        // it closes.
        wnd = new CWndAlarmInfo(&wnd);
        ASSERT_TRUE(wnd->Create(*owner, "", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 0, 0, 0, 0, 0));
        CenterWindowOnOwner(wnd, owner.get());
        RECT rc{};
        GetWindowRect(*wnd, &rc);
        EXPECT_EQ(rc.right - rc.left, 560);  // the skin's size
        // Centred on the 700 wide owner: (700 - 560) / 2 = 70.
        EXPECT_EQ(rc.left, 70);
        ua::PumpMessages();
        ASSERT_TRUE(wnd->m_pDetailList);
    }
    // The row must be a listed one, as the item is used without a test for null.
    void Check(int row) {
        static_cast<CListTextElementUI*>(wnd->m_pDetailList->GetItemAt(row)->GetInterface("ListTextElement"))
            ->SetChecked(true);
    }
    std::map<uint32_t, TUikitAlarm> alarms;
    FakeNvr nvr;
    int denied = 0;
    std::vector<uint32_t> scheme;
    std::unique_ptr<TestWnd> owner;
    CWndAlarmInfo* wnd = nullptr;
};

TEST_F(AlarmWindowTest, ListsEveryAlarmWithItsTexts) {
    Open();
    EXPECT_EQ(wnd->m_pDetailList->GetCount(), 3);
    EXPECT_STREQ(wnd->GetItemText(nullptr, 0, 1), "NVR(North)-input1");
    EXPECT_STREQ(wnd->GetItemText(nullptr, 1, 1), "NVR(North) Dvs(cam16)");
    EXPECT_STREQ(wnd->GetItemText(nullptr, 1, 2), "Motion");
    EXPECT_STREQ(wnd->GetItemText(nullptr, 2, 1), "");  // NVR 7 is not there
    // A row beyond the three listed gives an empty text.
    EXPECT_STREQ(wnd->GetItemText(nullptr, 9, 0), "");
    EXPECT_TRUE(ua::IsEnabled(*wnd, "ClearAlarm"));
    EXPECT_TRUE(ua::IsEnabled(*wnd, "LinkageView"));
    // Without right 4 on one listed alarm's NVR no alarm can be cleared.
    denied = 7;
    wnd->RefreshList();
    EXPECT_FALSE(ua::IsEnabled(*wnd, "ClearAlarm"));
    EXPECT_TRUE(ua::IsEnabled(*wnd, "LinkageView"));
    // With no alarms left, the linkage button is disabled too.
    alarms.clear();
    wnd->RefreshList();
    EXPECT_FALSE(ua::IsEnabled(*wnd, "LinkageView"));
}

TEST_F(AlarmWindowTest, ClearingSendsTheClearedRecordAndDropsTheAlarm) {
    Open();
    // Row 1 belongs to NVR 5 and row 2 to NVR 7, so one click covers an alarm that can be sent and
    // one that cannot.
    Check(1);
    Check(2);
    nvr.sendResult = 0;
    ASSERT_TRUE(ua::Click(*wnd, "ClearAlarm"));
    ASSERT_EQ(nvr.sentAlarms.size(), 1u);  // the alarm of NVR 7 has no NVR to go to
    // The record goes out with its state byte set to 1 and its origin unchanged, which shows that
    // it is the alarm of row 1.
    EXPECT_EQ(nvr.sentAlarms[0][kAlarmState], 1);
    EXPECT_EQ(nvr.sentAlarms[0][kAlarmOrigin], 16);
    EXPECT_EQ(alarms.count(0x050002), 0u);
    EXPECT_EQ(alarms.count(0x070003), 1u);
    // A notice the NVR did not get keeps the alarm.
    wnd->RefreshList();
    Check(0);
    // A result other than 0 counts as not delivered, so the alarm must still be in the map after
    // the click.
    nvr.sendResult = 56;
    ASSERT_TRUE(ua::Click(*wnd, "ClearAlarm"));
    EXPECT_EQ(alarms.count(0x050001), 1u);
}

TEST_F(AlarmWindowTest, LinkageTakesTheCheckedKeysAndNothingCheckedAsks) {
    Open();
    Check(0);
    Check(2);
    ASSERT_TRUE(ua::Click(*wnd, "LinkageView"));
    ASSERT_EQ(scheme.size(), 64u);
    // The checked keys are packed to the front in row order: rows 0 and 2 fill slots 0 and 1, and
    // a zero follows.
    EXPECT_EQ(scheme[0], 0x050001u);
    EXPECT_EQ(scheme[1], 0x070003u);
    EXPECT_EQ(scheme[2], 0u);
    // The refreshed list has no row checked, so ShowLinkage has to ask instead of applying a
    // scheme.
    wnd->RefreshList();
    scheme.clear();
    CBoxAnswerer box(*owner, {"IDOK_ONE"});
    box.Looks(1);
    wnd->ShowLinkage();
    EXPECT_EQ(box.Text(), "Check an alarm first.");
    EXPECT_TRUE(scheme.empty());
    // Closing clears the owner's pointer.
    ASSERT_TRUE(ua::Click(*wnd, "Close"));
    ua::PumpMessages();
    EXPECT_EQ(wnd, nullptr);
}

}  // namespace
}  // namespace uikittest
