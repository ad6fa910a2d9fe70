// The connect/disconnect button by connection state and login fields.
#include <gtest/gtest.h>

#include <cstring>

#include "client/monitor/nvr_toggle.h"

namespace {

TEST(NvrToggle, ActionTable) {
    struct Case {
        int state;
        const char *name, *user, *pwd;
        ENvrToggle action;
    } cases[] = {
        {0, "n", "admin", "pw", ENvrToggle::Connect}, {0, "n", "", "pw", ENvrToggle::ShowLogin},
        {0, "n", "admin", "", ENvrToggle::ShowLogin}, {0, "", "admin", "pw", ENvrToggle::None},
        {1, "n", "admin", "pw", ENvrToggle::None},    {2, "n", "admin", "pw", ENvrToggle::None},
        {3, "n", "admin", "pw", ENvrToggle::None},    {4, "n", "admin", "pw", ENvrToggle::Disconnect},
        {4, "n", "", "", ENvrToggle::Disconnect},
    };
    for (const auto& c : cases) {
        TNvrInfo nvr{};
        std::strcpy(nvr.NvrName, c.name);
        std::strcpy(nvr.NvrUserName, c.user);
        std::strcpy(nvr.NvrPwd, c.pwd);
        EXPECT_EQ(NvrToggleAction(c.state, nvr), c.action) << c.state << " " << c.name << "/" << c.user << "/" << c.pwd;
    }
}

}  // namespace
