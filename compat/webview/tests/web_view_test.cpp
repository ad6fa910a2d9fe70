// The web view against Debian's Chromium, headless, with a local page: its pixels reach the
// window, a click runs the page's script, the page calls the host's external object, the
// host calls a page function, and the browser and its profile go with the view (also when
// the process that made the view is killed).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "compat/webview/web_view.h"
#include "compat/com/tests/test_dispatch.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

namespace {

using corvane::com::CVariant;
using corvane::webview::CWebView;

const std::string kPage = std::string(WEBVIEW_FIXTURE_DIR) + "/page.html";

bool Gone(pid_t pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The host's external object: StartPreview(text) records the text; other names are unknown.
using CExternal = comtest::CPreviewExternal;

// Records the browser's navigation events.
class CEvents final : public comtest::CStackDispatch {
public:
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        ids.push_back(id);
        return S_OK;
    }
    std::vector<DISPID> ids;
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::win32::SelectBackend("headless");
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "WebViewTestHost";
        RegisterClassExA(&wc);
        host_ = CreateWindowExA(0, "WebViewTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        if (IsWindow(host_)) DestroyWindow(host_);
    }
    uint32_t Pixel(int x, int y) {
        corvane::win32::Image img;
        if (!corvane::win32::CaptureWindow(host_, &img) || x >= img.width || y >= img.height) return 0;
        return img.pixels[static_cast<size_t>(y) * img.width + x];
    }
    // Near a colour: the frames are JPEG pictures.
    bool Near(uint32_t px, uint32_t want) {
        for (int shift : {0, 8, 16}) {
            const int a = (px >> shift) & 0xFF, b = (want >> shift) & 0xFF;
            if (a - b > 40 || b - a > 40) return false;
        }
        return true;
    }
    HWND host_ = nullptr;
};

TEST_F(WebViewTest, LocalPageDrawsAnswersClicksAndTalksWithTheHost) {
    CExternal external;  // both outlive the view, which releases them as it ends
    CEvents events;
    CWebView view;
    ASSERT_TRUE(view.Create(host_, RECT{0, 0, 320, 240}));
    EXPECT_EQ(view.BrowserPid(), -1);  // no browser before the first page
    view.SetExternal(&external);
    view.SetEventSink(&events);
    // Before a page has loaded, script calls fail quietly.
    EXPECT_FALSE(view.CallFunction("applyJson", Json::Value(Json::arrayValue)));
    ASSERT_TRUE(view.Navigate(kPage));
    ASSERT_TRUE(view.WaitLoaded(30000));
    EXPECT_EQ(view.GetUrl(), "file://" + kPage);
    // The page's pixels: the red block at the top left, white elsewhere.
    EXPECT_TRUE(PumpUntil([&] { return Near(Pixel(40, 40), 0xFF0000); })) << std::hex << Pixel(40, 40);
    EXPECT_TRUE(Near(Pixel(180, 60), 0xFFFFFF)) << std::hex << Pixel(180, 60);
    // The page called window.external.StartPreview("x") on load.
    EXPECT_TRUE(PumpUntil([&] { return !external.previews.empty(); }));
    EXPECT_EQ(external.previews, std::vector<std::string>({"x"}));
    EXPECT_EQ(events.ids,
              std::vector<DISPID>({corvane::webview::kDispBeforeNavigate2, corvane::webview::kDispNavigateComplete2,
                                   corvane::webview::kDispDocumentComplete}));
    // A host call with a JSON text, and the page's change read back.
    Json::Value args(Json::arrayValue), result;
    args.append("{\"k\":5}");
    ASSERT_TRUE(view.CallFunction("applyJson", args, &result));
    EXPECT_EQ(result.asInt(), 10);
    ASSERT_TRUE(view.Evaluate("applied.k", &result));
    EXPECT_EQ(result.asInt(), 5);
    EXPECT_FALSE(view.CallFunction("noSuchFunction", args));
    EXPECT_TRUE(view.HasFunction("applyJson"));
    EXPECT_FALSE(view.HasFunction("applied"));
    // A click on the page's button runs its script, and the picture follows.
    HWND w = view.GetWindow();
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 180));
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(250, 180));
    EXPECT_TRUE(PumpUntil([&] {
        Json::Value v;
        return view.Evaluate("document.body.dataset.clicked || ''", &v) && v.asString() == "yes";
    }));
    EXPECT_TRUE(PumpUntil([&] { return Near(Pixel(40, 40), 0x0000FF); })) << std::hex << Pixel(40, 40);
    EXPECT_GT(view.FramesShown(), 0);
    // The browser and its profile go with the view.
    const pid_t pid = view.BrowserPid();
    const std::string profile = view.ProfileDir();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Exists(profile));
    view.Destroy();
    EXPECT_TRUE(PumpUntil([&] { return Gone(pid) && !Exists(profile); }, 10000));
}

