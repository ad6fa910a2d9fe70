// Monitor windows through SDL2 on an Xvfb server with two screens joined by Xinerama: a
// split window goes onto the second screen; the screens are written out as pictures (the
// fixtures beside this file are such pictures, looked at by eye).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_monitor_rects.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"
#include "compat/uitk/menu.h"
#include "compat/win32/win32_resource.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection and fontconfig's font cache keep buffers for the life of the
// process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace {

namespace ua = corvane::uitk;
const int kScreenW = 1024, kScreenH = 768;
// How long the X server and the window layer may take to show what is awaited (a loaded
// machine is slow, a right one is quick: the wait ends when it is there).
constexpr int kScreenWaitMs = 30000;

// Runs the window messages until `done` holds; false after kScreenWaitMs.
bool PumpUntil(const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return done();
        },
        kScreenWaitMs, 10);
}

// The caption bar's dark blue (its picture shades it a little from top to bottom).
bool IsCaptionBlue(uint32_t rgb) {
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    return b > r + 64 && b > g + 32 && r < 64;
}

class MonitorXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        xvfb_ = new corvane_test::XvfbServer;
        started_ = xvfb_->Start("1024x768x24", {"-screen", "1", "1024x768x24", "+xinerama"});
        if (started_) setenv("DISPLAY", xvfb_->Display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        if (!started_) GTEST_SKIP() << "Xvfb could not start";
        ASSERT_TRUE(corvane::win32::SelectBackend("sdl"));
        corvane::win32::UseRealClock();
        temp_ = std::filesystem::temp_directory_path() / ("monitor_xvfb_" + std::to_string(getpid()));
        std::filesystem::create_directories(temp_);
        uikittest::InstallTestLanguage(temp_);
        out_ = std::filesystem::path(getenv("CORVANE_BINARY_DIR") ? getenv("CORVANE_BINARY_DIR") : ".") /
               "monitor_screens";
        std::filesystem::create_directories(out_);
    }
    void TearDown() override {
        ua::PumpMessages();
        std::error_code ec;
        std::filesystem::remove_all(temp_, ec);
    }
    static inline corvane_test::XvfbServer* xvfb_ = nullptr;
    static inline bool started_ = false;
    std::filesystem::path temp_, out_;
};

