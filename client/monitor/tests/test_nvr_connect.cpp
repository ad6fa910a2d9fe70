// Connecting an NVR of the device tree against the NVR simulator, and the NVR row helpers
// the connection code uses.
#include <gtest/gtest.h>

#include "client/core/tests/connect_fixture.h"
#include "client/core/nclib_msg_handle.h"
#include "client/monitor/connect_fail_text.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/nvr_connect_item.h"
#include "client/monitor/nvr_tree_items.h"
#include "nvrlink/core/nclib_data_if.h"

namespace {

class NvrConnectTest : public ConnectTest {
protected:
    // One NVR row for `nvr` in each tree, with a device row under it.
    void AddRows(CNcNvrData* nvr) {
        for (CMonitorListUI* t : {&tree1, &tree2}) {
            t->SetNvrLookup([](uint8_t, bool) { return true; });
            TDevTreeNodeDesc d = DisconnectedNvrDesc(nvr);
            TDevTreeNode* n = t->AddNode(DEVTREE_NODE_NVR, nullptr, -1, d);
            ASSERT_NE(n, nullptr);
            TDevTreeNodeDesc dev;
            dev.name = "cam";
            dev.key = uint32_t(nvr->m_byInsId) << 16;
            ASSERT_NE(t->AddNode(DEVTREE_NODE_ENC, n, -1, dev), nullptr);
        }
    }
    CMonitorListNvrItemUI* Item(CMonitorListUI* t, CNcNvrData* nvr) {
        CControlUI* row = nullptr;
        if (!FindNvrTreeItem(t, nvr->m_byInsId, nullptr, &row)) return nullptr;
        return CMonitorListUI::NvrItemOfNode(CMonitorListUI::NodeOfRow(row));
    }
    CMonitorListUI tree1, tree2;
};

TEST_F(NvrConnectTest, ConnectReachesTheMainWindowAndASecondPressDoesNothing) {
    CNcNvrData* nvr = Add(Record("sim", "127.0.0.1", m_simPort));
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    // While a connect is under way (state 1) a press starts nothing.
    INCLibData* cache = NcGetLibData(nvr->m_byInsId);
    ASSERT_NE(cache, nullptr);
    cache->SetConnState(1);
    EXPECT_FALSE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {&tree1, &tree2}));
    cache->SetConnState(0);
    ASSERT_TRUE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {&tree1, &tree2}));
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_main, 5001, nvr->m_byInsId, &conn));
    EXPECT_EQ(conn.wParam & 0xFFFF, 0u);
}

TEST_F(NvrConnectTest, AFailedConnectLeavesTheBareNameInEveryTree) {
    TNvrInfo r = Record("p2p", "0.0.0.0");
    r.AddrTypeRemote = 2;
    r.DefaultLoginMode = 1;
    std::strcpy(r.P2PServerID, "acct-42");
    CNcNvrData* nvr = Add(r);
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    for (CMonitorListUI* t : {&tree1, &tree2}) SetNvrItemText(t, "(connecting)", nvr->m_byInsId, false);
    EXPECT_FALSE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {&tree1, &tree2}));
    for (CMonitorListUI* t : {&tree1, &tree2}) EXPECT_EQ(Item(t, nvr)->GetDisplayName(), "p2p");
}

TEST_F(NvrConnectTest, MissingLoginFieldsStartNothing) {
    struct {
        const char* user;
        const char* pwd;
        const char* name;
    } cases[] = {{"", "pw", "a"}, {"admin", "", "b"}, {"admin", "pw", ""}};
    for (const auto& c : cases) {
        TNvrInfo r = Record(c.name[0] ? c.name : "tmp", "127.0.0.1", m_simPort);
        CNcNvrData* nvr = Add(r);
        ASSERT_NE(nvr, nullptr);
        std::snprintf(nvr->NvrUserName, sizeof nvr->NvrUserName, "%s", c.user);
        std::snprintf(nvr->NvrPwd, sizeof nvr->NvrPwd, "%s", c.pwd);
        std::snprintf(nvr->NvrName, sizeof nvr->NvrName, "%s", c.name);
        EXPECT_FALSE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {&tree1})) << c.name;
        EXPECT_EQ(NcGetLibData(nvr->m_byInsId)->GetConnState(), 0) << c.name;
    }
}

