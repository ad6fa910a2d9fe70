// The desktop scheme manager over a data centre in a temporary folder and a scripted main
// window: listing, editing, reordering and deleting schemes, loading one, and the roll.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>

#include "client/core/nc_global.h"
#include "client/liveview/monitor_wnd_desktop_scheme.h"
#include "client/liveview/tests/fake_body_owner.h"
#include "client/liveview/tests/headless_skin.h"
#include "client/uikit/multi_item_list.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

// Drives the real scheme window by clicking its named controls, then checks the outcome in the
// data centre's scheme table, in the list rows and in what the fakes recorded. The fixture wires
// one data centre into both the window and the body owner, so an edit in the window and a running
// roll act on the same records. Slot 0 of the table is the current view and slots 1 to 64 hold
// schemes. A test fills slots first, opens the window next, and pumps messages where a result
// arrives through the queue.
struct SchemeHost : IDesktopSchemeHost {
    std::vector<std::string> boxes;
    int answer = IDYES;
    int stops = 0, restores = 0, gone = 0, splits = 0;
    void StopAllBrowse() override { stops++; }
    void RestoreSavedLayout() override { restores++; }
    void SplitPanesForScheme() override { splits++; }
    int MessageBox(HWND, const std::string& text, UINT style) override {
        boxes.push_back(text);
        // Only a box with the yes/no style gets the scripted answer. A plain notice returns IDOK,
        // so setting IDNO steers just the questions.
        return (style & MB_YESNO) ? answer : IDOK;
    }
    void OnDesktopSchemeWndGone(CMonitorWndDesktopScheme*) override { gone++; }
};

// The container's roll flag is the data centre's, as in the monitor windows.
struct CenterBodyOwner : FakeBodyOwner {
    // Not owned, and used without a null check, so SetUp sets it before the body is built on this
    // owner.
    CNcLocalDataCenter* center = nullptr;
    bool SchemeRollFlag() override { return center->m_dwCycleRunning != 0; }
    void SetSchemeRollFlag(bool on) override { center->m_dwCycleRunning = on ? 1 : 0; }
    bool IsRollScheme(int slot) override {
        const TSchemeInfo* s = center->GetViewSchemeByIndex(slot);
        // A mark alone is not enough: a slot with style 0 is free and takes no part in the roll,
        // even if its mark is still set.
        return s && s->SchemeStyle && s->IsDefault;
    }
};

std::string Lang(int n) { return CPaintManagerUI::GetLangString(n); }