TEST_F(MonitorXvfb, SplitWindowOpensOnTheSecondScreen) {
    // The rendered skin pictures and the client's language tables.
    CPaintManagerUI::SetResourcePath(MONITOR_SKIN_DIR "/");
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    CPaintManagerUI::SetLanguage(3);
    corvane::win32::SetModuleResourceStore(nullptr, MONITOR_RES_DIR);
    corvane::win32::SetDataFolder(temp_.string());
    CNcGlobal global((temp_ / "dovivo.ini").string(), "monitorxvfb_" + std::to_string(getpid()));
    CNcLocalDataCenter center(&global);
    TMonitorConnectEnv services;
    services.center = &center;
    services.global = &global;

    TMonitorWndRegistry reg;
    auto main = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, &reg);
    main->m_pServices = &services;
    ASSERT_TRUE(main->Create(nullptr, "Corvane Desk", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
    MonitorWndsAdd(&reg, main.get());
    ASSERT_TRUE(PlaceMonitorWndOnMonitor(main.get(), 0));
    MonitorWndsCreatePanePlayWnds(&reg, main->GetHWND());
    // The desktop scheme uses a second screen with four panes: a split window opens for it.
    ASSERT_TRUE(center.SetSchemeStyle(0, 4, 1, 1));
    MonitorWndsSplitPanes(&reg, 1, 0);
    ASSERT_EQ(reg.monitorWnds.size(), 2u);
    CMonitorWndBase* split = reg.monitorWnds[1];
    EXPECT_STREQ(split->GetWindowClassName(), "NCWndSplitMonitor");
    EXPECT_EQ(split->m_nScreenIndex, 1);

    // Debian's Xvfb lays its Xinerama screens over each other at 0,0 and the window layer
    // may see them as one display. With a display besides the primary one the split window
    // fills it; without, it is centred on the primary one, as when there are more windows
    // than displays.
    CMonitorRects monitors;
    monitors.InitMonitorRects();
    ASSERT_GE(monitors.MonitorCount(), 1);
    RECT rc{};
    const RECT display = monitors.GetMonitorRect(1);
    GetWindowRect(split->GetHWND(), &rc);
    if (monitors.HasMonitor(1)) {
        EXPECT_EQ(rc.left, display.left);
        EXPECT_EQ(rc.right, display.right);
    } else {
        EXPECT_EQ(rc.left, (kScreenW - (rc.right - rc.left)) / 2);
        EXPECT_EQ(rc.top, (kScreenH - (rc.bottom - rc.top)) / 2);
    }
    EXPECT_EQ(GetParent(reg.panePlayWnds[40]), split->GetHWND());
    // Four of the split window's panes, each with its play window over it.
    EXPECT_EQ(split->GetMonitorBody()->VisiblePaneCount(), 4);

    // The screen shows the split window's frame (it is above the main window): its caption
    // colour at the top, the window background below it.
    std::string raw;
    corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            if (!corvane_test::GrabRootRgb((temp_ / "root.rgb").string())) return false;
            std::ifstream in(temp_ / "root.rgb", std::ios::binary);
            raw.assign(std::istreambuf_iterator<char>(in), {});
            if (raw.size() != size_t(kScreenW * kScreenH * 3)) return false;
            auto px = [&](int x, int y) {
                size_t o = (size_t(y) * kScreenW + size_t(x)) * 3;
                return uint32_t(uint8_t(raw[o])) << 16 | uint32_t(uint8_t(raw[o + 1])) << 8 | uint8_t(raw[o + 2]);
            };
            return IsCaptionBlue(px(rc.left + 200, rc.top + 10)) && px(rc.left + 4, rc.top + 400) == 0xF3F5F8;
        },
        kScreenWaitMs, 50);
    ASSERT_EQ(raw.size(), size_t(kScreenW * kScreenH * 3));
    corvane::win32::Image shot;
    shot.width = kScreenW;
    shot.height = kScreenH;
    shot.pixels.resize(size_t(shot.width) * shot.height);
    for (size_t i = 0; i < shot.pixels.size(); ++i)
        shot.pixels[i] = 0xFF000000u | uint32_t(uint8_t(raw[i * 3])) << 16 | uint32_t(uint8_t(raw[i * 3 + 1])) << 8 |
                         uint8_t(raw[i * 3 + 2]);
    EXPECT_TRUE(IsCaptionBlue(shot.pixels[size_t(rc.top + 10) * shot.width + size_t(rc.left + 200)] & 0xFFFFFF));
    EXPECT_EQ(shot.pixels[size_t(rc.top + 400) * shot.width + size_t(rc.left + 4)] & 0xFFFFFF, 0xF3F5F8u);
    EXPECT_TRUE(corvane::win32::WritePng(shot, (out_ / "split_on_second_screen.png").string()));

    DestroyWindow(split->GetHWND());  // the split window deletes itself
    ua::PumpMessages();
    EXPECT_EQ(reg.monitorWnds.size(), 1u);
    main.reset();
    MonitorWndsDestroyPanePlayWnds(&reg);
}