TEST_F(NvrConnectTest, RowHelpersSetTextIconAndDisconnectedLook) {
    CNcNvrData* nvr = Add(Record("gate", "127.0.0.1", m_simPort));
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    SetNvrItemText(&tree1, "(3/4)", nvr->m_byInsId, false);
    EXPECT_EQ(Item(&tree1, nvr)->GetDisplayName(), "gate(3/4)");
    SetNvrItemText(&tree1, "(3/4)", nvr->m_byInsId, true);
    EXPECT_EQ(Item(&tree1, nvr)->GetDisplayName(), "gate");
    for (uint16_t bad : {0, 255}) SetNvrItemText(&tree1, "x", bad, false);
    EXPECT_EQ(Item(&tree1, nvr)->GetDisplayName(), "gate");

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
    nvr->DefaultLoginMode = 0;
    nvr->m_byCallState = 0;

    CControlUI* row = nullptr;
    ASSERT_TRUE(FindNvrTreeItem(&tree1, nvr->m_byInsId, nullptr, &row));
    tree1.SetNvrItemConnected(row, true);
    ClearNvrItem(&tree1, nvr->m_byInsId, 0);  // flag 0: nothing
    EXPECT_EQ(tree1.GetCount(), 2);
    ClearNvrItem(&tree1, nvr->m_byInsId, 1);
    EXPECT_EQ(tree1.GetCount(), 1);
    EXPECT_EQ(Item(&tree1, nvr)->GetPicture(), "monitor_icon_nvr_login_disconnect.png");
    EXPECT_EQ(Item(&tree1, nvr)->GetConnectIcon(), "monitor_list_nvr_connect.png");
    EXPECT_FALSE(FindNvrTreeItem(&tree1, 200, nullptr, nullptr));

    // A lost connection resets the NVR's row in every tree.
    SetNvrItemText(&tree2, "(up)", nvr->m_byInsId, false);
    tree2.SetNvrItemConnected(tree2.GetItemAt(0), true);
    MonitorWndsOnNvrConnectLost({&tree1, &tree2}, nvr->m_byInsId);
    EXPECT_EQ(tree2.GetCount(), 1);
    EXPECT_EQ(Item(&tree2, nvr)->GetDisplayName(), "gate");
    EXPECT_EQ(Item(&tree2, nvr)->GetConnectIcon(), "monitor_list_nvr_connect.png");
    EXPECT_EQ(Item(&tree2, nvr)->GetSysMgrIcon(), "");
}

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
    std::vector<uint16_t> disconnected;
    int allClosed = 0;
    int logins = 0, checkAdds = 0, checkRemoves = 0, disconnectFails = 0;
    std::vector<std::string> tips;
    std::vector<int> states;
    int watched = 0;
    int language = 1;
};

class ConnectNtyTest : public NvrConnectTest {
protected:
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
    ASSERT_TRUE(WaitFor(m_main, 5001, nvr->m_byInsId, &conn));
    MonitorWndsOnConnectNvrNty(Env(), int(conn.lParam), nvr->m_byInsId, int(conn.wParam & 0xFFFF));
    const std::string label = std::string("sim") + NcFormatLangText(CONNECTED_SUFFIX_STR, {});
    for (CMonitorListUI* t : {&tree1, &tree2}) EXPECT_EQ(Item(t, nvr)->GetDisplayName(), label);
    EXPECT_EQ(hooks.states, (std::vector<int>{2}));
    EXPECT_TRUE(hooks.tips.empty());
}

TEST_F(ConnectNtyTest, FailedProbeAndFailedConnectsLeaveTheBareName) {
    TNvrInfo r = Record("gate", "127.0.0.1", m_simPort);
    std::strcpy(r.NvrAddrRemote, "10.1.2.3");
    r.NvrPortRemote = 9000;
    CNcNvrData* nvr = Add(r);
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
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
    MonitorWndsOnConnectNvrNty(Env(), -1003, nvr->m_byInsId, NVR_CONNECT_P2P_FAILED);
    EXPECT_TRUE(bare());
    EXPECT_EQ(hooks.tips.size(), 1u);
    MonitorWndsOnConnectNvrNty(Env(), P2P_ERR_ACCOUNT_UNKNOWN, nvr->m_byInsId, NVR_CONNECT_P2P_FAILED);
    EXPECT_EQ(hooks.tips.size(), 2u);

    // A watched NVR changes only the check state.
    hooks.watched = 1;
    MonitorWndsOnConnectNvrNty(Env(), 22, nvr->m_byInsId, NVR_CONNECT_FAILED);
    EXPECT_EQ(hooks.tips.size(), 2u);
    EXPECT_EQ(hooks.states, (std::vector<int>{0}));
}

