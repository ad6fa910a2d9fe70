// The add map and add area dialogs on the headless back end, driven by clicks and typing: the
// name rules, the order of the refusals, the picture chosen through the file chooser and the
// map made through the data manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/emap/emap_add_area_ui.h"
#include "client/emap/emap_add_map_ui.h"
#include "client/emap/emap_name_rules.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

// Covers both rules of CleanEMapEntryName: the cut at `max` and the removal of characters. In the
// fourth case nine characters go and only "x" stays; in the multi-byte case three characters of
// three bytes each are cut to two, which leaves six bytes.
TEST(EMapEntryName, IsCutAndLosesTheCharactersFileNamesCannotHold) {
    struct {
        std::string typed;
        size_t max;
        std::string kept;
    } cases[] = {
        {std::string(85, 'a'), 80, std::string(80, 'a')},
        {std::string(80, 'b'), 80, std::string(80, 'b')},
        {"a:b", 80, "ab"},
        {"\"*/:<>?\\|x", 80, "x"},
        {std::string(33, 'c'), 32, std::string(32, 'c')},
        // Characters, not bytes: a multi-byte character is never split.
        {"\xE5\x9C\xB0\xE5\x9B\xBE\xE5\x9C\xB0", 2, "\xE5\x9C\xB0\xE5\x9B\xBE"},
        {"Hall 2 (east)", 80, "Hall 2 (east)"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanEMapEntryName(c.typed, c.max), c.kept) << c.typed;
}

// Gives each test a manager loaded for a user, with one area "Plant" and a picture file ready for
// the chooser. The tests keep the dialog object themselves, so they can still read its AddInfo
// after the window has closed.
class EMapAddDialogs : public uikittest::UikitTest {
protected:
    // Declared before `mgr`, which is built from its path and, by the reverse order of
    // destruction, goes before the folder does.
    CTempDir dir{"emapadd"};
    CRecordingEMapManager mgr{dir.Path().string()};
    std::vector<std::string> messages;
    CChooserAnswers chooserAnswers;
    uint8_t area = 0;

    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        WriteBytes(dir.File("plan.bmp"), RampBmp(200, 150));
        // The manager is loaded for a user before CreateMap is called on it.
        mgr.ReloadForUser(1);
        TEMapAddInfo a;
        a.Type = EMAP_TYPE_AREA;
        CopyEMapText(a.szName, "Plant");
        ASSERT_EQ(mgr.CreateMap(a, 0), 1);
        area = mgr.MapIds().back();
    }
    // Fills in only the message hook, which records text and caption as "text|caption", the form
    // that Said builds for the expected side.
    TEMapDlgEnv Env() {
        TEMapDlgEnv env;
        env.message = [this](const std::string& text, const std::string& caption) {
            messages.push_back(text + "|" + caption);
        };
        return env;
    }
    template <class W>
    HWND Open(W* w) {
        HWND h = w->Create(nullptr, w->GetWindowClassName(), WS_POPUP | WS_VISIBLE, 0, 0, 0, 500, 240);
        ua::PumpMessages();
        return h;
    }
    // ASSERT_TRUE in a helper ends only the helper, so after a failed click the test itself runs
    // on.
    static void Click(HWND h, const char* name) {
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
    }
    // The click gives the field the focus and the text goes in at the caret. Existing text is
    // kept: typing " 2" into "Plant" gives "Plant 2".
    static void Type(HWND h, const char* edit, const std::string& text) {
        Click(h, edit);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    static std::string Lang(int n) { return CPaintManagerUI::GetLangString(n); }
    std::string Said(int text, int caption) { return Lang(text) + "|" + Lang(caption); }
    // Asks the manager and not the dialog, so it shows what was really made. A map that is its own
    // parent is left out.
    std::vector<TEMapInfo> ChildrenOf(uint8_t parent) {
        std::vector<TEMapInfo> out;
        for (uint8_t id : mgr.MapIds()) {
            TEMapInfo r;
            if (mgr.GetEMapInfo(id, &r) && r.ParentEMapID == parent && r.EMapID != parent) out.push_back(r);
        }
        return out;
    }
};

TEST_F(EMapAddDialogs, TheAddMapDialogRefusesInOrderThenMakesTheMapWithThePictureChosen) {
    auto dlg = std::make_unique<CEMapAddMapUI>(&mgr, Env());
    // The zone's numbers are in the order left, right, top, bottom, as the checks on the finished
    // map show.
    dlg->SetPlacement(area, 300, 200, TEMapRect{0.1f, 0.4f, 0.2f, 0.5f});
    HWND h = Open(dlg.get());
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(ua::IsVisible(h, "EMapAddMap"));
    EXPECT_FALSE(ua::IsVisible(h, "EMapAddNewArea"));
    EXPECT_TRUE(ua::IsVisible(h, "EMapAddMap_name"));
    EXPECT_FALSE(ua::IsVisible(h, "EMapAddNewArea_name"));
    EXPECT_EQ(ua::GetText(h, "EMapAddMap_name"), Lang(41133));

    // Placed at the point given, moved by (-12, +8) and then by 8 pixels each way.
    RECT rc{};
    ::GetWindowRect(h, &rc);
    EXPECT_EQ(rc.left, 300 - 12 + 8);
    EXPECT_EQ(rc.top, 200 + 8 + 8);

    // The first of three refused clicks on OK: there is no name yet. The next one has a name but
    // no picture, and the last has a picture whose file is gone.
    Click(h, "emap_add_map_ok");
    Type(h, "emap_add_map_name", "Ha:ll");
    EXPECT_EQ(ua::GetText(h, "emap_add_map_name"), "Hall");
    Click(h, "emap_add_map_ok");
    // The picture field takes no typing; a picture comes only from the chooser.
    Type(h, "emap_add_map_picpath", "x.bmp");
    EXPECT_EQ(ua::GetText(h, "emap_add_map_picpath"), "");
    const std::string gone = dir.File("gone.bmp");
    WriteBytes(gone, RampBmp(20, 20));
    chooserAnswers = {gone};
    Click(h, "emap_add_map_open");
    EXPECT_EQ(ua::GetText(h, "emap_add_map_picpath"), gone);
    // Removed after it was chosen, so the path is in the field but the file is missing when OK is
    // pressed.
    std::remove(gone.c_str());
    Click(h, "emap_add_map_ok");
    // One comparison over the whole list proves the order of the refusals and that each refused OK
    // gave exactly one message.
    EXPECT_EQ(messages, (std::vector<std::string>{Said(41100, 41102), Said(41170, 41102), Said(41104, 41102)}));
    EXPECT_TRUE(ChildrenOf(area).empty());

    chooserAnswers = {dir.File("plan.bmp")};
    Click(h, "emap_add_map_open");
    Click(h, "emap_add_map_ok");
    EXPECT_FALSE(::IsWindow(h)) << "a made map closes the dialog";
    const std::vector<TEMapInfo> made = ChildrenOf(area);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_STREQ(made[0].EMapName, "Hall");
    EXPECT_EQ(made[0].Type, EMAP_TYPE_PICTURE);
    EXPECT_FLOAT_EQ(made[0].LeftPos, 0.1f);
    EXPECT_FLOAT_EQ(made[0].RightPos, 0.4f);
    EXPECT_FLOAT_EQ(made[0].TopPos, 0.2f);
    EXPECT_FLOAT_EQ(made[0].BottomPos, 0.5f);
    const std::string file = made[0].EMapConfigFile;
    // rfind with position 0 tests for a prefix. The file name starts with the parent's and the
    // map's name; what follows is left open.
    EXPECT_EQ(file.rfind(mgr.GetConfigPathWithSlash() + "Plant_Hall_", 0), 0u) << file;
    // The map file is a head of 10240 bytes plus as many bytes as the picture has.
    EXPECT_EQ(ReadBytes(file).size(), 10240 + ReadBytes(dir.File("plan.bmp")).size());

    // The same name again under the same parent is refused; under another parent it is taken.
    messages.clear();
    auto again = std::make_unique<CEMapAddMapUI>(&mgr, Env());
    again->SetPlacement(area, 10, 10);
    h = Open(again.get());
    Type(h, "emap_add_map_name", "Hall");
    chooserAnswers = {dir.File("plan.bmp")};
    Click(h, "emap_add_map_open");
    Click(h, "emap_add_map_ok");
    // The refused dialog stays open, so it has to be closed through Cancel.
    EXPECT_EQ(messages, (std::vector<std::string>{Said(41103, 41102)}));
    EXPECT_TRUE(::IsWindow(h));
    Click(h, "emap_add_map_cancel");
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(ChildrenOf(area).size(), 1u);

    auto other = std::make_unique<CEMapAddMapUI>(&mgr, Env());
    // The new map's parent is the picture map made above, so this also shows that a picture map
    // can hold another map.
    other->SetPlacement(made[0].EMapID, 10, 10);
    h = Open(other.get());
    Type(h, "emap_add_map_name", "Hall");
    chooserAnswers = {dir.File("plan.bmp")};
    Click(h, "emap_add_map_open");
    Click(h, "emap_add_map_ok");
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(ChildrenOf(made[0].EMapID).size(), 1u);
}

TEST_F(EMapAddDialogs, TheAddMapDialogKeepsTheFirst80CharactersAndStaysOnTheScreen) {
    // The second rectangle is 40 pixels shorter than the first, and the expected bottom of 984 - 8
    // = 976 comes from it. The point (1270, 1000) lies too near the corner for the dialog, which
    // must move back to 8 pixels from the right and bottom edges.
    cw::SetHeadlessMonitors({{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 984}}});
    auto dlg = std::make_unique<CEMapAddMapUI>(&mgr, Env());
    dlg->SetPlacement(area, 1270, 1000);
    HWND h = Open(dlg.get());
    RECT rc{};
    ::GetWindowRect(h, &rc);
    EXPECT_EQ(rc.right, 1280 - 8);
    EXPECT_EQ(rc.bottom, 984 - 8);
    Type(h, "emap_add_map_name", std::string(85, 'n'));
    EXPECT_EQ(ua::GetText(h, "emap_add_map_name"), std::string(80, 'n'));
    chooserAnswers = {dir.File("plan.bmp")};
    Click(h, "emap_add_map_open");
    Click(h, "emap_add_map_ok");
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(::IsWindow(h)) << "a name of exactly 80 characters is taken";
}

