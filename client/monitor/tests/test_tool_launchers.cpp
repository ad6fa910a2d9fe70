// The launcher table of the device tree's tool commands: command to kind, checks and
// pattern; a factory the program installs opens once, a missing right or a full NVR table
// refuses with the right text, and a kind without a factory opens nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/connect_property_param.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/tool_factory.h"
#include "client/monitor/tool_launchers.h"
#include "client/uikit/list_item_label.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/user_records.h"
#include "nvrlink/core/tests/cache_bodies.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

// Looks each expected command up by name and compares the row field by field. The ASSERT_NE ends
// the whole test at the first command without a row, because every later line reads through the
// returned pointer.
TEST(ToolCommandTable, CommandsGiveKindPatternAndChecks) {
    using C = EToolCheck;
    // The initialisers are positional and the last three fields have defaults, so a row that needs
    // a later field must spell out the ones before it. The NVR upgrade row, for instance, writes
    // Dialog only to reach DisableMain and the Overlapped value of recreated.
    const struct {
        const char* command;
        EMonitorTool kind;
        EToolLaunch pattern;
        C first;
        // The bit that the first check asks for in the NVR's rights word, such as 64 for the log.
        // Rows whose first check is not about a right hold 0 here.
        uint16_t right;
        C second;
        EToolStyle style = EToolStyle::Dialog;
        EToolStep step = EToolStep::None;
        EToolStyle recreated = EToolStyle::Dialog;
    } cases[] = {
        {"monitor_list_nvr_alarm_mgr", EMonitorTool::AlarmMgr, EToolLaunch::CreateOnce, C::RightOnCreate, 4, C::None,
         EToolStyle::Bordered},
        {"monitor_list_nvr_log_mgr", EMonitorTool::LogMgr, EToolLaunch::CreateOnce, C::RightOnCreate, 64, C::None},
        {"monitor_list_nvr_disk_mgr", EMonitorTool::DiskMgr, EToolLaunch::CreateOnce, C::Right, 16, C::None,
         EToolStyle::Bordered},
        {"monitor_list_nvr_import_export", EMonitorTool::DbImportExport, EToolLaunch::Recreate, C::Admin, 0, C::None},
        {"monitor_list_nvr_sys_upgrade", EMonitorTool::NvrUpgrade, EToolLaunch::Keep, C::Right, 16, C::None,
         EToolStyle::Dialog, EToolStep::DisableMain, EToolStyle::Overlapped},
        {"monitor_list_nvr_user_mgr", EMonitorTool::NvrUserMgr, EToolLaunch::Fresh, C::Ready, 0, C::None},
        {"nvr_item_sys_mgr", EMonitorTool::NvrSysMgr, EToolLaunch::Keep, C::Right, 16, C::Ready, EToolStyle::Overlapped,
         EToolStep::None, EToolStyle::Overlapped},
        {"monitor_list_nvr_sys_mgr", EMonitorTool::NvrSysMgr, EToolLaunch::Keep, C::Right, 16, C::Ready,
         EToolStyle::Overlapped, EToolStep::None, EToolStyle::Overlapped},
        {"monitor_list_nvr_device_mgr", EMonitorTool::AddDevice, EToolLaunch::Fresh, C::Ready, 0, C::Right,
         EToolStyle::Dialog, EToolStep::PlaybackBarTimer},
        {"nvr_item_add_and_del_dev", EMonitorTool::AddDevice, EToolLaunch::Fresh, C::Ready, 0, C::Right},
        {"nvr_item_connect_property", EMonitorTool::ConnectProperty, EToolLaunch::CreateOnce, C::None, 0, C::None,
         EToolStyle::Dialog, EToolStep::EditConnect},
        {"area_add_nvr", EMonitorTool::AreaAddNvr, EToolLaunch::CreateOnce, C::AreaRow, 0, C::TableFull,
         EToolStyle::Dialog, EToolStep::AddNvrToArea},
        {"monitor_list_add_nvr", EMonitorTool::AddNvr, EToolLaunch::CreateOnce, C::TableFull, 0, C::None,
         EToolStyle::Dialog, EToolStep::AddNvr},
        {"moitor_list_nvr_virtualchnnsetting", EMonitorTool::VirtualChannel, EToolLaunch::Recreate, C::LoginRight, 16,
         C::None, EToolStyle::Captioned, EToolStep::None, EToolStyle::Captioned},
        {"moitor_list_nvr_pipsetting", EMonitorTool::PipSetting, EToolLaunch::Recreate, C::LoginRight, 16, C::None,
         EToolStyle::Captioned, EToolStep::None, EToolStyle::Captioned},
        {"monitor_list_nvr_sortencbyCustom", EMonitorTool::CustomSort, EToolLaunch::CreateOnce, C::RightOrBox, 2,
         C::None},
        {"monitor_list_enc_status", EMonitorTool::ChnStatus, EToolLaunch::CreateOnce, C::None, 0, C::None,
         EToolStyle::Bordered, EToolStep::EvenChannel},
        {"monitor_list_enc_pic_snap", EMonitorTool::PicSnapShot, EToolLaunch::CreateOnce, C::DevOnline, 0, C::Right,
         EToolStyle::Bordered},
        {"monitor_list_enc_reboot", EMonitorTool::DeviceReboot, EToolLaunch::CreateOnce, C::LoginRight, 2, C::None,
         EToolStyle::Bordered},
        {"monitor_list_enc_param_setting", EMonitorTool::DvsCfg, EToolLaunch::Fresh, C::Right, 2, C::None},
        {"monitor_list_enc_upgrade", EMonitorTool::DvsUpgrade, EToolLaunch::Keep, C::None, 0, C::None,
         EToolStyle::Dialog, EToolStep::None, EToolStyle::Overlapped},
        {"monitor_list_enc_rename", EMonitorTool::ChnRename, EToolLaunch::Recreate, C::InsRange, 0, C::None,
         EToolStyle::Captioned, EToolStep::None, EToolStyle::Captioned},
        {kToolDvsCfgFromItem, EMonitorTool::DvsCfg, EToolLaunch::Fresh, C::DevRow, 0, C::Right},
        {kToolOnvifDevInfo, EMonitorTool::OnvifDevInfo, EToolLaunch::Fresh, C::DevRow, 0, C::Right},
        {kToolLoginProperty, EMonitorTool::ConnectProperty, EToolLaunch::CreateOnce, C::None, 0, C::None,
         EToolStyle::Dialog, EToolStep::LoginConnect},
    };
    for (const auto& c : cases) {
        // All rows fail on the same source lines, so the command is added to the failure text to
        // tell which row was wrong.
        SCOPED_TRACE(c.command);
        const TToolCommand* row = FindToolCommand(c.command);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, c.kind);
        EXPECT_EQ(row->pattern, c.pattern);
        EXPECT_EQ(row->checks[0].kind, c.first);
        EXPECT_EQ(row->checks[0].right, c.right);
        EXPECT_EQ(row->checks[1].kind, c.second);
        // The std::string makes this compare the text; two char pointers would compare addresses.
        // This one command has a third check, which is asserted after the loop, and every other
        // row must leave its third check at None.
        if (c.command != std::string(kToolDvsCfgFromItem)) {
            EXPECT_EQ(row->checks[2].kind, C::None);
        }
        EXPECT_EQ(row->style, c.style);
        EXPECT_EQ(row->step, c.step);
        EXPECT_EQ(row->recreated, c.recreated);
    }
    // The configuration from the device row's icon also needs the device's entry, after the
    // right (2) of both icon launches.
    EXPECT_EQ(FindToolCommand(kToolDvsCfgFromItem)->checks[1].right, 2);
    EXPECT_EQ(FindToolCommand(kToolDvsCfgFromItem)->checks[2].kind, C::DevEntry);
    EXPECT_EQ(FindToolCommand(kToolOnvifDevInfo)->checks[1].right, 2);
    EXPECT_EQ(FindToolCommand("monitor_list_nvr_broadcast"), nullptr);  // acts directly, opens no tool
    // The refusal boxes: the device reboot's text and caption, the virtual channel's without
    // a caption, the custom order's over the client caption.
    EXPECT_EQ(FindToolCommand("monitor_list_enc_reboot")->checks[0].text.Number(), 10087);
    EXPECT_EQ(FindToolCommand("monitor_list_enc_reboot")->checks[0].caption.Number(), 10732);
    EXPECT_EQ(FindToolCommand("moitor_list_nvr_pipsetting")->checks[0].text.Number(), 252);
    EXPECT_EQ(FindToolCommand("moitor_list_nvr_pipsetting")->checks[0].caption.Number(), 0);
    EXPECT_EQ(FindToolCommand("monitor_list_nvr_sortencbyCustom")->checks[0].text.Number(), 249);
}