// The child side of the next test: makes a view, says where its browser and profile are,
// and waits to be killed.
TEST(WebViewChild, MakesAViewAndWaits) {
    const char* report = getenv("CORVANE_WEBVIEW_CHILD_REPORT");
    if (!report) GTEST_SKIP() << "run by WebViewTest.BrowserAndProfileGoWhenTheOwnerIsKilled";
    corvane::win32::SelectBackend("headless");
    CWebView view;
    ASSERT_TRUE(view.Create(nullptr, RECT{0, 0, 100, 100}));
    ASSERT_TRUE(view.Navigate("about:blank"));
    {
        std::ofstream out(std::string(report) + ".tmp");
        out << view.BrowserPid() << "\n" << view.ProfileDir() << "\n";
    }
    rename((std::string(report) + ".tmp").c_str(), report);
    for (;;) pause();
}

TEST_F(WebViewTest, BrowserAndProfileGoWhenTheOwnerIsKilled) {
    char dir[] = "/tmp/webview-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string report = std::string(dir) + "/report";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("CORVANE_WEBVIEW_CHILD_REPORT", report.c_str(), 1);
        execl(self, self, "--gtest_filter=WebViewChild.MakesAViewAndWaits", static_cast<char*>(nullptr));
        _exit(127);
    }
    pid_t browser = 0;
    std::string profile;
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::ifstream in(report);
            return static_cast<bool>(in >> browser >> profile);
        },
        30000));
    EXPECT_FALSE(Gone(browser));
    EXPECT_TRUE(Exists(profile));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(PumpUntil([&] { return Gone(browser) && !Exists(profile); }, 15000));
    unlink(report.c_str());
    rmdir(dir);
}

