// The row items of the device tree in a headless monitor window: where their icons stand,
// what a click, double click or right click over each part reports, and their tooltips.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_list_tool_items.h"
#include "client/uikit/multi_item_list.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/win32_resource.h"
#include "client/uikit/client_notify.h"

// LeakSanitizer's runtime finds this hook by its C name and reads one suppression pattern per line
// from the string it returns. Nothing here calls it, so "used" keeps it in the binary and default
// visibility lets the runtime see it. The pattern mutes leaks whose stack passes through
// libfontconfig.so; other leaks are still reported.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

// One recorded notification. It owns copies of the strings, so a record stays readable after the
// message, or even its sender, is gone. "command" stays empty unless the sender is one of the two
// classes that Notify casts to.
struct TSeen {
    std::string type, sender, command;
    WPARAM wParam;
};

// A monitor window that records the notifications of its tree items.
class RecordingMonitorWnd : public CMonitorWndBase {
public:
    explicit RecordingMonitorWnd(std::string skin)
        : CMonitorWndBase(MONITOR_WND_MAIN, nullptr), skin_(std::move(skin)) {}
    CDuiString GetSkinFolder() override { return skin_.c_str(); }
    // Nothing is passed on to CMonitorWndBase::Notify, so a click is only recorded and not acted
    // on. The tests depend on this: they press a delete icon and go on using the same row.
    void Notify(TNotifyUI& msg) override {
        const std::string type = msg.sType.GetData();
        // Two tests are needed because the typed list sends names such as "ECR_Scheme_item_click",
        // which lack the "monitor_" prefix. Dropping everything else lets the tests check exact
        // counts.
        if (type.rfind("monitor_", 0) != 0 && type.find("_item_click") == std::string::npos) return;
        std::string cmd;
        // The command has to be read during the call, as the item empties it once the notification
        // returns. A sender of another class casts to null and leaves the text empty.
        if (auto* item = dynamic_cast<CMonitorListItemUI*>(msg.pSender)) cmd = item->GetCommand();
        if (auto* bar = dynamic_cast<CMonitorListToolItemUI*>(msg.pSender)) cmd = bar->GetCommand();
        seen.push_back({msg.sType.GetData(), msg.pSender->GetName().GetData(), cmd, msg.wParam});
    }
    std::vector<TSeen> seen;

private:
    std::string skin_;
};

// Writes a one-colour picture of the given size. An ASSERT needs a void function and returns only
// from this helper, so after a failed write SetUp records the failure and carries on with the next
// picture.
void WriteIcon(const fs::path& path, int w, int h) {
    fs::create_directories(path.parent_path());
    corvane::win32::Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(size_t(w * h), 0xFF2F7BD6);
    ASSERT_TRUE(corvane::win32::WritePng(img, path.string()));
}