// Covers the step from a style and a pattern to the numbers for window creation. The pattern
// matters as well as the style: Dialog with CreateOnce and Dialog with Fresh differ in position
// and size.
TEST(ToolCommandTable, WindowSpecsOfTheStyles) {
    const TToolWndParams dialog = ToolWndParams(EToolStyle::Dialog, EToolLaunch::CreateOnce, 0, 0);
    EXPECT_EQ(dialog.style, DWORD(WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME));
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(ToolWndParams(EToolStyle::Bordered, EToolLaunch::CreateOnce, 0, 0).style,
              DWORD(WS_POPUP | WS_VISIBLE | WS_BORDER));
    // The two numbers are a size, not a position: 400, 400 gives cx 400 while x stays 0.
    const TToolWndParams sys = ToolWndParams(EToolStyle::Overlapped, EToolLaunch::Keep, 400, 400);
    EXPECT_EQ(sys.style, DWORD(WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(sys.exStyle, DWORD(WS_EX_WINDOWEDGE));
    EXPECT_EQ(sys.x, 0);
    EXPECT_EQ(sys.cx, 400);
    EXPECT_EQ(ToolWndParams(EToolStyle::Captioned, EToolLaunch::Recreate, 600, 700).style,
              DWORD(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU));
    // A fresh object's window takes the default position and size.
    const TToolWndParams fresh = ToolWndParams(EToolStyle::Dialog, EToolLaunch::Fresh, 0, 0);
    EXPECT_EQ(fresh.x, CW_USEDEFAULT);
    EXPECT_EQ(fresh.cy, CW_USEDEFAULT);
}

// Both test window classes return this markup itself from GetSkinFile, not a file name, so the
// tests write no skin file.
const char kToolSkin[] = "<Window size=\"200,120\"><VerticalLayout bkcolor=\"#FFF3F5F8\" /></Window>";

// The window that the fixture's factories create for each kind in kKinds. It inherits the base
// constructor, so kind and registry go straight to CMonitorToolWnd, and its empty Notify ignores
// what its controls report.
class LaunchedTool : public CMonitorToolWnd {
public:
    using CMonitorToolWnd::CMonitorToolWnd;
    const char* GetWindowClassName() const override { return "LauncherTestTool"; }
    LPCSTR GetSkinFile() override { return kToolSkin; }
    void Notify(TNotifyUI&) override {}
};

// Runs launcher commands against a real main window and a data centre opened in a temporary
// folder. Factories for the kinds in kKinds record their targets, and both box routes record their
// text numbers, so a test runs a command and then reads m_opened, m_targets and m_texts to see
// whether it opened, refused or did nothing.
class ToolLauncherTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        uikittest::UikitTest::SetUp();
        corvane::win32::SetDataFolder(m_dir.Path());
        // The process id keeps this name different between test processes that run at the same
        // time.
        m_global = std::make_unique<CNcGlobal>(m_dir.File("dovivo.ini"), "launchertest_" + std::to_string(getpid()));
        m_center = std::make_unique<CNcLocalDataCenter>(m_global.get());
        // A failure here returns from SetUp at once; GoogleTest then skips the test body but still
        // calls TearDown. A derived SetUp goes on after the base call returns, which is why
        // DeviceRowIcons looks at HasFatalFailure.
        ASSERT_TRUE(m_center->InitDB(false));
        // The current client user has id 1, the same id that AddNvr writes into its records. The
        // user's name is held in two places, which are set alike.
        m_center->m_tCurUser.NcUserId = 1;
        std::strcpy(m_center->m_tCurUser.NcUserName, "admin");
        m_center->m_strCurUserName = "admin";
        // The lambda captures nothing and gets the fixture back through ctx, the pointer handed
        // over as the last argument. These refusals land in the same m_texts as those of
        // m_services.box.
        m_center->SetRefusalBox([](void* ctx, CTextNo text, const char*,
                                   uint32_t) { static_cast<ToolLauncherTest*>(ctx)->m_texts.push_back(text.Number()); },
                                this);
        m_services.center = m_center.get();
        m_services.global = m_global.get();
        // Answers at once with IDOK, as if the user had confirmed, so no test waits on a modal
        // box. Only the text number is kept; caption, argument text and flags are dropped.
        m_services.box = [this](int textId, int, const std::string&, uint32_t) {
            m_texts.push_back(textId);
            return IDOK;
        };
        m_wnd = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, &m_reg);
        ASSERT_TRUE(m_wnd->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 640, 480));
        // The window holds a plain pointer to the fixture's m_services, so it has to be gone
        // before that member is.
        m_wnd->m_pServices = &m_services;
        MonitorWndsAdd(&m_reg, m_wnd.get());
        // Installs one factory for each listed kind. The kind is captured by value because the
        // loop variable changes, and the fixture is captured by pointer, so these factories must
        // not stay installed after the fixture ends.
        for (EMonitorTool kind : kKinds)
            SetMonitorToolFactory(kind, [this, kind](CMonitorWndBase* owner, const TToolTarget& target) -> CWindowWnd* {
                // Both records are made before the window is created, so they count factory calls
                // and not windows that came up.
                m_targets.push_back(target.insId);
                m_opened.push_back(target);
                auto* t = new LaunchedTool(kind, &m_reg);
                CreateToolWindow(t, owner, target, "Tool");
                return t;
            });
    }
    // The order follows the dependencies. The factories go first because they hold this; the
    // window goes next, with a pump for the messages its end leaves behind, because its services
    // point at the centre; the centre goes before the global object it was built on.
    void TearDown() override {
        for (EMonitorTool kind : kKinds) SetMonitorToolFactory(kind, nullptr);
        m_wnd.reset();
        ua::PumpMessages();
        m_center->RemoveAllNvr();
        m_center->QuitDB();
        m_center.reset();
        m_global.reset();
        uikittest::UikitTest::TearDown();
    }
    // Adds an NVR record for client user 1 and returns the instance id that the data centre gave
    // it. The address and port are the same in each call, so records differ by name alone. A
    // failed add is reported but does not stop the test.
    uint16_t AddNvr(const std::string& name) {
        TNvrInfo r{};
        r.NcUserId = 1;
        std::strcpy(r.AreaName, "default");
        std::snprintf(r.NvrName, sizeof r.NvrName, "%s", name.c_str());
        std::strcpy(r.NvrAddr, "192.168.1.20");
        r.NvrPort = 6036;
        uint16_t ins = 0;
        EXPECT_TRUE(m_center->NVRFuncAddNvr(&ins, &r));
        return ins;
    }
    // Puts a user "op" with exactly these rights bits into the NVR's library data: 0x02 is the
    // device right, 0x10 the system right and 0x40 the log right. Calling it again changes the
    // rights of the same NVR, so one test can go from refused to allowed. The id must come from
    // AddNvr, since the NVR data is used without a null check.
    void SetRights(uint16_t ins, uint16_t rights) {
        TNvrUserInfo u;
        u.UserId = 2;
        std::strcpy(u.szUserName, "op");
        u.wNvrPri = rights;
        u.abyReserved3[0] = 2;
        m_center->GetNvrData(ins)->GetLibData()->SetLoginUserInfo(u);
    }
    // Builds the target as a menu would for an NVR, a device or a channel. Fields beyond these
    // four keep their defaults, so a mode, area or window style seen later in m_opened was filled
    // in by the launcher.
    TToolTarget Target(uint16_t ins, uint8_t dev = 0, uint8_t chn = 0) {
        return {m_center->GetNvrData(ins), ins, dev, chn};
    }

    // The kinds that get a recording factory in SetUp and lose it in TearDown. DiskMgr is left out
    // on purpose of one test, which needs a kind without a factory; adding it here would make that
    // test open a window. Tests that do want a disk manager install and remove their own factory.
    static constexpr EMonitorTool kKinds[] = {
        EMonitorTool::LogMgr,     EMonitorTool::AreaAddNvr,      EMonitorTool::DeviceReboot,
        EMonitorTool::NvrUpgrade, EMonitorTool::ConnectProperty, EMonitorTool::PicSnapShot,
        EMonitorTool::ChnStatus,  EMonitorTool::VirtualChannel,  EMonitorTool::AddNvr,
        EMonitorTool::DvsCfg,     EMonitorTool::OnvifDevInfo,    EMonitorTool::ChnRename};

    // Members are destroyed in reverse order, so the temporary folder goes last, after the objects
    // that use files in it. In the same way m_services and m_reg stand before m_wnd, which holds
    // pointers to them.
    corvane_test::CTempDir m_dir;
    std::unique_ptr<CNcGlobal> m_global;
    std::unique_ptr<CNcLocalDataCenter> m_center;
    TMonitorConnectEnv m_services;
    TMonitorWndRegistry m_reg;
    std::unique_ptr<CMonitorWndBase> m_wnd;
    std::vector<int> m_texts;
    std::vector<uint16_t> m_targets;
    // The full target of each factory call in order: the size is the number of launches, and the
    // last entry shows what the row's step and style put into mode, chn, area and wnd.
    std::vector<TToolTarget> m_opened;
};

