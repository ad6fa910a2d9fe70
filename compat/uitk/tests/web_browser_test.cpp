// A skin's WebBrowser element with a local page, headless and on an Xvfb screen: the page's
// pixels are in the window, its script answers the host's calls, it calls the host's
// external object, and its browser goes with the window.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

extern char** environ;

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

#include "compat/webview/web_view.h"
#include "compat/com/tests/test_dispatch.h"
#include "testing/xvfb/xvfb_server.h"
#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;
using corvane::com::CVariant;

const std::string kPage = std::string(WEBVIEW_FIXTURE_DIR) + "/page.html";

bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ua::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool Near(uint32_t px, uint32_t want) {
    for (int shift : {0, 8, 16}) {
        const int a = (px >> shift) & 0xFF, b = (want >> shift) & 0xFF;
        if (a - b > 40 || b - a > 40) return false;
    }
    return true;
}

class CHost final : public CWebBrowserEventHandler, public comtest::CPreviewExternal {
public:
    void DocumentComplete(const std::string& url) override { completed.push_back(url); }
    HRESULT GetExternal(IDispatch** external) override {
        *external = this;
        return S_OK;
    }
    std::vector<std::string> completed;
};

std::string Skin() {
    return "<Window size=\"320,240\"><VerticalLayout>"
           "<WebBrowser name=\"web\" height=\"200\"/>"
           "<WebBrowser name=\"idle\"/></VerticalLayout></Window>";
}

// Opens the skin, waits for the page and checks what the host can do with it.
void CheckBrowser(SkinWindow& w, CHost& host) {
    ASSERT_TRUE(w.Open(320, 240));
    auto* web = static_cast<CWebBrowserUI*>(w.Manager().FindControl("web"));
    auto* idle = static_cast<CWebBrowserUI*>(w.Manager().FindControl("idle"));
    ASSERT_NE(web, nullptr);
    web->SetWebBrowserEventHandler(&host);
    ASSERT_TRUE(web->Navigate(kPage.c_str()));
    ASSERT_TRUE(PumpUntil([&] { return !host.completed.empty(); }));
    EXPECT_EQ(host.completed.front(), "file://" + kPage);
    // The page's pixels are in the window's picture, the red block at the top left.
    auto pixel = [&](int x, int y) {
        corvane::win32::Image img;
        return ua::Capture(w, &img) ? img.pixels[static_cast<size_t>(y) * img.width + x] : 0u;
    };
    EXPECT_TRUE(PumpUntil([&] { return Near(pixel(40, 40), 0xFF0000); })) << std::hex << pixel(40, 40);
    // The page called window.external.StartPreview("x").
    EXPECT_TRUE(PumpUntil([&] { return !host.previews.empty(); }));
    EXPECT_EQ(host.previews, std::vector<std::string>({"x"}));
    // A page function called by name with a JSON text; the page's change read back.
    IDispatch* script = web->GetHtmlWindow();
    ASSERT_NE(script, nullptr);
    CVariant r;
    ASSERT_EQ(corvane::com::InvokeByName(script, "applyJson", {CVariant(std::string("{\"k\":21}"))}, &r), S_OK);
    EXPECT_EQ(r.vt, VT_I4);
    EXPECT_EQ(r.lVal, 42);
    EXPECT_EQ(corvane::com::InvokeByName(script, "missing", {}), DISP_E_UNKNOWNNAME);
    script->Release();
    // A control with no page has no script to call.
    EXPECT_EQ(idle->GetHtmlWindow(), nullptr);
    // A click on the page's button runs its script.
    HWND view = web->GetWebView()->GetWindow();
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 180));
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(250, 180));
    EXPECT_TRUE(PumpUntil([&] { return Near(pixel(40, 40), 0x0000FF); })) << std::hex << pixel(40, 40);
}

using WebBrowserTest = UiTest;

TEST_F(WebBrowserTest, LocalPageInASkinHeadless) {
    CHost host;
    pid_t browser = -1;
    std::string profile;
    {
        SkinWindow w(Skin());
        CheckBrowser(w, host);
        auto* web = static_cast<CWebBrowserUI*>(w.Manager().FindControl("web"));
        browser = web->GetWebView()->BrowserPid();
        profile = web->GetWebView()->ProfileDir();
        EXPECT_GT(browser, 0);
    }
    // The window went: the browser and its profile went with it.
    struct stat st {};
    EXPECT_TRUE(PumpUntil([&] { return kill(browser, 0) != 0 && stat(profile.c_str(), &st) != 0; }, 10000));
}

TEST_F(WebBrowserTest, LocalPageInASkinOnXvfb) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(corvane::win32::SelectBackend("sdl"));
    CHost host;
    SkinWindow w(Skin());
    CheckBrowser(w, host);
    // The screen shows the page: the block is blue after the click.
    RECT rc{};
    GetWindowRect(w, &rc);
    const std::string grab = (temp_.Path() / "screen.rgb").string();
    auto onScreen = [&] {
        ua::PumpMessages();
        if (!corvane_test::GrabRootRgb(grab)) return false;
        std::string raw = ReadFile(grab);
        if (raw.size() != size_t(1280 * 800 * 3)) return false;
        size_t o = (size_t(rc.top + 40) * 1280 + size_t(rc.left + 40)) * 3;
        uint32_t s = (uint32_t(uint8_t(raw[o])) << 16) | (uint32_t(uint8_t(raw[o + 1])) << 8) | uint8_t(raw[o + 2]);
        return Near(s, 0x0000FF);
    };
    EXPECT_TRUE(PumpUntil(onScreen, 20000));
    if (const char* keep = getenv("CORVANE_KEEP_SCREENSHOTS")) ua::Snapshot(w, std::string(keep) + "/web_browser.png");
    DestroyWindow(w);
    // Back to the headless screen before the X server goes with this test.
    ua::PumpMessages();
    corvane::win32::SelectBackend("headless");
}

}  // namespace
}  // namespace uitktest