TEST_F(MonitorXvfb, DeviceTreeRowsShowTheirPicturesAndTools) {
    // The client's own language tables, so that the skin's texts read as in the program.
    for (const auto& e : std::filesystem::directory_iterator(MONITOR_SKIN_DIR))
        if (e.path().filename().string().rfind("LangString", 0) == 0)
            std::filesystem::copy_file(e.path(), temp_ / e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    CPaintManagerUI::SetResourcePath((temp_.string() + "/").c_str());
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    CPaintManagerUI::SetLanguage(3);
    corvane::win32::SetModuleResourceStore(nullptr, MONITOR_RES_DIR);
    auto main = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, nullptr);
    ASSERT_TRUE(main->Create(nullptr, "Corvane Desk", WS_POPUP | WS_VISIBLE, 0, 0, 0, 480, 360));
    SetWindowPos(main->GetHWND(), nullptr, 0, 0, 480, 360, SWP_NOZORDER);
    CMonitorListUI* tree = main->GetDevTree();
    ASSERT_NE(tree, nullptr);
    tree->SetNvrLookup([](uint8_t, bool) { return true; });
    auto nvrDesc = [](const char* name, const char* image) {
        TDevTreeNodeDesc d;
        d.flags[0] = 1;
        d.flags[5] = 1;
        d.name = name;
        d.image = image;
        return d;
    };
    TDevTreeNodeDesc area;
    area.flags[0] = area.flags[3] = 1;
    area.name = "North";
    area.image = "monitor_icon_area.png";
    TDevTreeNode* north = tree->AddNode(DEVTREE_NODE_AREA, nullptr, -1, area);
    TDevTreeNode* gate =
        tree->AddNode(DEVTREE_NODE_NVR, north, -1, nvrDesc("gate", "monitor_icon_nvr_login_local.png"));
    tree->SetNvrItemConnected(gate->row, true);
    tree->SetItemExpanded(gate, true);
    struct {
        const char* name;
        int picture, mode;
        bool dual;
    } devices[] = {{"01 Door", 387, 2, true},
                   {"02 Yard", 390, 1, false},
                   {"03 Hall", 386, 0, false},
                   {"04 Mosaic", 620, 3, false}};
    for (const auto& d : devices) {
        TDevTreeNodeDesc dev;
        dev.name = d.name;
        dev.image = ResImageText(d.picture);
        dev.recordMode = d.mode;
        dev.flags[2] = d.dual;
        dev.key = MakeEncNodeKey(ENC_KEY_ONLINE, 1, 1, 0);
        ASSERT_NE(tree->AddNode(DEVTREE_NODE_ENC, gate, -1, dev), nullptr);
    }
    tree->AddNode(DEVTREE_NODE_NVR, north, -1, nvrDesc("store", "monitor_icon_nvr_login_disconnect.png"));
    tree->AddNode(DEVTREE_NODE_NVR, nullptr, -1, nvrDesc("remote site", "monitor_icon_nvr_login_remote.png"));

    // The pointer over the connected NVR shows its tools, once the rows are laid out.
    auto* gateItem = CMonitorListUI::NvrItemOfNode(gate);
    ASSERT_NE(gateItem, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return gateItem->GetPos().bottom > gateItem->GetPos().top; }));
    POINT over{(gateItem->GetPos().left + gateItem->GetPos().right) / 2,
               (gateItem->GetPos().top + gateItem->GetPos().bottom) / 2};
    ClientToScreen(main->GetHWND(), &over);
    corvane::win32::InjectMouseMove(over.x, over.y);
    EXPECT_TRUE(PumpUntil([&] { return gateItem->IsHot(); }));
    EXPECT_GT(gateItem->GetSysMgrRect().right, gateItem->GetSysMgrRect().left);  // its picture was found
    auto* door = CMonitorListUI::EncItemOfNode(gate->children[0]);
    EXPECT_GT(door->GetPictureRect().right, door->GetPictureRect().left);
    EXPECT_TRUE(ua::Snapshot(main->GetHWND(), (out_ / "device_tree_rows.png").string()));
    main.reset();
    corvane::win32::SetModuleResourceStore(nullptr, "");
}

TEST_F(MonitorXvfb, TheNvrMenuInTheHouseStyle) {
    for (const auto& e : std::filesystem::directory_iterator(MONITOR_SKIN_DIR))
        if (e.path().filename().string().rfind("LangString", 0) == 0)
            std::filesystem::copy_file(e.path(), temp_ / e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    CPaintManagerUI::SetResourcePath((temp_.string() + "/").c_str());
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    CPaintManagerUI::SetLanguage(3);
    corvane::win32::SetModuleResourceStore(nullptr, MONITOR_RES_DIR);
    auto main = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, nullptr);
    ASSERT_TRUE(main->Create(nullptr, "Corvane Desk", WS_POPUP | WS_VISIBLE, 0, 0, 0, 480, 360));
    auto* menu = new CMenuWnd(main->GetHWND());
    for (const char* hidden : {"moitor_list_nvr_pipsetting", "moitor_list_nvr_plantranining"})
        menu->AddStringItem(hidden);
    CPaintManagerUI::SetResourcePath(MONITOR_SKIN_DIR "/");  // the menu's pictures
    menu->Init("xml", nullptr, MAKEINTRESOURCEA(158), 20, 20);
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 1u);
    CControlUI* check = menu->GetManager()->FindControl("monitor_list_nvr_sortencbyName_IconLabel");
    EXPECT_NE(check, nullptr);
    CControlUI* alarm = menu->GetManager()->FindControl("monitor_list_nvr_alarm_mgr");
    ASSERT_NE(alarm, nullptr);
    EXPECT_STREQ(alarm->GetText().GetData(), "Alarm Management");
    ua::PumpMessages();
    EXPECT_TRUE(ua::Snapshot(menu->GetHWND(), (out_ / "nvr_menu.png").string()));
    ContextMenuParam closeAll;
    closeAll.wParam = 1;
    CMenuWnd::Broadcast(closeAll);
    ua::PumpMessages();
    main.reset();
    corvane::win32::SetModuleResourceStore(nullptr, "");
}

}  // namespace