class DesktopScheme : public ::testing::Test {
protected:
    // The order matters: the data folder is set before the global object and the data centre are
    // built, the data centre takes the global object's pointer, and the body takes the owner only
    // after the owner has its centre.
    void SetUp() override {
        UseHeadlessSkin();
        // This flag is a global that outlives a test, so a change left by the test before would
        // otherwise show up here as unsaved work.
        g_bDesktopSchemeModified = false;
        corvane::win32::SetDataFolder(dir_.Path());
        // The process id in the name keeps test processes that run at the same time apart.
        global_ = std::make_unique<CNcGlobal>(dir_.File("dovivo.ini"), "deskscheme_" + std::to_string(getpid()));
        center_ = std::make_unique<CNcLocalDataCenter>(global_.get());
        TSchemeInfo* t = center_->m_atScheme.get();
        // The table has 65 records. Each id starts equal to its slot number, but moving a row
        // later separates the two.
        for (int i = 0; i <= 64; i++) t[i].SchemeId = uint8_t(i);
        t[0].SchemeStyle = 4;  // the current view: four panes
        // The mark on the current view tells two copies apart: a new scheme must drop it, while an
        // upload must take it over.
        t[0].IsDefault = 1;
        owner_.center = center_.get();
        owner_.env = &env_;
        body_ = new CMonitorBodyUI(&owner_, &env_);
    }
    // Tears down from user to used: the window holds the data centre and the body, the body holds
    // the owner, and the data centre holds the global object. Pumping before the body is deleted
    // lets messages left by the closing window run while everything still exists.
    void TearDown() override {
        if (wnd_) DestroyWindow(wnd_->GetHWND());
        ua::PumpMessages();
        delete body_;
        center_->QuitDB();
        center_.reset();
        global_.reset();
        CPaintManagerUI::FreeLangStrings();
    }
    // Writes straight into the table, so the modified flag stays clear. Style 9 marks the slot
    // used and differs from the current view's 4, which shows later whether a style was copied.
    // The name goes through "%s", so a name such as "%s%n" is stored as it is.
    void Use(int slot, const char* name, bool mark = false) {
        TSchemeInfo& s = center_->m_atScheme[slot];
        s.SchemeStyle = 9;
        s.IsDefault = mark;
        std::snprintf(s.SchemeName, sizeof s.SchemeName, "%s", name);
    }
    HWND Open() {
        wnd_ = new CMonitorWndDesktopScheme(&host_, center_.get(), body_);
        EXPECT_TRUE(wnd_->Create(nullptr, "MonitorWndDesktopScheme", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        ua::PumpMessages();
        return wnd_->GetHWND();
    }
    CMultiItemTypeListUI* List() { return wnd_->SchemeList(); }
    // Gives the titles in row order, which need not be slot order. A missing list gives an empty
    // result.
    std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (int i = 0; List() && i < List()->GetCount(); i++)
            out.push_back(CMultiItemTypeListUI::NodeOfRow(List()->GetItemAt(i))->title);
        return out;
    }
    // Takes the slot index, not the scheme id. After a move the two differ.
    std::string SlotName(int slot) { return center_->m_atScheme[slot].SchemeName; }
    // Clicks the control `name` inside list row `row`.
    void ClickInRow(int row, const char* name) {
        // Searches only below this row, because other rows hold controls with the same names. A
        // failed ASSERT here leaves the helper but not the test that called it.
        CControlUI* r = List()->GetItemAt(row);
        ASSERT_NE(r, nullptr);
        CControlUI* target = nullptr;
        std::vector<CControlUI*> todo{r};
        while (!todo.empty() && !target) {
            CControlUI* c = todo.back();
            todo.pop_back();
            if (c->GetName() == name) target = c;
            // Controls that are not containers give null here and end their branch of the search.
            if (auto* box = static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER)))
                for (int i = 0; i < box->GetCount(); i++) todo.push_back(box->GetItemAt(i));
        }
        ASSERT_NE(target, nullptr) << name;
        POINT pt{};
        ASSERT_TRUE(ua::ControlCenter(wnd_->GetHWND(), target, &pt));
        // ControlCenter's point is in screen coordinates, while ClickAt gets it relative to the
        // window.
        ScreenToClient(wnd_->GetHWND(), &pt);
        ASSERT_TRUE(ua::ClickAt(wnd_->GetHWND(), pt));
        ua::PumpMessages();
    }
    void SetInterval(const char* text) { ua::FindControl(wnd_->GetHWND(), "RollIntervalTime")->SetText(text); }
    // Opens the name dialog with "New" or "Rename", types `name` and presses "Ok".
    void EnterName(const char* button, const char* name) {
        ASSERT_TRUE(ua::Click(wnd_->GetHWND(), button));
        ua::PumpMessages();
        // The window keeps one pointer for each kind of dialog. Whatever button is not "New" is
        // looked up as the rename dialog.
        CMonitorWndDesktopNewScheme* dlg = std::strcmp(button, "New") == 0 ? wnd_->NewDialog() : wnd_->RenameDialog();
        ASSERT_NE(dlg, nullptr);
        dlg->m_PaintManager.FindControl("SchemeName")->SetText(name);
        ASSERT_TRUE(ua::Click(dlg->GetHWND(), "Ok"));
        // The dialog may still be open after this: a refused name keeps it, and the caller can
        // then go on with RenameDialog().
        ua::PumpMessages();
    }

    corvane_test::CTempDir dir_;
    std::unique_ptr<CNcGlobal> global_;
    std::unique_ptr<CNcLocalDataCenter> center_;
    FakePaneEnv env_;
    CenterBodyOwner owner_;
    CMonitorBodyUI* body_ = nullptr;
    SchemeHost host_;
    // TearDown destroys the window whenever this is set, so a test that destroys it itself must
    // put null here.
    CMonitorWndDesktopScheme* wnd_ = nullptr;
};

