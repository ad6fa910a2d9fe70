// Connecting an NVR of the device tree against the NVR simulator, and the NVR row helpers
// the connection code uses.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/core/tests/connect_fixture.h"
#include "client/core/nclib_msg_handle.h"
#include "client/monitor/connect_fail_text.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/enc_list_build.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/enc_record_mode.h"
#include "client/monitor/group_tree_build.h"
#include "client/monitor/monitor_call_env.h"
#include "client/monitor/monitor_key_owner.h"
#include "client/monitor/nvr_broadcast.h"
#include "client/core/tests/disk_capture.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/core/nc_audio_enc_adapter.h"
#include "testing/nvrsim/sim_talkback.h"
#include "client/monitor/nvr_item_cmds.h"
#include "client/monitor/tree_menus.h"
#include "nvrlink/core/nvr_events.h"
#include "nvrlink/dispatch/disp_factory.h"
#include "nvrlink/dispatch/disp_names.h"
#include "compat/uitk/menu.h"
#include "compat/win32/win32_resource.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/nvr_connect_item.h"
#include "client/monitor/nvr_tree_items.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "client/uikit/client_notify.h"

// fontconfig keeps a part of its font cache until the process ends (the monitor windows'
// fonts are matched through it).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this hook by name and reads one suppression per line; a "leak:" entry
    // drops reports whose stack passes through the named module. Default visibility and the used
    // attribute keep the symbol findable although nothing in the program calls it.
    return "leak:libfontconfig.so\n";
}

namespace {

// The talk-back encoder captures a tone from SDL's disk audio driver.
CDiskCapture g_capture;

// Base of the fixtures below. It adds two device trees that belong to no window to the data
// centre, message window and simulator port that ConnectTest supplies. Tests call Add for an NVR,
// then AddRows, and only then use the row helpers, which look rows up by the NVR's instance id.
class NvrConnectTest : public ConnectTest {
protected:
    // One NVR row for `nvr` in each tree, with a device row under it.
    void AddRows(CNcNvrData* nvr) {
        for (CMonitorListUI* t : {&tree1, &tree2}) {
            // The lookup answers true for whatever id the tree asks about, so these rows do not
            // depend on the data centre's own table.
            t->SetNvrLookup([](uint8_t, bool) { return true; });
            TDevTreeNodeDesc d = DisconnectedNvrDesc(nvr);
            TDevTreeNode* n = t->AddNode(DEVTREE_NODE_NVR, nullptr, -1, d);
            ASSERT_NE(n, nullptr);
            TDevTreeNodeDesc dev;
            dev.name = "cam";
            // The instance id sits in bits 16 to 23 of a device key, so instance 3 gives
            // 0x00030000. The bits below it, where DevIds later reads the device id (8 to 15),
            // stay zero because this row represents no real device.
            dev.key = uint32_t(nvr->m_byInsId) << 16;
            ASSERT_NE(t->AddNode(DEVTREE_NODE_ENC, n, -1, dev), nullptr);
        }
    }
    // Goes from instance id to row control, from the control to its tree node and from the node to
    // the NVR item. The result is null when the tree has no such row, and callers dereference it
    // unchecked, so AddRows must have run for that NVR.
    CMonitorListNvrItemUI* Item(CMonitorListUI* t, CNcNvrData* nvr) {
        CControlUI* row = nullptr;
        if (!FindNvrTreeItem(t, nvr->m_byInsId, nullptr, &row)) return nullptr;
        return CMonitorListUI::NvrItemOfNode(CMonitorListUI::NodeOfRow(row));
    }
    // Two trees, so that a test can tell an update made in every tree of the list from one made in
    // the first tree only.
    CMonitorListUI tree1, tree2;
};

// Checks the guard on the connection state and then a real connect. ConnectNvrFromTree returns
// before the connection is decided; the outcome arrives later as a message to m_main.
TEST_F(NvrConnectTest, ConnectReachesTheMainWindowAndASecondPressDoesNothing) {
    CNcNvrData* nvr = Add(Record("sim", "127.0.0.1", m_simPort));
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    // While a connect is under way (state 1) a press starts nothing.
    INCLibData* cache = NcGetLibData(nvr->m_byInsId);
    ASSERT_NE(cache, nullptr);
    cache->SetConnState(1);
    EXPECT_FALSE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {&tree1, &tree2}));
    // Back to state 0, since the same NVR must now pass the guard that has just refused it.
    cache->SetConnState(0);
    ASSERT_TRUE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {&tree1, &tree2}));
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn));
    // The low word of wParam is the result code, and 0 is success. The handler tests below pass
    // the same word on as the code and lParam as the failure type.
    EXPECT_EQ(conn.wParam & 0xFFFF, 0u);
}

TEST_F(NvrConnectTest, AFailedConnectLeavesTheBareNameInEveryTree) {
    TNvrInfo r = Record("p2p", "0.0.0.0");
    // Login mode 1 is the remote login, here with a P2P server id and no usable address. The
    // connect fails within the call itself, so no message has to be awaited.
    r.AddrTypeRemote = 2;
    r.DefaultLoginMode = 1;
    std::strcpy(r.P2PServerID, "acct-42");
    CNcNvrData* nvr = Add(r);
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    // The labels get a suffix first. Without it the bare name checked at the end would also be
    // there if the failed connect had not touched the rows at all.
    for (CMonitorListUI* t : {&tree1, &tree2}) SetNvrItemText(t, "(connecting)", nvr->m_byInsId, false);
    EXPECT_FALSE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {&tree1, &tree2}));
    for (CMonitorListUI* t : {&tree1, &tree2}) EXPECT_EQ(Item(t, nvr)->GetDisplayName(), "p2p");
}

// Each case blanks one of user name, password and NVR name and leaves the other two filled, so a
// refusal can be traced to that one field.
TEST_F(NvrConnectTest, MissingLoginFieldsStartNothing) {
    struct {
        const char* user;
        const char* pwd;
        const char* name;
    } cases[] = {{"", "pw", "a"}, {"admin", "", "b"}, {"admin", "pw", ""}};
    for (const auto& c : cases) {
        // The NVR is added with a complete record, under the name "tmp" in the case without a
        // name, and the fields are overwritten in the live entry afterwards. That way the blank
        // field meets the connect code and not the adding of the record.
        TNvrInfo r = Record(c.name[0] ? c.name : "tmp", "127.0.0.1", m_simPort);
        CNcNvrData* nvr = Add(r);
        ASSERT_NE(nvr, nullptr);
        std::snprintf(nvr->NvrUserName, sizeof nvr->NvrUserName, "%s", c.user);
        std::snprintf(nvr->NvrPwd, sizeof nvr->NvrPwd, "%s", c.pwd);
        std::snprintf(nvr->NvrName, sizeof nvr->NvrName, "%s", c.name);
        EXPECT_FALSE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {&tree1})) << c.name;
        // A false result alone would not show that nothing was begun; the state still being 0
        // does.
        EXPECT_EQ(NcGetLibData(nvr->m_byInsId)->GetConnState(), 0) << c.name;
    }
}

