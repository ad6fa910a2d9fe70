// The tree menu of the e-map page on the headless back end: the tree of areas and maps with
// the current map's marker, the buttons for the selected entry, and new, delete, rename and
// open driven by clicks on the rows and buttons; and the edit dialogs by typing.
#include <gtest/gtest.h>

#include "client/emap/emap_update_area_ui.h"
#include "client/emap/emap_update_map_ui.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"

namespace {

namespace ua = corvane::uitk;
using Node = CEMapMapTreeUI::Node;

// Expected texts come from the loaded language table, so the checks do not depend on the wording.
// SetUp has to load the skins and the language first.
std::string Lang(int n) { return CPaintManagerUI::GetLangString(n); }

// The shared tree is Plant (an area) holding Gate, which holds Hall, with Yard (an area) beside
// Plant. That gives entries at levels 1, 2 and 3 and one map that has a child itself.
class EMapTreeTest : public uikittest::UikitTest {
protected:
    // The order of the members counts: the manager works in this directory, so the directory is
    // made before it and removed after it.
    CTempDir dir{"emaptree"};
    CRecordingEMapManager mgr{dir.Path().string()};
    std::unique_ptr<CEMapHostWnd> host;
    uint8_t plant = 0, gate = 0, hall = 0, yard = 0;

    // The picture is written before the maps are made, because MakeMap gives its path to them. A
    // newly made map becomes the current one, so SelectMap(0) puts the root back before the page
    // is built.
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        WriteBytes(dir.File("plan.bmp"), RampBmp(200, 150));
        mgr.ReloadForUser(1);
        plant = MakeMap(EMAP_TYPE_AREA, "Plant", 0);
        gate = MakeMap(EMAP_TYPE_PICTURE, "Gate", plant);
        hall = MakeMap(EMAP_TYPE_PICTURE, "Hall", gate);
        yard = MakeMap(EMAP_TYPE_AREA, "Yard", 0);
        mgr.SelectMap(0);
        host = std::make_unique<CEMapHostWnd>(&mgr, 0);
        ASSERT_TRUE(host->Open());
        ua::PumpMessages();
    }
    // Entries below the top start folded; marking the deepest map unfolds its ancestors.
    void UnfoldAll() {
        // Going back to 0 leaves the folds open. The tests can then click rows at all levels while
        // the root is the current map.
        mgr.SelectMap(hall);
        mgr.SelectMap(0);
        ua::PumpMessages();
    }
    void TearDown() override {
        // The host holds a pointer to the manager and lives on the UI kit, so it goes before the
        // base fixture takes its part down.
        host.reset();
        UikitTest::TearDown();
    }
    // Returns the last ID of MapIds(), so it relies on a new map being listed last. The check is
    // an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    uint8_t MakeMap(uint8_t type, const char* name, uint8_t parent) {
        TEMapAddInfo a;
        a.Type = type;
        CopyEMapText(a.szName, name);
        CopyEMapText(a.szPicPath, dir.File("plan.bmp").c_str());
        EXPECT_EQ(mgr.CreateMap(a, parent), 1);
        return mgr.MapIds().back();
    }
    HWND Wnd() { return host->GetHWND(); }
    CEMapTreeUI* Menu() { return host->Page()->TreeMenu(); }
    CEMapMapTreeUI* Tree() { return Menu()->Tree(); }
    // The rows as the list shows them, in order: name (markup removed) and level.
    std::vector<std::string> Rows() {
        // Walks the nodes depth first without looking at their folding, so folded entries are
        // listed too. The name starts two characters after the last closing brace, and a text
        // without a brace is taken whole. Gate at level 2 becomes "--Gate". Names used here must
        // therefore hold no closing brace.
        std::vector<std::string> out;
        // A std::function, since the lambda has to call itself for the children.
        std::function<void(Node*)> walk = [&](Node* n) {
            std::string t = n->text.Str();
            const size_t cut = t.rfind('}');
            out.push_back(std::string(size_t(n->level), '-') + (cut == std::string::npos ? t : t.substr(cut + 2)));
            for (auto& c : n->children) walk(c.get());
        };
        walk(Tree()->Root());
        return out;
    }
    // ID 0 is the root's row. A failed ASSERT leaves only this helper, and the test itself runs
    // on. The row must be unfolded to be clicked, hence UnfoldAll in the tests that need deeper
    // rows.
    void ClickRow(uint8_t id) {
        Node* n = Tree()->FindNode(id);
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(ua::Click(Wnd(), n->element));
        ua::PumpMessages();
    }
    void ClickButton(const char* name) {
        ASSERT_TRUE(ua::Click(Wnd(), name)) << name;
        ua::PumpMessages();
    }
    // The order is open, new, delete, rename; the expected lists in the tests are read in that
    // order.
    std::vector<bool> Buttons() {
        std::vector<bool> out;
        for (const char* b : {"mbtn_emap_browse", "mbtn_emap_new", "mbtn_emap_del", "mbtn_emap_rename"})
            out.push_back(ua::IsEnabled(Wnd(), b));
        return out;
    }
};