TEST_F(DesktopScheme, ListsUsedSlotsAndAddsAndRenamesThroughTheNameDialog) {
    // Slots 2 and 5 leave gaps, so rows 0 and 1 stand for slots 2 and 5, and slot 1 is the first
    // free one.
    Use(2, "Lobby", true);
    Use(5, "Gate");
    center_->m_dwCycleInterval = 45;
    HWND h = Open();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Lobby", "Gate"}));
    EXPECT_EQ(List()->GetCurSel(), 0);
    EXPECT_EQ(CMultiItemTypeListUI::NodeOfRow(List()->GetItemAt(0))->value1, 1);  // roll mark
    EXPECT_EQ(CMultiItemTypeListUI::NodeOfRow(List()->GetItemAt(1))->value2, 5);  // scheme id
    EXPECT_FALSE(ua::IsEnabled(h, "Save"));
    EXPECT_TRUE(ua::IsVisible(h, "Start"));
    EXPECT_FALSE(ua::IsVisible(h, "Stop"));
    EXPECT_EQ(ua::GetText(h, "RollIntervalTime"), "45");
    // DESKTOP_SCHEME_SHOT=<file.png> writes a picture of the window (the fixture
    // tests/fixtures/desktop_scheme_wnd.png is one).
    if (const char* out = getenv("DESKTOP_SCHEME_SHOT")) {
        EXPECT_TRUE(ua::Snapshot(h, out));
    }

    // A new scheme takes the first free slot as a copy of the current view, unmarked.
    EnterName("New", "Yard");
    // The new row goes to the end although its record lies in slot 1, ahead of the other two.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Lobby", "Gate", "Yard"}));
    EXPECT_EQ(List()->GetCurSel(), 2);
    EXPECT_EQ(SlotName(1), "Yard");
    EXPECT_EQ(center_->m_atScheme[1].SchemeStyle, 4);
    EXPECT_EQ(center_->m_atScheme[1].IsDefault, 0);
    EXPECT_TRUE(ua::IsEnabled(h, "Save"));
    EXPECT_TRUE(g_bDesktopSchemeModified);
    EXPECT_EQ(wnd_->NewDialog(), nullptr);  // closed and forgotten

    // Rename the selected row; a used name is refused and the dialog stays open.
    List()->SelectItem(0);
    EnterName("Rename", "Gate");
    // The dialog's refusal reaches the user through the manager, as a message box of the main
    // window.
    EXPECT_EQ(host_.boxes.back(), Lang(189));
    ASSERT_NE(wnd_->RenameDialog(), nullptr);
    wnd_->RenameDialog()->m_PaintManager.FindControl("SchemeName")->SetText("Hall");
    ASSERT_TRUE(ua::Click(wnd_->RenameDialog()->GetHWND(), "Ok"));
    ua::PumpMessages();
    EXPECT_EQ(SlotName(2), "Hall");
    EXPECT_EQ(ua::GetText(h, "ItemTitle"), "Hall");

    // The manager going away closes a dialog still open and tells the main window.
    ASSERT_TRUE(ua::Click(h, "New"));
    ua::PumpMessages();
    // The handle is taken now because the dialog can't be reached through the manager once that is
    // destroyed.
    HWND dlg = wnd_->NewDialog()->GetHWND();
    DestroyWindow(h);
    wnd_ = nullptr;
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_EQ(host_.gone, 1);
}