// The keyboard page's owner: logged-in NVRs in tree order, NVR checks, the main window's
// keyboard map passed through, ports that cannot be opened, boxes over the main window.
TEST_F(NvrConnectTest, KeyboardOwnerListsLoggedInNvrsInTreeOrder) {
    CNcNvrData* b = Add(Record("bravo", "127.0.0.1", m_simPort));
    CNcNvrData* a = Add(Record("alpha", "127.0.0.1", m_simPort));
    CNcNvrData* c = Add(Record("charlie", "127.0.0.1", m_simPort));
    ASSERT_TRUE(a && b && c);
    for (CNcNvrData* nvr : {b, a, c}) tree1.AddNode(DEVTREE_NODE_NVR, nullptr, -1, DisconnectedNvrDesc(nvr));
    // State 4 counts as logged in. alpha is left at 3, one step short of it, so the list must skip
    // it although its row stands between the other two.
    NcGetLibData(b->m_byInsId)->SetConnState(4);
    NcGetLibData(c->m_byInsId)->SetConnState(4);
    NcGetLibData(a->m_byInsId)->SetConnState(3);
    // Plays the main window's keyboard map. It knows port 4 only, with 4800 baud and instance 9,
    // so answers for port 4 and port 5 show that the owner passes both success and refusal through
    // unchanged.
    struct Keyboards : IMonitorKeyboards {
        bool KeyboardOf(uint8_t port, TOspCommState* line, uint16_t* ins) override {
            if (port != 4) return false;
            line->BaudRate = 4800;
            *ins = 9;
            return true;
        }
        bool StartMonitorKeyboard(SERIALHANDLE, uint16_t ins, uint8_t port, const TOspCommState&) override {
            // Recorded as port first and instance second, the reverse of the parameter order.
            started.push_back({port, ins});
            return true;
        }
        bool StopMonitorKeyboard(uint8_t port) override { return port == 4; }
        std::vector<std::pair<int, int>> started;
    } keyboards;
    TMonitorConnectEnv services;
    services.center = m_center.get();
    std::vector<std::string> shown;
    // Answers at once in place of a modal box, which would block the test, and keeps the text for
    // the check at the end.
    services.box = [&](int, int, const std::string& text, uint32_t) {
        shown.push_back(text);
        return IDOK;
    };
    CMonitorKeyOwner owner(&services, &keyboards, &tree1);
    const auto nvrs = owner.LoggedInNvrs();
    ASSERT_EQ(nvrs.size(), 2u);
    EXPECT_EQ(nvrs[0], std::make_pair(uint16_t(b->m_byInsId), std::string("bravo")));
    EXPECT_EQ(nvrs[1], std::make_pair(uint16_t(c->m_byInsId), std::string("charlie")));
    EXPECT_EQ(owner.ConnectState(a->m_byInsId), 3);
    EXPECT_TRUE(owner.NvrExists(a->m_byInsId));
    // None of these ids belongs to an NVR made here. ConnectState gives 0 for the unknown id 0,
    // the same value as for a disconnected NVR, so NvrExists is the call that tells the two apart.
    for (uint16_t bad : {0, 129, 200}) EXPECT_FALSE(owner.NvrExists(bad)) << bad;
    EXPECT_EQ(owner.ConnectState(0), 0);

    TOspCommState line{};
    uint16_t ins = 0;
    EXPECT_TRUE(owner.KeyboardOf(4, &line, &ins));
    EXPECT_EQ(line.BaudRate, 4800u);
    EXPECT_EQ(ins, 9);
    EXPECT_FALSE(owner.KeyboardOf(5, &line, &ins));
    // The first argument, 3, is the serial handle and 7 is the port. The recorded pair is
    // therefore 7 with charlie's instance id, and the handle leaves no trace.
    EXPECT_TRUE(owner.StartMonitorKeyboard(3, c->m_byInsId, 7, line));
    EXPECT_EQ(keyboards.started, (std::vector<std::pair<int, int>>{{7, c->m_byInsId}}));
    EXPECT_TRUE(owner.StopMonitorKeyboard(4));
    EXPECT_FALSE(owner.StopMonitorKeyboard(5));
    // No such serial device here; port numbers outside a byte are refused.
    for (int port : {-1, 250, 256}) EXPECT_FALSE(owner.CanOpenPort(port)) << port;
    owner.ShowBox("OK", "started");
    EXPECT_EQ(shown, (std::vector<std::string>{"started"}));
    // Without the main window's map nothing runs.
    CMonitorKeyOwner bare(&services, nullptr, nullptr);
    // With a null map and a null tree the owner must answer false and an empty list instead of
    // following the pointers.
    EXPECT_FALSE(bare.KeyboardOf(4, &line, &ins));
    EXPECT_TRUE(bare.LoggedInNvrs().empty());
}

// The trees follow a rename the data centre accepted and told its observers of, keeping
// each label's state; a name another NVR has, or a blank one, leaves entry and trees alone.
TEST_F(NvrConnectTest, TreesFollowAnAcceptedRenameKeepingTheLabelsState) {
    CNcNvrData* nvr = Add(Record("NVR", "127.0.0.1", m_simPort));
    CNcNvrData* other = Add(Record("Yard", "127.0.0.2", m_simPort));
    ASSERT_NE(nvr, nullptr);
    ASSERT_NE(other, nullptr);
    AddRows(nvr);
    // Does for the two trees what an observer of the data centre has to do on a rename: ignore
    // other events, then relabel the row of the instance named in the event. The counter lets the
    // test see which calls raised a notice.
    struct CTreesOnRename : CObserver {
        std::vector<CMonitorListUI*> trees;
        int renames = 0;
        void Update(CObserver*, uint32_t event, uint32_t ins, uint32_t) override {
            if (event != NCDC_EVT_NVR_RENAMED) return;
            ++renames;
            for (CMonitorListUI* t : trees) RenameNvrItem(t, uint16_t(ins));
        }
    } watcher;
    watcher.trees = {&tree1, &tree2};
    // The data centre keeps this pointer to a local object, so the Detach at the end of the test
    // must run before the object goes out of scope.
    m_center->Attach(&watcher);
    const std::string connected = NcFormatLangText(CONNECTED_SUFFIX_STR, {});
    // Only the first tree gets the connected suffix. After the rename it must read "Hall NVR" plus
    // the suffix and the second tree plain "Hall NVR", which shows that the state is kept per
    // label.
    SetNvrItemText(&tree1, connected.c_str(), nvr->m_byInsId, false);

    EXPECT_TRUE(m_center->NVRFuncRenameNvr(nvr->m_byInsId, "Hall NVR"));
    EXPECT_EQ(Item(&tree1, nvr)->GetDisplayName(), "Hall NVR" + connected);
    EXPECT_EQ(Item(&tree2, nvr)->GetDisplayName(), "Hall NVR");
    EXPECT_STREQ(nvr->NvrName, "Hall NVR");
    // Saved: the entry read back from the database has the new name.
    TNvrInfo rows[8]{};
    uint8_t n = 0;
    // Reads up to eight entries of the NVR's area and puts their number in n. The area may hold
    // the other NVR as well, hence the search through the rows and not a look at the first one.
    ASSERT_EQ(NcDataGetNvrByArea(nvr->AreaName, rows, 8, m_center->Database(), nvr->NcUserId, &n), NCDATA_OK);
    EXPECT_TRUE(std::any_of(rows, rows + n, [](const TNvrInfo& r) { return std::string(r.NvrName) == "Hall NVR"; }));

    // "Yard" is the name of the other NVR; the remaining two are empty and made of spaces.
    for (const char* refused : {"Yard", "", "   "}) {
        EXPECT_FALSE(m_center->NVRFuncRenameNvr(nvr->m_byInsId, refused)) << '"' << refused << '"';
        EXPECT_STREQ(nvr->NvrName, "Hall NVR");
    }
    EXPECT_TRUE(m_center->NVRFuncRenameNvr(nvr->m_byInsId, "Hall NVR"));  // unchanged: no notice
    EXPECT_FALSE(m_center->NVRFuncRenameNvr(200, "Gate"));
    // Six rename calls were made: one accepted, three refused, one with the name it already had
    // and one for an unknown id. Only the first raised the event.
    EXPECT_EQ(watcher.renames, 1);
    EXPECT_EQ(Item(&tree1, nvr)->GetDisplayName(), "Hall NVR" + connected);
    m_center->Detach(&watcher);
}

TEST_F(NvrConnectTest, RowHelpersSetTextIconAndDisconnectedLook) {
    CNcNvrData* nvr = Add(Record("gate", "127.0.0.1", m_simPort));
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    // The text is appended to the NVR's name, giving "gate(3/4)". With the last argument true the
    // same call drops the text and leaves "gate".
    SetNvrItemText(&tree1, "(3/4)", nvr->m_byInsId, false);
    EXPECT_EQ(Item(&tree1, nvr)->GetDisplayName(), "gate(3/4)");
    SetNvrItemText(&tree1, "(3/4)", nvr->m_byInsId, true);
    EXPECT_EQ(Item(&tree1, nvr)->GetDisplayName(), "gate");
    // Ids 0 and 255 name no row, so the label must stay as the previous call left it.
    for (uint16_t bad : {0, 255}) SetNvrItemText(&tree1, "x", bad, false);
    EXPECT_EQ(Item(&tree1, nvr)->GetDisplayName(), "gate");

    // The picture follows from two fields: the login mode chooses local (0) or remote (1), and
    // call state 2 chooses the broadcast variant. A voice call (state 1) keeps the normal picture,
    // and a mode outside the two, such as 3, gives an empty name.
    struct {
        uint8_t mode, call;
        const char* icon;
    } icons[] = {{0, 0, "monitor_icon_nvr_login_local.png"},
                 {0, 2, "monitor_icon_nvr_login_local_broadcast.png"},
                 {1, 1, "monitor_icon_nvr_login_remote.png"},
                 {1, 2, "monitor_icon_nvr_login_remote_broadcast.png"},
                 {3, 0, ""}};
    for (const auto& c : icons) {
        nvr->DefaultLoginMode = c.mode;
        nvr->m_byCallState = c.call;
        UpdateNvrItemIcon(&tree1, nvr->m_byInsId);
        EXPECT_EQ(Item(&tree1, nvr)->GetPicture(), c.icon) << int(c.mode) << "/" << int(c.call);
    }
    // The last table row left mode 3 in the live entry. It is put back to a local, idle NVR before
    // the disconnect checks.
    nvr->DefaultLoginMode = 0;
    nvr->m_byCallState = 0;

    CControlUI* row = nullptr;
    ASSERT_TRUE(FindNvrTreeItem(&tree1, nvr->m_byInsId, nullptr, &row));
    // The row is marked connected first, so that the connect icon and the disconnect picture
    // checked below must come from ClearNvrItem.
    tree1.SetNvrItemConnected(row, true);
    ClearNvrItem(&tree1, nvr->m_byInsId, 0);  // flag 0: nothing
    // Two rows are the NVR and its device. Flag 0 keeps both; flag 1 takes the device away and
    // leaves the NVR's own row, so the count goes from 2 to 1.
    EXPECT_EQ(tree1.GetCount(), 2);
    ClearNvrItem(&tree1, nvr->m_byInsId, 1);
    EXPECT_EQ(tree1.GetCount(), 1);
    EXPECT_EQ(Item(&tree1, nvr)->GetPicture(), "monitor_icon_nvr_login_disconnect.png");
    EXPECT_EQ(Item(&tree1, nvr)->GetConnectIcon(), "monitor_list_nvr_connect.png");
    EXPECT_FALSE(FindNvrTreeItem(&tree1, 200, nullptr, nullptr));

    // A lost connection resets the NVR's row in every tree.
    SetNvrItemText(&tree2, "(up)", nvr->m_byInsId, false);
    // Row 0 is the NVR, since AddRows put it first and its device below it.
    tree2.SetNvrItemConnected(tree2.GetItemAt(0), true);
    MonitorWndsOnNvrConnectLost({&tree1, &tree2}, nvr->m_byInsId);
    EXPECT_EQ(tree2.GetCount(), 1);
    EXPECT_EQ(Item(&tree2, nvr)->GetDisplayName(), "gate");
    EXPECT_EQ(Item(&tree2, nvr)->GetConnectIcon(), "monitor_list_nvr_connect.png");
    EXPECT_EQ(Item(&tree2, nvr)->GetSysMgrIcon(), "");
}

