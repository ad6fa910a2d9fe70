// The local picture files: a folder tree deleted, the files below a folder listed and
// queried, a picture copied into a folder, and the containment test of relative paths.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/recsdk.h"
#include "sdk/source/picture_files.h"

namespace {

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/recsdk_pictures_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { recsdk::DeletePictureTree(dir.c_str()); }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir + "/" + rel) << text; }
    static bool Exists(const std::string& p) {
        struct stat st {};
        return stat(p.c_str(), &st) == 0;
    }
    std::string dir;
};

}  // namespace

TEST_F(Pictures, DeleteRemovesTheWholeTree) {
    mkdir((dir + "/a").c_str(), 0755);
    mkdir((dir + "/a/b").c_str(), 0755);
    Write("top.jpg", "1");
    Write("a/b/deep.jpg", "2");
    const std::string folder = dir + "/a";
    EXPECT_EQ(NET_NVR_DeletePicture(folder.c_str()), 0);
    EXPECT_FALSE(Exists(folder));
    EXPECT_TRUE(Exists(dir + "/top.jpg"));
    EXPECT_EQ(NET_NVR_DeletePicture((dir + "/top.jpg").c_str()), 0);  // a single file
    EXPECT_FALSE(Exists(dir + "/top.jpg"));
    EXPECT_NE(NET_NVR_DeletePicture((dir + "/none.jpg").c_str()), 0);
    EXPECT_EQ(recsdk::DeletePictureTree((dir + "/none").c_str()), 0);
}

TEST_F(Pictures, ListAndQuery) {
    std::vector<std::string> files;
    EXPECT_EQ(recsdk::ListPictureFiles(dir.c_str(), &files), 1);  // empty folder
    EXPECT_TRUE(files.empty());
    mkdir((dir + "/sub").c_str(), 0755);
    Write("one.jpg", "1");
    Write("sub/two.jpg", "2");
    EXPECT_EQ(recsdk::ListPictureFiles(dir.c_str(), &files), 1);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(recsdk::ListPictureFiles((dir + "/none").c_str(), &files), 0);

    std::vector<char> names(2 * 267, 'x');
    int32_t count = 1;
    EXPECT_EQ(NET_NVR_QueryPictureByDir(dir.c_str(), names.data(), &count), 60160);  // room for one
    count = 2;
    ASSERT_EQ(NET_NVR_QueryPictureByDir(dir.c_str(), names.data(), &count), 0);
    EXPECT_EQ(count, 2);
    std::vector<std::string> got = {names.data(), names.data() + 267};
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{dir + "\\one.jpg", dir + "\\sub\\two.jpg"}));
    EXPECT_EQ(NET_NVR_QueryPictureByDir(nullptr, names.data(), &count), 60160);
}

TEST_F(Pictures, DownloadReplacesAFileOfTheSameName) {
    mkdir((dir + "/to").c_str(), 0755);
    Write("pic.jpg", "new");
    Write("to/pic.jpg", "old");
    ASSERT_EQ(NET_NVR_DownloadPicture((dir + "/pic.jpg").c_str(), (dir + "/to").c_str()), 0);
    std::ifstream in(dir + "/to/pic.jpg");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
    EXPECT_NE(NET_NVR_UploadPicture((dir + "/none.jpg").c_str(), (dir + "/to").c_str()), 0);
}

TEST(PicturePaths, StaysInside) {
    struct {
        const char* rel;
        bool inside;
    } cases[] = {
        {"pt1", true},  {"pt1\\pics", true}, {"a/../b", true},        {"./x", true},
        {"", true},     {"..", false},       {"a\\..\\..", false},    {"/etc", false},
        {"\\x", false}, {"c:\\x", false},    {"a/b/../../..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(recsdk::StaysInside(c.rel), c.inside) << c.rel;
}
