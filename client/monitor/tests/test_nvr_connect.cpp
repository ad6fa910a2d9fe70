// Connecting an NVR of the device tree against the NVR simulator, and the NVR row helpers
// the connection code uses.
#include <gtest/gtest.h>

#include "client/core/tests/connect_fixture.h"
#include "client/core/nclib_msg_handle.h"
#include "client/monitor/connect_fail_text.h"
#include "client/monitor/connect_nty.h"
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
    int logins = 0, checkAdds = 0, checkRemoves = 0, disconnectFails = 0;
    std::vector<std::string> tips;
    std::vector<int> states;
    int watched = 0;
    int language = 1;
};

class ConnectNtyTest : public NvrConnectTest {
protected:
    TMonitorConnectEnv Env() { return TMonitorConnectEnv{m_center.get(), m_global.get(), m_main, &hooks, {&tree1, &tree2}}; }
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

}  // namespace