// Plays the main window for the connection code. It shows nothing: each call is counted or its
// argument stored, and two answers, watched and language, are set by the test.
struct CMainHooks : IMonitorMainHooks {
    void ShowInfoTips(const std::string& text) override { tips.push_back(text); }
    int DefaultPwdWatchFlag(const CNcNvrData*) override { return watched; }
    void SetDefaultPwdCheckState(const CNcNvrData*, int state) override { states.push_back(state); }
    int GetLanguage() override { return language; }
    void ShowLoginProperty(CNcNvrData*) override { ++logins; }
    void AddDefaultPwdCheck(const CNcNvrData*) override { ++checkAdds; }
    void RemoveDefaultPwdCheck(const CNcNvrData*) override { ++checkRemoves; }
    void ShowDisconnectFailed() override { ++disconnectFails; }
    void OnNvrDisconnect(uint16_t insId) override { disconnected.push_back(insId); }
    void OnAllNvrsClosed() override { ++allClosed; }
    void ResetPendingCallWnds(bool tell) override { pendingResets.push_back(tell); }
    std::vector<bool> pendingResets;
    std::vector<uint16_t> disconnected;
    int allClosed = 0;
    int logins = 0, checkAdds = 0, checkRemoves = 0, disconnectFails = 0;
    std::vector<std::string> tips;
    // The default-password check states in the order they were reported. In the tests below a
    // watched NVR yields 1 when its connect starts, 2 when the connect succeeds and 0 when it
    // fails.
    std::vector<int> states;
    // Given for whatever NVR is asked about, so setting it to 1 makes all of them watched.
    int watched = 0;
    // The failure test builds its expected tip with the same value, 1; the two have to change
    // together.
    int language = 1;
};

class ConnectNtyTest : public NvrConnectTest {
protected:
    // Returns a fresh environment on each call, filled with pointers to objects of this fixture,
    // so it must not be used after the test. The box and wait callbacks are left unset; a test
    // that reaches them puts its own into its copy.
    TMonitorConnectEnv Env() {
        TMonitorConnectEnv env;
        env.center = m_center.get();
        env.global = m_global.get();
        env.mainWnd = m_main;
        env.main = &hooks;
        env.trees = {&tree1, &tree2};
        return env;
    }
    CMainHooks hooks;
};

TEST_F(ConnectNtyTest, ConnectedNvrPassesTheProbeAndEveryTreeShowsTheSuffix) {
    CNcNvrData* nvr = Add(Record("sim", "127.0.0.1", m_simPort));
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    hooks.watched = 1;
    ASSERT_TRUE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {&tree1, &tree2}));
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn));
    // m_main only collects messages, so the test does the main window's part and hands the result
    // on itself: the type from lParam and the code from the low word of wParam.
    MonitorWndsOnConnectNvrNty(Env(), int(conn.lParam), nvr->m_byInsId, int(conn.wParam & 0xFFFF));
    const std::string label = std::string("sim") + NcFormatLangText(CONNECTED_SUFFIX_STR, {});
    for (CMonitorListUI* t : {&tree1, &tree2}) EXPECT_EQ(Item(t, nvr)->GetDisplayName(), label);
    // The NVR is watched, so success is reported once as check state 2, and no tip appears.
    EXPECT_EQ(hooks.states, (std::vector<int>{2}));
    EXPECT_TRUE(hooks.tips.empty());
}

TEST_F(ConnectNtyTest, FailedProbeAndFailedConnectsLeaveTheBareName) {
    TNvrInfo r = Record("gate", "127.0.0.1", m_simPort);
    // The remote address differs from the local one, so a tip that named the wrong address would
    // not match.
    std::strcpy(r.NvrAddrRemote, "10.1.2.3");
    r.NvrPortRemote = 9000;
    CNcNvrData* nvr = Add(r);
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    // Run before each notice under test, so that a bare name afterwards is the work of that notice
    // and not left over from the one before.
    auto relabel = [&] {
        for (CMonitorListUI* t : {&tree1, &tree2}) SetNvrItemText(t, "(x)", nvr->m_byInsId, false);
    };
    auto bare = [&] {
        for (CMonitorListUI* t : {&tree1, &tree2})
            if (Item(t, nvr)->GetDisplayName() != "gate") return false;
        return true;
    };
    // Code 0 for an NVR that never connected: the probe fails.
    relabel();
    // The code says success, but this NVR has no connection behind it. The handler must not rely
    // on the code alone: its probe fails, the suffix goes and the state stays 0.
    MonitorWndsOnConnectNvrNty(Env(), 0, nvr->m_byInsId, NVR_CONNECT_OK);
    EXPECT_TRUE(bare());
    EXPECT_EQ(NcGetLibData(nvr->m_byInsId)->GetConnState(), 0);

    // Code 1, type 22, remote login: the tip names the remote address.
    nvr->DefaultLoginMode = 1;
    relabel();
    MonitorWndsOnConnectNvrNty(Env(), 22, nvr->m_byInsId, NVR_CONNECT_FAILED);
    EXPECT_TRUE(bare());
    ASSERT_EQ(hooks.tips.size(), 1u);
    EXPECT_EQ(hooks.tips[0], BuildConnectFailText(22, *nvr, 1));

    // Code 51 with a type other than the unknown account: no tip.
    relabel();
    // The code alone does not decide about a tip. Type -1003 leaves the count at 1, while the
    // unknown account with the same code raises it to 2.
    MonitorWndsOnConnectNvrNty(Env(), -1003, nvr->m_byInsId, NVR_CONNECT_P2P_FAILED);
    EXPECT_TRUE(bare());
    EXPECT_EQ(hooks.tips.size(), 1u);
    MonitorWndsOnConnectNvrNty(Env(), P2P_ERR_ACCOUNT_UNKNOWN, nvr->m_byInsId, NVR_CONNECT_P2P_FAILED);
    EXPECT_EQ(hooks.tips.size(), 2u);

    // A watched NVR changes only the check state.
    hooks.watched = 1;
    // This is the notice that produced a tip earlier. Now the tip count stays at 2 and the failure
    // appears as check state 0, which is the first entry because the earlier notices came while
    // watched was 0.
    MonitorWndsOnConnectNvrNty(Env(), 22, nvr->m_byInsId, NVR_CONNECT_FAILED);
    EXPECT_EQ(hooks.tips.size(), 2u);
    EXPECT_EQ(hooks.states, (std::vector<int>{0}));
}

TEST_F(ConnectNtyTest, UnknownInstancesAndCodesChangeNothing) {
    CNcNvrData* nvr = Add(Record("gate", "127.0.0.1", m_simPort));
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    SetNvrItemText(&tree1, "(x)", nvr->m_byInsId, false);
    // Neither an instance without an NVR nor, in the next line, a code the handler does not deal
    // with may touch a row. The "(x)" must survive, since any handled failure would have removed
    // it.
    for (uint16_t ins : {0, 255, 200}) MonitorWndsOnConnectNvrNty(Env(), 22, ins, NVR_CONNECT_FAILED);
    MonitorWndsOnConnectNvrNty(Env(), 22, nvr->m_byInsId, 7);
    EXPECT_EQ(Item(&tree1, nvr)->GetDisplayName(), "gate(x)");
    EXPECT_TRUE(hooks.tips.empty());
}

