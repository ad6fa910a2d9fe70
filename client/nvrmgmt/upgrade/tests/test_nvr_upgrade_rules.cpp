// The package rules of the NVR upgrade: model keys from the table file, the match by name,
// the remote folders, the mapped FTP port, the dates of package names and the URL check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "client/nvrmgmt/upgrade/nvr_upgrade_rules.h"
#include "client/nvrmgmt/upgrade/nvr_upgrade_upload.h"

namespace {

const char kTable[] =
    "# comment\n"
    "48-57\tcvr2800\t-\t-\n"
    "280\tcvr.pkg\t-\t-\n"
    "295\tcvr7100\tcvr7100e\t-\n"
    "348\tcvr8800\t-\tcvr8800.sysimage.gz\n"
    "367\tcvr9000\t-\tcvr9000_a.tar.bz2|cvr9000_b.tar.bz2\n"
    "family\tR\t*.cvr5200r.tar.bz2\n"
    "60-50\tbackwards\t-\t-\n"
    "x\tbad\t-\t-\n";

TUpgradeNvr Nvr(int32_t code, uint16_t version = 12830, int capacity = 16) {
    TUpgradeNvr n;
    n.typeCode = code;
    n.version = version;
    n.chnCapacity = capacity;
    return n;
}

TEST(UpgradeRules, TheTableFileGivesKeysAndSkipsBadRows) {
    int bad = 0;
    const TModelKeyTable t = ParseModelKeyTable(kTable, &bad);
    EXPECT_EQ(bad, 2);
    ASSERT_EQ(t.rows.size(), 5u);
    EXPECT_EQ(t.familyR, "*.cvr5200r.tar.bz2");
    EXPECT_EQ(GetModelKey(t, 50, Nvr(2), false), "cvr2800");
    EXPECT_EQ(GetModelKey(t, 295, Nvr(2), true), "cvr7100e");
    EXPECT_EQ(GetModelKey(t, 295, Nvr(2), false), "cvr7100");
    EXPECT_EQ(GetModelKey(t, 999, Nvr(2), false), kUnknownModelKey);
    EXPECT_EQ(GetModelKey(t, 45, Nvr(2, 12830, 128), false), ".nvr_128.pkg");
    EXPECT_EQ(GetModelKey(t, 45, Nvr(2, 12830, 64), false), ".nvr.pkg");
    // The installed table holds rows for the simulated model.
    std::ifstream in(std::string(getenv("CORVANE_SOURCE_DIR")) + "/client/nvrmgmt/skin/nvrupgrade_models.tsv");
    const std::string installed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParseModelKeyTable(installed, &bad);
    EXPECT_EQ(bad, 0);
}

TEST(UpgradeRules, PackagesMatchByNameOnly) {
    const TModelKeyTable t = ParseModelKeyTable(kTable);
    struct Case {
        const char* path;
        uint32_t code;
        int capacity;
        const char* packageName;
        int want;
    } cases[] = {
        {"C:\\fw\\20270101_CVR.PKG", 280, 16, "", 1},  // upper case does not matter
        {"/home/op/cvr2800/any.bin", 50, 16, "", 1},   // the key anywhere in the path
        {"/home/op/cvr8800.bin", 348, 16, "", -1},     // the row's own text is sought
        {"/home/op/x_cvr8800.sysimage.gz", 348, 16, "", 1},
        {"/p/cvr9000_b.tar.bz2", 367, 16, "", 1},
        {"/p/cvr9000_c.tar.bz2", 367, 16, "", -1},
        {"/p/unknown.pkg", 999, 16, "", -1},  // no key: every package refused
        {"/p/UNKNOWN.pkg", 999, 16, "", -1},
        {"/p/a.nvr_128.pkg", 45, 128, "", 1},
        {"/p/a.nvr_128.pkg", 45, 64, "", -1},                // .nvr_128.pkg holds no .nvr.pkg
        {"/p/Model-X/whatever.zip", 999, 16, "model-x", 1},  // the model record's name decides
        {"/p/cvr.pkg", 280, 16, "model-x", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MatchPackage(t, c.path, c.code, Nvr(2, 12830, c.capacity), c.packageName, false), c.want);
    }
}

TEST(UpgradeRules, FoldersTypesAndPortsFollowTheDeviceType) {
    struct Case {
        int32_t code;
        const char* file;
        const char* folder;
        const char* type;
    } cases[] = {
        {47, "p.gz", "/mnt/", ".gz"},           // set K
        {95, "p.gz", "/ramdisk/", ".gz"},       // sets M and C
        {50, "p.gz", "/mnt/", ".gz"},           // set M
        {103, "p.gz", "/ramdisk/", ".gz"},      // sets L and D
        {59, "p.gz", "/usr/", ".gz"},           // set L without D
        {77, "p.bz2", "/home/admin/", ".bz2"},  // set R
        {89, "p.bz2", "/home/admin/", ".bz2"},  // set S
        {2, "p_128.pkg", "/usr/", ".gz"},      {2, "p.pkg", "/ramdisk/", ".gz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RemotePkgPath(Nvr(c.code), c.file), std::string(c.folder) + c.file);
        EXPECT_STREQ(PackageType(Nvr(c.code), false), c.type);
    }
    EXPECT_STREQ(PackageType(Nvr(2), true), ".pkg");
    EXPECT_STREQ(PackageType(Nvr(10), true), ".bz2") << "set A decides before the .pkg rule";
    EXPECT_TRUE(UseMappedFtpPort(Nvr(95, 12818)));
    EXPECT_FALSE(UseMappedFtpPort(Nvr(2, 12818)));
    EXPECT_FALSE(UseMappedFtpPort(Nvr(2, 12819)));
    EXPECT_TRUE(UseMappedFtpPort(Nvr(2, 12820)));
    const TModelKeyTable t = ParseModelKeyTable(kTable);
    EXPECT_EQ(OlderPackagesPattern(t, Nvr(77), "/home/admin/new.tar.bz2"), "/home/admin/*.cvr5200r.tar.bz2");
    EXPECT_EQ(OlderPackagesPattern(t, Nvr(2), "/ramdisk/new.pkg"), "");
}

TEST(UpgradeRules, DatesOfPackageNamesAndAddresses) {
    uint32_t d = 0;
    EXPECT_TRUE(ReadPackageDate("20270131_cvr.pkg", &d));
    EXPECT_EQ(d, 20270131u);
    EXPECT_TRUE(ReadPackageDate("20280229", &d));
    for (const char* bad :
         {"2027013", "20271301_x", "20270230_x", "20270229_x", "18991231_x", "2027-1-1x", "abcdefgh"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ReadPackageDate(bad, &d));
    }
    EXPECT_TRUE(IsHttpUrl("http://10.0.0.5/fw/20270101_cvr.pkg"));
    EXPECT_TRUE(IsHttpUrl("HTTP://update.example/p.pkg"));
    EXPECT_FALSE(IsHttpUrl("HTTPS://update.example/p.pkg"));
    EXPECT_TRUE(IsHttpUrl("http://h/" + std::string(kUpgUrlMax - 9, 'a')));
    EXPECT_FALSE(IsHttpUrl("http://h/" + std::string(kUpgUrlMax - 8, 'a')));
    for (const char* bad : {"", "ftp://h/p", "x http://h/p", "http://", "http:///p", "http://h/a b", "http://h/\x01",
                            "http://h/a\tb", "file:///etc/passwd"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsHttpUrl(bad));
    }
    EXPECT_EQ(PackageFileName("C:\\dir\\20270101_cvr.pkg"), "20270101_cvr.pkg");
    EXPECT_EQ(PackageFileName("/tmp/x/p.pkg"), "p.pkg");
    EXPECT_EQ(PackageFileNameOnly("../../etc"), "");
    EXPECT_EQ(PackageFileNameOnly(".."), "");
    EXPECT_EQ(PackageFileNameOnly("old.tar.bz2"), "old.tar.bz2");
}

}  // namespace