// Integer midpoint in the rectangle's own coordinates: left 100 and right 116 give 108. An empty
// rectangle still yields a point, so a press on it lands on whatever is there.
POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// Gives each test a visible 1024x768 monitor window with an empty skin made of test pictures. The
// tests add nodes, pump messages so that the rows get their positions, inject mouse input at the
// parts' rectangles and read what the window recorded.
class MonitorListItemsTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        uikittest::UikitTest::SetUp();
        // The real language tables, so that tooltips read the client's texts.
        for (const auto& e : fs::directory_iterator(MONITOR_SKIN_DIR))
            if (e.path().filename().string().rfind("LangString", 0) == 0)
                fs::copy_file(e.path(), temp_ / e.path().filename(), fs::copy_options::overwrite_existing);
        // Strings already held are dropped before the copied tables are loaded. Language 3 then
        // decides the texts, and literal expectations such as "Connect", "Add" and "Delete" depend
        // on it.
        CPaintManagerUI::FreeLangStrings();
        ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
        CPaintManagerUI::SetLanguage(3);
        // The pictures must exist before rows are laid out. Their 16x16 size matters as well: the
        // position checks count on it, for example (height - 16) / 2 for the raised icons.
        for (const char* f : {"monitor_list_nvr_connect.png",
                              "monitor_list_nvr_disconnect.png",
                              "monitor_list_nvr_con_property.png",
                              "monitor_list_nvr_add_and_del_dev.png",
                              "monitor_list_nvr_sys_mgr.png",
                              "monitor_list_nvr_delete.png",
                              "monitor_list_add_nvr.png",
                              "monitor_list_area_rename.png",
                              "monitor_list_del_area.png",
                              "monitor_list_expand_icon.png",
                              "monitor_list_fold_icon.png",
                              "monitor_icon_area.png",
                              "monitor_icon_nvr_login_local.png",
                              "ecr_scheme_item_icon.png",
                              "ecr_scheme_item_edit_icon.png",
                              "ecr_scheme_item_icon_save.png",
                              "ecr_scheme_item_icon_save_disable.png",
                              "ecr_scheme_item_icon_del.png",
                              "ecr_enc_src_item_icon_del.png",
                              "monitor_list_nvr_broadcast.png",
                              "monitor_list_nvr_broadcast_active.png",
                              "monitor_list_nvr_net_test.png",
                              "monitor_list_enc_status.png"})
            WriteIcon(temp_ / f, 16, 16);
        // Numbered pictures are looked up as PNG/<number>.png below the folder given to
        // SetModuleResourceStore. Numbers 483, 486 and 487 are used further down without a file,
        // since those checks compare only the picture's text.
        for (int res : {382, 383, 384, 385, 387, 392, 548})
            WriteIcon(temp_ / "res" / "PNG" / (std::to_string(res) + ".png"), 16, 16);
        corvane::win32::SetModuleResourceStore(nullptr, (temp_ / "res").string());
        // The trailing slash is part of the folder string, as GetSkinFolder returns it unchanged.
        wnd_ = std::make_unique<RecordingMonitorWnd>(temp_.string() + "/");
        ASSERT_TRUE(wnd_->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1024, 768));
        // The window's float windows load from the program's skin folder as they are made;
        // the pictures here come from the test's folder.
        CPaintManagerUI::SetResourcePath((temp_.string() + "/").c_str());
        tree_ = wnd_->GetDevTree();
        ASSERT_NE(tree_, nullptr);
        // Answers true whatever it is asked, so the rows do not depend on real NVR data, which
        // this window, made with a null registry, has not been given.
        tree_->SetNvrLookup([](uint8_t, bool) { return true; });
    }
    // Runs even when an ASSERT in SetUp failed, so wnd_ may still be null, which reset accepts.
    // The window goes first, while the process-wide picture store it may use is still set; the
    // store is then cleared for the next test.
    void TearDown() override {
        wnd_.reset();
        corvane::win32::SetModuleResourceStore(nullptr, "");
        uikittest::UikitTest::TearDown();
    }
    HWND Hwnd() const { return wnd_->GetHWND(); }
    // Takes the point by value because ClientToScreen overwrites it. Pumping before returning lets
    // hover state and tooltips settle, so callers can check them at once.
    void Move(POINT client) {
        ClientToScreen(Hwnd(), &client);
        corvane::win32::InjectMouseMove(client.x, client.y);
        ua::PumpMessages();
    }
    // Button 0 is left and 1 is right; "dbl" marks only the down event. Move converted its own
    // copy of the point, hence the second conversion here. The cursor stays over the part
    // afterwards, and many checks on tooltips, hot state and the icon under the cursor rely on
    // that.
    void Press(POINT client, int button, bool dbl = false) {
        Move(client);
        ClientToScreen(Hwnd(), &client);
        corvane::win32::InjectMouseButton(client.x, client.y, button, true, dbl);
        corvane::win32::InjectMouseButton(client.x, client.y, button, false);
        ua::PumpMessages();
    }
    // Hands over the records and leaves the window's list empty, so the next check counts only
    // what came after this call.
    std::vector<TSeen> Take() {
        std::vector<TSeen> out;
        out.swap(wnd_->seen);
        return out;
    }
    // flags[4] decides between area and group: IsGroup on the row gives back the same value. The
    // null parent puts the node at the top level.
    TDevTreeNode* AddArea(const std::string& name, bool group) {
        TDevTreeNodeDesc d;
        d.flags[0] = d.flags[3] = 1;
        d.flags[4] = group;
        d.name = name;
        d.image = "monitor_icon_area.png";
        return tree_->AddNode(DEVTREE_NODE_AREA, nullptr, -1, d);
    }
    // The row starts out disconnected; a test that needs the connected icons calls
    // SetNvrItemConnected afterwards.
    TDevTreeNode* AddNvr(TDevTreeNode* parent, const std::string& name) {
        TDevTreeNodeDesc d;
        d.flags[0] = d.flags[1] = d.flags[5] = 1;
        d.name = name;
        d.image = "monitor_icon_nvr_login_local.png";
        return tree_->AddNode(DEVTREE_NODE_NVR, parent, -1, d);
    }
    // "mode" selects the record-mode picture: 2 shows 384 and 0 shows 382. Devices made here all
    // share one key, so tests must find a row through its node and not through the key.
    TDevTreeNode* AddDevice(TDevTreeNode* parent, const std::string& name, int mode) {
        TDevTreeNodeDesc d;
        d.name = name;
        d.image = ResImageText(387);
        d.recordMode = mode;
        d.key = MakeEncNodeKey(ENC_KEY_ONLINE, 1, 1, 0);
        return tree_->AddNode(DEVTREE_NODE_ENC, parent, -1, d);
    }
    std::unique_ptr<RecordingMonitorWnd> wnd_;
    // Borrowed from the window, so it dangles once TearDown has reset wnd_.
    CMonitorListUI* tree_ = nullptr;
};