TEST_F(DesktopScheme, DeleteAsksWithTheNameAndSelectsTheNextRow) {
    Use(1, "Lobby");
    Use(2, "%s%n");
    Use(3, "Yard");
    Open();
    host_.answer = IDNO;
    ClickInRow(1, "scheme_list_item_del");
    EXPECT_EQ(host_.boxes.back(), LangWithName(LangStr(191), "%s%n"));  // the name is text, not a format
    EXPECT_EQ(Titles().size(), 3u);
    EXPECT_FALSE(g_bDesktopSchemeModified);

    host_.answer = IDYES;
    List()->SelectItem(1);
    ClickInRow(1, "scheme_list_item_del");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Lobby", "Yard"}));
    // The slot is emptied in place: "Yard" moves up a row but its record does not move into slot
    // 2.
    EXPECT_EQ(center_->m_atScheme[2].SchemeStyle, 0);
    EXPECT_EQ(SlotName(2), "");
    EXPECT_EQ(CMultiItemTypeListUI::NodeOfRow(List()->GetItemAt(List()->GetCurSel()))->title, "Yard");
    // The last row: row 0 is selected first.
    ClickInRow(1, "scheme_list_item_del");
    EXPECT_EQ(List()->GetCurSel(), 0);
    EXPECT_TRUE(ua::IsEnabled(wnd_->GetHWND(), "Save"));

    // The only row goes: the list is empty and a running roll stops.
    center_->m_dwCycleRunning = 1;
    // Sets up a running roll by hand, flag and timer both, so that the delete has something to
    // stop. The time is in milliseconds.
    owner_.timers[1001] = 10000;
    ClickInRow(0, "scheme_list_item_del");
    EXPECT_TRUE(Titles().empty());
    EXPECT_EQ(center_->m_dwCycleRunning, 0u);
    EXPECT_EQ(owner_.timers.count(1001), 0u);
    EXPECT_TRUE(ua::IsVisible(wnd_->GetHWND(), "Start"));
}

TEST_F(DesktopScheme, UpAndDownSwapRowsAndRecords) {
    Use(1, "A", true);
    Use(2, "B");
    HWND h = Open();
    ASSERT_TRUE(ua::Click(h, "Up"));  // row 0: nothing
    EXPECT_FALSE(ua::IsEnabled(h, "Save"));
    ASSERT_TRUE(ua::Click(h, "Down"));
    ua::PumpMessages();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(List()->GetCurSel(), 1);
    EXPECT_EQ(SlotName(1), "B");
    EXPECT_EQ(SlotName(2), "A");
    EXPECT_EQ(center_->m_atScheme[2].SchemeId, 1);  // the id travels with the record
    // The row now at index 1 shows id 1 while its record lies in slot 2, so a row's id can't serve
    // as a slot index after a move.
    EXPECT_EQ(CMultiItemTypeListUI::NodeOfRow(List()->GetItemAt(1))->value2, 1);
    EXPECT_EQ(CMultiItemTypeListUI::NodeOfRow(List()->GetItemAt(1))->value1, 1);
    EXPECT_TRUE(ua::IsEnabled(h, "Save"));
    // The first move has already reported a change. Clearing the flag means only the next click
    // could set it again.
    g_bDesktopSchemeModified = false;
    ASSERT_TRUE(ua::Click(h, "Down"));  // the last row: nothing
    EXPECT_FALSE(g_bDesktopSchemeModified);
}

TEST_F(DesktopScheme, MarksUploadAndDownload) {
    Use(1, "A");
    Use(2, "B", true);
    HWND h = Open();
    ClickInRow(0, "scheme_list_item_checkbox");
    EXPECT_EQ(center_->m_atScheme[1].IsDefault, 1);
    EXPECT_EQ(CMultiItemTypeListUI::NodeOfRow(List()->GetItemAt(0))->value1, 1);
    // "SelAll" unticked clears every mark.
    ASSERT_TRUE(ua::Click(h, "SelAll"));
    // The first click ticks the box and the second unticks it, which is the step that clears the
    // marks.
    ASSERT_TRUE(ua::Click(h, "SelAll"));
    ua::PumpMessages();
    EXPECT_EQ(center_->m_atScheme[1].IsDefault, 0);
    EXPECT_EQ(center_->m_atScheme[2].IsDefault, 0);

    // Upload keeps name and id and takes the current view's style and mark.
    ClickInRow(1, "scheme_list_item_upload");
    EXPECT_EQ(SlotName(2), "B");
    EXPECT_EQ(center_->m_atScheme[2].SchemeId, 2);
    EXPECT_EQ(center_->m_atScheme[2].SchemeStyle, 4);
    // Both marks were cleared just before, so this 1 can only come from the current view.
    EXPECT_EQ(center_->m_atScheme[2].IsDefault, 1);

    // Download: the panes stop, the scheme becomes the current view, the main window applies it.
    center_->m_atScheme[1].SchemeStyle = 16;
    ClickInRow(0, "scheme_list_item_download");
    EXPECT_EQ(host_.stops, 1);
    EXPECT_EQ(host_.restores, 1);
    EXPECT_EQ(center_->m_atScheme[0].SchemeStyle, 16);
    // The scheme's own id is 1, but slot 0 keeps id 0: a download must not carry the id over.
    EXPECT_EQ(center_->m_atScheme[0].SchemeId, 0);
}