TEST_F(ToolLauncherTest, FactoryOpensOnceAfterTheRightCheck) {
    const uint16_t ins = AddNvr("hall");
    SetRights(ins, 0x10);  // no log right (64)
    // The result is true although nothing opens: it says that the command belongs to the table,
    // not that a window came up. The right fails because 0x10 has no bit in common with 64.
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_nvr_log_mgr", Target(ins)));
    EXPECT_EQ(m_texts, std::vector<int>{254});  // the refusal of right 64
    EXPECT_TRUE(m_targets.empty());
    EXPECT_EQ(MonitorToolSlot(m_wnd.get(), EMonitorTool::LogMgr), nullptr);

    SetRights(ins, 0x40);
    m_texts.clear();
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_nvr_log_mgr", Target(ins)));
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_nvr_log_mgr", Target(ins)));  // open and shown: nothing
    // Two runs gave one factory call, because the second found the window already in its slot.
    EXPECT_EQ(m_targets, std::vector<uint16_t>{ins});
    EXPECT_NE(MonitorToolSlot(m_wnd.get(), EMonitorTool::LogMgr), nullptr);
    EXPECT_TRUE(m_texts.empty());

    // A kind without a factory opens nothing and asks nothing; a command outside the table
    // is left to the caller.
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_nvr_disk_mgr", Target(ins)));
    EXPECT_EQ(MonitorToolSlot(m_wnd.get(), EMonitorTool::DiskMgr), nullptr);
    EXPECT_TRUE(m_texts.empty());
    EXPECT_FALSE(RunToolCommand(m_wnd.get(), "nvr_item_connect_or_disconnect", Target(ins)));
}