// The kind sits in the top byte and the map ID in the lowest: 22 * 16777216 + 5 = 369098757,
// written as decimal text.
TEST(EMapMapDrag, CarriesKind22AndTheMapId) { EXPECT_EQ(EMapMapDragText(5), "369098757"); }

TEST_F(EMapTreeTest, TheTreeHoldsTheAreasAndMapsAndMarksTheCurrentMap) {
    // The current entry shows this marker straight after its name, without a space.
    const std::string mark = "(" + Lang(41008) + ")";
    EXPECT_EQ(Rows(), (std::vector<std::string>{Lang(41001) + mark, "-Plant", "--Gate", "---Hall", "-Yard"}));
    // Rows() cuts the markup off, so the icons are looked up in the raw node text.
    EXPECT_NE(Tree()->FindNode(plant)->text.Str().find("emapex_tree_area.png"), std::string::npos);
    EXPECT_NE(Tree()->FindNode(gate)->text.Str().find("emapex_tree_map.png"), std::string::npos);

    // The marker has to leave the root when it reaches Hall, and the selection moves along with
    // it.
    mgr.SelectMap(hall);
    ua::PumpMessages();
    EXPECT_EQ(Rows(), (std::vector<std::string>{Lang(41001), "-Plant", "--Gate", "---Hall" + mark, "-Yard"}));
    EXPECT_EQ(Tree()->MarkedMapId(), hall);
    EXPECT_EQ(Tree()->GetSelectedNode(), Tree()->FindNode(hall));

    // An ID without an entry marks the root, and the next mark takes it off again.
    Tree()->MarkCurrentMap(99);
    EXPECT_EQ(Tree()->MarkedMapId(), 0u);
    EXPECT_EQ(Rows().front(), Lang(41001) + mark);
    // Hall carried the marker until now, so its bare name shows that the marker moved and was not
    // doubled.
    EXPECT_EQ(Rows()[3], "---Hall");
    Tree()->MarkCurrentMap(gate);
    EXPECT_EQ(Rows().front(), Lang(41001));

    // The same record twice adds nothing; a record whose parent has no entry brings it in.
    TEMapInfo r;
    ASSERT_TRUE(mgr.GetEMapInfo(gate, &r));
    EXPECT_EQ(Tree()->InsertMapNode(r), Tree()->FindNode(gate));
    // Removing Plant takes Gate and Hall with it: five rows become the root and Yard. Only the
    // tree changes here; the manager keeps its records, which the next step needs.
    Tree()->RemoveMapNode(plant);
    EXPECT_EQ(Rows().size(), 2u);
    ASSERT_TRUE(mgr.GetEMapInfo(hall, &r));
    ASSERT_NE(Tree()->InsertMapNode(r), nullptr);
    // Hall's record brings back Gate and Plant from the manager. Plant now follows Yard because it
    // is added at the end. Gate was the marked entry when it was removed, but it returns without
    // the marker, as inserting does not mark.
    EXPECT_EQ(Rows(), (std::vector<std::string>{Lang(41001), "-Yard", "-Plant", "--Gate", "---Hall"}));
}