TEST_F(ConnectNtyTest, ToggleConnectsAsksForLogInAndDisconnectsByState) {
    CNcNvrData* nvr = Add(Record("sim", "127.0.0.1", m_simPort));
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    INCLibData* cache = NcGetLibData(nvr->m_byInsId);
    ASSERT_NE(cache, nullptr);
    // Between connecting and ready the button does nothing.
    for (uint16_t state : {1, 2, 3}) {
        cache->SetConnState(state);
        MonitorWndsToggleNvrConnection(Env(), &tree1, nvr->m_byInsId);
    }
    cache->SetConnState(0);
    // No message reached the main window, and neither the log-in window nor the disconnect error
    // was asked for.
    EXPECT_TRUE(m_got.empty());
    EXPECT_EQ(hooks.logins + hooks.disconnectFails, 0);

    // No password: the log-in window instead of a connect.
    char pwd[sizeof nvr->NvrPwd];
    // The password is saved and blanked in the live entry, then restored, because the real connect
    // below logs on with the same entry.
    std::memcpy(pwd, nvr->NvrPwd, sizeof pwd);
    nvr->NvrPwd[0] = 0;
    MonitorWndsToggleNvrConnection(Env(), &tree1, nvr->m_byInsId);
    EXPECT_EQ(hooks.logins, 1);
    std::memcpy(nvr->NvrPwd, pwd, sizeof pwd);

    hooks.watched = 1;
    MonitorWndsToggleNvrConnection(Env(), &tree1, nvr->m_byInsId);
    EXPECT_EQ(hooks.states, (std::vector<int>{1}));
    TGotMsg conn{};
    // The connect has to finish before the state is set to 4 by hand, or its own progress could
    // still change the state afterwards.
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn));
    // The log-in that follows belongs to the main window's result handlers; stand in for it.
    cache->SetConnState(4);

    // Ready: disconnect, and every tree shows the NVR disconnected without device rows.
    tree1.SetNvrItemConnected(tree1.GetItemAt(0), true);
    MonitorWndsToggleNvrConnection(Env(), &tree1, nvr->m_byInsId);
    EXPECT_EQ(hooks.disconnectFails, 0);
    EXPECT_EQ(hooks.checkAdds, 1);
    for (CMonitorListUI* t : {&tree1, &tree2}) {
        EXPECT_EQ(t->GetCount(), 1);
        EXPECT_EQ(Item(t, nvr)->GetPicture(), "monitor_icon_nvr_login_disconnect.png");
        EXPECT_EQ(Item(t, nvr)->GetConnectIcon(), "monitor_list_nvr_connect.png");
    }
}

// A monitor window whose tree holds the NVR's row; the row's connect command goes through it.
class ConnectItemTest : public ConnectNtyTest {
protected:
    // The base class has to run first, because Env collects the objects it creates. The window
    // then keeps a pointer to services_, not a copy, so a later change such as webMode reaches it.
    void SetUp() override {
        ConnectNtyTest::SetUp();
        wnd_ = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, nullptr);
        ASSERT_TRUE(wnd_->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
        services_ = Env();
        services_.showWait = [this] { ++waits_; };
        wnd_->m_pServices = &services_;
    }
    void TearDown() override {
        // The window goes before the base class tears down, since it still points to the data
        // centre and the other objects of the environment.
        wnd_.reset();
        ConnectNtyTest::TearDown();
    }
    // Sends the row's connect command as its connect icon would.
    void PressConnect(CNcNvrData* nvr) {
        CControlUI* row = nullptr;
        // A failed assertion here leaves this helper only and the calling test goes on; the checks
        // after the press then fail too.
        ASSERT_TRUE(FindNvrTreeItem(wnd_->GetDevTree(), nvr->m_byInsId, nullptr, &row));
        TNotifyUI msg;
        msg.sType = uinotify::kMonitorNvrItemClick;
        msg.pSender = CMonitorListUI::NvrItemOfNode(CMonitorListUI::NodeOfRow(row));
        ConnectOrDisconnectNvr(wnd_.get(), msg);
    }
    CNcNvrData* AddWithRow(TNvrInfo r) {
        CNcNvrData* nvr = Add(r);
        // The row goes into the window's own tree, not into tree1 or tree2, because PressConnect
        // searches there. If Add fails there is no row and the caller gets null.
        if (nvr) wnd_->GetDevTree()->AddNode(DEVTREE_NODE_NVR, nullptr, -1, NvrNodeDesc(nvr, false));
        return nvr;
    }
    std::unique_ptr<CMonitorWndBase> wnd_;
    TMonitorConnectEnv services_;
    int waits_ = 0;
};

TEST_F(ConnectItemTest, TheConnectButtonConnectsAtOnceOrAfterASecondForDynamicDnsNvrs) {
    CNcNvrData* nvr = AddWithRow(Record("sim", "127.0.0.1", m_simPort));
    ASSERT_NE(nvr, nullptr);
    PressConnect(nvr);
    // The state has left 0 by the time the press returns, which means the connect began inside the
    // call, without a wait.
    EXPECT_NE(NvrConnState(nvr), 0);
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn));
    EXPECT_EQ(waits_, 0);

    TNvrInfo r = Record("far", "127.0.0.1", m_simPort);
    // The dynamic DNS name stands in the remote address while the NVR is still reached at its
    // local one. The name alone is enough to bring in the delay.
    std::strcpy(r.NvrAddrRemote, "far.dynpoint.net");
    CNcNvrData* far = AddWithRow(r);
    ASSERT_NE(far, nullptr);
    PressConnect(far);
    // During the delay nothing has started, the window takes no input and the wait display was
    // asked for once. The delayed start comes through the message loop, so the test must pump
    // until the state changes; the window is enabled again by then.
    EXPECT_EQ(NvrConnState(far), 0);
    EXPECT_FALSE(IsWindowEnabled(wnd_->GetHWND()));
    EXPECT_EQ(waits_, 1);
    ASSERT_TRUE(win32test::PumpUntil([&] { return NvrConnState(far) != 0; }, 30000));
    EXPECT_TRUE(IsWindowEnabled(wnd_->GetHWND()));
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, far->m_byInsId, &conn));

    // Web mode delays every connect of a disconnected NVR.
    CNcNvrData* web = AddWithRow(Record("web", "127.0.0.1", m_simPort));
    services_.webMode = true;
    // This NVR has a plain address and would connect at once otherwise, so the second wait can
    // only come from web mode.
    PressConnect(web);
    EXPECT_EQ(NvrConnState(web), 0);
    EXPECT_EQ(waits_, 2);
    ASSERT_TRUE(win32test::PumpUntil([&] { return NvrConnState(web) != 0; }, 30000));
}

TEST_F(ConnectItemTest, AConnectedNvrKeepsItsAreaAndLogOutClosesEverything) {
    // The user's area and the NVR's area must be the same text, so that BuildDevTree puts the NVR
    // below an area row that the test can then try to delete.
    std::strcpy(m_center->m_tCurUser.Area[0], "North");
    TNvrInfo r = Record("sim", "127.0.0.1", m_simPort);
    std::strcpy(r.AreaName, "North");
    CNcNvrData* nvr = Add(r);
    ASSERT_NE(nvr, nullptr);
    TDevTreeEnv treeEnv;
    treeEnv.center = m_center.get();
    std::vector<int> boxes;
    // Answers Yes to whatever is asked and notes the text number. The area must survive in spite
    // of the Yes, because one of its NVRs is connected.
    treeEnv.box = [&](int text, int, const std::string&, uint32_t) {
        boxes.push_back(text);
        return IDYES;
    };
    BuildDevTree(wnd_->GetDevTree(), treeEnv, nullptr);
    ASSERT_TRUE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {wnd_->GetDevTree()}));
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn));
    ASSERT_NE(NvrConnState(nvr), 0);

    CMonitorListUI* tree = wnd_->GetDevTree();
    EXPECT_FALSE(DeleteArea(tree, treeEnv, CMonitorListUI::NodeOfRow(FindAreaItem(tree, "North")), nullptr, nullptr));
    EXPECT_EQ(boxes, (std::vector<int>{38261}));
    EXPECT_TRUE(m_center->IsNvrNameExist("sim"));

    // Copied before everything is closed: afterwards the data centre lists no NVRs, so the object
    // behind nvr must not be read any more.
    const uint16_t ins = nvr->m_byInsId;
    CloseAllNvrs(wnd_->m_pRegistry, MonitorWndsConnectEnv(wnd_.get()));
    EXPECT_EQ(hooks.disconnected, (std::vector<uint16_t>{ins}));
    EXPECT_EQ(hooks.allClosed, 1);
    EXPECT_EQ(tree->GetCount(), 0);
    CNcNvrData* all[NC_NVR_TABLE_SIZE];
    // Starts at -1, so a call that did not fill in the number would fail the check for 0.
    int n = -1;
    m_center->GetAllNvrData(all, &n);
    EXPECT_EQ(n, 0);
}

