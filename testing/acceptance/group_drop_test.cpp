// A camera dragged from the device tree onto the channel-group window joins the group that
// the window has selected, whatever state the camera's tree row shows.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The group page of the tree with its new-group and settings buttons, the new-group window's
// name field and OK button, and the group window's member list with the place of its first row.
constexpr int kGroupsTabX = 204, kGroupsTabY = 107;
constexpr int kNewGroupX = 53, kGroupSettingsX = 148, kGroupButtonsY = 140;
constexpr int kGroupNameX = 1008, kGroupNameY = 522, kGroupOkX = 978, kGroupOkY = 551;
const TRect kMemberList{785, 400, 540, 300};
const TRect kFirstMemberRow{790, 398, 530, 20};

TEST(GroupDrop, ACameraDraggedOntoTheGroupWindowJoinsTheSelectedGroup) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().Click(kGroupsTabX, kGroupsTabY);
    s.Screen().Click(kNewGroupX, kGroupButtonsY);
    TWindow named;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRAddGroup", 30000, &named)) << "no new-group window";
    s.Screen().Click(kGroupNameX, kGroupNameY);
    s.Screen().Type("East");
    s.Screen().Click(kGroupOkX, kGroupOkY);
    s.Screen().Click(kGroupSettingsX, kGroupButtonsY);
    TWindow groups;
    ASSERT_TRUE(s.Screen().WaitWindow("NvrGroupSetting", 30000, &groups)) << "no group window";
    // The window opens on the tree's devices, with the new group selected and no members.
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree does not show beside the group window";
    EXPECT_LT(s.Screen().Shot().Colours(kFirstMemberRow, 8), 3) << "the new group already has a member";

    // A loaded machine may start the drag late: dropped again until the row shows.
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Drag(kTreeX, TreeCameraY(1), kMemberList.CenterX(), kMemberList.CenterY());
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kFirstMemberRow, 8) >= 3; }, 3000,
                                           100);
        },
        30000, 100))
        << "the dragged camera is not a member of the group";
    s.Keep("group_member_dropped");
}

}  // namespace
}  // namespace acceptance