TEST_F(MonitorListItemsTest, NvrRowReportsTheCommandOfTheIconUnderTheCursor) {
    TDevTreeNode* nvr = AddNvr(nullptr, "gate");
    ua::PumpMessages();
    CMonitorListNvrItemUI* item = CMonitorListUI::NvrItemOfNode(nvr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(static_cast<CControlUI*>(item), ua::FindControl(Hwnd(), "NvrItemLabel"));

    // Disconnected: the tool icons stand right to left: delete, property, connect.
    EXPECT_EQ(item->GetDeleteRect().right, item->GetPos().right - 4);
    // Each icon ends 4 pixels before the one to its right. For a row ending at x = 300 with
    // 16-pixel icons, delete spans 280 to 296, property 260 to 276 and connect 240 to 256.
    EXPECT_EQ(item->GetPropertyRect().right, item->GetDeleteRect().left - 4);
    EXPECT_EQ(item->GetConnectRect().right, item->GetPropertyRect().left - 4);
    // Raised: two pixels above the centre line of the row.
    EXPECT_EQ(item->GetConnectRect().top, item->GetPos().top + (item->GetHeight() - 16) / 2 - 2);

    Press(Centre(item->GetConnectRect()), 0);
    std::vector<TSeen> seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, "monitor_nvr_item_click");
    EXPECT_EQ(seen[0].sender, "NvrItemLabel");
    EXPECT_EQ(seen[0].command, "nvr_item_connect_or_disconnect");
    EXPECT_EQ(item->GetCommand(), "");  // emptied after the notification
    // No move is needed first: the cursor still rests on the connect icon after the press, so both
    // the query and the tooltip speak of that icon.
    EXPECT_TRUE(CMonitorListUI::IsCursorOnNvrItemIcon(nvr->row));
    EXPECT_STREQ(item->GetToolTip().GetData(), "Connect");

    Press(Centre(item->GetDeleteRect()), 0);
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, "nvr_item_delete");

    // Right click: over an icon nothing, over the name the context menu.
    Press(Centre(item->GetPropertyRect()), 1);
    EXPECT_TRUE(Take().empty());
    Press(Centre(item->GetTextRect()), 1);
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, "monitor_nvr_item_contextmenu");
    EXPECT_FALSE(CMonitorListUI::IsCursorOnNvrItemIcon(nvr->row));
    // Over the name the tooltip is the row's own text instead of an icon's.
    EXPECT_STREQ(item->GetToolTip().GetData(), "gate");

    Press(Centre(item->GetPictureRect()), 0, true);
    bool dbl = false;
    // A double click may bring other notifications along, so the loop asks only whether the wanted
    // one is among them. The vector returned by Take lives until the loop ends.
    for (const TSeen& s : Take()) dbl |= s.type == uinotify::kMonitorNvrItemDoubleClick;
    EXPECT_TRUE(dbl);
}

