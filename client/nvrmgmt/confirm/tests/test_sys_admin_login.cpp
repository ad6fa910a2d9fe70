// The typed password against the scrambled one cached at login, as the factory restore's and
// the device reboot's confirmations check it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/nvrmgmt/confirm/sys_admin_login.h"
#include "nvrlink/core/conn/nc_scramble.h"

namespace {

TEST(SysAdminPassword, ComparesTheScrambledFirst32CharactersAndWipesTheTypedText) {
    const std::string long32(32, 'k');
    const struct {
        std::string stored, typed;
        bool match;
    } cases[] = {
        {"admin123", "admin123", true},        {"admin123", "admin124", false},
        {"admin123", "admin12", false},        {"admin123", "", false},
        {long32, long32 + "extra", true},  // only the first 32 characters count
        {long32, std::string(31, 'k'), false},
    };
    for (const auto& c : cases) {
        uint8_t stored[33] = {};
        std::memcpy(stored, c.stored.data(), c.stored.size());
        ScramblePwd33(stored);
        std::string typed = c.typed;
        EXPECT_EQ(SysAdminPasswordMatches(typed, stored), c.match) << c.stored << " / " << c.typed;
        EXPECT_TRUE(typed.empty()) << c.typed;
    }
}

}  // namespace