TEST_F(EMapTreeTest, AClickOnTheExpanderFoldsAndRemovingTheLastMapTurnsItIntoIndentation) {
    // Plant is folded at first, so Gate has a node but no visible row.
    Node* area = Tree()->FindNode(plant);
    EXPECT_FALSE(area->expanded);
    EXPECT_FALSE(Tree()->FindNode(gate)->element->IsVisible());
    // The expander of a level-1 entry spans 12 to 36 pixels from the row's left edge.
    const RECT row = area->element->GetPos();
    // 20 pixels from the row's left edge lies inside the expander's span, at half the row's
    // height.
    ASSERT_TRUE(ua::ClickAt(Wnd(), POINT{row.left + 20, (row.top + row.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_TRUE(area->expanded);
    EXPECT_EQ(mgr.m_byCurMapId, 0u) << "a click opens nothing";
    // A double click on the expander does not open the entry either.
    Node* map = Tree()->FindNode(gate);
    // Read only now, because Gate's row has its place on the screen once Plant is unfolded. The
    // click at 35 falls just past the level-2 indentation of 4 + 15 + 15 = 34 pixels, which the
    // markup check further down spells out.
    const RECT mapRow = map->element->GetPos();
    ASSERT_TRUE(ua::ClickAt(Wnd(), POINT{mapRow.left + 35, (mapRow.top + mapRow.bottom) / 2}));
    ASSERT_TRUE(ua::ClickAt(Wnd(), POINT{mapRow.left + 35, (mapRow.top + mapRow.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_EQ(mgr.m_byCurMapId, 0u);
    ASSERT_TRUE(ua::DoubleClick(Wnd(), Tree()->FindNode(yard)->element));
    ua::PumpMessages();
    EXPECT_EQ(mgr.m_byCurMapId, yard) << "a double click elsewhere on the row opens the entry";
    // The tree follows a new current map by a 100 ms timer, so 200 ms are enough for the marker to
    // arrive.
    ua::AdvanceClock(200);
    ua::PumpMessages();
    EXPECT_EQ(Rows().back(), "-Yard(" + Lang(41008) + ")");
    ASSERT_TRUE(ua::DoubleClick(Wnd(), Tree()->FindNode(gate)->element));
    // 600 ms in steps of 20, with the messages pumped in between, so that work queued by one step
    // is done before the next.
    for (int i = 0; i < 30; ++i) {
        ua::AdvanceClock(20);
        ua::PumpMessages();
    }
    EXPECT_EQ(mgr.m_byCurMapId, gate);
    EXPECT_EQ(Rows()[2], "--Gate(" + Lang(41008) + ")");

    UnfoldAll();
    const std::string expander = "<a><i tree_expand.png 2 1></a>";
    // A result of 0 means the text starts with this: 4 pixels, then 15 for each level, then the
    // expander. Gate has the expander because Hall is below it.
    EXPECT_EQ(std::string(map->element->GetText().GetData()).find("<x 4><x 15><x 15>" + expander), 0u);
    // Deleted through the manager, not by a click, so the row can only go if the tree follows the
    // manager's changes.
    mgr.DeleteMap(hall);
    ua::PumpMessages();
    EXPECT_EQ(Tree()->FindNode(hall), nullptr);
    const std::string text = Tree()->FindNode(gate)->element->GetText().GetData();
    // Without children the expander gives way to a third 15-pixel space, which keeps a place for
    // it in the row. No link may remain, or the row would still have something to fold.
    EXPECT_EQ(text.find("<x 4><x 15><x 15><x 15>"), 0u) << text;
    EXPECT_EQ(text.find("<a>"), std::string::npos);
}

TEST_F(EMapTreeTest, TheButtonsFollowTheSelectedEntry) {
    UnfoldAll();
    // The root can be neither opened nor renamed, but it takes new areas and can be deleted. An
    // area allows all four actions, and a picture map allows no new entry below it.
    ClickRow(0);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, true, false}));
    ClickRow(plant);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, true, true}));
    ClickRow(gate);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true, true}));

    // Open makes the selected entry current; on the current one it does nothing.
    ClickButton("mbtn_emap_browse");
    EXPECT_EQ(mgr.m_byCurMapId, gate);
    // The recorded events are emptied first, so an empty list after the second click shows that no
    // further event went out.
    mgr.events.clear();
    ClickButton("mbtn_emap_browse");
    EXPECT_TRUE(mgr.events.empty());

    // With the user's data released there is nothing to act on, and even New goes off.
    mgr.ReleaseUserData();
    ua::PumpMessages();
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(EMapTreeTest, DeleteAsksWithTheTextOfTheEntryAndDeletesOnYes) {
    // The question depends on the entry: 41005 for a map without children, 41004 with the name for
    // a map that has some, 41003 with the name for an area.
    struct Case {
        uint8_t* id;
        std::string question;
    } cases[] = {
        {&hall, Lang(41005)},
        {&plant,
         [] {
             char t[256];
             snprintf(t, sizeof t, LangStr(41003), "Plant");
             return std::string(t);
         }()},
    };
    UnfoldAll();
    // Answering no comes first: the question is shown, yet Gate must still be in the tree, and the
    // cases below need it there.
    host->answerYes = false;
    ClickRow(gate);
    ClickButton("mbtn_emap_del");
    char withChildren[256];
    snprintf(withChildren, sizeof withChildren, LangStr(41004), "Gate");
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages.back(), withChildren);
    EXPECT_NE(Tree()->FindNode(gate), nullptr);

    host->answerYes = true;
    // Hall goes first as a map without children, then Plant, which still holds Gate. Both the
    // tree's entry and the manager's record must be gone.
    for (const Case& c : cases) {
        ClickRow(*c.id);
        ClickButton("mbtn_emap_del");
        EXPECT_EQ(host->messages.back(), c.question);
        EXPECT_EQ(Tree()->FindNode(*c.id), nullptr);
        TEMapInfo gone;
        EXPECT_FALSE(mgr.GetEMapInfo(*c.id, &gone));
    }
    // Deleting at the root empties the whole tree, including Yard, after its own question 41109.
    // The root's row stays as the single one.
    ClickRow(0);
    ClickButton("mbtn_emap_del");
    EXPECT_EQ(host->messages.back(), Lang(41109));
    EXPECT_TRUE(mgr.MapIds().empty());
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(EMapTreeTest, NewMakesAnAreaWithAFreeNameAndOpensTheAddMapDialogUnderAnArea) {
    ClickRow(0);
    // The host stands in for the entry dialog: entryAnswer is what the user would have typed, and
    // entryResult tells how the dialog ended, 1 for accepted and 2 for cancelled.
    host->entryAnswer.Type = EMAP_TYPE_AREA;
    // Yard exists at the top level already, so the name is refused with a message and nothing is
    // made.
    CopyEMapText(host->entryAnswer.szName, "Yard");
    ClickButton("mbtn_emap_new");
    EXPECT_EQ(host->messages, std::vector<std::string>{Lang(41105)});
    CopyEMapText(host->entryAnswer.szName, "Dock");
    ClickButton("mbtn_emap_new");
    const std::string dock = "-Dock(" + Lang(41008) + ")";  // the new area is the current map
    EXPECT_EQ(Rows().back(), dock);
    host->entryResult = 2;
    CopyEMapText(host->entryAnswer.szName, "Shed");
    ClickRow(0);
    ClickButton("mbtn_emap_new");
    // Dock is still the last row, so the cancelled Shed was not created.
    EXPECT_EQ(Rows().back(), dock);
    host->entryResult = 1;

    // On an area the same button opens the dialog for adding a map, with the area as the parent.
    ClickRow(plant);
    ClickButton("mbtn_emap_new");
    EXPECT_EQ(host->entryDialogs.back(), std::make_pair(int(EMAP_DLG_ADD_MAP), plant));
}

