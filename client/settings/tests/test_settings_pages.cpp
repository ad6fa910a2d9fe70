// The pages of the settings window, through clicks and typing: each stored value read back
// after Save, Return and opening again; the bounds of the smoothness and the lock delay on
// leaving their fields; the check before anything is written; typed folders checked like
// chosen ones; the autostart entry; the switches that reach the monitor windows.
#include <filesystem>
#include <fstream>

#include "client/settings/autostart.h"
#include "client/uikit/lang_str.h"
#include "test_settings_support.h"

namespace settingstest {
namespace {

namespace fs = std::filesystem;

using SettingsPages = SettingsTest;

// One control of one page: its new state (a check button to click, or text to type), and
// where and how it is stored.
struct TStored {
    const char* page;
    const char* control;
    const char* typed;  // null: click the control
    // Null for a value kept outside the profile, in a member of the fixture; the key then tells
    // which one.
    const char* section;
    const char* key;
    const char* stored;
};

// Changes the controls page by page, saves each page, closes the window and opens a new one. Every
// row is then compared twice: the stored value with the table, and the control with the state it
// had before the save.
TEST_F(SettingsPages, EveryPageKeepsItsValuesAfterSaveReturnAndOpeningAgain) {
    std::string pics = m_dir->File("shots/");
    std::string recs = m_dir->File("records/");
    std::string program = m_dir->File("tools/run.sh");
    // Rows of one page must stay together, because the loop below saves whenever the page changes.
    // The texts taken with c_str() belong to the strings above, which must outlive the table and
    // stay unchanged.
    const TStored rows[] = {
        {"SysCommonfunc", "smoothness", "12", "DecoderInfo", "VPlayBufNum", "12"},
        {"SysCommonfunc", "check_directdraw", nullptr, "Set", "IsDirectDraw", "1"},
        {"SysCommonfunc", "SingleProcess", nullptr, "Set", "SingleProcess", "1"},
        {"SysCommonfunc", "SoundMix", nullptr, "Set", "SoundMix", "1"},
        {"SysCommonfunc", "check_enableLockNC", nullptr, "LockScreen", "Lock", "1"},
        {"SysCommonfunc", "locktimeEdit", "25", "LockScreen", "LockTime", "25"},
        {"SysCommonfunc", "picturesavepath", pics.c_str(), nullptr, "NCPicPath", pics.c_str()},
        {"SysCommonfunc", "localrecport", "30000", nullptr, "NCRcvPort", "30000"},
        {"SysVideoBrowsefunc", "check_closeaudio", nullptr, "AUDIO", "IsClose", "1"},
        {"SysVideoBrowsefunc", "CheckBrowseMode", nullptr, "Set", "BrowsePage", "1"},
        {"SysVideoBrowsefunc", "CheckDBClickStreamMode", nullptr, "Set", "AutoDbClickSwitch", "1"},
        {"SysVideoBrowsefunc", "check_alarmlinkage", nullptr, "Set", "IsAlarmLinkage", "0"},
        {"SysVideoRecordfunc", "recsavepath", recs.c_str(), nullptr, "NCRecPath", recs.c_str()},
        {"SysVideoRecordfunc", "RadioCIF", nullptr, "Set", "SeparationSharpness", "3"},
        {"SysAssistfunc", "check_ext_prog", nullptr, "Set", "ExtProgEnable", "1"},
        {"SysAssistfunc", "ext_file_edit", program.c_str(), "Set", "ExternalProg", program.c_str()},
    };
    // Without a section the value comes from m_picPath, m_recPath or, for the remaining key,
    // m_rcvPort turned into text, so that all rows compare as strings.
    auto stored = [&](const TStored& r) {
        if (!r.section)
            return std::string(r.key) == "NCPicPath"   ? m_picPath
                   : std::string(r.key) == "NCRecPath" ? m_recPath
                                                       : std::to_string(m_rcvPort);
        return m_profile->GetString(r.section, r.key, "unset");
    };
    ASSERT_TRUE(Open());
    const char* page = nullptr;
    std::map<std::string, std::string> shown;
    auto save = [&] {
        // No page is open for the first row, so there is nothing to save yet.
        if (page) Click("Savebtn");
    };
    for (const auto& r : rows) {
        if (!page || std::string(page) != r.page) {
            // Saved before the switch, since showing a page loads the stored values again and
            // would drop what was typed.
            save();
            page = r.page;
            ShowPage(page);
        }
        if (r.typed)
            Retype(r.control, r.typed);
        else
            Click(r.control);
        // For a check button the state after the click is recorded, not assumed to be on:
        // check_alarmlinkage starts on, so its click turns it off and stores 0.
        shown[r.control] = r.typed ? r.typed : (IsOn(r.control) ? "on" : "off");
    }
    save();
    // The message is evaluated only when the check fails, and then the list has a first element,
    // so front() is not called on an empty vector.
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    Click("Returnbtn");
    // The window goes away while messages are handled. Without this m_pWnd could still be set, and
    // Open would give back the old window with its typed values instead of loading them anew.
    ua::PumpMessages();
    ASSERT_EQ(m_pWnd, nullptr);
    ASSERT_TRUE(Open());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.control);
        EXPECT_EQ(stored(r), r.stored);
        ShowPage(r.page);
        std::string now = r.typed ? ua::GetText(Wnd(), r.control) : (IsOn(r.control) ? "on" : "off");
        EXPECT_EQ(now, shown[r.control]);
    }
    // The switches that reach the open windows.
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "stopAllBrowse"), 1);
    // Each page was saved once, so each call is expected exactly once; restartLockTimer too,
    // although both the lock switch and its delay changed.
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "browsePage on"), 1);
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "restartLockTimer"), 1);
    // The test made neither folder, so saving the paths must have created them.
    EXPECT_TRUE(fs::is_directory(pics) && fs::is_directory(recs));
}