// An external object whose members answer: Twice(n) a number, Greet(text) a text.
class CAnsweringExternal final : public comtest::CStackDispatch {
public:
    CAnsweringExternal() {
        table_.Add({"Twice", 1, DISPATCH_METHOD, {VT_I4}, [](const std::vector<corvane::com::CVariant>& a, VARIANT* r) {
                        r->vt = VT_I4;
                        r->lVal = a[0].lVal * 2;
                        return S_OK;
                    }});
        table_.Add(
            {"Greet", 2, DISPATCH_METHOD, {VT_BSTR}, [](const std::vector<corvane::com::CVariant>& a, VARIANT* r) {
                 r->vt = VT_BSTR;
                 r->bstrVal = corvane::com::BstrFromUtf8("hello " + corvane::com::Utf8FromBstr(a[0].bstrVal));
                 return S_OK;
             }});
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return table_.GetIDsOfNames(riid, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* p, VARIANT* r, EXCEPINFO*, UINT* e) override {
        return table_.Invoke(id, riid, flags, p, r, e);
    }

private:
    corvane::com::CDispatchTable table_;
};

TEST_F(WebViewTest, ExternalCallsGivePromisesOfTheHostsResults) {
    CAnsweringExternal external;  // outlives the view, which releases it as it ends
    CWebView view;
    ASSERT_TRUE(view.Create(host_, RECT{0, 0, 320, 240}));
    view.SetExternal(&external);
    ASSERT_TRUE(view.Navigate(std::string(WEBVIEW_FIXTURE_DIR) + "/promise_page.html"));
    ASSERT_TRUE(view.WaitLoaded(30000));
    Json::Value results;
    EXPECT_TRUE(PumpUntil([&] { return view.Evaluate("results", &results) && results.size() == 3; }));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].asInt(), 42);
    EXPECT_EQ(results[1].asString(), "hello ann");
    EXPECT_EQ(results[2].asString(), "rejected 0x80020006");  // an unknown name
    // Calls the page's script writes itself, with a name that is no text, arguments that are
    // no list or an id that is no number, are refused; the view lives on and answers the next.
    Json::Value ignored;
    ASSERT_TRUE(
        view.Evaluate("__corvaneExternal('{\"name\":{},\"id\":1}');"
                      "__corvaneExternal('{\"name\":[1],\"args\":{},\"id\":\"x\"}');"
                      "__corvaneExternal('{\"name\":\"Twice\",\"args\":\"a\",\"id\":{}}');"
                      "__corvaneExternal('[1]');"
                      "window.external.Twice(4).then(function(v){results.push(v);});0",
                      &ignored));
    EXPECT_TRUE(PumpUntil([&] { return view.Evaluate("results", &results) && results.size() == 4; }));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[3].asInt(), 8);
    // The host passes an event to a page function.
    Json::Value args(Json::arrayValue), n;
    args.append("{\"NvrID\":1}");
    ASSERT_TRUE(view.CallFunction("heard", args, &n));
    EXPECT_EQ(n.asInt(), 5);
}

}  // namespace

namespace {

// The keys a user walks a form with, as the back end delivers them.
void Key(int vk) {
    corvane::win32::InjectKey(vk, true);
    corvane::win32::InjectKey(vk, false);
}
void KeyWith(int modifier, int vk) {
    corvane::win32::InjectKey(modifier, true);
    Key(vk);
    corvane::win32::InjectKey(modifier, false);
}

}  // namespace

// A form walked by keys: Tab and Shift+Tab move between the fields (no tab is typed), Ctrl+A
// selects a field's text so that what is typed next replaces it, Backspace deletes.
TEST_F(WebViewTest, TabMovesBetweenFieldsAndCtrlASelectsAll) {
    CWebView view;
    ASSERT_TRUE(view.Create(host_, RECT{0, 0, 320, 240}));
    ASSERT_TRUE(view.Navigate(std::string(WEBVIEW_FIXTURE_DIR) + "/keys_page.html"));
    ASSERT_TRUE(view.WaitLoaded(30000));
    auto eval = [&](const char* script) {
        Json::Value v;
        return view.Evaluate(script, &v) ? v.asString() : std::string("?");
    };
    auto settles = [&](const char* script, const std::string& want) {
        std::string last;
        const bool ok = PumpUntil([&] { return (last = eval(script)) == want; });
        return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << script << " is " << last;
    };
    const char* focused = "document.activeElement ? document.activeElement.id : ''";
    const char* fields = "document.getElementById('first').value + '|' + document.getElementById('second').value";

    corvane::win32::InjectMouseButton(120, 35, 0, true);
    corvane::win32::InjectMouseButton(120, 35, 0, false);
    ASSERT_TRUE(settles(focused, "first"));

    Key(VK_TAB);
    ASSERT_TRUE(settles(focused, "second"));
    corvane::win32::InjectText("7");
    EXPECT_TRUE(settles(fields, "12|7"));

    KeyWith(VK_SHIFT, VK_TAB);
    ASSERT_TRUE(settles(focused, "first"));
    KeyWith(VK_CONTROL, 'A');
    corvane::win32::InjectText("3");
    EXPECT_TRUE(settles(fields, "3|7"));
    Key(VK_BACK);
    EXPECT_TRUE(settles(fields, "|7"));
}
