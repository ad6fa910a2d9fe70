// The profile API: round trips, case-insensitive names, lists and their truncation,
// deletion, the atomic rewrite that keeps the rest of the file, bare file names, and reads
// that see changes made behind the API's back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compat/win32/tests/test_support.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Profile, RoundTripsAndLookups) {
    win32test::TempDir dir;
    std::string ini = dir.File("client.ini");
    {
        std::ofstream out(ini, std::ios::binary);
        out << "; settings\r\n[General]\r\nName = \"Front door\"\r\n "
               "Port=8000\r\nRetry=-3\r\nJunk=12abc\r\n\r\n[Video]\r\nmode=2\r\n";
    }
    char buf[64];
    EXPECT_EQ(GetPrivateProfileStringA("general", "NAME", "x", buf, sizeof buf, ini.c_str()), 10u);
    EXPECT_STREQ(buf, "Front door");  // blanks and one pair of quotes go
    EXPECT_EQ(GetPrivateProfileIntA("GENERAL", "port", 0, ini.c_str()), 8000u);
    EXPECT_EQ(int(GetPrivateProfileIntA("General", "Retry", 0, ini.c_str())), -3);
    EXPECT_EQ(GetPrivateProfileIntA("General", "Junk", 0, ini.c_str()), 12u);
    EXPECT_EQ(GetPrivateProfileIntA("General", "Missing", 77, ini.c_str()), 77u);
    EXPECT_EQ(GetPrivateProfileStringA("General", "Missing", "def  ", buf, sizeof buf, ini.c_str()), 3u);
    EXPECT_STREQ(buf, "def");  // the default loses trailing blanks
    EXPECT_EQ(GetPrivateProfileStringA("General", "Name", "", buf, 6, ini.c_str()), 5u);
    EXPECT_STREQ(buf, "Front");  // cut to the buffer

    EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, sizeof buf, ini.c_str()), 14u);
    EXPECT_EQ(std::string(buf, 15), std::string("General\0Video\0\0", 15));
    EXPECT_EQ(GetPrivateProfileStringA("General", nullptr, "", buf, sizeof buf, ini.c_str()), 21u);
    EXPECT_EQ(std::string(buf, 22), std::string("Name\0Port\0Retry\0Junk\0\0", 22));
    EXPECT_EQ(GetPrivateProfileStringA("General", nullptr, "", buf, 8, ini.c_str()), 6u);  // cut: size - 2
    EXPECT_EQ(std::string(buf, 8), std::string("Name\0P\0\0", 8));
    EXPECT_EQ(GetPrivateProfileSectionA("Video", buf, sizeof buf, ini.c_str()), 7u);
    EXPECT_STREQ(buf, "mode=2");

    ASSERT_TRUE(WritePrivateProfileStringA("general", "port", "9000", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("General", "Added", "line\r\nInjected=1", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("New", "Key", "v", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Video", nullptr, nullptr, ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("General", "Junk", nullptr, ini.c_str()));
    EXPECT_EQ(Slurp(ini),
              "; settings\r\n[General]\r\nName = \"Front door\"\r\nPort=9000\r\nRetry=-3\r\nAdded=line  Injected=1\r\n"
              "\r\n[New]\r\nKey=v\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("General", "Injected", -1, ini.c_str()), UINT(-1));  // no new key
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) ++files, (void)e;
    EXPECT_EQ(files, 1);  // no temporary file stays behind

    struct Rect16 {
        int16_t l, t, r, b;
    } in{1, -2, 300, 400}, out{};
    ASSERT_TRUE(WritePrivateProfileStructA("Layout", "Pane", &in, sizeof in, ini.c_str()));
    ASSERT_TRUE(GetPrivateProfileStructA("Layout", "Pane", &out, sizeof out, ini.c_str()));
    EXPECT_EQ(memcmp(&in, &out, sizeof in), 0);
    WritePrivateProfileStringA("Layout", "Bad", "0100FF", ini.c_str());  // wrong checksum
    EXPECT_FALSE(GetPrivateProfileStructA("Layout", "Bad", &out, 2, ini.c_str()));
}

TEST(Profile, BareFileNamesLiveInTheDataFolder) {
    win32test::TempDir dir;
    corvane::win32::SetDataFolder(dir.Path());
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "V", "player.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("player.ini")));
    char buf[8];
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", buf, sizeof buf, "player.ini"), 1u);
    // A Windows path with backslashes works as a relative path here.
    std::string sub = dir.Path().string() + "\\sub\\cfg.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "W", sub.c_str()));
    EXPECT_TRUE(std::filesystem::exists(dir.File("sub/cfg.ini")));
    EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", buf, sizeof buf, "missing.ini"), 0u);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "V", "/proc/forbidden.ini"));
}

// Each call reads the file as it is now: a change made behind the API's back (another
// process, the same size, the same second) is seen at the next read, beside other files
// read in between; a file that went away reads as empty.
TEST(Profile, EveryReadSeesTheFileAsItIsNow) {
    win32test::TempDir dir;
    const std::string a = dir.File("a.ini"), b = dir.File("b.ini");
    const auto put = [](const std::string& path, const char* text) { std::ofstream(path, std::ios::binary) << text; };
    const auto get = [](const std::string& path) {
        char buf[16] = "unset";
        GetPrivateProfileStringA("S", "K", "none", buf, sizeof buf, path.c_str());
        return std::string(buf);
    };
    put(a, "[S]\nK=one\n");
    put(b, "[S]\nK=bee\n");
    for (const char* value : {"one", "two", "six"}) {
        put(a, (std::string("[S]\nK=") + value + "\n").c_str());
        EXPECT_EQ(get(a), value);
        EXPECT_EQ(get(b), "bee");
    }
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "ten", a.c_str()));
    EXPECT_EQ(get(a), "ten");
    std::filesystem::remove(a);
    EXPECT_EQ(get(a), "none");
}

}  // namespace