TEST_F(MonitorListItemsTest, ConnectedNvrShowsItsToolsAndTheNameNarrowsOnlyWhileHot) {
    TDevTreeNode* nvr = AddNvr(nullptr, "gate");
    ua::PumpMessages();
    CMonitorListNvrItemUI* item = CMonitorListUI::NvrItemOfNode(nvr);
    // The add/delete-device icon of a disconnected NVR has no image: clicking its place sends
    // nothing of its own.
    EXPECT_FALSE(item->IsAddDelDevIconShown());
    // Connecting changes the set of icons, and so their places. The rectangles are read only after
    // the following pump, and "item" remains the same object throughout.
    ASSERT_TRUE(tree_->SetNvrItemConnected(nvr->row, true));
    ua::PumpMessages();
    EXPECT_TRUE(item->IsAddDelDevIconShown());
    EXPECT_TRUE(item->IsSysMgrIconShown());
    // In the connected row the system-manager icon stands directly left of delete, where the
    // property icon was, followed by the add/delete-device icon.
    EXPECT_EQ(item->GetSysMgrRect().right, item->GetDeleteRect().left - 4);
    EXPECT_EQ(item->GetAddDelDevRect().right, item->GetSysMgrRect().left - 4);

    Press(Centre(item->GetAddDelDevRect()), 0);
    std::vector<TSeen> seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, "nvr_item_add_and_del_dev");
    EXPECT_STREQ(item->GetToolTip().GetData(), CPaintManagerUI::GetLangString(118));
    Move(Centre(item->GetConnectRect()));
    EXPECT_STREQ(item->GetToolTip().GetData(), CPaintManagerUI::GetLangString(116));  // disconnect

    EXPECT_TRUE(item->IsHot());
    // Must be checked before the cursor leaves the row. While hot, the name stops 4 pixels short
    // of the connect icon; once the row is no longer hot, it runs to 4 pixels before the row's
    // right edge.
    EXPECT_EQ(item->GetTextRect().right, item->GetConnectRect().left - 4);
    Move(POINT{600, 400});  // out of the tree
    EXPECT_FALSE(item->IsHot());
    EXPECT_EQ(item->GetTextRect().right, item->GetPos().right - 4);
}

// Runs the same presses on an area and on a group. They differ in the command texts, and the add
// icon is tried only on the area.
TEST_F(MonitorListItemsTest, AreaAndGroupCommands) {
    struct Case {
        bool group;
        const char* rename;
        const char* del;
        bool addIcon;
    } cases[] = {{false, "area_rename", "area_del", true}, {true, "group_rename", "group_del", false}};
    for (const Case& c : cases) {
        // Destroys the rows of the previous case, so the node and item pointers are fetched anew
        // in each round.
        tree_->RemoveAll();
        TDevTreeNode* area = AddArea("north", c.group);
        ua::PumpMessages();
        CMonitorListAreaItemUI* item = CMonitorListUI::AreaItemOfNode(area);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->IsGroup(), c.group);
        Press(Centre(item->GetRenameRect()), 0);
        Press(Centre(item->GetDeleteRect()), 0);
        Press(Centre(item->GetExpandRect()), 0);
        // One Take covers three presses; the records keep the order of the clicks, so index 0 is
        // rename, 1 delete and 2 expand.
        std::vector<TSeen> seen = Take();
        ASSERT_EQ(seen.size(), 3u) << c.group;
        EXPECT_EQ(seen[0].command, c.rename);
        EXPECT_EQ(seen[1].command, c.del);
        EXPECT_EQ(seen[2].command, "item_expand");
        EXPECT_EQ(seen[0].type, "monitor_area_item_click");
        if (c.addIcon) {
            Press(Centre(item->GetAddRect()), 0);
            seen = Take();
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].command, "area_add_nvr");
            EXPECT_STREQ(item->GetToolTip().GetData(), "Add");
        }
        // Areas have no context menu.
        Press(Centre(item->GetTextRect()), 1);
        EXPECT_TRUE(Take().empty());
    }
}