TEST_F(EMapAddDialogs, TheAddAreaDialogChecksTheNameAndLeavesTheCreationToItsOpener) {
    auto dlg = std::make_unique<CEMapAddNewAreaUI>(&mgr, Env());
    HWND h = Open(dlg.get());
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(ua::IsVisible(h, "EMapAddNewArea"));
    EXPECT_FALSE(ua::IsVisible(h, "EMapAddMap"));
    EXPECT_TRUE(ua::IsVisible(h, "EMapAddNewArea_name"));
    EXPECT_EQ(ua::GetText(h, "EMapAddNewArea_name"), Lang(41132));
    Click(h, "emap_add_area_ok");
    // An area name holds 32 characters, where a map name holds 80.
    Type(h, "emap_add_area_name", std::string(33, 'y'));
    EXPECT_EQ(ua::GetText(h, "emap_add_area_name"), std::string(32, 'y'));
    Click(h, "closebtn");
    EXPECT_FALSE(::IsWindow(h));
    // Closing by the close button adds no message; the one recorded is from the OK without a name.
    EXPECT_EQ(messages, (std::vector<std::string>{Said(41100, 41102)}));

    messages.clear();
    dlg = std::make_unique<CEMapAddNewAreaUI>(&mgr, Env());
    h = Open(dlg.get());
    Type(h, "emap_add_area_name", "Pl?ant");
    EXPECT_EQ(ua::GetText(h, "emap_add_area_name"), "Plant");
    Click(h, "emap_add_area_ok");
    // Without the "?" the name equals that of the area made in SetUp, so it is refused as taken.
    EXPECT_EQ(messages, (std::vector<std::string>{Said(41105, 41106)}));
    EXPECT_TRUE(::IsWindow(h));

    // Added to the text still in the field, which turns the refused "Plant" into "Plant 2".
    Type(h, "emap_add_area_name", " 2");
    Click(h, "emap_add_area_ok");
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(dlg->AddInfo().Type, EMAP_TYPE_AREA);
    EXPECT_STREQ(dlg->AddInfo().szName, "Plant 2");
    // The one map is the fixture's own area.
    EXPECT_EQ(mgr.MapIds().size(), 1u) << "the dialog makes no area itself";
}

