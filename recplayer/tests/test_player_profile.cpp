// The player's settings file and the small rules of its start-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "recplayer/app/main_frame.h"
#include "recplayer/app/nc_data_profile.h"
#include "client/uikit/player_codecs.h"
#include "compat/acm/acm.h"
#include "testing/support/test_support.h"

TEST(PlayerProfile, MissingFileGivesTheDefaults) {
    corvane_test::CTempDir dir("recprofile");
    CNcDataProfile p((dir.Path() / "localplayer.ini").string());
    int vs = 0, vp = 0, as = 0, ap = 0;
    // The four variables start at 0, so the expected 4, 10, 3 and 8 can only have been filled in
    // by this call.
    EXPECT_EQ(p.GetDecoderBuf(&vs, &vp, &as, &ap), 1);
    EXPECT_EQ(std::make_tuple(vs, vp, as, ap), std::make_tuple(4, 10, 3, 8));
    EXPECT_EQ(p.GetBkImage(), "file='bg0.jpg' corner='4,4,4,4'");
    // The read back passes 0 as its default, so 1024 shows that the value was stored under section
    // localplayerwindowpos.
    p.SetWindowPos("localplayerwidth", 1024);
    EXPECT_EQ(p.GetInt("localplayerwindowpos", "localplayerwidth", 0), 1024);
}

TEST(PlayerProfile, AnEditionSwitchOfCfgIniMeansEnglish) {
    corvane_test::CTempDir dir("recedition");
    const std::string ini = (dir.Path() / "cfg.ini").string();
    EXPECT_FALSE(EditionSwitchSet(ini)) << "no file";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next check reads it. EditionA has the right value in the wrong section; EditionB and
    // EditionC are in the right section with other values.
    std::ofstream(ini) << "[version]\nEditionA=1\n[stream]\nEditionB=0\nEditionC=2\n";
    EXPECT_FALSE(EditionSwitchSet(ini)) << "only a value of 1 in section stream counts";
    // Appending continues the last section of the file, so EditionD belongs to [stream].
    std::ofstream(ini, std::ios::app) << "EditionD=1\n";
    EXPECT_TRUE(EditionSwitchSet(ini));
}

TEST(PlayerProfile, LanguageFromLocaleAndName) {
    struct {
        const char* locale;
        const char* language;
        int number;
    } const cases[] = {
        {"zh_CN.UTF-8", "Chinese", 1}, {"zh_TW.UTF-8", "Chinese.cht", 2},
        {"zh_HK", "Chinese.cht", 2},   {"en_US.UTF-8", "English.en", 3},
        {"", "English.en", 3},         {"de_DE", "English.en", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(CNcDataProfile::GetDefaultLanguage(c.locale), c.language);
        EXPECT_EQ(PlayerLanguageNumber(c.language), c.number);
    }
    // A name outside the table gives 0, which is distinct from the numbers 1 to 3 of the known
    // languages.
    EXPECT_EQ(PlayerLanguageNumber("Korean.eku"), 0);
}

TEST(PlayerProfile, StoredLanguageIsReturnedUnchanged) {
    corvane_test::CTempDir dir("recprofile");
    const std::string path = (dir.Path() / "localplayer.ini").string();
    // The name is not among the known languages, so getting it back shows that GetLanguage does
    // not replace it with a default.
    std::ofstream(path) << "[nvrplayer]\nlanguage=Klingon\n";
    EXPECT_EQ(CNcDataProfile(path).GetLanguage(), "Klingon");
}

TEST(PlayerStart, TrimAndPlayedTime) {
    EXPECT_EQ(TrimSpaces("  /a b/c.asf  "), "/a b/c.asf");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(FormatPlayedTime(0), "00:00:00");
    // 3661 is 1 * 3600 + 1 * 60 + 1, so each field has to show 1.
    EXPECT_EQ(FormatPlayedTime(3661), "01:01:01");
    // A backup of more than a day keeps counting its hours.
    EXPECT_EQ(FormatPlayedTime(25 * 3600 + 5), "25:00:05");
}

// The player registers the audio drivers found beside it and skips those it does not carry.
TEST(PlayerCodecs, RegistersTheDriversBesideTheProgram) {
    corvane_test::CTempDir dir("recplayer_codecs");
    EXPECT_EQ(RegisterPlayerCodecs(dir.Path().string()), 0);
    // readlink writes no terminating NUL; the zeroed buffer and the one byte held back keep the
    // path terminated.
    char self[1024] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::filesystem::path g726 = std::filesystem::path(self).parent_path() / "libvxg726.so";
    // The skip leaves the test here, after the empty directory has been checked.
    if (!std::filesystem::exists(g726)) GTEST_SKIP() << "no G.726 driver in this build";
    std::filesystem::create_symlink(g726, dir.Path() / "libvxg726.so");
    EXPECT_EQ(RegisterPlayerCodecs(dir.Path().string()), 1);
    int drivers = 0;
    // The address of the counter travels through the integer argument, and returning TRUE keeps
    // the enumeration going.
    acmDriverEnum([](HACMDRIVERID, DWORD_PTR n, DWORD) -> BOOL { return ++*reinterpret_cast<int*>(n), TRUE; },
                  DWORD_PTR(&drivers), 0);
    EXPECT_GE(drivers, 1);
}
