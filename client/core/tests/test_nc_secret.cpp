/*
 * Checks the two stored forms of a secret: password hashes, which can only be compared, and
 * protected values, which open again under a key kept in a file. Clear values from before either
 * form are still accepted. The path of the key file is shared by the whole process, so the test
 * that changes it must put the old one back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "client/core/nc_secret.h"
#include "testing/support/test_support.h"

namespace {

TEST(Secret, HashesAreSaltedAndChecked) {
    std::string a = NcSecretHashPwd("pass"), b = NcSecretHashPwd("pass");
    EXPECT_TRUE(NcSecretIsHash(a));
    EXPECT_NE(a, b);
    EXPECT_TRUE(NcSecretCheckPwd(a, "pass"));
    EXPECT_FALSE(NcSecretCheckPwd(a, "Pass"));
    EXPECT_FALSE(NcSecretCheckPwd("{h1}garbage", "pass"));
    EXPECT_TRUE(NcSecretCheckPwd("clear", "clear"));  // an older client's clear value
}

TEST(Secret, ProtectedValuesOpenOnlyUnderTheirKey) {
    std::string key = NcSecretKeyFile();
    std::string p;
    ASSERT_TRUE(NcSecretProtect("nvr-pass", &p));
    EXPECT_EQ(p.find("nvr-pass"), std::string::npos);
    std::string clear;
    ASSERT_TRUE(NcSecretUnprotect(p, &clear));
    EXPECT_EQ(clear, "nvr-pass");
    struct stat st {};
    ASSERT_EQ(stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string damaged = p;
    // A single flipped bit must be enough for the value to be refused.
    damaged[damaged.size() - 3] ^= 1;
    EXPECT_FALSE(NcSecretUnprotect(damaged, &clear));
    EXPECT_FALSE(NcSecretUnprotect("{p1}", &clear));
    // Text without the {p1} mark comes back unchanged.
    ASSERT_TRUE(NcSecretUnprotect("legacy", &clear));
    EXPECT_EQ(clear, "legacy");

    corvane_test::CTempDir dir;
    NcSecretSetKeyFile(dir.File("k").c_str());
    // p was made under the first key, so it must not open under another.
    EXPECT_FALSE(NcSecretUnprotect(p, &clear));
    // A key file that others can read is not used.
    chmod(dir.File("k").c_str(), 0644);
    EXPECT_FALSE(NcSecretProtect("x", &p));
    NcSecretSetKeyFile(key.c_str());
}

}  // namespace