// Checks a row in record mode 2 against one in mode 0, then turns the first into an ONVIF row. The
// first picture's indent grows by 8 pixels per level: at level 2 it starts 2 * 8 + 8 = 24 pixels
// into the row.
TEST_F(MonitorListItemsTest, DeviceRowClicksReportTheActiveIcon) {
    TDevTreeNode* nvr = AddNvr(nullptr, "gate");
    // The device rows are children of this node, so it is expanded to have them shown and
    // clickable.
    tree_->SetItemExpanded(nvr, true);
    TDevTreeNode* dev = AddDevice(nvr, "01 door", 2);
    TDevTreeNode* idle = AddDevice(nvr, "02 yard", 0);
    ua::PumpMessages();
    CMonitorListEncItemUI* item = CMonitorListUI::EncItemOfNode(dev);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetRecordModeIcon(), ResImageText(384));
    EXPECT_EQ(item->GetRecordModeIconText(), "<x 0><i res='384' restype='png'>");
    // The first picture is indented by the node's depth.
    EXPECT_EQ(item->GetPictureRect().left, item->GetPos().left + dev->level * 8 + 8);
    EXPECT_EQ(item->GetRecordModeRect().right, item->GetSettingRect().left - 4);

    Press(Centre(item->GetRecordModeRect()), 0);
    Press(Centre(item->GetSettingRect()), 0);
    std::vector<TSeen> seen = Take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, "monitor_enc_item_click");
    // Device rows tell their icons apart by wParam: 1 for record mode, 2 for setting and, further
    // down, 3 for ONVIF.
    EXPECT_EQ(seen[0].wParam, 1u);
    EXPECT_EQ(seen[1].wParam, 2u);
    EXPECT_STREQ(item->GetToolTip().GetData(), CPaintManagerUI::GetLangString(114));

    // No context menu over the active record-mode icon; over the ONVIF icon there is one.
    Press(Centre(item->GetRecordModeRect()), 1);
    EXPECT_TRUE(Take().empty());
    // An ONVIF device (an exclamation-mark picture) has neither record-mode nor setting icon.
    item->SetRecordModeIcon("");
    item->SetSettingIcon("");
    item->SetOnvifIcon(ResImageText(548));
    // The icons were changed directly on the item, so the parts are laid out again before
    // GetOnvifRect is used as a click target.
    item->LayoutParts();
    Press(Centre(item->GetOnvifRect()), 1);
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, "monitor_enc_item_contextmenu");
    Press(Centre(item->GetOnvifRect()), 0);
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, 3u);

    // Record mode 0 shows 382: never drawn, never clickable.
    CMonitorListEncItemUI* idleItem = CMonitorListUI::EncItemOfNode(idle);
    EXPECT_FALSE(idleItem->IsRecordModeIconActive());
    // The idle icon's place is pressed all the same, to prove that an inactive picture swallows
    // the click without a notification.
    Press(Centre(idleItem->GetRecordModeRect()), 0);
    EXPECT_TRUE(Take().empty());
    Press(Centre(idleItem->GetPictureRect()), 0, true);
    bool dbl = false;
    for (const TSeen& s : Take()) dbl |= s.type == uinotify::kMonitorEncItemDoubleClick && s.sender == "EncItemLabel";
    EXPECT_TRUE(dbl);
    // Still true from the double click above, which left the cursor on the row's first picture.
    EXPECT_TRUE(CMonitorListUI::IsCursorOnEncFirstIcon(idle->row));
    EXPECT_FALSE(CMonitorListUI::IsCursorOnEncSecondIcon(idle->row));
}