// The lock delay is held within 1 to 60 and the smoothness within 1 to 20. Text without a number
// ends at the lower bound, as abc gives 1, but -3 ends at the upper one, 60. Values inside the
// range, such as 30, and on its edge, such as 20, stay as typed.
TEST_F(SettingsPages, SmoothnessAndLockDelayAreBoundedOnLeavingTheField) {
    const struct {
        const char* field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"locktimeEdit", "0", "1"},   {"locktimeEdit", "abc", "1"}, {"locktimeEdit", "75", "60"},
        {"locktimeEdit", "-3", "60"}, {"locktimeEdit", "30", "30"}, {"smoothness", "25", "20"},
        {"smoothness", "0", "1"},     {"smoothness", "20", "20"},
    };
    // This call takes the key before the section, while the profile's GetString takes the section
    // first. Both arguments are strings, so the compiler does not notice a swap.
    m_profile->SetInt("Lock", "LockScreen", 1);
    ASSERT_TRUE(Open());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        Retype(c.field, c.typed);
        // Moving the focus to another field is what sets off the bounding; Save is not clicked in
        // this test.
        LeaveFor("localrecport");
        EXPECT_EQ(ua::GetText(Wnd(), c.field), c.shown);
    }
}

TEST_F(SettingsPages, AnOutOfRangeSmoothnessIsBoundedBeforeSaveAndAReceivePortOutOfRangeShowsTheDefault) {
    ASSERT_TRUE(Open());
    // Save takes the focus from the field, which bounds it first.
    Retype("smoothness", "25");
    // The letters are dropped one by one while typing, which leaves 30000.
    Retype("localrecport", "3x0y0z00");
    EXPECT_EQ(ua::GetText(Wnd(), "localrecport"), "30000") << "the port takes digits only";
    Click("Savebtn");
    EXPECT_TRUE(m_boxes.empty());
    int vs = 0, vp = 0, as = 0, ap = 0;
    m_profile->GetDecoderBuf(&vs, &vp, &as, &ap);
    EXPECT_EQ(vp, 20);
    EXPECT_EQ(m_rcvPort, 30000u);
    // A stored base out of range (written by another program) is shown as the default.
    m_rcvPort = 5000;
    // Reset loads the page again. 5000 lies below the lowest base of 10000, so the field shows
    // 21000 in its place.
    Click("Resetbtn");
    EXPECT_EQ(ua::GetText(Wnd(), "localrecport"), "21000");
}

