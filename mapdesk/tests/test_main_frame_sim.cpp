// The viewer's frame in this process against the standalone simulated NVR of a GPS model
// with two receivers, one at 31.5° S, 0.5° W, reached through the browser control: the
// operator's clicks log the NVR in from the tree and place its two devices. Read back from
// the map page through the browser's DevTools pipe, both positions arrive with their
// hemisphere signs, and the NVR's GPS notice moves the first device keeping them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "compat/com/drag_drop.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/webview/web_view.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "mapdesk/app/main_frame.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/test_support.h"
#include "compat/win32/tests/test_support.h"

namespace fs = std::filesystem;
namespace ua = corvane::uitk;

namespace {

// Joins by literal concatenation, so MAPDESK_BIN_DIR has to be a string literal.
std::string Bin(const std::string& name) { return std::string(MAPDESK_BIN_DIR "/") + name; }

using win32test::PumpUntil;

// Gives each test its own simulator process, directories and frame. When a fatal assertion stops
// SetUp halfway, TearDown still runs, so the members start out null or zero.
class EmapFrameSim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(corvane::win32::SelectBackend("headless"));
        // These must exist before the variables below point at them, and the link to the map needs
        // the instance directory as its parent.
        for (const char* d : {"home", "config", "data", "log", "instance"}) fs::create_directories(m_tmp.File(d));
        // The last argument 1 replaces a value already set, so the frame works in the temporary
        // directories and not in those of the user running the test.
        setenv("HOME", m_tmp.File("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_tmp.File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", m_tmp.File("data").c_str(), 1);
        setenv("CORVANE_LOG_DIR", m_tmp.File("log").c_str(), 1);
        // The frame gets the instance directory as its root, and the link puts the built map page
        // under it without a copy.
        fs::create_directory_symlink(MAPDESK_BIN_DIR "/map", m_tmp.File("instance/map"));
        CPaintManagerUI::SetResourcePath(MAPDESK_BIN_DIR "/skin/");
        CPaintManagerUI::SetLanguage(3);

        const uint16_t port = corvane_test::FreeTcpPort();
        m_control = corvane_test::FreeTcpPort();
        // The coordinates are given as device:latitude:longitude, and the test's table repeats
        // them. Every one is negative, so a sign lost on either axis shows.
        ASSERT_TRUE(m_sim.Start({Bin("nvrsim"), "--port", std::to_string(port), "--control", std::to_string(m_control),
                                 "--user", "admin:admin123", "--type-code", "140", "--nvr-version", "12836", "--device",
                                 "1:Entrance:online:127.0.0.1:1", "--device", "2:Lobby:online:127.0.0.1:1", "--gps",
                                 "1:-31.5:-0.5", "--gps", "2:-31.45:-0.42"},
                                m_tmp.File("nvrsim.log")));
        // Only the NVR's own port is awaited; the control port is first used at the end of the
        // test.
        ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
        ASSERT_EQ(
            corvane_test::RunProgram({Bin("desk_run_setup"), "127.0.0.1:" + std::to_string(port), "admin:admin123"}),
            0);
        // The control is registered before the frame is created, because the check on Control()
        // right after Create expects it to be made already.
        ASSERT_EQ(corvane_test::RunProgram({Bin("webctl_host"), "--register", Bin("libwebctl.so")}), 0);

        CoInitialize(nullptr);
        OleInitialize(nullptr);
        // The fixture never deletes the frame; TearDown ends it through its window.
        m_frame = new mapdesk::CMainFrame(m_tmp.File("instance") + "/", nullptr);
        ASSERT_TRUE(
            m_frame->Create(nullptr, "EMap", WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, 0, 0, 1600, 900));
        m_hwnd = m_frame->GetHWND();
        ASSERT_NE(m_frame->Browser(), nullptr);
        ASSERT_NE(m_frame->Control(), nullptr) << "the browser control was not made";
        // The page loads while messages are pumped, and createIpc exists only once its script has
        // run; placing a device before that would find no function to call.
        ASSERT_TRUE(PumpUntil([&] { return Page() && Page()->HasFunction("createIpc"); }, 30000));
    }
    void TearDown() override {
        if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        MSG m;  // the frame's going posts the end of the loop; it is taken here
        // Stops at an empty queue, at WM_QUIT, which PM_REMOVE takes out so that it cannot end a
        // later message loop, or after 100000 messages.
        for (int guard = 0; guard < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT;
             guard++)
            DispatchMessageA(&m);
        OleUninitialize();
        CoUninitialize();
        // Stopped last, so the NVR is still there while the frame's window is destroyed.
        m_sim.Stop();
    }
    corvane::webview::CWebView* Page() const { return m_frame->Browser()->GetWebView(); }
    // A failed evaluation gives a null value, which reads as false or 0, so a poll simply tries
    // again.
    Json::Value Eval(const std::string& expr) {
        Json::Value v;
        return Page()->Evaluate(expr, &v) ? v : Json::Value();
    }
    // The nth item of the tree with the interface, in the order of the rows.
    CMonitorListItemUI* TreeItem(const char* iface, int nth = 0) const {
        CMonitorListUI* tree = m_frame->Tree();
        CMonitorListItemUI* found = nullptr;
        for (int i = 0; tree && i < tree->GetCount() && !found; i++) found = Inside(tree->GetItemAt(i), iface, &nth);
        return found;
    }
    // Searches depth first and tests a control before its children, which gives the order seen on
    // screen. The counter is shared by pointer, so matches in earlier branches count.
    static CMonitorListItemUI* Inside(CControlUI* c, const char* iface, int* nth) {
        if (auto* item = static_cast<CMonitorListItemUI*>(c->GetInterface(iface)))
            if ((*nth)-- == 0) return item;
        auto* box = static_cast<CContainerUI*>(c->GetInterface("Container"));
        for (int j = 0; box && j < box->GetCount(); j++)
            if (CMonitorListItemUI* item = Inside(box->GetItemAt(j), iface, nth)) return item;
        return nullptr;
    }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    // Declared before m_sim and so destroyed after it: the directory with the simulator's log
    // outlasts the process object.
    corvane_test::CTempDir m_tmp{"emap-frame-sim"};
    corvane_test::CPeerProcess m_sim;
    uint16_t m_control = 0;
    mapdesk::CMainFrame* m_frame = nullptr;
    HWND m_hwnd = nullptr;
};