// A connected, logged-in and synchronised NVR of the simulator with three devices.
class EncoderListTest : public ConnectNtyTest {
protected:
    void SetUp() override {
        // The request dispatchers of the NVR domains (records and the others) for new NVRs.
        NcDispInstall();
        ConnectNtyTest::SetUp();
    }
    // Brings an NVR to the state in which its devices can be listed: configure the simulator, add
    // the NVR, connect, log in, synchronise, wait. Each step needs the one before it, and a failed
    // step returns null. A tree passed in gets a row for the NVR too; the device rows are left to
    // BuildEncoderList.
    CNcNvrData* ReadyNvr(CMonitorListUI* tree = nullptr) {
        nvrsim::TSimConfig config = nvrsim::CNvrSim::Instance().Config();
        // Devices 1 (Cam9) and 2 (Cam10) are online and device 3 (cam1) is offline. The names
        // differ in digits and case so that name order and id order come out differently.
        config.devices = {{1, 2, "Cam9", true, 0x0100000a, m_byCam9Channels, m_byCam9AudioDecoders},
                          {2, 2, "Cam10", true, 0x0200000a, 1},
                          {3, 2, "cam1", false, 0x0300000a, 1}};
        nvrsim::CNvrSim::Instance().Configure(config);
        CNcNvrData* nvr = Add(Record("sim", "127.0.0.1", m_simPort));
        if (!nvr) return nullptr;
        AddRows(nvr);
        // Takes away the "cam" row that AddRows made, so that the children counted later are real
        // devices only. tree2 keeps its row.
        tree1.RemoveChildItems(CMonitorListUI::NodeOfRow(tree1.GetItemAt(0)));
        if (tree) tree->AddNode(DEVTREE_NODE_NVR, nullptr, -1, DisconnectedNvrDesc(nvr));
        if (!ConnectNvrFromTree(m_center.get(), nvr, m_main, {&tree1})) return nullptr;
        TGotMsg got{};
        if (!WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &got)) return nullptr;
        TNcLoginInfo login{};
        std::strcpy(login.achUserName, nvr->NvrUserName);
        std::strcpy(login.achPassword, nvr->NvrPwd);
        // The return value covers only the start of the log-in; the answer comes as a message. Its
        // code is not looked at here, since a failed log-in would not get past the wait for state
        // 4 below.
        if (NcLibTryNat(nvr->m_byInsId, login) != 0 || !WaitFor(m_main, WM_NCLIB_LOGIN_RES, nvr->m_byInsId, &got))
            return nullptr;
        NcLibSyncLibData(nvr->m_byInsId);
        INCLibData* cache = NcGetLibData(nvr->m_byInsId);
        // Both conditions are needed: the state can be reached before the device list has arrived,
        // and a list built then would lack rows. Three is the number of devices configured above.
        if (!win32test::PumpUntil([&] { return cache->GetConnState() == 4 && cache->GetEncCount() == 3; }, 20000))
            return nullptr;
        return nvr;
    }
    // Device ids of the NVR's rows, in row order.
    std::vector<int> DevIds() {
        std::vector<int> out;
        // The device id is bits 8 to 15 of the key, so a key ending in 0x0200 gives 2.
        for (TDevTreeNode* c : CMonitorListUI::NodeOfRow(tree1.GetItemAt(0))->children)
            out.push_back(int(c->key >> 8 & 0xFF));
        return out;
    }
    // ReadyNvr reads these two when it configures the simulator, so a test must set them before
    // calling it.
    uint8_t m_byCam9AudioDecoders = 0;
    uint8_t m_byCam9Channels = 1;
};

// A device of several channels stands in the tree once, as its first channel: its number,
// its name and its key.
TEST_F(EncoderListTest, AManyChannelDeviceStandsAsItsFirstChannel) {
    m_byCam9Channels = 3;
    CNcNvrData* nvr = ReadyNvr();
    ASSERT_NE(nvr, nullptr);
    ASSERT_TRUE(BuildEncoderList(&tree1, m_center.get(), nvr->m_byInsId, EEncOrder::ChnNo));
    EXPECT_EQ(DevIds(), (std::vector<int>{1, 2, 3}));
    const TDevTreeNode* cam9 = CMonitorListUI::NodeOfRow(tree1.GetItemAt(0))->children[0];
    // The label is the channel number in two digits, the device name and, for a device with
    // several channels, the channel's place in it. Channels 1 to 3 belong to Cam9, so Cam10 begins
    // at 4 and reads "04 Cam10".
    EXPECT_EQ(cam9->name, "01 Cam9-1");
    EXPECT_EQ(cam9->key, MakeEncNodeKey(ENC_KEY_ONLINE, uint8_t(nvr->m_byInsId), 1, 0));
    // The next device's first channel comes after the three of this one.
    EXPECT_EQ(CMonitorListUI::NodeOfRow(tree1.GetItemAt(0))->children[1]->name, "04 Cam10");
}

TEST_F(EncoderListTest, AReadyNvrListsItsDevicesInTheChosenOrder) {
    CNcNvrData* nvr = ReadyNvr();
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = nvr->m_byInsId;
    // Compared byte by byte, "Cam10" comes before "Cam9" because '1' is less than '9', and both
    // come before "cam1" because 'C' is less than 'c'. That gives the ids 2, 1, 3.
    ASSERT_TRUE(BuildEncoderList(&tree1, m_center.get(), ins, EEncOrder::Name));
    EXPECT_EQ(DevIds(), (std::vector<int>{2, 1, 3}));  // Cam10, Cam9, cam1: byte order
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree1.GetItemAt(0));
    EXPECT_TRUE(node->hasExpandIcon);
    EXPECT_FALSE(node->expanded);  // left folded
    EXPECT_EQ(CMonitorListUI::NvrItemOfNode(node)->GetConnectIcon(), "monitor_list_nvr_disconnect.png");
    EXPECT_EQ(node->image, "monitor_icon_nvr_login_local.png");

    // Registered devices: the NVR's channel number and name, online or offline pictures and keys.
    TDevTreeNode* cam9 = node->children[1];
    EXPECT_EQ(cam9->name, "01 Cam9");
    EXPECT_EQ(cam9->key >> 24, ENC_KEY_ONLINE);
    EXPECT_TRUE(cam9->image == ResImageText(387) || cam9->image == ResImageText(454)) << cam9->image;
    TDevTreeNode* cam1 = node->children[2];
    EXPECT_EQ(cam1->image, ResImageText(386));
    // A key is made of online or offline type, instance, device and channel. The same camera
    // therefore has another key when it is offline, and code that searches by key must know which
    // type to ask for.
    EXPECT_EQ(cam1->key, MakeEncNodeKey(ENC_KEY_OFFLINE, uint8_t(ins), 3, 0));
    EXPECT_EQ(CMonitorListUI::EncItemOfNode(cam1)->GetRecordModeIcon(), "");  // offline: no record icon

    // Re-sorting keeps the NVR unfolded and the selected row.
    tree1.SetItemExpanded(node, true);
    // Row 0 is the NVR, so row 2 is its second device, now Cam9. After sorting by id the selection
    // is still row 2, but that row is Cam10: the position is kept, not the device.
    tree1.SelectItem(2);
    ASSERT_TRUE(SortEncoderList(&tree1, m_center.get(), ins, EEncOrder::DevId));
    EXPECT_EQ(DevIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(node->expanded);
    EXPECT_EQ(tree1.GetCurSel(), 2);
    // Row 3 is the last device; it is visible only because the NVR stayed unfolded.
    EXPECT_TRUE(tree1.GetItemAt(3)->IsVisible());
    ASSERT_TRUE(SortEncoderList(&tree1, m_center.get(), ins, EEncOrder::ChnNo));
    EXPECT_EQ(DevIds(), (std::vector<int>{1, 2, 3}));  // channel numbers 1, 2, 3

    // A record-mode notice for an offline channel changes no picture.
    EXPECT_FALSE(UpdateChnRecordIcon(&tree1, ins, MakeEncNodeKey(ENC_KEY_ONLINE, uint8_t(ins), 3, 0)));
    EXPECT_EQ(CMonitorListUI::EncItemOfNode(node->children[2])->GetRecordModeIcon(), "");

    // A lost connection takes the devices away again in every tree.
    MonitorWndsOnNvrConnectLost({&tree1}, ins);
    EXPECT_EQ(tree1.GetCount(), 1);
    // Not ready: nothing is built.
    NcGetLibData(ins)->SetConnState(3);
    // State 3 is one step short of ready, and id 0 in the next line names no NVR. Both must be
    // refused without adding rows.
    EXPECT_FALSE(BuildEncoderList(&tree1, m_center.get(), ins, EEncOrder::Name));
    EXPECT_FALSE(BuildEncoderList(&tree1, m_center.get(), 0, EEncOrder::Name));
}

