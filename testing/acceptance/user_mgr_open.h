// The NVR's user manager opened as the operator does it: the NVR menu's User Management,
// until the manager lists the NVR's users.
#pragma once

#include <cstdint>

#include "testing/acceptance/nvr_menu.h"

namespace acceptance {

// The NVR menu's "User Management" beside the point of the right click; in the user manager,
// its first user row, and the lightest colour a listed name is drawn in.
inline constexpr int kMenuUsersX = 146, kMenuUsersY = 201;
inline constexpr int kFirstUserDx = 10, kFirstUserDy = 68;
inline constexpr uint32_t kTextLimit = 0x6E6E6E;

// The user manager's first user row on the screen.
inline TRect FirstUserRow(const TWindow& mgr) {
    return {mgr.rect.x + kFirstUserDx, mgr.rect.y + kFirstUserDy, 150, 16};
}

// The manager (in `mgr`) once its first row shows a user.
inline ::testing::AssertionResult OpenUserManager(CDeskSession& s, TWindow* mgr) {
    if (::testing::AssertionResult opened = OpenFromNvrMenu(s, kMenuUsersX, kMenuUsersY, "DlgUserInfoMgr", mgr);
        !opened)
        return opened;
    const TRect firstUser = FirstUserRow(*mgr);
    if (!corvane_test::WaitUntil([&] { return DarkTextWidth(s.Screen().Shot(), firstUser, kTextLimit) > 10; }, 30000,
                                 50))
        return ::testing::AssertionFailure() << "the NVR's users are not listed";
    return ::testing::AssertionSuccess();
}

}  // namespace acceptance
