// The client settings window: opened from the caption bar's menu, a switch of the general
// page changed with the mouse and saved, and still on after the client was closed and
// started again; the user's group data exported, partly deleted, and imported back from the
// file chosen in the chooser.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The caption bar's menu button and its first entry, "SystemSetting".
inline constexpr int kMenuX = 1837, kSettingEntryX = 1835, kSettingEntryY = 37;
// Places in the settings window: the "Direct drawing" box, Save and Return.
inline constexpr int kDirectDrawX = 270, kDirectDrawY = 186;
inline constexpr int kSaveX = 541, kReturnX = 757, kButtonsY = 519;
const char kSettingsTitle[] = "NVRSystemSettingWnd";

// Whether a window that was not there before is mapped (the menu).
bool NewWindowShows(const CXScreen& screen, const std::vector<TWindow>& before) {
    for (const TWindow& w : screen.Windows()) {
        bool known = false;
        for (const TWindow& b : before) known = known || b.id == w.id;
        if (!known) return true;
    }
    return false;
}

bool OpenSettings(CDeskSession& s, TWindow* wnd) {
    return corvane_test::WaitUntil(
        [&] {
            const std::vector<TWindow> before = s.Screen().Windows();
            s.Screen().Click(kMenuX, kTitleY);
            if (!corvane_test::WaitUntil([&] { return NewWindowShows(s.Screen(), before); }, 3000, 50)) return false;
            s.Screen().Click(kSettingEntryX, kSettingEntryY);
            return s.Screen().WaitWindow(kSettingsTitle, 3000, wnd);
        },
        30000, 10);
}

TEST(Settings, ASwitchSavedInTheSettingsWindowIsKeptAfterARestart) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    TWindow wnd;
    ASSERT_TRUE(OpenSettings(s, &wnd)) << "the menu opens no settings window";
    const TRect box{wnd.rect.x + kDirectDrawX - 8, wnd.rect.y + kDirectDrawY - 8, 16, 16};
    const TShot off = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kDirectDrawX, wnd.rect.y + kDirectDrawY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(off, box) > 0.1; }, 30000, 50))
        << "the box does not show the click";
    const TShot on = s.Screen().Shot();
    s.Keep("settings_changed");
    // Save says so in the space left of the buttons, which keep their place.
    const TRect result{wnd.rect.x + kSaveX - 260, wnd.rect.y + kButtonsY - 8, 200, 16};
    s.Screen().Click(wnd.rect.x + kSaveX, wnd.rect.y + kButtonsY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return s.Screen().Find(kSettingsTitle).id != 0 && s.Screen().Shot().Changed(on, result) > 0.01; }, 30000,
        50))
        << "Save shows no result beside the buttons (or the click closed the window)";
    s.Screen().Click(wnd.rect.x + kReturnX, wnd.rect.y + kButtonsY);
    ASSERT_TRUE(s.Screen().WaitNoWindow(kSettingsTitle, 30000)) << "Return leaves the window open";

    // Closed with the close button and its question, then started again.
    s.Screen().Click(kCloseX, kTitleY);
    TWindow question;
    ASSERT_TRUE(s.Screen().WaitWindow("Warning", 30000, &question)) << "no exit question";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 30000, 50));
    s.Desk().Stop();
    ASSERT_TRUE(s.RestartDesk());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(OpenSettings(s, &wnd)) << "the settings window does not open after the restart";
    const TRect again{wnd.rect.x + kDirectDrawX - 8, wnd.rect.y + kDirectDrawY - 8, 16, 16};
    TShot now;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            now = s.Screen().Shot();
            return now.Changed(on, again) < 0.05;
        },
        30000, 50))
        << "the switch is off again after the restart";
    s.Keep("settings_after_restart");
}

// Places on the import and export page: its page button, the group data fields and their
// Browse and Export or Import buttons (by row); the chooser's name field and OK.
inline constexpr int kImportPageX = 110, kImportPageY = 224;
inline constexpr int kGroupExportY = 155, kGroupImportY = 189;
inline constexpr int kFieldX = 517, kBrowseX = 662, kRunX = 758;
inline constexpr int kChooserNameX = 326, kChooserNameY = 333, kChooserOkX = 53, kChooserOkY = 397;
const char kBoxTitle[] = "Corvane Desk";