// Fills one list with three kinds of row. After the inserts the order is Roll A (0), Roll B (1),
// the source (2) and the desktop scheme (3); the index-based calls below rely on it.
TEST_F(MonitorListItemsTest, TypedListRowsOfSchemesSourcesAndDesktopSchemes) {
    // The row beside the pane container hosts the list under test.
    auto* body = static_cast<CContainerUI*>(
        ua::FindControl(Hwnd(), "MonitorBody")->GetParent()->GetInterface(DUI_CTR_CONTAINER));
    // Created with plain new because the container it is added to takes it over and destroys it
    // along with the window.
    auto* list = new CMultiItemTypeListUI();
    list->SetName("MultiItemTypeList");
    ASSERT_TRUE(body->Add(list));
    // Position -1 does not mean "append": AddItemAt refuses it with null. AddItem is the call that
    // adds at the end.
    EXPECT_EQ(list->AddItemAt(MULTI_ITEM_ROLL_SCHEME, -1, {kSchemeItemIcon, "x", 0, 0}), nullptr);
    TMultiListNode* b = list->AddItem(MULTI_ITEM_ROLL_SCHEME, {kSchemeItemIcon, "Roll B", 0, 0});
    // Inserted at 0, so it stands ahead of Roll B although it was added later.
    TMultiListNode* a = list->AddItemAt(MULTI_ITEM_ROLL_SCHEME, 0, {kSchemeItemIcon, "Roll A", 0, 0});
    TMultiListNode* src = list->AddItem(MULTI_ITEM_ROLL_SOURCE, {kSchemeItemIcon, "01 Door", 0, 0});
    TMultiListNode* desk = list->AddItem(MULTI_ITEM_DESKTOP_SCHEME, {ResImageText(486), "Day", 1, 7});
    ASSERT_TRUE(a && b && src && desk);
    EXPECT_EQ(list->GetItemIndex(a->row), 0);
    EXPECT_EQ(list->GetRoot()->children.front(), a);
    ua::PumpMessages();

    // Selecting a roll scheme shows its icons; selecting another hides them and ends editing.
    // The label of a row: row > layout > label.
    auto labelOf = [](TMultiListNode* n) { return static_cast<CContainerUI*>(n->row->GetItemAt(0))->GetItemAt(0); };
    auto* la = dynamic_cast<CMonitorECRSchememListItemUI*>(labelOf(a));
    ASSERT_NE(la, nullptr);
    list->SelectItem(0);
    EXPECT_TRUE(la->IsHot());
    list->SetSchemeItemEditing(a->row, true);
    EXPECT_EQ(la->GetPicture(), kSchemeItemEditIcon);
    // Selects Roll B. Roll A loses its hot state and falls back from the edit picture to the
    // normal one, without a call to end the editing.
    list->SelectItem(1);
    EXPECT_FALSE(la->IsHot());
    EXPECT_EQ(la->GetPicture(), kSchemeItemIcon);

    // The save icon with its disabled picture sends nothing; delete does.
    list->SelectItem(0);
    ua::PumpMessages();
    // Throws away anything recorded so far, so that the checks below count only the icon clicks.
    Take();
    Press(Centre(la->GetSaveRect()), 0);
    EXPECT_TRUE(Take().empty());
    Press(Centre(la->GetDeleteRect()), 0);
    std::vector<TSeen> seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, "ECR_Scheme_item_click");
    EXPECT_EQ(seen[0].command, "Scheme_Del");
    // Switches the save icon to its enabled picture; the same press that sent nothing above now
    // reports "Scheme_Save".
    list->SetSchemeItemSaveIcon(a->row, true);
    ua::PumpMessages();
    Press(Centre(la->GetSaveRect()), 0);
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, "Scheme_Save");

    auto* ls = dynamic_cast<CMonitorECREncSrcListItemUI*>(labelOf(src));
    ASSERT_NE(ls, nullptr);
    Press(Centre(ls->GetDeleteRect()), 0);
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, "ECR_Enc_Src_item_click");
    EXPECT_EQ(seen[0].command, "Enc_Src_Del");
    EXPECT_STREQ(ls->GetToolTip().GetData(), "Delete");

    // Desktop schemes: the check picture follows value 1.
    CControlUI* box = ua::FindControl(Hwnd(), "scheme_list_item_checkbox");
    ASSERT_NE(box, nullptr);
    // Picture 483 stands for checked and 487 for unchecked. The look-up by name is unambiguous
    // because the list has a single desktop-scheme row.
    EXPECT_STREQ(box->GetBkImage(), ResImageText(483).c_str());
    EXPECT_TRUE(list->SetDesktopSchemeChecked(desk->row, false));
    EXPECT_STREQ(box->GetBkImage(), ResImageText(487).c_str());
    EXPECT_TRUE(list->SetItemTitle(desk->row, "Night"));
    EXPECT_EQ(ua::GetText(Hwnd(), "ItemTitle"), "Night");
    // Only the desktop-scheme row accepts a new title; a roll-scheme row refuses and returns
    // false.
    EXPECT_FALSE(list->SetItemTitle(a->row, "x"));
    EXPECT_TRUE(list->Remove(b->row));
    EXPECT_EQ(list->GetCount(), 3);
    // Index 0 holds a row, yet removal by index is refused, while Remove with the row itself
    // worked just above.
    EXPECT_FALSE(list->RemoveAt(0));
}