// A window that leaves its deletion to its opener, the way a folder's registration makes it:
// when its native window ends it leaves the owner's slot and the object goes; one whose window
// cannot be made goes at once.
class OwnedTool : public CWndBase {
public:
    explicit OwnedTool(bool* gone) : m_pGone(gone) {}
    // The flag belongs to the test and is written through a plain pointer, so it has to outlive
    // the window object.
    ~OwnedTool() override { *m_pGone = true; }
    const char* GetWindowClassName() const override { return "LauncherOwnedTool"; }
    LPCSTR GetSkinFile() override { return kToolSkin; }
    void Notify(TNotifyUI&) override {}

private:
    bool* m_pGone;
};

TEST_F(ToolLauncherTest, ARegisteredSelfOwnedToolLeavesItsSlotAndGoesWithItsWindow) {
    bool gone = false;
    SetMonitorToolFactories({{EMonitorTool::DiskMgr, [&gone](CMonitorWndBase* owner, const TToolTarget& target) {
                                  // NewSelfOwnedTool passes its trailing arguments on to the
                                  // constructor, here the flag's address. Owner and kind name the
                                  // slot that must be emptied when the window ends.
                                  auto* wnd = NewSelfOwnedTool<OwnedTool>(owner, EMonitorTool::DiskMgr, &gone);
                                  return OpenTool(wnd, owner, target, "Owned", EToolPlace::CentredShown);
                              }}});
    const uint16_t ins = AddNvr("hall");
    SetRights(ins, 0x10);
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_nvr_disk_mgr", Target(ins)));
    CWindowWnd* tool = MonitorToolSlot(m_wnd.get(), EMonitorTool::DiskMgr);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(IsWindowVisible(tool->GetHWND()));
    // Ends the native window directly, as a close from outside the launcher would. The pump that
    // follows runs whatever was posted before the slot and the flag are read.
    DestroyWindow(tool->GetHWND());
    ua::PumpMessages();
    EXPECT_EQ(MonitorToolSlot(m_wnd.get(), EMonitorTool::DiskMgr), nullptr);
    EXPECT_TRUE(gone);

    gone = false;
    // The null owner is how the test makes the opening fail. The flag is read without pumping
    // messages first, so the object must already be deleted when OpenTool returns null.
    EXPECT_EQ(OpenTool(NewSelfOwnedTool<OwnedTool>(m_wnd.get(), EMonitorTool::DiskMgr, &gone), nullptr, {}, "Owned"),
              nullptr);
    EXPECT_TRUE(gone);
    // DiskMgr is not in kKinds, so TearDown does not remove this factory, and it refers to a local
    // flag that ends with this test.
    SetMonitorToolFactory(EMonitorTool::DiskMgr, nullptr);
}