// The client takes 1024 ports from the base: a base whose last port would pass 65535, or one
// below the lowest the page loads, is refused with the range, focused, and nothing is written.
TEST_F(SettingsPages, AReceivePortBaseWhosePortsPass65535IsRefused) {
    const struct {
        const char* typed;
        bool refused;
    } cases[] = {// the refused ones first: the smoothness typed with them is never stored
                 {"70000", true}, {"64513", true}, {"65118", true},  {"99999", true},
                 {"9999", true},  {"5000", true},  {"64512", false}, {"10000", false}};
    char range[256];
    // The highest base follows from the 1024 ports: 64512 + 1023 = 65535, the last port there is.
    // One more, 64513, would need port 65536 and is refused.
    std::snprintf(range, sizeof range, LangStr(65471), 10000u, 64512u);
    ASSERT_TRUE(Open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_boxes.clear();
        // Put back in every round, so that 21000 after a refusal shows that this round wrote no
        // port.
        m_rcvPort = 21000;
        Retype("smoothness", "12");
        Retype("localrecport", c.typed);
        Click("Savebtn");
        if (c.refused) {
            ASSERT_EQ(m_boxes, std::vector<std::string>{range});
            EXPECT_EQ(m_rcvPort, 21000u);
            EXPECT_TRUE(Control("localrecport")->IsFocused());
            int vs = 0, vp = 0, as = 0, ap = 0;
            m_profile->GetDecoderBuf(&vs, &vp, &as, &ap);
            // The smoothness of 12 is valid in itself. If it were stored although the port was
            // refused, the page would have begun to write before checking all its fields.
            EXPECT_NE(vp, 12) << "the page was saved in part";
        } else {
            EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
            EXPECT_EQ(m_rcvPort, unsigned(std::stoul(c.typed)));
        }
    }
}

TEST_F(SettingsPages, TypedFoldersAreCheckedLikeChosenOnes) {
    ASSERT_TRUE(Open());
    // Taken after Open, because loading the general page can itself replace the folder.
    std::string before = m_picPath;
    Retype("picturesavepath", "/etc/shots/");
    Click("Savebtn");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], LangStr(38203));
    EXPECT_EQ(m_picPath, before);  // the default folder the page stored at load
    // A refused folder must not be created either, even when the tests run with rights to do so.
    EXPECT_FALSE(fs::exists("/etc/shots"));
    ShowPage("SysVideoRecordfunc");
    Retype("recsavepath", "relative/records");
    Click("Savebtn");
    ASSERT_EQ(m_boxes.size(), 2u);
    // The record page has its own text for a refused folder, 38201, where the general page shows
    // 38203.
    EXPECT_EQ(m_boxes[1], LangStr(38201));
}

// No Save is clicked here: loading a page is enough to replace an unusable folder, store the
// default and create it. The general page does so as the window opens, the record page only when
// it is first shown.
TEST_F(SettingsPages, EmptyAndDriveLetterFoldersBecomeTheDefaultsAndAreMade) {
    // The data centre's own fallback for the record folder is a drive letter path.
    m_recPath = "D:\\NVRRecord\\";
    ASSERT_TRUE(Open());
    std::string home = getenv("HOME");
    EXPECT_EQ(m_picPath, home + "/Pictures/NVRSnapshot/");
    EXPECT_TRUE(fs::is_directory(m_picPath));
    ShowPage("SysVideoRecordfunc");
    EXPECT_EQ(m_recPath, home + "/Videos/NVRRecord/");
    EXPECT_TRUE(fs::is_directory(m_recPath));
    EXPECT_TRUE(IsOn("Radio720P"));
}

