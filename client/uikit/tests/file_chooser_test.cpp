// The file and folder chooser, driven by clicks and typing through the file dialogs that
// the programs call: patterns, folders, a path typed by hand, the overwrite question, new
// folders, Cancel and Escape, and where it starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "client/uikit/file_chooser.h"
#include "compat/win32/win32.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

namespace fs = std::filesystem;

// Drives the file and folder chooser through the ordinary dialog calls and checks what they hand
// back. Such a call blocks until the chooser closes, so a test first queues a script with RunSoon
// and then makes the call; the script runs inside the dialog's loop, finds the chooser by its
// window class, works its controls and ends it with a queued click or Escape. Values read by the
// script go into locals that are compared once the call has returned. The fixture's folder dir_
// and result buffer file_ are shared by the request and the checks.
class FileChooserTest : public UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        // Has to come before a test's dialog call, because the scripts look for the chooser's own
        // window. TearDown clears the window provider again.
        InstallFileChooser();
        dir_ = (temp_ / "pick").string();
        fs::create_directories(dir_ + "/sub");
        // The names cover the listing rules: "Bell.WAV" needs a match that ignores case,
        // "notes.txt" fails the sound pattern, and ".hidden.wav" fits "*.wav" but must stay out of
        // the list.
        for (const char* f : {"alarm.wav", "Bell.WAV", "notes.txt", ".hidden.wav"})
            std::ofstream(dir_ + "/" + f) << "x";
        ASSERT_TRUE(owner_.Open());
    }
    void TearDown() override {
        corvane::win32::SetChooserWindowProvider(nullptr);
        UikitTest::TearDown();
    }
    static HWND Chooser() { return ua::FindWindowByClassOrTitle("FileChooserWnd", nullptr); }
    // Gives the row texts in list order, folders with a trailing slash. A missing list also gives
    // an empty result, so check the chooser handle first.
    static std::vector<std::string> Rows(HWND h) {
        std::vector<std::string> out;
        auto* list = dynamic_cast<CListUI*>(ua::FindControl(h, "EntryList"));
        for (int i = 0; list && i < list->GetCount(); ++i) out.push_back(list->GetItemAt(i)->GetText().Str());
        return out;
    }
    // Finds the first row whose text is exactly `text`, so a folder needs its slash, as in "sub/".
    // Gives null if there is none.
    static CControlUI* Row(HWND h, const std::string& text) {
        auto* list = dynamic_cast<CListUI*>(ua::FindControl(h, "EntryList"));
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (list->GetItemAt(i)->GetText().Str() == text) return list->GetItemAt(i);
        return nullptr;
    }
    // The click moves the focus to the field, where the keys then go. Text already in the field is
    // not cleared; a caller that wants it gone has to delete it first.
    static void Type(HWND h, const char* edit, const std::string& text) {
        ua::Click(h, edit);
        ua::TypeText(text);
    }
    // Runs `action` from the loop that runs once `ready` holds.
    void When(std::function<bool()> ready, std::function<void()> action) {
        // An attempt that comes too early queues another one and returns, so the message loop
        // keeps turning and the awaited change can happen. Both functions are captured by value
        // because When returns before they run.
        RunSoon(owner_, [this, ready, action] {
            if (!ready()) return When(ready, action);
            action();
        });
    }
    BOOL Open(OPENFILENAMEA* ofn, bool save) { return save ? GetSaveFileNameA(ofn) : GetOpenFileNameA(ofn); }
    // The result points into file_ and dir_, so requests share one buffer and must not outlive the
    // fixture. The buffer is emptied here; a name to be offered has to be written after this call.
    OPENFILENAMEA Request(const char* filter, DWORD flags, const char* ext = nullptr) {
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = owner_;
        ofn.lpstrFilter = filter;
        ofn.lpstrFile = file_;
        ofn.nMaxFile = sizeof(file_);
        ofn.lpstrInitialDir = dir_.c_str();
        ofn.Flags = flags;
        ofn.lpstrDefExt = ext;
        file_[0] = 0;
        return ofn;
    }

    std::string dir_;
    TestWnd owner_{"<Window size=\"300,200\"><VerticalLayout/></Window>"};
    // Held by the fixture because the script that creates it returns before the question is
    // answered.
    std::unique_ptr<CBoxAnswerer> answerer_;
    char file_[20800] = {};
};