// The disk manager, which the main window keeps, goes with the NVR it was opened for when
// that NVR goes; another NVR's going leaves it.
TEST_F(ToolLauncherTest, TheDiskManagerClosesWithItsNvr) {
    bool gone = false;
    SetMonitorToolFactories({{EMonitorTool::DiskMgr, [&gone](CMonitorWndBase* owner, const TToolTarget& target) {
                                  auto* wnd = NewSelfOwnedTool<OwnedTool>(owner, EMonitorTool::DiskMgr, &gone);
                                  return OpenTool(wnd, owner, target, "Owned", EToolPlace::CentredShown);
                              }}});
    const uint16_t ins = AddNvr("hall"), other = AddNvr("yard");
    SetRights(ins, 0x10);
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_nvr_disk_mgr", Target(ins)));
    ASSERT_NE(MonitorToolSlot(m_wnd.get(), EMonitorTool::DiskMgr), nullptr);
    // The queue is pumped before the check although nothing should happen, so that a close which
    // was merely posted would be noticed too.
    CloseNvrToolWndsOf(m_wnd.get(), other);
    ua::PumpMessages();
    EXPECT_NE(MonitorToolSlot(m_wnd.get(), EMonitorTool::DiskMgr), nullptr);
    EXPECT_FALSE(gone);
    CloseNvrToolWndsOf(m_wnd.get(), ins);
    ua::PumpMessages();
    EXPECT_EQ(MonitorToolSlot(m_wnd.get(), EMonitorTool::DiskMgr), nullptr);
    EXPECT_TRUE(gone);
    SetMonitorToolFactory(EMonitorTool::DiskMgr, nullptr);
}