TEST_F(DesktopScheme, RollStartChecksMarkIntervalAndSave) {
    Use(1, "A");
    HWND h = Open();
    ASSERT_TRUE(ua::Click(h, "Start"));
    EXPECT_EQ(host_.boxes.back(), Lang(193));
    // The mark goes into the record only and the row is not told, so Start must judge by the table
    // to get past the first check.
    center_->m_atScheme[1].IsDefault = 1;
    // 9 and 3601 lie just outside the accepted range. The ends, 10 and 3600, both pass further
    // down.
    for (const char* bad : {"9", "3601", ""}) {
        SetInterval(bad);
        ASSERT_TRUE(ua::Click(h, "Start"));
        EXPECT_EQ(host_.boxes.back(), Lang(194)) << bad;
    }
    // Unsaved changes are saved first; without a logged-in user the save fails.
    g_bDesktopSchemeModified = true;
    SetInterval("10");
    ASSERT_TRUE(ua::Click(h, "Start"));
    // Text 192 instead of 194 shows that 10 passed the interval check and that the save stopped
    // the start. The roll stays off.
    EXPECT_EQ(host_.boxes.back(), Lang(192));
    EXPECT_FALSE(center_->m_dwCycleRunning);

    ASSERT_TRUE(center_->InitDB(false));
    // With the database open and a user set, the same save now succeeds and clears the modified
    // flag.
    center_->m_tCurUser.NcUserId = 1;
    SetInterval("3600");
    ASSERT_TRUE(ua::Click(h, "Start"));
    ua::PumpMessages();
    EXPECT_FALSE(g_bDesktopSchemeModified);
    EXPECT_EQ(center_->m_dwCycleRunning, 1u);
    EXPECT_EQ(center_->m_dwCycleInterval, 3600u);
    // The interval is kept in seconds and the timer runs in milliseconds: 3600 * 1000 = 3600000.
    EXPECT_EQ(owner_.timers[1001], 3600000u);
    // The first marked scheme is selected at the start itself, without waiting for a timer tick.
    EXPECT_EQ(owner_.selected, std::vector<int>{1});
    EXPECT_FALSE(ua::IsVisible(h, "Start"));
    EXPECT_TRUE(ua::IsVisible(h, "Stop"));
    EXPECT_FALSE(ua::IsEnabled(h, "RollIntervalTime"));

    ASSERT_TRUE(ua::Click(h, "Stop"));
    EXPECT_EQ(center_->m_dwCycleRunning, 0u);
    EXPECT_EQ(owner_.timers.count(1001), 0u);
    EXPECT_TRUE(ua::IsVisible(h, "Start"));
    EXPECT_TRUE(ua::IsEnabled(h, "RollIntervalTime"));
}

TEST_F(DesktopScheme, ClearFreesEverySlotAndTheNextSchemeTakesSlotOne) {
    Use(1, "A");
    Use(2, "B");
    HWND h = Open();
    host_.answer = IDNO;
    ASSERT_TRUE(ua::Click(h, "Clear"));
    EXPECT_EQ(host_.boxes.back(), Lang(299));
    EXPECT_EQ(Titles().size(), 2u);
    host_.answer = IDYES;
    ASSERT_TRUE(ua::Click(h, "Clear"));
    EXPECT_TRUE(Titles().empty());
    EXPECT_EQ(center_->m_atScheme[2].SchemeStyle, 0);
    // Calls the manager directly, without the name dialog and its checks.
    wnd_->AddScheme("C");
    EXPECT_EQ(Titles(), std::vector<std::string>{"C"});
    EXPECT_EQ(SlotName(1), "C");
    EXPECT_EQ(CMultiItemTypeListUI::NodeOfRow(List()->GetItemAt(0))->value2, 1);
    // The roll selects the row of the scheme it loaded.
    wnd_->AddScheme("D");
    // "D" is in row 1 and "C" in row 0. Row 0 being selected shows that the argument names the
    // scheme and is not a row index.
    wnd_->SelectSchemeItem(1);
    EXPECT_EQ(List()->GetCurSel(), 0);
}

}  // namespace