TEST_F(EncoderListTest, ReadyNvrAndOnlineDevicesOpenTheirMenus) {
    corvane::win32::SetModuleResourceStore(nullptr, MONITOR_RES_DIR);
    auto wnd = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, nullptr);
    ASSERT_TRUE(wnd->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
    TMonitorConnectEnv services = Env();
    wnd->m_pServices = &services;
    CMonitorListUI* tree = wnd->GetDevTree();
    tree->SetNvrLookup([](uint8_t, bool) { return true; });
    CNcNvrData* nvr = ReadyNvr(tree);
    ASSERT_NE(nvr, nullptr);
    ASSERT_TRUE(BuildEncoderList(tree, m_center.get(), nvr->m_byInsId, EEncOrder::DevId));
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(0));

    TNotifyUI msg;
    msg.sType = uinotify::kMonitorNvrItemContextmenu;
    msg.pSender = CMonitorListUI::NvrItemOfNode(node);
    msg.ptMouse = POINT{40, 40};
    ASSERT_TRUE(wnd->HandleTreeNotify(msg));
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 1u);
    CPaintManagerUI* pm = CMenuWnd::OpenMenus().back()->GetManager();
    ASSERT_NE(pm->FindControl("monitor_list_nvr_broadcast"), nullptr);
    EXPECT_EQ(pm->FindControl("monitor_list_nvr_broadcast_ctrl"), nullptr);
    // This global says whose menu is open: the instance id for an NVR menu, and a key of instance,
    // device and channel for a device menu. The menu's commands are given it as their LPARAM.
    EXPECT_EQ(g_lMenuOwnerParam, LPARAM(nvr->m_byInsId));
    // The simulator's model is in neither family: no picture-in-picture entry.
    CControlUI* pip = pm->FindControl("moitor_list_nvr_pipsetting");
    EXPECT_TRUE(!pip || !pip->IsVisible());
    ContextMenuParam closeAll;
    closeAll.wParam = 1;
    CMenuWnd::Broadcast(closeAll);
    // A closed menu leaves the list only once its messages have run. Without the pump the next
    // checks could still find the old menu.
    win32test::PumpUntil([] { return CMenuWnd::OpenMenus().empty(); }, 30000);

    // Device 1 is online: its menu opens with its key; device 3 is offline: none.
    msg.sType = uinotify::kMonitorEncItemContextmenu;
    msg.pSender = CMonitorListUI::EncItemOfNode(node->children[0]);
    ASSERT_TRUE(wnd->HandleTreeNotify(msg));
    EXPECT_EQ(g_lMenuOwnerParam, EncMenuKey(uint8_t(nvr->m_byInsId), 1, 0));
    ASSERT_FALSE(CMenuWnd::OpenMenus().empty());
    EXPECT_NE(CMenuWnd::OpenMenus().back()->GetManager()->FindControl("monitor_list_enc_website"), nullptr);
    CMenuWnd::Broadcast(closeAll);
    win32test::PumpUntil([] { return CMenuWnd::OpenMenus().empty(); }, 30000);
    msg.pSender = CMonitorListUI::EncItemOfNode(node->children[2]);
    // For the offline device the notice is reported as not handled, besides opening no menu.
    EXPECT_FALSE(wnd->HandleTreeNotify(msg));
    EXPECT_TRUE(CMenuWnd::OpenMenus().empty());

    // services is declared after wnd and would be destroyed before it. Resetting the window here
    // keeps it from outliving the environment it points to.
    wnd.reset();
    // The resource store is shared by the whole process, so it is emptied again for the tests that
    // follow.
    corvane::win32::SetModuleResourceStore(nullptr, "");
}

TEST_F(EncoderListTest, TheRecordModeIconCyclesTheChannelsRecordModeOnTheNvr) {
    auto wnd = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, nullptr);
    ASSERT_TRUE(wnd->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
    TMonitorConnectEnv services = Env();
    std::vector<int> asked;
    int answer = IDNO;
    // Takes answer by reference, so the test can switch from No to Yes between two clicks.
    services.box = [&](int text, int, const std::string&, uint32_t) {
        asked.push_back(text);
        return answer;
    };
    wnd->m_pServices = &services;
    CMonitorListUI* tree = wnd->GetDevTree();
    tree->SetNvrLookup([](uint8_t, bool) { return true; });
    CNcNvrData* nvr = ReadyNvr(tree);
    ASSERT_NE(nvr, nullptr);
    ASSERT_TRUE(BuildEncoderList(tree, m_center.get(), nvr->m_byInsId, EEncOrder::DevId));
    auto& sim = nvrsim::CNvrSim::Instance();
    sim.SetHandler(NC_NVR30_SET_CHNRECMODE_REQ, nvrsim::ReplyWith(NVR30_NC_SET_CHNRECMODE_ACK));

    TDevTreeNode* cam = CMonitorListUI::NodeOfRow(tree->GetItemAt(0))->children[0];
    CMonitorListEncItemUI* item = CMonitorListUI::EncItemOfNode(cam);
    TNotifyUI click;
    click.sType = uinotify::kMonitorEncItemClick;
    click.wParam = 1;
    click.pSender = item;
    // Walks all requests so far and keeps the last matching body, so it shows the most recent mode
    // change. It is empty when none was sent.
    auto lastBody = [&] {
        std::vector<uint8_t> body;
        for (const auto& r : sim.Requests())
            if (r.wEvent == NC_NVR30_SET_CHNRECMODE_REQ) body = r.body;
        return body;
    };
    // Normal recording (381) goes to mode 2 without a question.
    item->SetRecordModeIcon(ResImageText(381));
    ASSERT_TRUE(wnd->HandleTreeNotify(click));
    EXPECT_EQ(item->GetRecordModeIcon(), ResImageText(384));
    // The body is device 1, channel 0 and the new mode. The three clicks send mode 2, then 1, then
    // 0, and the picture goes from 381 to 384 to 383 and back to 381.
    EXPECT_EQ(lastBody(), (std::vector<uint8_t>{1, 0, 2}));
    ASSERT_TRUE(wnd->HandleTreeNotify(click));
    EXPECT_EQ(item->GetRecordModeIcon(), ResImageText(383));
    EXPECT_EQ(lastBody(), (std::vector<uint8_t>{1, 0, 1}));
    // Back to normal is asked first: No changes nothing.
    const size_t sent = sim.Requests().size();
    ASSERT_TRUE(wnd->HandleTreeNotify(click));
    EXPECT_EQ(asked, (std::vector<int>{206}));
    EXPECT_EQ(item->GetRecordModeIcon(), ResImageText(383));
    // After a No the number of requests is the same as before, so the question comes before
    // anything is sent.
    EXPECT_EQ(sim.Requests().size(), sent);
    answer = IDYES;
    ASSERT_TRUE(wnd->HandleTreeNotify(click));
    EXPECT_EQ(item->GetRecordModeIcon(), ResImageText(381));
    EXPECT_EQ(lastBody(), (std::vector<uint8_t>{1, 0, 0}));

    // A refusal keeps the picture and shows the NVR's error.
    sim.SetHandler(NC_NVR30_SET_CHNRECMODE_REQ,
                   [](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                       sim.Reply(s, NVR30_NC_SET_CHNRECMODE_NACK, nullptr, 0, r.wValue, 5);  // the NVR's cause 5
                   });
    ASSERT_TRUE(wnd->HandleTreeNotify(click));
    EXPECT_EQ(item->GetRecordModeIcon(), ResImageText(381));
    // Question 206 came twice, once for No and once for Yes. This click starts from the normal
    // picture and needs no question, so the third box is the NVR's error.
    EXPECT_EQ(asked.size(), 3u);
    // Mode 4 is outside the cycle of 0, 1 and 2 and is refused with 0.
    EXPECT_EQ(SetChnRecordMode(wnd->TreeEnv(), nvr->m_byInsId, 1, 0, 4), 0);
    wnd.reset();
}