TEST_F(EmapFrameSim, PlacedPositionsReachThePageWithTheirSignsAndAGpsNoticeKeepsThem) {
    ua::PumpMessages();
    ASSERT_TRUE(PumpUntil([&] { return TreeItem("MonitorListNvrItem") != nullptr; }))
        << "no NVR in the tree of " << (m_frame->Tree() ? m_frame->Tree()->GetCount() : -1) << " rows";

    // The connect part shows while the pointer is over the NVR's row.
    auto* nvr = static_cast<CMonitorListNvrItemUI*>(TreeItem("MonitorListNvrItem"));
    // The row's position is in client coordinates, while the injected move takes screen
    // coordinates. The clicks below pass the window and keep client points.
    POINT over = Centre(nvr->GetPos());
    ClientToScreen(m_hwnd, &over);
    corvane::win32::InjectMouseMove(over.x, over.y);
    // The rectangle has no width until the part is laid out, so a positive width means it can be
    // clicked.
    ASSERT_TRUE(PumpUntil([&] { return nvr->GetConnectRect().right > nvr->GetConnectRect().left; }, 5000));
    ASSERT_TRUE(ua::ClickAt(m_hwnd, Centre(nvr->GetConnectRect())));
    ASSERT_TRUE(PumpUntil([&] { return !m_frame->Sessions()->PollList().empty(); })) << "the NVR was not logged in";

    ASSERT_TRUE(PumpUntil([&] { return nvr->GetExpandRect().right > nvr->GetExpandRect().left; }, 5000));
    ASSERT_TRUE(ua::ClickAt(m_hwnd, Centre(nvr->GetExpandRect())));
    // Index 1 is the second device, so both rows are present once it is found.
    ASSERT_TRUE(PumpUntil([&] { return TreeItem("MonitorListEncItem", 1) != nullptr; }))
        << "the devices are not listed";

    // The session's id is the first half of the page's icon key: id 1 and device 2 give
    // ipcs['1:2'].
    const int id = m_frame->Sessions()->PollList().front();
    const struct {
        int dev;
        double lat, lng;
    } placed[] = {{1, -31.5, -0.5}, {2, -31.45, -0.42}};
    for (const auto& p : placed) {
        SCOPED_TRACE(p.dev);
        const std::string at = "ipcs['" + std::to_string(id) + ":" + std::to_string(p.dev) + "']";
        // Device numbers start at 1 and tree indexes at 0, hence the subtraction.
        ASSERT_TRUE(ua::DoubleClick(m_hwnd, TreeItem("MonitorListEncItem", p.dev - 1)));
        // The double negation turns the icon object, or undefined, into a plain boolean that can
        // come back as JSON.
        ASSERT_TRUE(PumpUntil([&] { return Eval("!!" + at).asBool(); })) << "device not placed";
        const Json::Value ll = Eval(at + ".marker.getLatLng()");
        // A lost sign would put the latitude 63 degrees off and the longitude a whole degree, far
        // beyond the tolerance.
        EXPECT_NEAR(ll["lat"].asDouble(), p.lat, 1e-6);
        EXPECT_NEAR(ll["lng"].asDouble(), p.lng, 1e-6);
    }

    // Moved by the NVR's GPS notice, further south and west: the signs stay.
    ASSERT_EQ(corvane_test::SimControl(m_control, "gps 1 -31.53 -0.55").rfind("ok", 0), 0u);
    const std::string first = "ipcs['" + std::to_string(id) + ":1'].marker.getLatLng()";
    // The icon exists already, so the wait is for its new value. Adding 31.53 to a latitude of
    // -31.53 gives 0, while a positive one would give 63.06 and never pass.
    EXPECT_TRUE(PumpUntil([&] {
        const Json::Value ll = Eval(first);
        return std::abs(ll["lat"].asDouble() + 31.53) < 1e-6 && std::abs(ll["lng"].asDouble() + 0.55) < 1e-6;
    })) << Eval(first).toStyledString();
}

}  // namespace