TEST_F(ToolLauncherTest, FullNvrTableRefusesAddingWithText203) {
    // The empty target is enough, since adding an NVR concerns no existing one; the row's step
    // alone sets mode 2 for the window.
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_add_nvr", {}));
    ASSERT_EQ(m_targets.size(), 1u);
    EXPECT_EQ(m_opened[0].mode, 2);
    // The row is CreateOnce, so an open window in the slot would by itself keep a second one from
    // opening. Emptying the slot leaves the full table as the only cause of the refusal below.
    MonitorToolDestroy(m_wnd.get(), EMonitorTool::AddNvr);
    ua::PumpMessages();
    // Starting from an empty table, 128 adds fill it; the ASSERT after the loop confirms that
    // before the refusal is tried.
    for (int i = 0; i < 128; ++i) AddNvr("nvr" + std::to_string(i));
    ASSERT_TRUE(m_center->IsNvrTableFull());
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_add_nvr", {}));
    EXPECT_EQ(m_texts, std::vector<int>{203});
    EXPECT_EQ(m_targets.size(), 1u);
}

TEST_F(ToolLauncherTest, RightsWordRefusalsShowTheirBoxes) {
    const uint16_t ins = AddNvr("hall");
    SetRights(ins, 0x10);  // no device right (2)
    // The reboot row needs bit 2, and 0x10 & 0x02 is 0, so box 10087 comes up and the factory is
    // not called.
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_enc_reboot", Target(ins, 3)));
    EXPECT_EQ(m_texts, std::vector<int>{10087});
    EXPECT_TRUE(m_opened.empty());

    SetRights(ins, 0x02);  // no system right (16)
    m_texts.clear();
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "moitor_list_nvr_virtualchnnsetting", Target(ins)));
    EXPECT_EQ(m_texts, std::vector<int>{252});
    EXPECT_TRUE(m_opened.empty());

    m_texts.clear();
    // The rights are still 0x02, which refused the virtual channel window a moment ago but is the
    // bit that the reboot asks for. Device 3 is not in the NVR's cache, and this row has no check
    // that would need it there.
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_enc_reboot", Target(ins, 3)));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].devId, 3);
    EXPECT_EQ(m_opened[0].wnd.style, DWORD(WS_POPUP | WS_VISIBLE | WS_BORDER));
    EXPECT_TRUE(m_texts.empty());
}

TEST_F(ToolLauncherTest, TargetsCarryTheirRowsSteps) {
    const uint16_t ins = AddNvr("hall");
    // Sets the low eight bits, which cover the rights 2, 4, 16 and 64 of the table, so no launch
    // below can fail for a missing right.
    SetRights(ins, 0xFF);
    // The channel status works on the even channel below the one asked.
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_enc_status", Target(ins, 1, 3)));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].chn, 2);

    // The connection property edits a copy of the NVR's record.
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "nvr_item_connect_property", Target(ins)));
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[1].mode, 1);
    uint16_t copied = 0;
    // The record is read back through one shared accessor, which also reports the instance it was
    // copied from. The next launch replaces its content, so it has to be checked before that.
    EXPECT_STREQ(GetConnectPropertyParam(&copied).NvrName, "hall");
    EXPECT_EQ(copied, ins);
    // The login before a connect: the same window over the NVR's record, in its login mode.
    MonitorToolDestroy(m_wnd.get(), EMonitorTool::ConnectProperty);
    const uint16_t yard = AddNvr("yard");
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), kToolLoginProperty, Target(yard)));
    ASSERT_EQ(m_opened.size(), 3u);
    EXPECT_EQ(m_opened[2].mode, 4);
    EXPECT_STREQ(GetConnectPropertyParam(&copied).NvrName, "yard");
    EXPECT_EQ(copied, yard);

    // A device missing from the NVR's cache opens no snapshot window and asks nothing.
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_enc_pic_snap", Target(ins, 5)));
    EXPECT_EQ(m_opened.size(), 3u);
    EXPECT_TRUE(m_texts.empty());
}