TEST_F(ConnectNtyTest, UnknownInstancesAndCodesChangeNothing) {
    CNcNvrData* nvr = Add(Record("gate", "127.0.0.1", m_simPort));
    ASSERT_NE(nvr, nullptr);
    AddRows(nvr);
    SetNvrItemText(&tree1, "(x)", nvr->m_byInsId, false);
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
    EXPECT_TRUE(m_got.empty());
    EXPECT_EQ(hooks.logins + hooks.disconnectFails, 0);

    // No password: the log-in window instead of a connect.
    char pwd[sizeof nvr->NvrPwd];
    std::memcpy(pwd, nvr->NvrPwd, sizeof pwd);
    nvr->NvrPwd[0] = 0;
    MonitorWndsToggleNvrConnection(Env(), &tree1, nvr->m_byInsId);
    EXPECT_EQ(hooks.logins, 1);
    std::memcpy(nvr->NvrPwd, pwd, sizeof pwd);

    hooks.watched = 1;
    MonitorWndsToggleNvrConnection(Env(), &tree1, nvr->m_byInsId);
    EXPECT_EQ(hooks.states, (std::vector<int>{1}));
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_main, 5001, nvr->m_byInsId, &conn));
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
    void SetUp() override {
        ConnectNtyTest::SetUp();
        wnd_ = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, nullptr);
        ASSERT_TRUE(wnd_->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
        services_ = Env();
        services_.showWait = [this] { ++waits_; };
        wnd_->m_pServices = &services_;
    }
    void TearDown() override {
        wnd_.reset();
        ConnectNtyTest::TearDown();
    }
    // Sends the row's connect command as its connect icon would.
    void PressConnect(CNcNvrData* nvr) {
        CControlUI* row = nullptr;
        ASSERT_TRUE(FindNvrTreeItem(wnd_->GetDevTree(), nvr->m_byInsId, nullptr, &row));
        TNotifyUI msg;
        msg.sType = "monitor_nvr_item_click";
        msg.pSender = CMonitorListUI::NvrItemOfNode(CMonitorListUI::NodeOfRow(row));
        ConnectOrDisconnectNvr(wnd_.get(), msg);
    }
    CNcNvrData* AddWithRow(TNvrInfo r) {
        CNcNvrData* nvr = Add(r);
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
    EXPECT_NE(NvrConnState(nvr), 0);
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_main, 5001, nvr->m_byInsId, &conn));
    EXPECT_EQ(waits_, 0);

    TNvrInfo r = Record("far", "127.0.0.1", m_simPort);
    std::strcpy(r.NvrAddrRemote, "far.dynpoint.net");
    CNcNvrData* far = AddWithRow(r);
    ASSERT_NE(far, nullptr);
    PressConnect(far);
    EXPECT_EQ(NvrConnState(far), 0);
    EXPECT_FALSE(IsWindowEnabled(wnd_->GetHWND()));
    EXPECT_EQ(waits_, 1);
    ASSERT_TRUE(win32test::PumpUntil([&] { return NvrConnState(far) != 0; }, 5000));
    EXPECT_TRUE(IsWindowEnabled(wnd_->GetHWND()));
    ASSERT_TRUE(WaitFor(m_main, 5001, far->m_byInsId, &conn));

    // Web mode delays every connect of a disconnected NVR.
    CNcNvrData* web = AddWithRow(Record("web", "127.0.0.1", m_simPort));
    services_.webMode = true;
    PressConnect(web);
    EXPECT_EQ(NvrConnState(web), 0);
    EXPECT_EQ(waits_, 2);
    ASSERT_TRUE(win32test::PumpUntil([&] { return NvrConnState(web) != 0; }, 5000));
}

TEST_F(ConnectItemTest, AConnectedNvrKeepsItsAreaAndLogOutClosesEverything) {
    std::strcpy(m_center->m_tCurUser.Area[0], "North");
    TNvrInfo r = Record("sim", "127.0.0.1", m_simPort);
    std::strcpy(r.AreaName, "North");
    CNcNvrData* nvr = Add(r);
    ASSERT_NE(nvr, nullptr);
    TDevTreeEnv treeEnv;
    treeEnv.center = m_center.get();
    std::vector<int> boxes;
    treeEnv.box = [&](int text, int, const std::string&, uint32_t) {
        boxes.push_back(text);
        return IDYES;
    };
    BuildDevTree(wnd_->GetDevTree(), treeEnv, nullptr);
    ASSERT_TRUE(ConnectNvrFromTree(m_center.get(), nvr, m_main, {wnd_->GetDevTree()}));
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_main, 5001, nvr->m_byInsId, &conn));
    ASSERT_NE(NvrConnState(nvr), 0);

    CMonitorListUI* tree = wnd_->GetDevTree();
    EXPECT_FALSE(DeleteArea(tree, treeEnv, CMonitorListUI::NodeOfRow(FindAreaItem(tree, "North")), nullptr, nullptr));
    EXPECT_EQ(boxes, (std::vector<int>{38261}));
    EXPECT_TRUE(m_center->IsNvrNameExist("sim"));

    const uint16_t ins = nvr->m_byInsId;
    CloseAllNvrs(MonitorWndsConnectEnv(wnd_.get()));
    EXPECT_EQ(hooks.disconnected, (std::vector<uint16_t>{ins}));
    EXPECT_EQ(hooks.allClosed, 1);
    EXPECT_EQ(tree->GetCount(), 0);
    CNcNvrData* all[NC_NVR_TABLE_SIZE];
    int n = -1;
    m_center->GetAllNvrData(all, &n);
    EXPECT_EQ(n, 0);
}

}  // namespace
