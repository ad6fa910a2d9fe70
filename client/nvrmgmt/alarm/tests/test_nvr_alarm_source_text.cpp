// The source texts of the NVR's own alarms: its inputs, disk errors by disk and bay, and full
// record space of the NVR, a disk or a camera, with and without the alarm's alias; and the
// port a network fault of a device alarm names, by model.
#include <gtest/gtest.h>

#include <array>

#include "client/nvrmgmt/alarm/nvr_alarm_source_text.h"
#include "client/uikit/lang_str.h"
#include "testing/support/window_skins.h"

namespace {

std::string Text(int number) {
    const char* t = LangStr(number);
    return t ? t : "";
}

TEST(AlarmSourceText, TheNvrsOwnAlarmsNameTheirInputDiskBayOrCamera) {
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    ASSERT_EQ(Text(50493), "Disk");
    const std::vector<TAlarmChannel> channels = {{3, 1, 4, "Yard", true}, {3, 0, 3, "Gate", true}};
    const struct {
        uint8_t type, detail, param;
        const char* alias;
        std::string text;
    } cases[] = {
        {3, 1, 0, "", "NVR-input2"},
        {3, 0, 0, "door", "NVR-input1(" + Text(50496) + "door)"},
        {6, 0, 5, "", "NVR (" + Text(50495) + ")(" + Text(50494) + " 5)"},
        {6, 1, 2, "", "NVR (Disk C)(" + Text(50494) + " 2)"},
        {6, 24, 2, "", "NVR (Disk Z)(" + Text(50494) + " 2)"},
        {6, 50, 7, "", "NVR (Disk D2)(" + Text(50494) + " 7)"},
        {6, 255, 7, "", Text(428)},
        {6, 254, 7, "", "Disk error on bay 7"},
        {10, 0, 0, "", "NVR " + Text(41173)},
        {10, 1, 4, "", "NVR " + Text(41174) + ":4"},
        {10, 2, 3, "", "NVR IPC:Gate"},
        {10, 2, 3, "lot", "Gate(" + Text(50496) + "lot)"},
        {10, 2, 9, "", "NVR IPC:" + Text(50498)},
        {10, 3, 0, "", ""},
        {5, 0, 0, "", "NVR"},
    };
    for (const auto& c : cases) {
        std::array<uint8_t, 797> alarm{};
        alarm[2] = c.type, alarm[11] = c.detail, alarm[12] = c.param;
        EXPECT_EQ(alarmsrc::NvrSourceText(alarm.data(), c.alias, channels), c.text)
            << "type " << int(c.type) << " detail " << int(c.detail);
    }
    // A device-alarm flag above 1 reads as type 0: the NVR alone.
    std::array<uint8_t, 797> other{};
    other[1] = 2, other[2] = 6;
    EXPECT_EQ(alarmsrc::NvrSourceText(other.data(), "", channels), "NVR");
}

// Models: 30 in set Z, 86 in set D, 131 in ZC, 89 in ZA, 157 in ZB, 100 in F alone; 40 and
// 10 in set G, 20 outside set F.
TEST(AlarmSourceText, NetworkFaultsOfDeviceAlarmsNameThePortByModel) {
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const std::string port = Text(50499);
    ASSERT_FALSE(port.empty());
    const struct {
        int model;
        uint8_t isDev, type, detail, param;
        int port;  // -1: no suffix
    } cases[] = {
        // Sets Z and D: indexes 0 to 3, none from 4; an address conflict reads the second
        // detail byte, a broken cable the first.
        {30, 1, 7, 9, 0, 3},
        {30, 1, 7, 9, 1, 3},
        {30, 1, 7, 9, 2, 2},
        {30, 1, 7, 9, 3, 1},
        {30, 1, 7, 2, 4, -1},
        {30, 1, 8, 4, 2, -1},
        {86, 1, 8, 0, 9, 1},
        {86, 1, 8, 1, 9, 1},
        {86, 1, 9, 2, 9, 2},
        {86, 1, 9, 3, 9, 3},
        {86, 1, 15, 9, 5, -1},
        // ZC: port 2 for every index but 0.
        {131, 1, 9, 0, 0, 1},
        {131, 1, 9, 3, 0, 2},
        // ZA and ZB: port 2 for index 2, else 1.
        {89, 1, 15, 0, 2, 2},
        {89, 1, 15, 0, 1, 1},
        {157, 1, 7, 0, 2, 2},
        {157, 1, 7, 0, 0, 1},
        // Any other model of set F: port 1 for index 2, else 0.
        {100, 1, 7, 0, 2, 1},
        {100, 1, 7, 0, 0, 0},
        // No suffix: a service alarm, another type, set G, outside set F.
        {100, 0, 7, 0, 2, -1},
        {100, 1, 6, 0, 2, -1},
        {40, 1, 7, 0, 2, -1},
        {10, 1, 9, 2, 0, -1},
        {20, 1, 9, 2, 0, -1},
    };
    for (const auto& c : cases) {
        std::array<uint8_t, 797> alarm{};
        alarm[1] = c.isDev, alarm[2] = c.type, alarm[11] = c.detail, alarm[12] = c.param;
        const std::string want = c.port < 0 ? "Cam" : "Cam " + port + std::to_string(c.port);
        EXPECT_EQ(alarmsrc::WithPortSuffix("Cam", alarm.data(), {true, c.model, 12900}), want)
            << "model " << c.model << " type " << int(c.type) << " detail " << int(c.detail) << "/" << int(c.param);
    }
    // An NVR that is not known gets no suffix.
    std::array<uint8_t, 797> alarm{};
    alarm[1] = 1, alarm[2] = 7, alarm[12] = 2;
    EXPECT_EQ(alarmsrc::WithPortSuffix("Cam", alarm.data(), TAlarmNvrModel{false, 100, 12900}), "Cam");
}

}  // namespace