TEST_F(SettingsPages, StartWithTheDesktopWritesAndRemovesTheAutostartEntry) {
    ASSERT_TRUE(Open());
    EXPECT_FALSE(IsOn("startwithwindows"));
    Click("startwithwindows");
    Click("Savebtn");
    // The entry is written by Save, so the path is looked at only after it.
    ASSERT_TRUE(fs::exists(AutoStartEntryPath()));
    std::ifstream in(AutoStartEntryPath());
    std::string entry((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(entry.find("Exec=\"" + m_program + "\"\n"), std::string::npos) << entry;
    EXPECT_TRUE(IsAutoStartSet(m_program));
    Click("Returnbtn");
    ua::PumpMessages();
    // A new window has to find the switch on by itself; the old one would merely show the click.
    ASSERT_TRUE(Open());
    EXPECT_TRUE(IsOn("startwithwindows"));
    Click("startwithwindows");
    // Saving with the switch off removes the entry file as a whole rather than marking it as
    // disabled.
    Click("Savebtn");
    EXPECT_FALSE(fs::exists(AutoStartEntryPath()));
}

// The linkage switch acts on the sound parts at the click, without Save. Off clears, disables and
// hides them; on brings the sound switch back as on, with no click of its own.
TEST_F(SettingsPages, AlarmLinkageControlsTheSoundParts) {
    ASSERT_TRUE(Open());
    ShowPage("SysVideoBrowsefunc");
    EXPECT_TRUE(IsOn("check_alarmaudio"));
    EXPECT_TRUE(ua::IsVisible(Wnd(), "soundset"));
    Click("check_alarmlinkage");
    EXPECT_FALSE(IsOn("check_alarmaudio"));
    EXPECT_FALSE(ua::IsEnabled(Wnd(), "check_alarmaudio"));
    EXPECT_FALSE(ua::IsVisible(Wnd(), "soundset"));
    EXPECT_FALSE(ua::IsVisible(Wnd(), "btn_setalarmaudio"));
    Click("check_alarmlinkage");
    EXPECT_TRUE(IsOn("check_alarmaudio"));
    EXPECT_TRUE(ua::IsVisible(Wnd(), "soundset"));
}

TEST_F(SettingsPages, ExternalProgramOffKeepsThePathAndAnEmptyPathDisablesBrowse) {
    // SetString takes the key first and the section second, GetString below the other way round.
    m_profile->SetString("ExternalProg", "Set", "/opt/old/tool");
    m_profile->SetInt("ExtProgEnable", "Set", 1);
    ASSERT_TRUE(Open());
    ShowPage("SysAssistfunc");
    Click("check_ext_prog");
    EXPECT_FALSE(ua::IsEnabled(Wnd(), "ext_file_edit"));
    Click("Savebtn");
    // The fallback of 9 tells a stored 0 from a missing key.
    EXPECT_EQ(m_profile->GetInt("ExtProgEnable", "Set", 9), 0);
    // Turning the program off disables its field but must not lose the path, so that it is there
    // when the switch goes on again.
    EXPECT_EQ(m_profile->GetString("Set", "ExternalProg", ""), "/opt/old/tool");
    Click("check_ext_prog");
    Retype("ext_file_edit", "");
    Click("Savebtn");
    EXPECT_EQ(m_profile->GetString("Set", "ExternalProg", "x"), "");
    EXPECT_FALSE(ua::IsEnabled(Wnd(), "extfilebrowsebtn"));
}

TEST_F(SettingsPages, ImportExportProposesTheUsersGroupFileAndRunsTheListOperations) {
    m_profile->SetExportGroupPath("/data/old/Group_bob.bak");
    ASSERT_TRUE(Open());
    ShowPage("SysImportExportfunc");
    // The stored folder is kept and only the file name follows the user, so Group_bob.bak is
    // proposed as Group_admin.bak.
    EXPECT_EQ(ua::GetText(Wnd(), "export_groupdata_path"), "/data/old/Group_admin.bak");
    Retype("exportpath", m_dir->File("list.xml"));
    // The export runs with the path as typed in the field; no Save comes before it.
    Click("beginexportpathbtn");
    Click("beginexport_asset_btn");
    Click("beginimportpathbtn");
    // With this answer the second export asks but does not run: the boxes end with another 38205,
    // while the calls stay at the three made before.
    m_boxAnswer = 7;
    Click("beginexportpathbtn");
    EXPECT_EQ(m_calls,
              (std::vector<std::string>{"export " + m_dir->File("list.xml"), "asset " + m_profile->GetExportAssetPath(),
                                        "import " + m_profile->GetImportPath()}));
    EXPECT_EQ(m_boxes, (std::vector<std::string>{LangStr(38205), LangStr(38207), LangStr(38232), LangStr(38207),
                                                 LangStr(38211), LangStr(38205)}));
}

}  // namespace
}  // namespace settingstest