// Pairs of label and patterns, each ended by a NUL, with an empty string closing the list; a
// semicolon separates patterns within a pair. nFilterIndex counts pairs from 1, so 2 picks the
// texts.
const char kFilter[] = "Sound files\0*.wav\0Texts\0*.txt;*.log\0\0";

TEST_F(FileChooserTest, OpenListsFoldersAndMatchingFilesAndWalksTheTree) {
    std::vector<std::string> shown, inSub, back;
    RunSoon(owner_, [&] {
        HWND h = Chooser();
        ASSERT_TRUE(h);
        shown = Rows(h);
        ASSERT_TRUE(ua::DoubleClick(h, Row(h, "sub/")));
        inSub = Rows(h);
        ASSERT_TRUE(ua::Click(h, "UpBtn"));
        back = Rows(h);
        // A single click only selects: the name goes into the name field and the chooser stays
        // open, unlike the double click that entered the folder.
        ASSERT_TRUE(ua::Click(h, Row(h, "alarm.wav")));
        EXPECT_EQ(ua::GetText(h, "NameEdit"), "alarm.wav");
        // Queued rather than made in place, so that the script can return before the chooser
        // closes.
        QueueClick(h, "OKBtn");
    });
    OPENFILENAMEA ofn = Request(kFilter, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    // Folders come first, then files sorted without regard to case. By byte value 'B' (66) would
    // precede 'a' (97) and put Bell.WAV ahead of alarm.wav.
    EXPECT_EQ(shown, (std::vector<std::string>{"sub/", "alarm.wav", "Bell.WAV"}));
    EXPECT_TRUE(inSub.empty());
    EXPECT_EQ(back, shown);
    EXPECT_EQ(std::string(file_), dir_ + "/alarm.wav");
    // The offset is where the file name starts in the returned path: the folder's length plus one
    // for the slash, so a folder of 9 characters gives 10.
    EXPECT_EQ(ofn.nFileOffset, dir_.size() + 1);
}

// The click on OK ends with the chooser: the window beneath its OK button gets none of it.
TEST_F(FileChooserTest, TheClickOnOkDoesNotReachTheWindowBeneath) {
    // Large, and filled by one button, so that a click falling through the chooser would land on
    // something that records it.
    TestWnd below{"<Window size=\"1400,1000\"><VerticalLayout><Button name=\"Cell\" /></VerticalLayout></Window>"};
    ASSERT_TRUE(below.Open(0, 0, 1400, 1000));
    ua::PumpMessages();
    RunSoon(below, [&] {
        HWND h = Chooser();
        ASSERT_TRUE(h);
        ASSERT_TRUE(ua::Click(h, Row(h, "alarm.wav")));
        POINT ok{}, cell{};
        ASSERT_TRUE(ua::ControlCenter(h, ua::FindControl(h, "OKBtn"), &ok));
        ASSERT_TRUE(ua::ControlCenter(below, ua::FindControl(below, "Cell"), &cell));
        // Drops what was recorded during setup and selection, leaving only events from the OK
        // click onwards.
        below.events.clear();
        QueueClick(h, "OKBtn");
    });
    OPENFILENAMEA ofn = Request(kFilter, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    ofn.hwndOwner = below;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    // Gives a late mouse message time to arrive; checking straight after the call could miss it.
    for (int i = 0; i < 5; ++i) ua::PumpMessages();
    EXPECT_EQ(std::string(file_), dir_ + "/alarm.wav");
    for (const auto& e : below.events) EXPECT_NE(e.second, "click") << e.first;
}

// The name the caller puts into the buffer is offered in the name field, without any folder
// part; OK saves it in the shown folder, and a name typed at once takes its place.
TEST_F(FileChooserTest, SaveOffersTheCallersNameWithoutItsFolder) {
    for (const bool typed : {false, true}) {
        std::string offered;
        RunSoon(owner_, [&] {
            HWND h = Chooser();
            ASSERT_TRUE(h);
            offered = ua::GetText(h, "NameEdit");
            // No field is clicked first. Were the text added to the offered name instead of
            // replacing it, the result would end in "SIM001A7_report".
            if (typed) ua::TypeText("report");
            QueueClick(h, "OKBtn");
        });
        // No default extension is given, so "report" comes back bare although the filter is
        // "*.txt".
        OPENFILENAMEA ofn = Request("Texts\0*.txt\0\0", OFN_HIDEREADONLY);
        // Written after Request, which empties the buffer.
        std::snprintf(file_, sizeof file_, "%s", "/elsewhere/SIM001A7_");
        ASSERT_TRUE(GetSaveFileNameA(&ofn));
        EXPECT_EQ(offered, "SIM001A7_");
        EXPECT_EQ(std::string(file_), dir_ + (typed ? "/report" : "/SIM001A7_"));
    }
}

TEST_F(FileChooserTest, SecondFilterAndAPathTypedByHand) {
    std::vector<std::string> shown;
    bool tipAfterMissing = false;
    RunSoon(owner_, [&] {
        HWND h = Chooser();
        ASSERT_TRUE(h);
        shown = Rows(h);
        // A file that is not there is refused with the tip and the window stays.
        Type(h, "NameEdit", "missing.txt");
        // A direct click works here because the refused name leaves the chooser open and the
        // script has more to do.
        ua::Click(h, "OKBtn");
        tipAfterMissing = ua::IsVisible(h, "Tip") && Chooser();
        ua::Click(h, "NameEdit");
        ua::PressKey(VK_END);
        // "missing.txt" has 11 characters, so 20 presses from the end clear the field with some to
        // spare.
        for (int i = 0; i < 20; ++i) ua::PressKey(VK_BACK);
        // The path is absolute and holds "sub/..", which has to cancel out: the result is
        // notes.txt directly in dir_.
        Type(h, "NameEdit", dir_ + "/sub/../notes.txt");
        QueueClick(h, "OKBtn");
    });
    OPENFILENAMEA ofn = Request(kFilter, OFN_FILEMUSTEXIST);
    ofn.nFilterIndex = 2;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(shown, (std::vector<std::string>{"sub/", "notes.txt"}));
    EXPECT_TRUE(tipAfterMissing);
    EXPECT_EQ(std::string(file_), dir_ + "/notes.txt");
}

TEST_F(FileChooserTest, TypingBeforeAnyClickGoesToTheNameField) {
    std::string typed;
    RunSoon(owner_, [&] {
        HWND h = Chooser();
        ASSERT_TRUE(h);
        ua::TypeText("notes.txt");
        typed = ua::GetText(h, "NameEdit");
        // If the text went elsewhere, Cancel still ends the dialog, so the test fails instead of
        // waiting forever.
        QueueClick(h, typed == "notes.txt" ? "OKBtn" : "CancelBtn");
    });
    OPENFILENAMEA ofn = Request(kFilter, OFN_FILEMUSTEXIST);
    ofn.nFilterIndex = 2;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(typed, "notes.txt");
    EXPECT_EQ(std::string(file_), dir_ + "/notes.txt");
}

TEST_F(FileChooserTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
    // The extension is added before the check for an existing file: "notes" becomes "notes.txt",
    // which exists and raises the question, while "report.txt" does not exist and is accepted at
    // once.
    struct Case {
        const char* typed;
        const char* answer;  // null: no question expected
        bool chosen;
        const char* path;
    } cases[] = {
        {"report", nullptr, true, "/report.txt"},
        {"notes", "IDCANCEL", false, nullptr},
        {"notes", "IDOK", true, "/notes.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.answer ? c.answer : ""));
        RunSoon(owner_, [&] {
            HWND h = Chooser();
            ASSERT_TRUE(h);
            Type(h, "NameEdit", c.typed);
            QueueClick(h, "OKBtn");
            if (!c.answer) return;
            // Can be set up after the click on OK, since that click is only queued and the
            // question cannot appear before this script returns.
            answerer_ = std::make_unique<CBoxAnswerer>(owner_, std::vector<std::string>{c.answer});
            // After a "no" the chooser stays: cancel it once the box is gone.
            if (!c.chosen)
                answerer_->OnAnswer([this](HWND, const std::string&) {
                    // The answer is reported while the box may still be up, so the click on Cancel
                    // waits until no box is shown.
                    When([] { return !ShownBox(); }, [] { QueueClick(Chooser(), "CancelBtn"); });
                });
        });
        OPENFILENAMEA ofn = Request(kFilter, OFN_OVERWRITEPROMPT, "txt");
        EXPECT_EQ(GetSaveFileNameA(&ofn) != FALSE, c.chosen);
        if (c.chosen) {
            EXPECT_EQ(std::string(file_), dir_ + c.path);
        }
    }
}

TEST_F(FileChooserTest, FolderModeMakesAFolderAndReturnsIt) {
    std::string before;
    RunSoon(owner_, [&] {
        HWND h = Chooser();
        ASSERT_TRUE(h);
        before = ua::GetText(h, "FolderEdit");
        EXPECT_FALSE(ua::IsVisible(h, "FilterRow"));
        // Start in the home folder, go to the test folder by typing it.
        ua::Click(h, "FolderEdit");
        ua::PressKey(VK_END);
        // One press per byte of the old path, which is at least one per character, so the field
        // ends up empty.
        for (size_t i = 0; i < before.size(); ++i) ua::PressKey(VK_BACK);
        ua::TypeText(dir_);
        // Return in the folder field goes to the typed folder and leaves the chooser open; the new
        // folder is then made there.
        ua::PressKey(VK_RETURN);
        Type(h, "NameEdit", "shots");
        ua::Click(h, "NewFolderBtn");
        QueueClick(h, "OKBtn");
    });
    BROWSEINFOA bi{};
    bi.hwndOwner = owner_;
    bi.lpszTitle = "Pick";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST item = SHBrowseForFolderA(&bi);
    ASSERT_TRUE(item);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListA(item, path));
    // The item list belongs to the caller and is freed once the path has been copied out of it.
    CoTaskMemFree(item);
    EXPECT_EQ(before, UserHomeFolder());
    EXPECT_EQ(std::string(path), dir_ + "/shots");
    EXPECT_TRUE(fs::is_directory(dir_ + "/shots"));
}

TEST_F(FileChooserTest, CancelEscapeAndTheStartingFolder) {
    // A system folder, a missing one and a Windows path all fall back to the home folder. A null
    // start stands for dir_, which is accepted as it is.
    struct Case {
        const char* start;
        bool escape;
        std::string shown;
    } cases[] = {
        {"/etc", false, UserHomeFolder()},
        {"/nowhere/at/all", true, UserHomeFolder()},
        {"C:\\Program Files\\Corvane Desk\\", true, UserHomeFolder()},
        {nullptr, false, ""},
    };
    for (auto& c : cases) {
        std::string shown;
        RunSoon(owner_, [&] {
            HWND h = Chooser();
            ASSERT_TRUE(h);
            shown = ua::GetText(h, "FolderEdit");
            if (c.escape) {
                corvane::win32::InjectKey(VK_ESCAPE, true);
                corvane::win32::InjectKey(VK_ESCAPE, false);
            } else {
                QueueClick(h, "CancelBtn");
            }
        });
        OPENFILENAMEA ofn = Request(kFilter, 0);
        ofn.lpstrInitialDir = c.start ? c.start : dir_.c_str();
        EXPECT_FALSE(GetOpenFileNameA(&ofn));
        EXPECT_EQ(shown, c.start ? c.shown : dir_) << (c.start ? c.start : "test folder");
        EXPECT_FALSE(Chooser());
    }
}

// Whole path components count, so "/usrx" is not under "/usr". Dots are resolved first:
// "/etc/../tmp" is "/tmp", which is not a system folder, although "/var/tmp" is one.
TEST(FileChooserFolders, SystemFolders) {
    struct Case {
        const char* path;
        bool system;
    } cases[] = {{"/", true},           {"/etc", true},     {"/usr/share/x", true},
                 {"/proc/1", true},     {"/var/tmp", true}, {"/home/op/Pictures", false},
                 {"/tmp/shots", false}, {"/usrx", false},   {"/etc/../tmp", false}};
    for (const auto& c : cases) EXPECT_EQ(IsSystemFolder(c.path), c.system) << c.path;
}

}  // namespace
}  // namespace uikittest
