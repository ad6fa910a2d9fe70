// The export's names and paths, and its copy of a share folder into a local one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/summary/summary_export.h"

using namespace synview;
namespace fs = std::filesystem;

namespace {

// Checks the export's name and path rules as plain functions, then CopySummaryFolder against real
// folders. The fixture builds a share tree under a temporary root and maps a share path onto it
// through CORVANE_SHARES, so a copy from that path reads local files. Each copy test names its own
// destination under the same root, which TearDown removes.
TEST(SummaryExportNames, NamesAndFullPaths) {
    struct {
        const char* name;
        bool allowed;
    } names[] = {{"clip7", true}, {"clip.7", true}, {"a/b", false},   {"a|b", false}, {"a\\b", false},
                 {"a*", false},   {"a?", false},    {"\"a\"", false}, {"<a>", false}, {"", false}};
    for (const auto& n : names) EXPECT_EQ(ExportNameAllowed(n.name), n.allowed) << n.name;
    EXPECT_EQ(ExportFullPath("d:\\NVRRecord\\", "clip7"), "d:\\NVRRecord\\clip7");
    // With or without a closing backslash on the folder, exactly one separator stands before the
    // name.
    EXPECT_EQ(ExportFullPath("d:\\NVRRecord", "clip7"), "d:\\NVRRecord\\clip7");
    EXPECT_TRUE(ExportPathFits(std::string(258, 'p')));
    // The limit lies between the two lengths: 258 characters still fit, 259 do not.
    EXPECT_FALSE(ExportPathFits(std::string(259, 'p')));
}

class SummaryExportCopy : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("summary_export_" + std::to_string(getpid()));
        fs::remove_all(root);
        src = root / "share" / "synopsis" / "7" / "clip7";
        fs::create_directories(src / "pictures" / "deep");
        fs::create_directories(src / ".cache");
        fs::create_directories(src / "empty");
        Write(src / "index.dat", "index");
        Write(src / ".hidden", "a dot file is a file");
        Write(src / "pictures" / "1.jpg", "jpeg");
        Write(src / "pictures" / "deep" / "2.jpg", "jpeg2");
        Write(src / ".cache" / "x", "left out");
        Write(root / "outside.txt", "never copied");
        fs::create_symlink(root / "outside.txt", src / "link.txt");
        // This link leads back to the root, which also holds the destination, so a copy that
        // followed it would walk into its own output.
        fs::create_directory_symlink(root, src / "loop");
        setenv("CORVANE_SHARES", ("127.0.0.1/share1=" + (root / "share").string()).c_str(), 1);
    }
    void TearDown() override {
        unsetenv("CORVANE_SHARES");
        fs::remove_all(root);
    }
    // The stream is a temporary, so the file is written and closed when the statement ends, before
    // a copy reads it.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    fs::path root, src;
};

TEST_F(SummaryExportCopy, TheShareFolderIsCopiedWholeButLinksAndDotFolders) {
    const fs::path dest = root / "local" / "clip7";
    ASSERT_EQ(CopySummaryFolder("\\\\127.0.0.1\\share1\\synopsis\\7/clip7", dest.string()), 0);
    EXPECT_TRUE(fs::exists(dest / "index.dat"));
    EXPECT_TRUE(fs::exists(dest / ".hidden"));
    EXPECT_TRUE(fs::exists(dest / "pictures" / "deep" / "2.jpg"));
    EXPECT_TRUE(fs::is_directory(dest / "empty"));
    EXPECT_FALSE(fs::exists(dest / ".cache"));
    EXPECT_FALSE(fs::exists(dest / "link.txt"));
    EXPECT_FALSE(fs::exists(dest / "loop"));
    // The copy again overwrites what it copied before.
    Write(src / "index.dat", "newer");
    // "index" and "newer" are both five letters long, so a copy that skipped files of unchanged
    // size would fail here.
    ASSERT_EQ(CopySummaryFolder("\\\\127.0.0.1\\share1\\synopsis\\7/clip7", dest.string()), 0);
    std::ifstream in(dest / "index.dat");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "newer");
}

TEST_F(SummaryExportCopy, NothingToCopyIsAFailure) {
    fs::create_directories(root / "share" / "bare");
    // An empty subfolder does not count as something to copy. The two paths below fail earlier:
    // one folder does not exist, and share9 has no mapping.
    fs::create_directories(root / "share" / "bare" / "sub");
    EXPECT_EQ(CopySummaryFolder("\\\\127.0.0.1\\share1\\bare", (root / "out1").string()), -1);
    EXPECT_EQ(CopySummaryFolder("\\\\127.0.0.1\\share1\\missing", (root / "out2").string()), -1);
    EXPECT_EQ(CopySummaryFolder("\\\\127.0.0.1\\share9\\synopsis", (root / "out3").string()), -1);
}

TEST_F(SummaryExportCopy, AFolderTreeDeeperThanTheBoundIsRefused) {
    fs::path deep = root / "share" / "tower";
    // Makes kMaxExportDepth + 2 nested folders below the top one: with a bound of 3, i would run
    // from 0 to 4 and give five.
    for (int i = 0; i <= kMaxExportDepth + 1; ++i) deep /= "d";
    fs::create_directories(deep);
    Write(deep / "f", "x");
    EXPECT_EQ(CopySummaryFolder("\\\\127.0.0.1\\share1\\tower", (root / "out").string()), -1);
}

}  // namespace