// Each add dialog opens with the keys in its name: a name typed at once, with no click
// first, is the name taken.
TEST_F(EMapAddDialogs, TheAddDialogsOpenWithTheKeysInTheirName) {
    auto areaDlg = std::make_unique<CEMapAddNewAreaUI>(&mgr, Env());
    HWND h = Open(areaDlg.get());
    ASSERT_NE(h, nullptr);
    ua::TypeText("Floor1");
    EXPECT_EQ(ua::GetText(h, "emap_add_area_name"), "Floor1");
    // Return stands in for a click on OK.
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(::IsWindow(h));
    if (::IsWindow(h)) ::DestroyWindow(h);  // a dialog left open goes before its object
    EXPECT_STREQ(areaDlg->AddInfo().szName, "Floor1");

    auto mapDlg = std::make_unique<CEMapAddMapUI>(&mgr, Env());
    mapDlg->SetPlacement(area, 300, 200);
    h = Open(mapDlg.get());
    ASSERT_NE(h, nullptr);
    ua::TypeText("Floor2");
    EXPECT_EQ(ua::GetText(h, "emap_add_map_name"), "Floor2");
    // The map dialog also needs a picture, so here the test goes on with clicks instead of Return.
    chooserAnswers = {dir.File("plan.bmp")};
    Click(h, "emap_add_map_open");
    Click(h, "emap_add_map_ok");
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(::IsWindow(h));
    if (::IsWindow(h)) ::DestroyWindow(h);
    const std::vector<TEMapInfo> made = ChildrenOf(area);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_STREQ(made[0].EMapName, "Floor2");
}

TEST_F(EMapAddDialogs, TheAddAreaDialogTakesReturnForOkAndKeepsTheFocusInItsNameAfterARefusal) {
    auto dlg = std::make_unique<CEMapAddNewAreaUI>(&mgr, Env());
    HWND h = Open(dlg.get());
    ASSERT_NE(h, nullptr);
    // Return with no name is refused like OK; the name field keeps the typing.
    Click(h, "emap_add_area_name");
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    EXPECT_EQ(messages, (std::vector<std::string>{Said(41100, 41102)}));
    ASSERT_TRUE(::IsWindow(h));
    // This refusal comes from a click on the button and not from the keyboard. The typing that
    // follows has no click before it, so it reaches the name only if the dialog puts the focus
    // back there.
    Click(h, "emap_add_area_ok");
    EXPECT_EQ(messages.size(), 2u);
    ua::TypeText("Yard");
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "emap_add_area_name"), "Yard") << "typing after a refused OK is lost";
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    EXPECT_FALSE(::IsWindow(h)) << "Return does not press OK";
    EXPECT_STREQ(dlg->AddInfo().szName, "Yard");
}

}  // namespace