TEST_F(EMapTreeTest, RenameAppliesWhatTheEditDialogAccepts) {
    ClickRow(plant);
    host->entryAnswer.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(host->entryAnswer.szName, "Works");
    ClickButton("mbtn_emap_rename");
    // The dialog is chosen by the selected entry, an area here, and not by the type in the
    // prepared answer.
    EXPECT_EQ(host->entryDialogs.back(), std::make_pair(int(EMAP_DLG_EDIT_AREA), plant));
    TEMapInfo r;
    ASSERT_TRUE(mgr.GetEMapInfo(plant, &r));
    EXPECT_STREQ(r.EMapName, "Works");
    EXPECT_EQ(Rows()[1], "-Works");

    // A cancelled dialog changes nothing.
    host->entryResult = 2;
    CopyEMapText(host->entryAnswer.szName, "Other");
    ClickButton("mbtn_emap_rename");
    ASSERT_TRUE(mgr.GetEMapInfo(plant, &r));
    EXPECT_STREQ(r.EMapName, "Works");
}

// These tests open the real dialog windows, where the tree tests take prepared answers from the
// host. The maps of the base fixture supply the names to clash with.
class EMapEditDialogs : public EMapTreeTest {
protected:
    std::vector<std::string> said;
    // Message boxes are replaced by collecting their text; the second string is dropped. The
    // callback captures the fixture, so a dialog must not outlive it.
    TEMapDlgEnv Env() {
        return TEMapDlgEnv{[this](const std::string& text, const std::string&) { said.push_back(text); }};
    }
    // Works for both dialogs. The window has no parent and is shown at once, since the clicks and
    // keys need a visible window; a null result means it could not be created.
    template <class W>
    HWND Open(W* w) {
        HWND h = w->Create(nullptr, w->GetWindowClassName(), WS_POPUP | WS_VISIBLE, 0, 0, 0, 500, 240);
        ua::PumpMessages();
        return h;
    }
    // The click gives the field the keyboard first, because TypeText names no target and goes to
    // whatever has the focus.
    void Type(HWND h, const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, edit));
        ua::EraseText(h, edit);
        ua::TypeText(text);
        ua::PumpMessages();
    }
};