TEST_F(EncoderListTest, ADoubleClickBrowsesInTheFirstIdlePaneAndGrowsTheLayout) {
    // Declared before the window, so the registry is destroyed after it; the window holds a
    // pointer to it from the start.
    TMonitorWndRegistry reg;
    auto wnd = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, &reg);
    TMonitorConnectEnv services = Env();
    wnd->m_pServices = &services;
    ASSERT_TRUE(wnd->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
    MonitorWndsAdd(&reg, wnd.get());
    MonitorWndsCreatePanePlayWnds(&reg, wnd->GetHWND());
    // Gives the scheme four panes, while the next line gives the window the range 0 to 15. The
    // difference between shown and usable panes is what lets the layout grow.
    ASSERT_TRUE(m_center->SetSchemeStyle(0, 4, 0, 1));
    wnd->ResetPaneRange(0, 15, 1, 1);
    CMonitorListUI* tree = wnd->GetDevTree();
    tree->SetNvrLookup([](uint8_t, bool) { return true; });
    CNcNvrData* nvr = ReadyNvr(tree);
    ASSERT_NE(nvr, nullptr);
    ASSERT_TRUE(BuildEncoderList(tree, m_center.get(), nvr->m_byInsId, EEncOrder::DevId));
    TDevTreeNode* nvrNode = CMonitorListUI::NodeOfRow(tree->GetItemAt(0));
    // Finds the device's row by its id in the key, not by its position, and sends the notice a
    // double click would. False means that no such row exists or that the window did not handle
    // the notice.
    auto dblClick = [&](int devId) {
        for (TDevTreeNode* cam : nvrNode->children) {
            if (int(cam->key >> 8 & 0xFF) != devId) continue;
            TNotifyUI msg;
            msg.sType = uinotify::kMonitorEncItemDoubleClick;
            msg.pSender = CMonitorListUI::EncItemOfNode(cam);
            return wnd->HandleTreeNotify(msg);
        }
        return false;
    };
    // The offline device opens nothing.
    ASSERT_TRUE(dblClick(3));
    EXPECT_EQ(reg.paneInfos[0].wNvrInsId, PANE_NO_INSTANCE);
    // The four shown panes are busy: the camera goes to pane 5 and nine panes show.
    for (int i = 0; i < 4; ++i) reg.paneInfos[i].wNvrInsId = 99;
    ASSERT_TRUE(dblClick(1));
    // Panes are numbered from 0: with 0 to 3 taken the first idle one is index 4, the fifth pane.
    // A layout of four does not show it, so the body goes to nine.
    EXPECT_EQ(reg.paneInfos[4].wNvrInsId, nvr->m_byInsId);
    EXPECT_EQ(reg.paneInfos[4].byDevId, 1);
    EXPECT_NE(reg.paneInfos[4].nState, PANE_IDLE);
    EXPECT_EQ(wnd->GetMonitorBody()->Count(), 9);
    // Every pane of the range busy: nothing happens.
    for (int i = 0; i < 16; ++i)
        if (reg.paneInfos[i].wNvrInsId == PANE_NO_INSTANCE) reg.paneInfos[i].wNvrInsId = 99;
    // Pane 4 already holds the real camera and the others are now marked taken, so device 2 finds
    // no idle pane among the sixteen and the layout stays at nine.
    ASSERT_TRUE(dblClick(2));
    EXPECT_EQ(wnd->GetMonitorBody()->Count(), 9);
    for (int i = 0; i < 16; ++i) EXPECT_NE(reg.paneInfos[i].byDevId, 2) << i;
    // The simulator's answers to the browse are taken (and their records freed) first.
    const UINT begun = WM_NCLIB_BEG_VIEW_NTY;
    EXPECT_TRUE(win32test::PumpUntil(
        [&] {
            for (const TGotMsg& g : m_got)
                if (g.msg == begun) return true;
            return false;
        },
        30000));
    // The condition never holds, so this simply runs the messages for 300 ms and ignores the
    // result. Answers that come after the first one are handled while the window still exists.
    win32test::PumpUntil([] { return false; }, 300);
    // The order matters: browsing stops while the window and its panes are there, then the window
    // goes, and the play windows, which the registry holds, go last.
    wnd->StopAllBrowse();
    wnd.reset();
    MonitorWndsDestroyPanePlayWnds(&reg);
}

TEST_F(EncoderListTest, ChannelGroupsShowStoredNamesUntilTheirNvrIsReady) {
    CNcNvrData* nvr = ReadyNvr();
    ASSERT_NE(nvr, nullptr);
    int32_t doors = 0, alpha = 0;
    ASSERT_EQ(m_center->AddEncGroup("Doors", 1, &doors, true), 0);
    ASSERT_EQ(m_center->AddEncGroup("Alpha", 1, &alpha, true), 0);
    // Holds group, user, NVR, device, channel and stored name. The NVR is given by NcNvrId and not
    // by the instance id that the device tree uses; the key checked below is built from the same
    // number.
    TGroupEncDetail member{doors, 1, nvr->NcNvrId, 1, 0, "stale"};
    TGroupEncDetail otherUser{doors, 2, nvr->NcNvrId, 2, 0, "theirs"};
    ASSERT_TRUE(m_center->SetEncGroupDetail({member, otherUser}));

    CMonitorListUI groups;
    groups.SetNvrLookup([](uint8_t, bool) { return true; });
    INCLibData* cache = NcGetLibData(nvr->m_byInsId);
    // Forces the NVR below ready, so the tree must fall back on the stored name although the real
    // device list is already in the cache.
    cache->SetConnState(3);
    BuildGroupTree(&groups, m_center.get());
    ASSERT_EQ(groups.GetCount(), 3);  // Alpha, Doors and the user's one channel
    // Alpha was added second but comes first, so the groups stand in name order. The member of
    // user 2 gets no row, which leaves one channel under Doors.
    TDevTreeNode* a = CMonitorListUI::NodeOfRow(groups.GetItemAt(0));
    TDevTreeNode* d = CMonitorListUI::NodeOfRow(groups.GetItemAt(1));
    EXPECT_EQ(a->name, "Alpha");
    EXPECT_FALSE(a->hasExpandIcon);
    EXPECT_TRUE(d->isGroup);
    ASSERT_EQ(d->children.size(), 1u);
    TDevTreeNode* chn = d->children[0];
    EXPECT_EQ(chn->name, "stale");
    EXPECT_EQ(chn->image, ResImageText(386));
    EXPECT_EQ(chn->key, MakeGroupChnKey(nvr->NcNvrId, 1, 0));

    cache->SetConnState(4);
    // The refresh must change the existing nodes in place: chn was taken from the tree before this
    // call and is read again after it.
    RefreshGroupTreeNvr(&groups, m_center.get(), nvr->m_byInsId);
    EXPECT_EQ(chn->name, "01 Cam9");
    EXPECT_TRUE(chn->image == ResImageText(387) || chn->image == ResImageText(454)) << chn->image;
    // The real name also replaces "stale" in the data centre's member list, so the stored copy
    // follows the NVR.
    EXPECT_STREQ(m_center->GetEncGroupMembers()[0].m_szDevName, "01 Cam9");
}

TEST_F(EncoderListTest, BroadcastRequestsAndTheirReplies) {
    CNcNvrData* nvr = ReadyNvr();
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = nvr->m_byInsId;
    TMonitorConnectEnv env = Env();
    std::vector<int> boxes;
    env.box = [&](int, int caption, const std::string&, uint32_t) {
        boxes.push_back(caption);
        return IDYES;
    };
    auto& sim = nvrsim::CNvrSim::Instance();
    // Counts the start requests the simulator has received by adding the result of each
    // comparison, 0 or 1.
    auto startsSent = [&] {
        int n = 0;
        for (const auto& r : sim.Requests()) n += r.wEvent == NC_NVR_START_SENDAUDIOTODVS_REQ;
        return n;
    };
    // A voice call runs: no broadcast request.
    nvr->m_byCallState = 1;
    EXPECT_EQ(StartBroadcastReq(env, ins, this), 0);
    nvr->m_byCallState = 0;
    EXPECT_EQ(StartBroadcastReq(env, ins, this), 1);
    // An accepted start sets the volume to 255 and remembers the caller's pointer as owner. The
    // fixture's address serves here merely as a recognisable value.
    EXPECT_EQ(nvr->m_byCallVolume, 255);
    EXPECT_EQ(g_pBroadcastOwner, static_cast<void*>(this));
    // The call's return value only says that the request was issued, so its arrival at the
    // simulator has to be awaited.
    EXPECT_TRUE(win32test::PumpUntil([&] { return startsSent() == 1; }, 30000));
    EXPECT_EQ(StopNvrBroadcastReq(env, ins), 0);  // not broadcasting yet
    // A connected NVR is not deleted.
    EXPECT_FALSE(DeleteNvr(nullptr, env, nvr));
    EXPECT_EQ(boxes, (std::vector<int>{37999, 37999}));
    EXPECT_TRUE(m_center->IsNvrNameExist("sim"));
    boxes.clear();

    // The NVR refuses: the call is reset, every tree shows the normal picture, the tip tells why.
    SetNvrBroadcastIcon(&tree1, ins, true);
    EXPECT_EQ(Item(&tree1, nvr)->GetPicture(), "monitor_icon_nvr_login_local_broadcast.png");
    // The first value packs the result code, 51, in the low word and the instance in the high
    // word: instance 2 gives 0x00020033. The second carries the NVR's cause, 7, in its high word,
    // which is also the number of the text shown as the tip.
    OnStartBroadcastRes(env, 51u | uint32_t(ins) << 16, uintptr_t(7) << 16);
    EXPECT_EQ(nvr->m_byCallState, 0);
    EXPECT_EQ(nvr->m_byCallVolume, 0);
    for (CMonitorListUI* t : {&tree1, &tree2})
        EXPECT_EQ(Item(t, nvr)->GetPicture(), "monitor_icon_nvr_login_local.png");
    ASSERT_EQ(hooks.tips.size(), 1u);
    EXPECT_EQ(hooks.tips[0], m_global->GetTxtResource(7));
    OnStartBroadcastRes(env, 1u | uint32_t(ins) << 16, 0);  // time-out: nothing
    EXPECT_EQ(hooks.tips.size(), 1u);

    // A refused stop leaves the broadcast as it is and tells the waiting play windows nothing.
    nvr->m_byCallState = 2;
    // The packing differs from the start reply: the cause comes first and the code 51 is an
    // argument of its own. State 2 must remain, because the broadcast is still running on the NVR.
    OnStopBroadcastRes(env, uintptr_t(7) << 16, 51);
    EXPECT_EQ(nvr->m_byCallState, 2);
    EXPECT_EQ(hooks.pendingResets, (std::vector<bool>{false}));
    EXPECT_EQ(boxes, (std::vector<int>{168}));
    // The call ends: the normal picture everywhere.
    SetNvrBroadcastIcon(&tree2, ins, true);
    MonitorWndsEndNvrCall(env, ins);
    // The picture was set to the broadcast one in the second tree only, so this also shows that
    // the end of a call reaches trees beyond the first.
    EXPECT_EQ(nvr->m_byCallState, 0);
    EXPECT_EQ(Item(&tree2, nvr)->GetPicture(), "monitor_icon_nvr_login_local.png");
    EXPECT_EQ(SetNvrBroadcastVolume(m_center.get(), ins, 80), 1);
    EXPECT_EQ(nvr->m_byCallVolume, 80);
    // Id 200 names no NVR, so nothing is set and the result is 0.
    EXPECT_EQ(SetNvrBroadcastVolume(m_center.get(), 200, 80), 0);
}