// Runs Debian's sqlite3 shell on the file and returns what it prints.
std::string Sqlite(const std::string& file, const std::string& sql) {
    std::string out;
    const std::string cmd = "sqlite3 '" + file + "' \"" + sql + "\" 2>&1";
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The client's message box (titled like the main window, but smaller).
bool WaitBox(CDeskSession& s, TWindow* box) {
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.title == kBoxTitle && w.rect.w < 1000) {
                    *box = w;
                    return true;
                }
            return false;
        },
        30000, 50);
}

// Answers the box with its first button (OK or Yes) and waits until it is gone.
bool AnswerBox(CDeskSession& s, bool question) {
    TWindow box;
    if (!WaitBox(s, &box)) return false;
    s.Screen().Click(box.rect.x + box.rect.w - (question ? 135 : 50), box.rect.y + box.rect.h - 25);
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.id == box.id) return false;
            return true;
        },
        30000, 50);
}

// Replaces the text of the edit box at (x, y), again while the box does not show a change (a
// click that came before the page had its controls reaches no box).
bool Retype(CDeskSession& s, int x, int y, const std::string& text) {
    const TRect box{x - 90, y - 8, 180, 16};
    return corvane_test::WaitUntil(
        [&] {
            const TShot before = s.Screen().Shot();
            s.Screen().Click(x, y);
            s.Screen().Key("End");
            for (int i = 0; i < 100; i++) s.Screen().Key("BackSpace");
            s.Screen().Type(text);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, box) > 0.02; }, 3000, 50);
        },
        30000, 10);
}

const char kUserRows[] =
    "select * from UserTable where NcUserId = 1; select * from NvrTable where NcUserId = 1 order by NcNvrId; "
    "select * from EncGroupInfo where UserID = 1 order by GroupID; select * from GroupEncDetailEx where UserID = 1 "
    "order by GroupID;";

TEST(Settings, GroupDataExportedAndImportedBackGivesTheUsersRowsAsTheyWere) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitLoginWindow());
    // The simulator listed twice, and two channel groups, before the user logs in.
    const std::string db = s.RunDir() + "/data/corvane/ncdatahd.dat";
    ASSERT_TRUE(std::filesystem::exists(db));
    ASSERT_EQ(Sqlite(db,
                     "create temp table t as select * from NvrTable where NcNvrId = 1; update t set NcNvrId = 2, "
                     "NvrName = 'NVR two'; insert into NvrTable select * from t; insert into EncGroupInfo (GroupID, "
                     "UserID, GroupName) values (1, 1, 'Doors'), (2, 1, 'Yard'); insert into GroupEncDetailEx "
                     "(GroupID, UserID, NvrID, DevID, ChnID, DevName) values (1, 1, 1, 1, 0, 'Entrance'), (2, 1, 2, "
                     "2, 0, 'Yard cam');"),
              "");
    const std::string before = Sqlite(db, kUserRows);
    ASSERT_NE(before.find("|NVR two|admin|1|{p1}"), std::string::npos) << before;
    ASSERT_TRUE(s.LogIn());
    TWindow wnd;
    ASSERT_TRUE(OpenSettings(s, &wnd)) << "the menu opens no settings window";
    s.Screen().Click(wnd.rect.x + kImportPageX, wnd.rect.y + kImportPageY);

    const std::string file = s.RunDir() + "/Group_admin.bak";
    ASSERT_TRUE(Retype(s, wnd.rect.x + kFieldX, wnd.rect.y + kGroupExportY, file))
        << "the export file box takes no text";
    s.Screen().Click(wnd.rect.x + kRunX, wnd.rect.y + kGroupExportY);
    ASSERT_TRUE(AnswerBox(s, true)) << "no export question";
    ASSERT_TRUE(AnswerBox(s, false)) << "no export result";
    EXPECT_EQ(Sqlite(file, "select count(*) from NvrTable; select count(*) from EncGroupInfo;"), "2\n2\n");

    // One NVR and one group go; the file chosen in the chooser brings them back.
    ASSERT_EQ(Sqlite(db, "delete from NvrTable where NcNvrId = 2; delete from EncGroupInfo where GroupID = 2;"), "");
    s.Screen().Click(wnd.rect.x + kBrowseX, wnd.rect.y + kGroupImportY);
    TWindow chooser;
    ASSERT_TRUE(s.Screen().WaitWindow("Open a File", 30000, &chooser)) << "no file chooser";
    s.Screen().Click(chooser.rect.x + kChooserNameX, chooser.rect.y + kChooserNameY);
    s.Screen().Type(file);
    s.Keep("group_import_chooser");
    s.Screen().Click(chooser.rect.x + kChooserOkX, chooser.rect.y + kChooserOkY);
    ASSERT_TRUE(s.Screen().WaitNoWindow("Open a File", 30000)) << "the chooser stays open";
    s.Screen().Click(wnd.rect.x + kRunX, wnd.rect.y + kGroupImportY);
    ASSERT_TRUE(AnswerBox(s, true)) << "no import question";
    TWindow done;
    ASSERT_TRUE(WaitBox(s, &done)) << "no import result";
    s.Keep("group_import_done");
    ASSERT_TRUE(AnswerBox(s, false));
    // The client ends after the import; the rows are the ones it had, passwords still protected.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 30000, 50)) << "the client goes on";
    EXPECT_EQ(Sqlite(db, kUserRows), before);
}