TEST_F(EMapEditDialogs, TheEditAreaDialogKeepsItsOwnNameAndRefusesASiblings) {
    auto dlg = std::make_unique<CEMapUpdateAreaUI>(&mgr, plant, Env());
    HWND h = Open(dlg.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ua::GetText(h, "emap_update_area_name"), "Plant");
    // OK stays off until the name has been edited.
    EXPECT_FALSE(ua::IsEnabled(h, "emap_update_area_ok"));
    Type(h, "emap_update_area_name", std::string(40, 'w'));
    // The field takes 32 characters; the last 8 of the 40 are dropped.
    EXPECT_EQ(ua::GetText(h, "emap_update_area_name"), std::string(32, 'w'));
    Type(h, "emap_update_area_name", "Yard");
    ASSERT_TRUE(ua::Click(h, "emap_update_area_ok"));
    ua::PumpMessages();
    // Yard lies beside Plant at the top level, so the name is taken and the dialog reports 41103.
    EXPECT_EQ(said, std::vector<std::string>{Lang(41103)});
    Type(h, "emap_update_area_name", "Plant");
    ASSERT_TRUE(ua::Click(h, "emap_update_area_ok"));
    ua::PumpMessages();
    // Plant's own name does not count as taken: the number of messages stays at one, and the
    // dialog object hands the name out.
    EXPECT_EQ(said.size(), 1u);
    EXPECT_STREQ(dlg->AddInfo().szName, "Plant");
}

// The edit dialogs open with the keys in the name, after its text: typing at once adds to it.
TEST_F(EMapEditDialogs, TheEditDialogsOpenWithTheKeysAfterTheName) {
    auto areaDlg = std::make_unique<CEMapUpdateAreaUI>(&mgr, plant, Env());
    HWND h = Open(areaDlg.get());
    ASSERT_NE(h, nullptr);
    // No click comes before this, so the text can only arrive if the dialog set the focus itself.
    ua::TypeText(" 2");
    EXPECT_EQ(ua::GetText(h, "emap_update_area_name"), "Plant 2");
    ASSERT_TRUE(ua::Click(h, "emap_update_area_cancel"));
    ua::PumpMessages();
    auto mapDlg = std::make_unique<CEMapUpdateMapUI>(&mgr, hall, Env());
    h = Open(mapDlg.get());
    ASSERT_NE(h, nullptr);
    ua::TypeText(" 2");
    EXPECT_EQ(ua::GetText(h, "emap_update_map_name"), "Hall 2");
    ASSERT_TRUE(ua::Click(h, "emap_update_map_cancel"));
    ua::PumpMessages();
}

TEST_F(EMapEditDialogs, TheEditMapDialogMovesTheDataFileWithTheNewNameSoThatTheRenameIsKept) {
    auto dlg = std::make_unique<CEMapUpdateMapUI>(&mgr, hall, Env());
    HWND h = Open(dlg.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ua::GetText(h, "emap_update_map_name"), "Hall");
    // A name of a map under another parent is free here.
    Type(h, "emap_update_map_name", "Gate");
    ASSERT_TRUE(ua::Click(h, "emap_update_map_ok"));
    ua::PumpMessages();
    EXPECT_TRUE(said.empty());
    TEMapAddInfo info = dlg->AddInfo();
    // The data file's path is built from the parent's ID and the new name. The empty picture path
    // below goes with a rename that leaves the picture alone.
    EXPECT_EQ(std::string(info.szFilePath), mgr.MakeMapDataFileName(gate, "Gate"));
    EXPECT_EQ(info.szPicPath[0], '\0');
    ASSERT_EQ(mgr.ModifyMap(hall, info), 1);
    TEMapInfo r;
    ASSERT_TRUE(mgr.GetEMapInfo(hall, &r));
    EXPECT_STREQ(r.EMapName, "Gate");
    // Looks at the disk as well as at the record, as the file must really lie where the record now
    // points.
    EXPECT_TRUE(std::filesystem::exists(r.EMapConfigFile));

    // The name of a sibling is refused.
    MakeMap(EMAP_TYPE_PICTURE, "Shed", gate);
    auto again = std::make_unique<CEMapUpdateMapUI>(&mgr, hall, Env());
    HWND h2 = Open(again.get());
    Type(h2, "emap_update_map_name", "Shed");
    ASSERT_TRUE(ua::Click(h2, "emap_update_map_ok"));
    ua::PumpMessages();
    EXPECT_EQ(said, std::vector<std::string>{Lang(41103)});
    ASSERT_TRUE(ua::Click(h2, "emap_update_map_cancel"));
    ua::PumpMessages();
    EXPECT_FALSE(::IsWindow(h2));
}

}  // namespace