// Places an NVR bar and a device bar under each other and clicks their icons by index. The device
// bar's first icon starts 2 * 4 + 3 * 16 = 56 pixels from its left edge.
TEST_F(MonitorListItemsTest, ToolBarsReportTheirActiveIconsAndFollowTheirItem) {
    TDevTreeNode* nvr = AddNvr(nullptr, "gate");
    // The row beside the pane container hosts the list under test.
    auto* body = static_cast<CContainerUI*>(
        ua::FindControl(Hwnd(), "MonitorBody")->GetParent()->GetInterface(DUI_CTR_CONTAINER));
    auto* column = new CVerticalLayoutUI();
    body->Add(column);
    CMonitorListToolItemUI* nvrBar = NewNvrToolItem();
    nvrBar->SetName("NvrItemToolLabel");
    nvrBar->SetFixedHeight(26);
    nvrBar->SetShowHtml(true);
    CMonitorListToolItemUI* encBar = NewEncToolItem();
    encBar->SetName("EncItemToolLabel");
    encBar->SetFixedHeight(26);
    column->Add(nvrBar);
    column->Add(encBar);
    nvrBar->SetIconImage(5, "monitor_list_nvr_net_test.png");
    nvrBar->SetIconImage(11, "monitor_list_nvr_broadcast_active.png");
    encBar->SetIconImage(0, "monitor_list_enc_status.png");
    encBar->SetIconImage(6, ResImageText(385));  // not the setting picture
    CMonitorListNvrItemUI* item = CMonitorListUI::NvrItemOfNode(nvr);
    // The link is set in both directions, bar to row and row to bar, before the checks that the
    // two light up and go dark together.
    nvrBar->SetLinkedItem(item);
    item->SetToolBarItem(nvrBar);
    ua::PumpMessages();
    // Both bars give the same class name, so it cannot be used to tell an NVR bar from a device
    // bar.
    EXPECT_STREQ(nvrBar->GetClass(), "MonitorListNvrToolItemUI");
    EXPECT_STREQ(encBar->GetClass(), "MonitorListNvrToolItemUI");

    // NVR bar: right to left, the broadcast icon last and active with its second picture too.
    EXPECT_EQ(nvrBar->GetIconRect(11).right, nvrBar->GetPos().right - 4);
    // Icons 5 and 11 stand side by side although their indexes are apart: the slots between them
    // have no picture and take no room.
    EXPECT_EQ(nvrBar->GetIconRect(5).right, nvrBar->GetIconRect(11).left - 4);
    Press(Centre(nvrBar->GetIconRect(11)), 0);
    Press(Centre(nvrBar->GetIconRect(5)), 0);
    std::vector<TSeen> seen = Take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, "monitor_nvr_tool_item_click");
    EXPECT_EQ(seen[0].command, "nvr_item_broadcast");
    EXPECT_EQ(seen[1].command, "nvr_item_net_test");
    // The cursor is on the bar here, not on the row; the row is hot only through its link.
    EXPECT_TRUE(item->IsHot());  // lit with its bar
    Move(POINT{900, 700});
    EXPECT_FALSE(nvrBar->IsHot());
    EXPECT_FALSE(item->IsHot());

    // Device bar: left to right after a lead; icon 7 clicks only with the setting picture.
    EXPECT_EQ(encBar->GetIconRect(0).left, encBar->GetPos().left + 2 * 4 + 3 * 16);
    // Index 6 counts from zero, so this is the seventh icon. It has a picture and a place, but
    // with picture 385 a click on it is not reported.
    Press(Centre(encBar->GetIconRect(6)), 0);
    EXPECT_TRUE(Take().empty());
    encBar->SetIconImage(6, ResImageText(392));
    // Lays the bar out again after the picture change, before the icon's rectangle is read for the
    // next press.
    encBar->LayoutIcons();
    Press(Centre(encBar->GetIconRect(6)), 0);
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, "monitor_enc_tool_item_click");
    EXPECT_EQ(seen[0].command, "enc_item_setting");
}

}  // namespace