// Places on the e-map page and in the colour chooser: the page button, the colour button, the
// pure red of the basic colours and the chooser's OK.
inline constexpr int kEMapPageX = 110, kEMapPageY = 188, kColourBtnX = 688, kColourBtnY = 208;
inline constexpr int kRedX = 22, kRedY = 103, kColourOkX = 316, kColourOkY = 357;

std::string ProfileValue(const std::string& ini, const std::string& section, const std::string& key) {
    FILE* f = std::fopen(ini.c_str(), "r");
    if (!f) return "";
    std::string value, current;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        if (!l.empty() && l.front() == '[')
            current = l.substr(1, l.find(']') - 1);
        else if (current == section && l.rfind(key + "=", 0) == 0)
            value = l.substr(key.size() + 1);
    }
    std::fclose(f);
    return value;
}

TEST(Settings, TheEMapLabelColourComesFromTheColourChooserAndIsSaved) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    TWindow wnd;
    ASSERT_TRUE(OpenSettings(s, &wnd)) << "the menu opens no settings window";
    s.Screen().Click(wnd.rect.x + kEMapPageX, wnd.rect.y + kEMapPageY);
    s.Screen().Click(wnd.rect.x + kColourBtnX, wnd.rect.y + kColourBtnY);
    TWindow chooser;
    ASSERT_TRUE(s.Screen().WaitWindow("Choose a Colour", 30000, &chooser)) << "no colour chooser";
    s.Screen().Click(chooser.rect.x + kRedX, chooser.rect.y + kRedY);
    s.Keep("emap_colour_chooser");
    s.Screen().Click(chooser.rect.x + kColourOkX, chooser.rect.y + kColourOkY);
    ASSERT_TRUE(s.Screen().WaitNoWindow("Choose a Colour", 30000)) << "the chooser stays open";
    s.Screen().Click(wnd.rect.x + kSaveX, wnd.rect.y + kButtonsY);
    const std::string ini = s.RunDir() + "/data/corvane/dovivo.ini";
    // Alpha 255 over pure red, as the e-map keeps it (a signed number in the profile).
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ProfileValue(ini, "EmapInfo", "CameraFontColorSet") == "-65536"; },
                                        30000, 50))
        << ProfileValue(ini, "EmapInfo", "CameraFontColorSet");
    s.Keep("emap_colour_saved");
    s.Screen().Click(wnd.rect.x + kReturnX, wnd.rect.y + kButtonsY);
    EXPECT_TRUE(s.Screen().WaitNoWindow(kSettingsTitle, 30000));
}

}  // namespace
}  // namespace acceptance