TEST_F(ToolLauncherTest, UpgradeWindowLeavesTheMainWindowDisabled) {
    const uint16_t ins = AddNvr("hall");
    SetRights(ins, 0x10);
    // Establishes the starting state; without it the later check could pass on a window that had
    // been disabled all along.
    ASSERT_TRUE(::IsWindowEnabled(m_wnd->GetHWND()));
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_nvr_sys_upgrade", Target(ins)));
    ASSERT_EQ(m_opened.size(), 1u);
    // A first opening takes the row's plain Dialog style, although the same row also names
    // Overlapped as its recreated style.
    EXPECT_EQ(m_opened[0].wnd.style,
              DWORD(WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME));
    EXPECT_FALSE(::IsWindowEnabled(m_wnd->GetHWND()));
    ::EnableWindow(m_wnd->GetHWND(), TRUE);
}

TEST_F(ToolLauncherTest, AddingIntoAnAreaNeedsAnAreaRowOfTheDeviceTree) {
    // This tree is a local object that is not attached to the main window, so the launcher can
    // reach it only through the target, and both must live until the last command has run.
    CMonitorListUI tree;
    TDevTreeNode* area = AddAreaItem(&tree, "North");
    ASSERT_NE(area, nullptr);
    TToolTarget target;
    target.tree = &tree;
    target.row = area->row;
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "area_add_nvr", target));  // the tree has another name
    EXPECT_TRUE(m_opened.empty());
    // Setting the name is the only change between the two runs, which shows that the launcher
    // accepts area rows only from a tree of this name.
    tree.SetName("MonitorDeviceTree");
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "area_add_nvr", target));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].area, "North");
    EXPECT_EQ(m_opened[0].mode, 3);
}

TEST_F(ToolLauncherTest, ChannelRenameNeedsAnInstanceOfTheNvrTable) {
    const uint16_t ins = AddNvr("hall");
    // The braces give NVR data, instance, device and channel. Instances 0 and 255 are both
    // refused, and silently, as the empty m_texts at the end shows.
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_enc_rename", {nullptr, 0, 1, 0}));
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_enc_rename", {nullptr, 255, 1, 0}));
    EXPECT_TRUE(m_opened.empty());
    // No SetRights call comes before this, since the rename row checks the instance and no right.
    // Channel 1 arrives unchanged because the row has no EvenChannel step; the status command
    // would have made it 0.
    EXPECT_TRUE(RunToolCommand(m_wnd.get(), "monitor_list_enc_rename", Target(ins, 4, 1)));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].devId, 4);
    EXPECT_EQ(m_opened[0].chn, 1);
    EXPECT_EQ(m_opened[0].wnd.style,
              DWORD(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU));
    EXPECT_TRUE(m_texts.empty());
}

// The state icons of device rows in the window's own tree, pressed with the mouse: the
// setting icon opens the device configuration, the ONVIF icon the ONVIF information, each
// for the row's NVR and device.
class DeviceRowIcons : public ToolLauncherTest {
protected:
    void SetUp() override {
        ToolLauncherTest::SetUp();
        if (HasFatalFailure()) return;
        // Writes each picture under its resource number, such as 387.png, as 16 by 16 pixels of
        // one opaque colour; the 256 is 16 times 16.
        for (int res : {387, 391, 392, 548}) {
            corvane::win32::Image img;
            img.width = img.height = 16;
            img.pixels.assign(256, 0xFF2F7BD6);
            const std::string dir = m_dir.File("res/PNG");
            std::filesystem::create_directories(dir);
            ASSERT_TRUE(corvane::win32::WritePng(img, dir + "/" + std::to_string(res) + ".png"));
        }
        corvane::win32::SetModuleResourceStore(nullptr, m_dir.File("res"));
        m_ins = AddNvr("hall");
        tree = m_wnd->GetDevTree();
        ASSERT_NE(tree, nullptr);
        // Every NVR counts as known, while only device 2 passes the ONVIF check. The two rows
        // below are therefore a plain device with id 1 and an ONVIF device with id 2.
        tree->SetNvrLookup([](uint8_t, bool) { return true; });
        tree->SetOnvifCheck([](uint8_t, bool, uint8_t devId, bool) { return devId == 2; });
        TDevTreeNodeDesc n;
        n.flags[0] = n.flags[1] = n.flags[5] = 1;
        n.name = "hall";
        // The NVR row's key is the address of its data object, whereas the device rows carry
        // packed keys with state, instance, device and channel.
        n.key = uintptr_t(m_center->GetNvrData(m_ins));
        TDevTreeNode* nvr = tree->AddNode(DEVTREE_NODE_NVR, nullptr, -1, n);
        tree->SetItemExpanded(nvr, true);
        const auto ins = uint8_t(m_ins);
        camera = AddDevice(nvr, "01 door", 387, MakeEncNodeKey(ENC_KEY_ONLINE, ins, 1, 0));
        onvif = AddDevice(nvr, "02 onvif", 391, MakeEncNodeKey(ENC_KEY_OFFLINE, ins, 2, 255));
        ua::PumpMessages();
    }
    void TearDown() override {
        // The resource store is not a member of the fixture, so its path is taken back before the
        // temporary folder is removed.
        corvane::win32::SetModuleResourceStore(nullptr, "");
        ToolLauncherTest::TearDown();
    }
    TDevTreeNode* AddDevice(TDevTreeNode* parent, const char* name, int picture, uint32_t key) {
        TDevTreeNodeDesc d;
        d.name = name;
        d.image = ResImageText(picture);
        d.key = key;
        return tree->AddNode(DEVTREE_NODE_ENC, parent, -1, d);
    }
    // Clicks the middle of a rectangle given in the window's client coordinates; an icon from 100
    // to 116 is hit at 108. Injected input works in screen coordinates, hence the conversion. The
    // move is pumped on its own so the window has seen the pointer arrive before the button goes
    // down.
    void Press(const RECT& rc) {
        POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(m_wnd->GetHWND(), &p);
        corvane::win32::InjectMouseMove(p.x, p.y);
        ua::PumpMessages();
        corvane::win32::InjectMouseButton(p.x, p.y, 0, true);
        corvane::win32::InjectMouseButton(p.x, p.y, 0, false);
        ua::PumpMessages();
    }
    // Feeds a device list with ids 1 and 2, the ids in the two rows' keys, into the NVR's library
    // data. The ASSERT leaves only this helper, not the test that calls it.
    void PutDevicesInTheCache() {
        auto enc = cachetest::EncList({{1, 1, 0, "door"}, {2, 1, 0, "onvif"}});
        ASSERT_EQ(m_center->GetNvrData(m_ins)->GetLibData()->GetEncBaseInfo(enc.data(), uint32_t(enc.size())), 1);
    }

