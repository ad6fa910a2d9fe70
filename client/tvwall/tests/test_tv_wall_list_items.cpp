// The TV-wall tree's device and channel rows in a headless window, made from their row
// templates by the page: where their parts stand, what real clicks and double clicks on each
// part report, the pointer shape, tooltips and the group rows' names in another language.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/monitor/monitor_list.h"
#include "client/tvwall/tv_wall_list_items.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/win32_resource.h"

// Drives a real tree window with injected mouse events and checks what its rows show and report.
// SetUp prepares language files, pictures and row templates in a temporary folder, then opens the
// window and adds an NVR, two groups and a leaf under each. Move and Press turn client points into
// screen points, inject the input and pump messages. Row notifications arrive in TreeWnd::Notify,
// which logs them in seen and hands expand clicks to the page; Take empties that log, so each
// check counts only what came since the last one. The suppression below makes LeakSanitizer ignore
// leaks that pass through libfontconfig.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

// Node types given to AddNode; the output row passes a plain 7 instead.
enum : int { kNvr = 2, kDecGroup = 4, kEncGroup = 6, kCamera = 8 };

// One logged row notification. The command is copied while the notification runs, because the
// row's own command reads empty again afterwards; it is also empty when the sender is not a list
// row.
struct TSeen {
    std::string type, command;
};

class TreeWnd;

// Gives the page this window's paint manager, builder callback and control lookup. The other
// answers are null or false, so the page has to work without NVR data from its frame, which the
// last test relies on.
class TreeFrame : public ITvWallPageFrame {
public:
    explicit TreeFrame(TreeWnd* wnd) : wnd_(wnd) {}
    CNcNvrData* TvWallNvrData(uint8_t) override { return nullptr; }
    HWND TvWallHostWnd() override { return nullptr; }
    CPlaybackTab* TvWallPlaybackTab() override { return nullptr; }
    CPaintManagerUI* TvWallPaintManager() override;
    IDialogBuilderCallback* TvWallBuilderCallback() override;
    CControlUI* TvWallFindControl(const char* name) override;
    CNcLocalDataCenter* TvWallDataCenter() override { return nullptr; }
    bool TvWallWebMode() override { return false; }

private:
    // Not owned: the frame is itself a member of this window.
    TreeWnd* wnd_;
};

// A window holding the TV-wall tree; its expand clicks go to the page as in the main window.
class TreeWnd : public uikittest::TestWnd {
public:
    TreeWnd() : TestWnd("<Window size=\"400,300\"><MonitorList name=\"TvwallDeviceTree\" /></Window>") {}
    // Also serves as the builder callback that TreeFrame hands to the page. Only the tree is made
    // here; any other class name goes back to the page, which supplies the TV-wall row classes.
    CControlUI* CreateControl(const char* cls) override {
        if (std::strcmp(cls, "MonitorList") == 0) return new CMonitorListUI();
        return page.CreateTvWallControl(cls);
    }
    void Notify(TNotifyUI& msg) override {
        const std::string type = msg.sType.GetData();
        // With position 0, rfind can match only at the start, so this is a prefix test and other
        // notifications are dropped unlogged.
        if (type.rfind("tvwall_list_", 0) != 0) return;
        auto* item = dynamic_cast<CMonitorListItemUI*>(msg.pSender);
        // Logged before the page acts on the click, so the entry holds the row's state as it was
        // sent.
        seen.push_back({type, item ? item->GetCommand() : ""});
        if (type == uinotify::kTvwallListDevItemClick) page.OnTvWallDevItemExpand(msg);
    }
    // Declared before the page, which receives its address: the frame is built first and destroyed
    // last.
    TreeFrame frame{this};
    CTvWallPage page{&frame};
    std::vector<TSeen> seen;
};

// These three bodies stand after TreeWnd because they use its members and need the complete type.
CPaintManagerUI* TreeFrame::TvWallPaintManager() { return &wnd_->m_PaintManager; }
IDialogBuilderCallback* TreeFrame::TvWallBuilderCallback() { return wnd_; }
CControlUI* TreeFrame::TvWallFindControl(const char* name) { return wnd_->m_PaintManager.FindControl(name); }

// Writes a single-coloured PNG of the given size, making its folder if needed. A failed ASSERT
// leaves only this helper, so SetUp would carry on with the test already marked as failed.
void WriteIcon(const fs::path& path, int w, int h) {
    fs::create_directories(path.parent_path());
    corvane::win32::Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(size_t(w * h), 0xFF2F7BD6);
    ASSERT_TRUE(corvane::win32::WritePng(img, path.string()));
}

POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

class TvWallListItemsTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        uikittest::UikitTest::SetUp();
        for (const auto& e : fs::directory_iterator(TVWALL_BIN_SKIN_DIR))
            if (e.path().filename().string().rfind("LangString", 0) == 0)
                fs::copy_file(e.path(), temp_ / e.path().filename(), fs::copy_options::overwrite_existing);
        // Language tables and the chosen language are static in the paint manager and outlive a
        // single test, so they are loaded afresh here.
        CPaintManagerUI::FreeLangStrings();
        ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
        CPaintManagerUI::SetLanguage(3);
        WriteIcon(temp_ / kMonitorListExpandImage, 12, 12);
        WriteIcon(temp_ / kMonitorListFoldImage, 12, 12);
        WriteIcon(temp_ / "monitor_icon_nvr_login_local.png", 16, 16);
        for (int res : {418, 419, 386}) WriteIcon(temp_ / "res" / "PNG" / (std::to_string(res) + ".png"), 16, 16);
        // The row templates beside the pictures, in one resource store.
        fs::copy(TVWALL_RES_DIR "/XML", temp_ / "res" / "XML", fs::copy_options::recursive);
        // The store and the resource path are set before the window opens and nodes are added,
        // since the rows are built from the templates and pictures found there.
        corvane::win32::SetModuleResourceStore(nullptr, (temp_ / "res").string());
        CPaintManagerUI::SetResourcePath((temp_.string() + "/").c_str());
        wnd_ = std::make_unique<TreeWnd>();
        ASSERT_TRUE(wnd_->Open(0, 0, 400, 300));
        tree_ = wnd_->page.TvWallTree();
        ASSERT_NE(tree_, nullptr);

        // An NVR with its output group (which has outputs, so an expand icon) and its camera
        // group without one, holding a camera.
        TDevTreeNodeDesc n;
        n.flags[0] = 1;
        n.name = "hall";
        n.image = "monitor_icon_nvr_login_local.png";
        nvr_ = tree_->AddNode(kNvr, nullptr, -1, n);
        ASSERT_NE(nvr_, nullptr);
        // Expanded so that the group rows under it are in view for the mouse.
        tree_->SetItemExpanded(nvr_, true);
        decGroup_ = AddGroup(kDecGroup, 418, 57, false);
        encGroup_ = AddGroup(kEncGroup, 419, 58, true);
        TDevTreeNodeDesc o;
        o.flags[1] = 1;
        o.name = "out 1";
        o.image = ResImageText(386);
        output_ = tree_->AddNode(7, decGroup_, -1, o);
        // The camera starts as a copy of the output's description, so both share picture 386 and
        // the flags and differ in name only.
        TDevTreeNodeDesc c = o;
        c.name = "01 door";
        camera_ = tree_->AddNode(kCamera, encGroup_, -1, c);
        ASSERT_NE(output_, nullptr);
        ASSERT_NE(camera_, nullptr);
        // Lets pending layout finish before a test reads any rectangle.
        ua::PumpMessages();
    }
    // The window goes before the base fixture is torn down. The language is put back to 3 because
    // the renaming test leaves it at 1.
    void TearDown() override {
        wnd_.reset();
        CPaintManagerUI::SetLanguage(3);
        uikittest::UikitTest::TearDown();
    }
    // Adds a group under the NVR, so nvr_ must already exist. With noExpand set, the row starts
    // without an expand icon.
    TDevTreeNode* AddGroup(int type, int icon, int text, bool noExpand) {
        TDevTreeNodeDesc g;
        g.flags[0] = 1;
        g.flags[1] = noExpand;
        g.image = ResImageText(icon);
        g.name = CPaintManagerUI::GetLangString(text);
        return tree_->AddNode(type, nvr_, -1, g);
    }
    // The point is taken by value and converted in place, so the caller's copy stays in client
    // coordinates.
    void Move(POINT client) {
        ClientToScreen(wnd_->GetHWND(), &client);
        corvane::win32::InjectMouseMove(client.x, client.y);
        ua::PumpMessages();
    }
    // Moves the pointer there first, then sends one press and one release. With dbl the press
    // itself is marked as a double click and no single click precedes it, so one call can yield
    // exactly one report.
    void Press(POINT client, bool dbl = false) {
        Move(client);
        ClientToScreen(wnd_->GetHWND(), &client);
        corvane::win32::InjectMouseButton(client.x, client.y, 0, true, dbl);
        corvane::win32::InjectMouseButton(client.x, client.y, 0, false);
        ua::PumpMessages();
    }
    HCURSOR ShapeAt(POINT client) {
        Move(client);
        return GetCursor();
    }
    std::vector<TSeen> Take() {
        std::vector<TSeen> out;
        out.swap(wnd_->seen);
        return out;
    }
    // Null when the node's row is of another class, hence the ASSERT_NE before most uses.
    CTvWallListDevItemUI* Dev(TDevTreeNode* n) {
        return dynamic_cast<CTvWallListDevItemUI*>(CMonitorListUI::ItemOfNode(n));
    }
    CTvWallListChnItemUI* Chn(TDevTreeNode* n) {
        return dynamic_cast<CTvWallListChnItemUI*>(CMonitorListUI::ItemOfNode(n));
    }

    std::unique_ptr<TreeWnd> wnd_;
    CMonitorListUI* tree_ = nullptr;
    TDevTreeNode *nvr_ = nullptr, *decGroup_ = nullptr, *encGroup_ = nullptr, *output_ = nullptr, *camera_ = nullptr;
};

