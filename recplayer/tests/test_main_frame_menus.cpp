// The main frame's pop-ups, opened and answered with the mouse: the language menu (English
// only in an edition that says so), the skin chooser kept in the profile, and the add menu
// whose items add chosen files and a backup folder to the list without playing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "client/uikit/file_chooser.h"
#include "compat/uitk/menu.h"
#include "recplayer/app/main_frame.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

std::vector<std::function<void()>>& Pending() {
    static std::vector<std::function<void()>> p;
    return p;
}

// A click that the loop running next (the chooser's own) receives as mouse input.
void QueueClick(HWND hwnd, const char* name) {
    POINT pt{};
    if (!ua::ControlCenter(hwnd, ua::FindControl(hwnd, name), &pt)) return;
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
}

class MainFrameMenus : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::win32::SelectBackend("headless");
        dir_ = std::make_unique<corvane_test::CTempDir>("recplayer_menus");
        CPaintManagerUI::SetResourcePath(RECPLAYER_SKIN_DIR "/");
        CPaintManagerUI::SetResourceZip("");
        CPaintManagerUI::SetLanguage(3);
        CPaintManagerUI::LoadLangStrings();
        InstallFileChooser();
        profile_ = std::make_unique<CNcDataProfile>(Path("localplayer.ini"));
        frame_ = new CMainFrame(profile_.get());
        frame_->m_strCfgIni = Path("cfg.ini");
        frame_->Create(nullptr, "Local Player", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 800, 600);
        ASSERT_TRUE(IsWindow(frame_->GetHWND()));
        hwnd_ = frame_->GetHWND();
        ua::PumpMessages();
    }
    void TearDown() override {
        ContextMenuParam closeAll;
        closeAll.wParam = 1;
        CMenuWnd::Broadcast(closeAll);
        if (HWND pop = ua::FindWindowByClassOrTitle("WndSkinCfg", nullptr)) DestroyWindow(pop);
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
        // The frame's end posts the quit of the message loop: drop it with the rest.
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        CPaintManagerUI::SetLanguage(3);
    }
    std::string Path(const char* name) const { return (dir_->Path() / name).string(); }
    static HWND Menu() { return ua::FindWindowByClassOrTitle("MenuWnd", nullptr); }
    static HWND Chooser() { return ua::FindWindowByClassOrTitle("FileChooserWnd", nullptr); }
    // Runs `action` from a timer of the frame once `ready` holds (also inside a modal loop).
    void When(std::function<bool()> ready, std::function<void()> action) {
        Pending().push_back([this, ready, action] {
            if (!ready()) return When(ready, action);
            action();
        });
        SetTimer(hwnd_, 0x7777, 10, [](HWND h, UINT, UINT_PTR, DWORD) {
            KillTimer(h, 0x7777);
            auto fns = std::move(Pending());
            Pending().clear();
            for (auto& f : fns) f();
            corvane::win32::AdvanceTestClock(20);
        });
        corvane::win32::AdvanceTestClock(20);
    }
    // Clicks a menu item and lets its command reach the frame.
    void ChooseMenuItem(const char* button, const char* item) {
        ASSERT_TRUE(ua::Click(hwnd_, button));
        ua::PumpMessages();
        HWND menu = Menu();
        ASSERT_NE(menu, nullptr) << button;
        ASSERT_TRUE(ua::Click(menu, item)) << item;
        ua::PumpMessages();
    }
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        for (const auto& f : frame_->Context().Files())
            names.push_back(std::filesystem::path(f->m_szPath).filename().string());
        return names;
    }

    std::unique_ptr<corvane_test::CTempDir> dir_;
    std::unique_ptr<CNcDataProfile> profile_;
    CMainFrame* frame_ = nullptr;
    HWND hwnd_ = nullptr;
};