TEST_F(EncoderListTest, ASortItemOfTheMenuStoresTheOrderAndReSortsEveryReadyNvr) {
    auto wnd = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, nullptr);
    ASSERT_TRUE(wnd->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
    TMonitorConnectEnv services = Env();
    wnd->m_pServices = &services;
    CMonitorListUI* tree = wnd->GetDevTree();
    tree->SetNvrLookup([](uint8_t, bool) { return true; });
    CNcNvrData* nvr = ReadyNvr(tree);
    ASSERT_NE(nvr, nullptr);
    ASSERT_TRUE(BuildEncoderList(tree, m_center.get(), nvr->m_byInsId, EEncOrder::DevId));
    auto ids = [&] {
        std::vector<int> out;
        for (TDevTreeNode* c : CMonitorListUI::NodeOfRow(tree->GetItemAt(0))->children)
            out.push_back(int(c->key >> 8 & 0xFF));
        return out;
    };
    auto choose = [&](const char* element) {
        // Sent the way a menu sends it: a heap object whose pointer travels in wParam, with the
        // menu's owner in lParam. This helper does not delete it.
        auto* click = new ContextMenuParam();
        std::snprintf(click->szItemName, sizeof click->szItemName, "%s", element);
        BOOL handled = FALSE;
        wnd->OnMenuCommand(UIMSG_MENU_COMMAND, reinterpret_cast<WPARAM>(click), LPARAM(nvr->m_byInsId), handled);
        EXPECT_TRUE(handled);
    };
    // The list was built in id order, so choosing the name order has to move rows. Besides
    // re-sorting, the choice is stored: 0 for name and 1 for id.
    choose("monitor_list_nvr_sortencbyName");
    EXPECT_EQ(ids(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(m_global->GetDevSortType(), 0);
    choose("monitor_list_nvr_sortencbyID");
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m_global->GetDevSortType(), 1);
    wnd.reset();
}

// A pane's voice call through the production environment: the call state is kept in the NVR
// object, the simulated NVR receives A-law talk-back RTP while the call runs, a second pane of
// the same NVR asks before it takes the call over, and a device without audio decoders refuses.
TEST_F(EncoderListTest, APaneCallSendsTalkBackToTheNvrUntilItStops) {
    // Must be set before ReadyNvr. With a decoder on device 1 and none on device 2, one NVR serves
    // both the accepted and the refused call.
    m_byCam9AudioDecoders = 1;
    CNcNvrData* nvr = ReadyNvr();
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = nvr->m_byInsId;
    IAudioDisp* audio = nvr->GetManagerDisp()->GetAudioDisp();
    ASSERT_NE(audio, nullptr);
    ((IDispEvent*)audio)->SetWnd(reinterpret_cast<uintptr_t>(m_main));
    TMonitorConnectEnv services = Env();
    std::vector<std::pair<int, std::string>> boxes;
    int answer = IDNO;
    services.box = [&](int text, int caption, const std::string& shown, uint32_t) {
        // Some boxes come with a text number and others with 0 and a finished string; whichever
        // was given is recorded.
        boxes.push_back({caption, text ? std::to_string(text) : shown});
        return answer;
    };
    TMonitorWndRegistry reg;
    CMonitorWndPanePlay play(5), other(6);
    // Each pane has its own call environment but both share services and registry, so the two
    // compete for the one call the NVR object can hold.
    CMonitorCallEnv env(&services, &reg, &play), otherEnv(&services, &reg, &other);
    play.SetCallEnv(&env);
    other.SetCallEnv(&otherEnv);
    std::vector<uint8_t> rec;
    // Copies the first three bytes of the reply's record while the message is being handled,
    // because the test reads them only after the wait has returned.
    m_onMsg = [&](HWND, UINT msg, WPARAM, LPARAM lp) {
        if ((msg == WM_NCLIB_AUDIO_START_CALLBROADCAST_RES || msg == WM_NCLIB_AUDIO_STOP_CALLBROADCAST_RES) && lp)
            rec.assign((const uint8_t*)lp, (const uint8_t*)lp + 3);
    };
    auto reply = [&](UINT msg, uint32_t* wParam) {
        // Cleared first, so that an earlier reply of the same kind cannot satisfy the wait.
        m_got.clear();
        TGotMsg got{};
        if (!WaitFor(m_main, msg, ins, &got)) return false;
        *wParam = uint32_t(got.wParam);
        return true;
    };
    auto& talk = nvrsim::CSimTalkback::Instance();
    // The talk-back receiver is a single shared object, so counts from earlier use are cleared
    // before packets are counted.
    talk.ResetStats();

    // Device 2 has no audio decoder: text 187, nothing sent.
    other.Call().SetTarget(ins, 2, 0);
    EXPECT_EQ(other.StartVoiceCall(255), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, 168);
    EXPECT_EQ(boxes[0].second, env.LangText(TextNo(187)));
    boxes.clear();

    play.Call().SetTarget(ins, 1, 0);
    play.RequestVoiceCall();
    uint32_t w = 0;
    ASSERT_TRUE(reply(WM_NCLIB_AUDIO_START_CALLBROADCAST_RES, &w));
    ASSERT_EQ(w & 0xFFFF, 0u);
    TNcCallRec r{};
    // The smaller of the two sizes bounds the copy, and r was zeroed, so fields beyond the copied
    // bytes read as 0.
    std::memcpy(&r, rec.data(), std::min(rec.size(), sizeof r));
    EXPECT_EQ(r.byChnId, 5);  // the pane's cookie came back
    // The reply went to m_main, which does not pass it on, so the test gives it to the pane. The
    // pane counts as calling only after this step.
    play.OnStartCallRes(w, 0, &r);
    EXPECT_TRUE(play.IsCalling());
    // State 1 is a pane's voice call and 2, seen in the broadcast test, a broadcast. The channel
    // field holds 5, the pane's number, and not the device's channel, which is 0.
    EXPECT_EQ(nvr->m_byCallState, 1);
    EXPECT_EQ(nvr->m_byCallDvsId, 1);
    EXPECT_EQ(nvr->m_byCallChnId, 5);
    EXPECT_EQ(nvr->m_pVoiceCallPane, static_cast<void*>(&play.Call()));
    ASSERT_NE(env.Encoder(), nullptr);
    // Waits for several packets instead of one, which shows that the encoder keeps sending while
    // the call runs.
    ASSERT_TRUE(win32test::PumpUntil([&] { return talk.Stats().dwPackets >= 5; }, 30000));
    EXPECT_EQ(talk.Stats().byPayloadType, 8);  // A-law
    EXPECT_EQ(talk.Stats().dwRejected, 0u);

    // A second pane of the NVR asks first (text 196); No leaves the call as it is.
    other.Call().SetTarget(ins, 1, 0);
    other.RequestVoiceCall();
    // One box in all, since the list was cleared before the first pane's call: that call went
    // through without a question.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, "196");
    EXPECT_TRUE(play.IsCalling());
    EXPECT_EQ(nvr->m_pVoiceCallPane, static_cast<void*>(&play.Call()));

    // The stop through the NVR object (as a disconnect does) asks the owning pane.
    EXPECT_EQ(nvr->StopPaneCall(), 1);
    // As with the start, the request only sets the stop going. The pane, the NVR object and the
    // encoder are released when the reply is handed to OnStopCallRes.
    ASSERT_TRUE(reply(WM_NCLIB_AUDIO_STOP_CALLBROADCAST_RES, &w));
    ASSERT_EQ(w & 0xFFFF, 0u);
    std::memcpy(&r, rec.data(), std::min(rec.size(), sizeof r));
    play.OnStopCallRes(w, 0, &r, false);
    EXPECT_FALSE(play.IsCalling());
    EXPECT_EQ(nvr->m_byCallState, 0);
    EXPECT_EQ(nvr->m_pVoiceCallPane, nullptr);
    // The encoder exists only for the length of the call. With it gone and the receiver idle, no
    // talk-back runs on after the stop.
    EXPECT_EQ(env.Encoder(), nullptr);
    EXPECT_FALSE(talk.Receiving());
    ((IDispEvent*)audio)->UnSetWnd(reinterpret_cast<uintptr_t>(m_main));
}

}  // namespace