    uint16_t m_ins = 0;
    // The tree and its nodes belong to the main window, so these pointers end with m_wnd in the
    // base TearDown.
    CMonitorListUI* tree = nullptr;
    TDevTreeNode* camera = nullptr;
    TDevTreeNode* onvif = nullptr;
};

TEST_F(DeviceRowIcons, TheSettingIconOpensTheConfigurationOfACachedDeviceForTheRightHolder) {
    CMonitorListEncItemUI* item = CMonitorListUI::EncItemOfNode(camera);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsSettingIconActive());
    // The right is granted first, so that the device's missing cache entry is the only check left
    // to fail; it does so without a box.
    SetRights(m_ins, 0x02);
    Press(item->GetSettingRect());  // the device is not in the NVR's cache yet
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(m_texts.empty());

    // Now the reverse case: the device is cached but bit 2 is missing, so the press brings one box
    // and still no window.
    PutDevicesInTheCache();
    SetRights(m_ins, 0x10);  // no device right
    Press(item->GetSettingRect());
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(m_texts.size(), 1u);

    SetRights(m_ins, 0x02);
    Press(item->GetSettingRect());
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].insId, m_ins);
    EXPECT_EQ(m_opened[0].devId, 1);
    EXPECT_EQ(m_opened[0].wnd.x, CW_USEDEFAULT);  // a fresh object at the default place
    EXPECT_NE(MonitorToolSlot(m_wnd.get(), EMonitorTool::DvsCfg), nullptr);
    // The Fresh pattern makes a new object for a launch, but not while the kind's slot still holds
    // an open window.
    Press(item->GetSettingRect());  // its window is open: nothing new
    EXPECT_EQ(m_opened.size(), 1u);
}

TEST_F(DeviceRowIcons, TheOnvifIconOpensTheOnvifInformationOfItsDevice) {
    CMonitorListEncItemUI* item = CMonitorListUI::EncItemOfNode(onvif);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsOnvifIconActive());
    // The devices are never put into the cache here. The ONVIF row checks only the device row and
    // right 2, so unlike the configuration it opens without a cache entry.
    SetRights(m_ins, 0x10);
    Press(item->GetOnvifRect());
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(m_texts.size(), 1u);

    SetRights(m_ins, 0x02);
    Press(item->GetOnvifRect());
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].devId, 2);
    EXPECT_EQ(m_opened[0].insId, m_ins);
    EXPECT_NE(MonitorToolSlot(m_wnd.get(), EMonitorTool::OnvifDevInfo), nullptr);
    // The press must reach the ONVIF icon alone and not start the device configuration as well.
    EXPECT_EQ(MonitorToolSlot(m_wnd.get(), EMonitorTool::DvsCfg), nullptr);
}

}  // namespace