TEST_F(MainFrameMenus, LanguageMenuSwitchesAndKeepsTheChoice) {
    ChooseMenuItem("nvrlanguagebtn", "Lang_TW");
    EXPECT_EQ(CPaintManagerUI::GetLanguage(), 2);
    EXPECT_EQ(profile_->GetLanguage(), "Chinese.cht");
    // The same language again writes nothing.
    profile_->SetString("nvrplayer", "language", "untouched");
    ChooseMenuItem("nvrlanguagebtn", "Lang_TW");
    EXPECT_EQ(profile_->GetLanguage(), "untouched");
    ChooseMenuItem("nvrlanguagebtn", "Lang_CN");
    EXPECT_EQ(CPaintManagerUI::GetLanguage(), 1);
    EXPECT_EQ(profile_->GetLanguage(), "Chinese");
    // The play button's tooltip follows the language.
    EXPECT_STREQ(ua::FindControl(hwnd_, "player_play_btn")->GetToolTip().GetData(), CPaintManagerUI::GetLangString(27));
}

// An open error shown in Simplified Chinese is written again in English once the user
// switches: in the file name and over the picture.
TEST_F(MainFrameMenus, AShownOpenErrorFollowsTheLanguage) {
    ChooseMenuItem("nvrlanguagebtn", "Lang_CN");
    frame_->OpenPath(Path("missing.asf"));
    ua::PumpMessages();
    const std::string chinese = CPaintManagerUI::GetLangString(37);
    ASSERT_EQ(ua::GetText(hwnd_, "localplayer_playing_file"), chinese);
    ChooseMenuItem("nvrlanguagebtn", "Lang_EN");
    const std::string english = CPaintManagerUI::GetLangString(37);
    ASSERT_NE(english, chinese);
    EXPECT_EQ(ua::GetText(hwnd_, "localplayer_playing_file"), english);
    ASSERT_NE(frame_->MediaWindow(), nullptr);
    EXPECT_EQ(ua::GetText(frame_->MediaWindow()->GetHWND(), "localplayer_alarm_text"), english);
}

TEST_F(MainFrameMenus, EditionSwitchLeavesEnglishOnly) {
    std::ofstream(Path("cfg.ini")) << "[stream]\nEditionC=1\n";
    ASSERT_TRUE(ua::Click(hwnd_, "nvrlanguagebtn"));
    ua::PumpMessages();
    HWND menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(ua::FindControl(menu, "Lang_EN"), nullptr);
    EXPECT_EQ(ua::FindControl(menu, "Lang_CN"), nullptr);
    EXPECT_EQ(ua::FindControl(menu, "Lang_TW"), nullptr);
    ASSERT_TRUE(ua::Click(menu, "Lang_EN"));  // already English: nothing changes
    ua::PumpMessages();
    EXPECT_EQ(CPaintManagerUI::GetLanguage(), 3);
    EXPECT_EQ(profile_->GetString("nvrplayer", "language", "none"), "none");
}

// The chosen picture is the window's background: the caption band and the play controls'
// bar show it at once, and it is kept for the next start.
TEST_F(MainFrameMenus, SkinChoiceChangesTheLookAndSurvivesARestart) {
    // The colour of the caption band left of its buttons and of the bar under the slider.
    auto bandColours = [this] {
        corvane::win32::Image shot;
        EXPECT_TRUE(ua::Capture(hwnd_, &shot));
        RECT bar = ua::FindControl(hwnd_, "localplayer_ctrl_area")->GetPos();
        auto at = [&](int x, int y) { return shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] & 0xFFFFFF; };
        return std::make_pair(at(200, 3), at(bar.left + 400, bar.bottom - 3));
    };
    struct {
        const char* swatch;
        uint32_t caption, bar;  // the picture's colours at the top and near the bottom
    } kCases[] = {{"bg3", 0xB7791F, 0x4A300A}, {"bg2", 0x2E8B57, 0x12381F}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.swatch);
        ASSERT_TRUE(ua::Click(hwnd_, "nvrskinbtn"));
        ua::PumpMessages();
        HWND pop = ua::FindWindowByClassOrTitle("WndSkinCfg", nullptr);
        ASSERT_NE(pop, nullptr);
        ASSERT_TRUE(ua::Click(pop, c.swatch));
        ua::PumpMessages();
        DestroyWindow(pop);
        ua::PumpMessages();
        // The chooser took the skin folder beside the test program; the frame's pictures
        // are those of the player's archive folder.
        CPaintManagerUI::SetResourcePath(RECPLAYER_SKIN_DIR "/");
        const std::string image = std::string("file='") + c.swatch + ".jpg' corner='4,4,4,4'";
        EXPECT_STREQ(CPaintManagerUI::GetSkinImage(), image.c_str());
        EXPECT_EQ(CNcDataProfile(Path("localplayer.ini")).GetBkImage(), image);
        const auto [caption, bar] = bandColours();
        auto near = [](uint32_t a, uint32_t b) {
            for (int shift : {16, 8, 0})
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
            return true;
        };
        EXPECT_TRUE(near(caption, c.caption)) << std::hex << caption;
        EXPECT_TRUE(near(bar, c.bar)) << std::hex << bar;
    }
}