// The variable named camera holds the output's row here, not that of camera_.
TEST_F(TvWallListItemsTest, RowsComeFromTheTemplatesWithTheirClassesAndParts) {
    CTvWallListDevItemUI* group = Dev(decGroup_);
    CTvWallListChnItemUI* camera = Chn(output_);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(group->GetClass(), "TvWallListDevItemUI");
    EXPECT_EQ(group->GetInterface("TvWallListDevItem"), group);
    EXPECT_EQ(camera->GetInterface("TvWallListChnItem"), camera);
    // The text lists the parts from left to right: expand icon, group picture, name. "Decoders" is
    // text 57 in language 3, so this depends on the language chosen in SetUp.
    EXPECT_STREQ(
        group->GetText().GetData(),
        ("<i " + std::string(kMonitorListExpandImage) + "><x 0><i res='418' restype='png'><x 0>Decoders").c_str());
    EXPECT_STREQ(camera->GetText().GetData(), "<x 0><i res='386' restype='png'><x 0>out 1");
    // The NVR row stays the tree's own.
    EXPECT_NE(dynamic_cast<CMonitorListNvrItemUI*>(CMonitorListUI::ItemOfNode(nvr_)), nullptr);

    // An output at level 2 starts its picture 5 x (2 + 1) pixels in; its name follows it.
    ASSERT_EQ(output_->level, 2);
    // A copy, because the same rectangle is passed to SetPos below to lay the row out again after
    // its picture changes.
    const RECT item = camera->GetPos();
    EXPECT_EQ(camera->GetPictureRect().left, item.left + 15);
    EXPECT_EQ(camera->GetPictureRect().right - camera->GetPictureRect().left, 16);
    EXPECT_EQ(camera->GetTextRect().left, camera->GetPictureRect().right + camera->GetChildGap());
    // An output without a state icon or with an unknown picture keeps its name in view.
    camera->SetChnIconText("missing.png");
    camera->SetPos(item);
    EXPECT_LT(camera->GetTextRect().left, item.right - 20);
}

// The cases share one tree and run in order: the first folds the decoder group and the second
// clicks that folded group's name. Another reporting case on the same group would unfold it and
// fail the check that the output is hidden.
TEST_F(TvWallListItemsTest, ClicksReportOnlyTheExpandIconAndFoldTheGroup) {
    struct TCase {
        const char* what;
        bool withExpandIcon;
        bool onExpandPart;
        bool reports;
        bool hand;
    };
    const TCase cases[] = {
        {"group with an expand icon, on it", true, true, true, true},
        {"group with an expand icon, on its name", true, false, false, false},
        {"group without an expand icon, on the kept box", false, true, false, false},
    };
    for (const TCase& c : cases) {
        TDevTreeNode* node = c.withExpandIcon ? decGroup_ : encGroup_;
        CTvWallListDevItemUI* item = Dev(node);
        ASSERT_NE(item, nullptr) << c.what;
        const RECT& box = item->GetExpandRect();
        if (item->GetExpandIcon().empty()) {
            // The box kept free at the row's left edge.
            EXPECT_EQ(box.left, item->GetPos().left) << c.what;
            EXPECT_EQ(box.right - box.left, 14) << c.what;
            EXPECT_EQ(box.bottom - box.top, 15) << c.what;
        }
        const POINT at = Centre(c.onExpandPart ? box : item->GetTextRect());
        // System cursors loaded with a null instance are shared, so equal shapes have equal
        // handles.
        EXPECT_EQ(ShapeAt(at), LoadCursorA(nullptr, c.hand ? IDC_HAND : IDC_ARROW)) << c.what;
        // Read before the press, since the page flips it while handling the click.
        const bool wasExpanded = node->expanded != 0;
        Press(at);
        std::vector<TSeen> seen = Take();
        ASSERT_EQ(seen.size(), c.reports ? 1u : 0u) << c.what;
        if (c.reports) {
            EXPECT_EQ(seen[0].type, uinotify::kTvwallListDevItemClick);
            EXPECT_EQ(seen[0].command, kTvWallDevItemExpand);
            // The page folded the group: its output row is hidden.
            EXPECT_NE(node->expanded != 0, wasExpanded);
            EXPECT_FALSE(output_->row->IsVisible());
        }
        EXPECT_EQ(item->GetCommand(), "") << c.what;
    }
}

