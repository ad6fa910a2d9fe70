// The folder check of the settings and the autostart entry's quoting.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "client/settings/autostart.h"
#include "client/settings/local_folder.h"
#include "testing/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A folder need not exist yet to be usable: shots and a/b/c/ are not made beforehand. The refused
// rows differ in their reason, such as a folder without write permission, a plain file on the way
// or a path that is not absolute.
TEST(LocalFolder, UsableFoldersAreTheUsersOwnWritableOnes) {
    corvane_test::CTempDir dir("folders");
    fs::create_directories(dir / "ro");
    chmod((dir / "ro").c_str(), 0555);
    std::ofstream(dir.File("file")) << "x";
    const struct {
        std::string path;
        int usable;
    } cases[] = {
        {dir.File("shots"), 1},
        {dir.File("a/b/c/"), 1},
        {dir.Path().string(), 1},
        {dir.File("ro/inside"), 0},
        {dir.File("file"), 0},
        {dir.File("file/below"), 0},
        {"/etc/nvr", 0},
        {"/usr/share/x", 0},
        {"/", 0},
        {"relative/folder", 0},
        {"", 0},
        {"C:\\NVRPicPath\\", 0},
    };
    // The superuser writes into a read-only folder: that case holds for other users only.
    const bool root = geteuid() == 0;
    for (const auto& c : cases) {
        // Only the row below ro is skipped for root. The /etc and /usr rows still run, so their
        // refusal cannot rest on write permission alone.
        if (root && c.path.find("/ro/") != std::string::npos) continue;
        EXPECT_EQ(IsUsableLocalFolder(c.path), c.usable) << c.path;
    }
    chmod((dir / "ro").c_str(), 0755);
}

TEST(AutoStart, TheEntryQuotesTheProgramAndOffWithoutEntryChangesNothing) {
    corvane_test::CTempDir dir("autostart");
    // Set before the first use of the entry's path, so that the test does not touch the user's
    // real autostart entry.
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    std::string program = dir.File("my \"desk\" $1/run");
    EXPECT_TRUE(SetAutoStart(false, program));
    EXPECT_FALSE(fs::exists(AutoStartEntryPath()));
    ASSERT_TRUE(SetAutoStart(true, program));
    std::ifstream in(AutoStartEntryPath());
    std::string entry((std::istreambuf_iterator<char>(in)), {});
    // Two layers of escaping meet here: Exec quoting puts a backslash before a quote or dollar,
    // and the desktop file's string rule doubles that backslash. So $1 in the program stands in
    // the file as \\$1.
    EXPECT_NE(entry.find("Exec=\"" + dir.File("my \\\\\"desk\\\\\" \\\\$1/run") + "\"\n"), std::string::npos) << entry;
    EXPECT_TRUE(IsAutoStartSet(program));
    // The longer path begins with the stored one, so comparing only a prefix would not be enough.
    EXPECT_FALSE(IsAutoStartSet(program + "2"));
    // Another program's entry is left alone when this one turns it off.
    EXPECT_TRUE(SetAutoStart(false, program + "2"));
    EXPECT_TRUE(fs::exists(AutoStartEntryPath()));
    EXPECT_TRUE(SetAutoStart(false, program));
    EXPECT_FALSE(fs::exists(AutoStartEntryPath()));
}

}  // namespace