// Whether `control` shows the keyboard's dotted focus frame: dots dark and light by turns
// two pixels inside its top edge.
bool ShowsFocusFrame(HWND hwnd, CControlUI* control) {
    corvane::win32::Image shot;
    if (!control || !ua::Capture(hwnd, &shot)) return false;
    const RECT rc = control->GetPos();
    for (int i = 0; i < 8; ++i) {
        const uint32_t px = shot.pixels[size_t(rc.top + 2) * size_t(shot.width) + size_t(rc.left + 2 + i)] & 0xFFFFFF;
        if (px != (i % 2 ? 0xFFFFFFu : 0x1E2630u)) return false;
    }
    return true;
}

// Tab in the open dialog moves the focus and the focused control shows it; a click takes
// the frame away again.
TEST_F(MainFrameMenus, TabInTheOpenDialogShowsWhereTheFocusIs) {
    std::vector<std::string> focused;
    std::vector<bool> framed;
    auto note = [&] {
        CControlUI* f = ua::ManagerOf(Chooser())->GetFocus();
        focused.push_back(f ? f->GetName().GetData() : "");
        framed.push_back(ShowsFocusFrame(Chooser(), f));
    };
    When([] { return Chooser() != nullptr; },
         [this, note] {
             note();  // the name edit, focused as the dialog opens
             ua::PressKey(VK_TAB);
             note();
             ua::PressKey(VK_TAB);
             note();
             QueueClick(Chooser(), "NameEdit");
             When([] { return ua::ManagerOf(Chooser())->GetFocus() == ua::FindControl(Chooser(), "NameEdit"); },
                  [note] {
                      note();
                      QueueClick(Chooser(), "CancelBtn");
                  });
         });
    ASSERT_TRUE(ua::Click(hwnd_, "player_openfile_btn"));
    ua::PumpMessages();
    EXPECT_EQ(Chooser(), nullptr);
    EXPECT_EQ(focused, (std::vector<std::string>{"NameEdit", "FilterCombo", "OKBtn", "NameEdit"}));
    EXPECT_EQ(framed, (std::vector<bool>{false, true, true, false}));
}

