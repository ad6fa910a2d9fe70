// The source texts of the NVR's own alarms: its inputs, disk errors by disk and bay, and full
// record space of the NVR, a disk or a camera, with and without the alarm's alias.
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

}  // namespace
