/*
 * Runs CPtzPresetFile on real files in a temporary folder and checks both the ini text, read back
 * through the Win32 profile functions, and the pictures left on disk. Writing and deleting entries
 * has to keep three things in step: the list of preset numbers, the section of each preset and the
 * picture files. The last test hands it picture paths that lead out of the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/liveview/ptz_preset_file.h"
#include "compat/win32/win32_profile.h"
#include "testing/support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& file, const char* section, const char* key) {
    char buf[256] = {};
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, file.c_str());
    return buf;
}

std::string Picture(const fs::path& folder, const char* name) {
    const std::string p = (folder / name).string();
    std::ofstream(p) << "jpeg";
    return p;
}

TEST(PtzPresetFile, KeyAndPath) {
    // 1 << 16 is 65536 and 2 << 8 is 512; added to 0x15000000 (352321536) they give 352387584, the
    // file name expected below.
    EXPECT_EQ(PtzCameraKey(1, 2, 0), 0x15000000 + 65536 + 512);
    EXPECT_EQ(PtzPresetFilePath("/p", PtzCameraKey(1, 2, 0)), "/p/352387584.ini");
}

TEST(PtzPresetFile, SavingAgainReplacesThePicture) {
    corvane_test::CTempDir dir("preset");
    const std::string file = PtzPresetFilePath(dir.Path().string(), 7);
    CPtzPresetFile f(dir.Path().string(), file);
    const std::string a = Picture(dir.Path(), "a.jpg"), b = Picture(dir.Path(), "b.jpg");
    f.WriteEntry(7, 3, a);
    f.WriteEntry(7, 3, b);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_EQ(Read(file, "PTZ", "Preset"), "3");
    EXPECT_EQ(Read(file, "PTZ", "CameraID"), "7");
    EXPECT_EQ(f.PicturePath(3), b);
}

TEST(PtzPresetFile, DeletingKeepsTheOthers) {
    corvane_test::CTempDir dir("preset");
    const std::string file = PtzPresetFilePath(dir.Path().string(), 7);
    CPtzPresetFile f(dir.Path().string(), file);
    for (int n : {1, 5, 7}) f.WriteEntry(7, n, Picture(dir.Path(), ("p" + std::to_string(n) + ".jpg").c_str()));
    f.DeleteEntry(5);
    EXPECT_EQ(Read(file, "PTZ", "Preset"), "1,7");
    EXPECT_EQ(Read(file, "5", "ImageName"), "<none>");
    EXPECT_FALSE(fs::exists(dir / "p5.jpg"));
    EXPECT_EQ(f.Presets(), (std::vector<int>{1, 7}));
    f.DeleteEntry(1);
    f.DeleteEntry(7);
    EXPECT_EQ(Read(file, "PTZ", "Preset"), "<none>");  // the key is gone
}

// A preset file naming pictures outside the preset folder: they are neither deleted nor
// loaded.
TEST(PtzPresetFile, PicturesOutsideTheFolderAreLeftAlone) {
    corvane_test::CTempDir dir("preset"), other("victim");
    fs::create_directories(dir / "sub");
    const std::string victim = Picture(other.Path(), "keep.jpg");
    const std::string file = PtzPresetFilePath(dir.Path().string(), 7);
    WritePrivateProfileStringA("PTZ", "Preset", "2,3,4", file.c_str());
    WritePrivateProfileStringA("2", "ImageName", victim.c_str(), file.c_str());
    // This path begins with the preset folder's own text and leaves it through "..", so a plain
    // prefix comparison would accept it.
    const std::string dotted = (dir.Path() / ".." / other.Path().filename() / "keep.jpg").string();
    WritePrivateProfileStringA("3", "ImageName", dotted.c_str(), file.c_str());
    fs::create_symlink(victim, dir / "link.jpg");
    WritePrivateProfileStringA("4", "ImageName", (dir / "link.jpg").c_str(), file.c_str());
    CPtzPresetFile f(dir.Path().string(), file);
    for (int n : {2, 3, 4}) EXPECT_EQ(f.PicturePath(n), "") << n;
    f.DeleteEntry(2);
    f.DeleteEntry(3);
    // The old picture of entry 4 is a link to the outside file, so replacing the entry must leave
    // the link's target in place.
    f.WriteEntry(7, 4, Picture(dir.Path(), "new.jpg"));
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_EQ(f.Presets(), (std::vector<int>{4}));
}

}  // namespace