TEST_F(MainFrameMenus, AddMenuAddsFilesAndBackupFoldersWithoutPlaying) {
    std::ofstream(Path("first.asf")) << "x";
    const std::string backup = Path("BKUP008_20240102030405-20240102040506-1_Gate");
    std::filesystem::create_directory(backup);
    const std::string plain = Path("holiday");
    std::filesystem::create_directory(plain);

    // The chooser names the record files' type in the current language.
    std::string typeShown;
    When([] { return Chooser() != nullptr; },
         [this, &typeShown] {
             typeShown = ua::GetText(Chooser(), "FilterCombo");
             ua::TypeText(Path("first.asf"));
             QueueClick(Chooser(), "OKBtn");
         });
    ChooseMenuItem("file_add_btn", "Add_LocalFile");
    ASSERT_TRUE(frame_ != nullptr);
    EXPECT_EQ(typeShown, "ASF Files (*.asf)") << "the name from the table, the patterns from the chooser";
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"first.asf"});
    EXPECT_EQ(profile_->GetString("nvrplayerlist", "localfilepath", ""), Path("first.asf"));
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStateNone) << "adding plays nothing";

    std::string folderTitle;
    for (const std::string& folder : {backup, plain}) {
        When([] { return Chooser() != nullptr; },
             [folder, &folderTitle] {
                 char title[128] = {};
                 GetWindowTextA(Chooser(), title, sizeof title);
                 folderTitle = title;
                 ua::TypeText(folder);
                 QueueClick(Chooser(), "OKBtn");
             });
        ChooseMenuItem("file_add_btn", "Add_BackupFile");
    }
    EXPECT_EQ(folderTitle, "Select the record backup folder");
    ASSERT_EQ(frame_->Context().Files().size(), 3u);
    EXPECT_TRUE(frame_->Context().Files()[1]->m_bBackup);
    EXPECT_FALSE(frame_->Context().Files()[1]->m_bFailed);
    EXPECT_TRUE(frame_->Context().Files()[2]->m_bFailed) << "a folder without a backup name";
    EXPECT_EQ(profile_->GetString("nvrplayerlist", "bakcupfilepath", ""), plain);

    // Cancel adds nothing; the same file again adds no second row.
    When([] { return Chooser() != nullptr; }, [] { QueueClick(Chooser(), "CancelBtn"); });
    ChooseMenuItem("file_add_btn", "Add_BackupFile");
    When([] { return Chooser() != nullptr; },
         [this] {
             ua::TypeText(Path("first.asf"));
             QueueClick(Chooser(), "OKBtn");
         });
    ChooseMenuItem("file_add_btn", "Add_LocalFile");
    EXPECT_EQ(frame_->Context().Files().size(), 3u);
    auto* list = static_cast<CListUI*>(ua::FindControl(hwnd_, "localplayer_list"));
    EXPECT_EQ(list->GetCount(), 3);
    // The next chooser opens in the folder the last file came from, and a typed name of a
    // file that is not there is refused in it (nothing joins the list).
    std::string folderShown;
    bool refused = false;
    When([] { return Chooser() != nullptr; },
         [this, &folderShown, &refused] {
             folderShown = ua::GetText(Chooser(), "FolderEdit");
             ua::TypeText(Path("not-there.asf"));
             ua::Click(Chooser(), "OKBtn");
             refused = Chooser() != nullptr;
             QueueClick(Chooser(), "CancelBtn");
         });
    ChooseMenuItem("file_add_btn", "Add_LocalFile");
    EXPECT_EQ(folderShown, dir_->Path().string());
    EXPECT_TRUE(refused) << "the chooser took a file that is not there";
    EXPECT_EQ(frame_->Context().Files().size(), 3u);
    // Rows added here start as the rows the icon refresh writes: the same indent for all.
    for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_EQ(std::string(list->GetItemAt(i)->GetText().GetData()).rfind(" {x 0}{i ", 0), 0u)
            << list->GetItemAt(i)->GetText().GetData();
}

}  // namespace

// The list's backup button adds a backup folder without playing it; the play bar's backup
// button opens the chosen folder at once (a folder without a backup name is refused there).
TEST_F(MainFrameMenus, BackupButtonsAddAndOpenBackupFolders) {
    const std::string backup = Path("BKUP009_20240102030405-20240102040506-1_Gate");
    std::filesystem::create_directory(backup);
    const std::string plain = Path("travel");
    std::filesystem::create_directory(plain);
    When([] { return Chooser() != nullptr; },
         [backup] {
             ua::TypeText(backup);
             QueueClick(Chooser(), "OKBtn");
         });
    ASSERT_TRUE(ua::Click(hwnd_, "file_backup_add_btn"));
    ua::PumpMessages();
    ASSERT_EQ(frame_->Context().Files().size(), 1u);
    EXPECT_TRUE(frame_->Context().Files()[0]->m_bBackup);
    EXPECT_EQ(frame_->Context().m_nPlayState, kPlayStateNone) << "adding plays nothing";

    When([] { return Chooser() != nullptr; },
         [plain] {
             ua::TypeText(plain);
             QueueClick(Chooser(), "OKBtn");
         });
    ASSERT_TRUE(ua::Click(hwnd_, "player_open_backupfile_btn"));
    ua::PumpMessages();
    ASSERT_EQ(frame_->Context().Files().size(), 2u) << "the opened folder joins the list";
    EXPECT_EQ(frame_->Context().Files()[1]->m_szPath, plain);
    EXPECT_TRUE(frame_->Context().Files()[1]->m_bFailed) << "it was tried and refused";
}