TEST_F(TvWallListItemsTest, DoubleClicksOnAChannelsPartsReportUnlessHiddenOrDisabled) {
    CTvWallListChnItemUI* camera = Chn(output_);
    ASSERT_NE(camera, nullptr);
    Move(Centre(camera->GetPictureRect()));
    // This call is given only the row and goes by the pointer's position, so the Move above must
    // come first.
    EXPECT_TRUE(CMonitorListUI::IsCursorOnEncFirstIcon(output_->row));
    EXPECT_FALSE(CMonitorListUI::IsCursorOnEncSecondIcon(output_->row));
    EXPECT_STREQ(camera->GetToolTip().GetData(), "out 1");
    // A single click sends nothing; a double click on the picture or the name does.
    Press(Centre(camera->GetTextRect()));
    EXPECT_TRUE(Take().empty());
    for (const RECT* part : {&camera->GetPictureRect(), &camera->GetTextRect()}) {
        Press(Centre(*part), true);
        std::vector<TSeen> seen = Take();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].type, uinotify::kTvwallListChnItemDoubleClick);
    }
    camera->SetEnabled(false);
    Press(Centre(camera->GetTextRect()), true);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(camera->Activate());
    camera->SetEnabled(true);
    // The log is not emptied after this, so the last check of the test also covers whatever this
    // activation sends.
    EXPECT_TRUE(camera->Activate());

    // Hidden rows take no activation either: the group folds away its camera.
    CTvWallListDevItemUI* group = Dev(decGroup_);
    group->SetVisible(false);
    // The pointer rests where the expand icon was, so only the row being hidden can explain the
    // refusal.
    Move(Centre(group->GetExpandRect()));
    EXPECT_FALSE(group->Activate());
    EXPECT_TRUE(Take().empty());
}

TEST_F(TvWallListItemsTest, TheGroupRowsAreRenamedOnALanguageChange) {
    const std::string english = Dev(decGroup_)->GetDisplayName();
    CPaintManagerUI::SetLanguage(1);
    // Rewrites both the row's display name and the node's stored name from the language table; the
    // camera's name is data and must survive it.
    tree_->ReloadLangText();
    EXPECT_EQ(Dev(decGroup_)->GetDisplayName(), CPaintManagerUI::GetLangString(57));
    EXPECT_EQ(decGroup_->name, CPaintManagerUI::GetLangString(57));
    EXPECT_EQ(Dev(encGroup_)->GetDisplayName(), CPaintManagerUI::GetLangString(58));
    // Without this, the checks above would also pass if both languages had the same text.
    EXPECT_NE(Dev(decGroup_)->GetDisplayName(), english);
    EXPECT_EQ(Chn(camera_)->GetDisplayName(), "01 door");
}

TEST_F(TvWallListItemsTest, AGroupRefreshedWithoutTheNvrsDataKeepsNoExpandIconOverNothing) {
    // The NVR's data is gone (no library instance behind it) when its groups are read again:
    // each group is left empty, and an empty group offers no expand icon to click in vain.
    TNvrInfo record{};
    CNcNvrData gone(record, 7);
    // The node's key carries the address of a local object, so it is cleared at the end of the
    // test, before TearDown destroys the tree.
    nvr_->key = reinterpret_cast<uintptr_t>(&gone);
    tree_->SetItemExpanded(decGroup_, true);
    ua::PumpMessages();
    for (bool decoders : {true, false}) {
        TDevTreeNode* group = decoders ? decGroup_ : encGroup_;
        group->hasExpandIcon = 1;  // both groups as they are with rows under them
        // Sets the icon on the row to match the node's flag; the camera group had none until now,
        // so its check would otherwise pass without the refresh doing anything.
        Dev(group)->SetLabelIconText(kMonitorListExpandImage, true);
        if (decoders)
            wnd_->page.RefreshTvWallDecGroup(7);
        else
            wnd_->page.RefreshTvWallEncGroup(7);
        ua::PumpMessages();
        EXPECT_TRUE(group->children.empty()) << decoders;
        EXPECT_EQ(Dev(group)->GetExpandIcon(), "") << decoders;
        // With the icon gone this is the box kept free for it, where the pointer stays an arrow
        // and a click reports nothing.
        const POINT at = Centre(Dev(group)->GetExpandRect());
        EXPECT_EQ(ShapeAt(at), LoadCursorA(nullptr, IDC_ARROW)) << decoders;
        Press(at);
        EXPECT_TRUE(Take().empty()) << decoders;
    }
    nvr_->key = 0;
}

}  // namespace
