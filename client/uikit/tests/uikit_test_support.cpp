/*
 * Prepares a headless window environment on a test clock and drives it with injected input. The
 * fixture writes and loads the language files, and InstallHost then puts fake services behind the
 * windows. Work that must happen inside a modal loop goes through RunSoon, which queues a function
 * for a timer and moves the test clock past its due time. The box answerer is a chain of such
 * timers: each look finds the shown box, queues a click and arms the next look, with its state
 * shared between the answerer and the pending timer.
 */
#include "uikit_test_support.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "client/uikit/nvr_pages_host.h"
#include "compat/win32/win32_automation.h"

namespace uikittest {

const std::map<int, std::string>& TestStrings() {
    static const std::map<int, std::string> table = {
        {14, "Fill Pane"},
        {15, "Keep Aspect Ratio"},
        {16, "Original Size"},
        {168, "Reboot"},
        {385, "The reboot failed."},
        {9356, "Reboot the NVR now?"},
        {10619, "Not a multicast address."},
        {10620, "Not a subnet mask."},
        {29079, "Not a host address."},
        {29100, "Please wait..."},
        {29105, "At most %d items."},
        {30158, "OK"},
        {30159, "Cancel"},
        {30160, "Yes"},
        {30161, "No"},
        {50014, "Ned"},
        {50015, "Pon"},
        {268, "Check an alarm first."},
        {269, "Alarm input"},
        {270, "Reserved channel"},
        {271, "Motion"},
        {274, "Input"},
        {286, "Unknown alarm"},
        {50532, "Face"},
    };
    return table;
}

void InstallTestLanguage(const std::filesystem::path& dir) {
    static const char* const kFiles[10] = {
        "LangStringCn.xml",  "LangStringTw.xml",   "LangStringEn.xml",  "LangStringHe.xml",  "LangStringEku.xml",
        "LangStringTur.xml", "LangStringThai.xml", "LangStringCze.xml", "LangStringRus.xml", "LangStringFran.xml"};
    for (int i = 0; i < 10; ++i) {
        std::ofstream out(dir / kFiles[i]);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language>\n";
        // Only the English file gets strings, the rest stay empty but well-formed. The texts go in
        // unescaped, so a table entry must not hold a quote, an ampersand or an angle bracket.
        if (i == 2)
            for (auto& [n, t] : TestStrings()) out << "<String num=\"" << n << "\" text=\"" << t << "\"/>\n";
        out << "</Language>\n";
    }
    CPaintManagerUI::SetResourcePath((dir.string() + "/").c_str());
    CPaintManagerUI::SetResourceZip("");
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    // Languages count from one here: English is at index 2 of kFiles and is number 3.
    CPaintManagerUI::SetLanguage(3);
}

void UikitTest::SetUp() {
    corvane::win32::SelectBackend("headless");
    corvane::win32::UseTestClock();
    std::random_device rd;
    // Process id and random number keep the folders of tests running side by side apart.
    temp_ = std::filesystem::temp_directory_path() /
            ("uikit_test_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
    std::filesystem::create_directories(temp_);
    InstallTestLanguage(temp_);
    CPaintManagerUI::SetSkinImage("");
    SetUikitHost(TUikitHost{});
}

void UikitTest::TearDown() {
    // Messages still waiting are handled while the host and the strings exist.
    ua::PumpMessages();
    SetUikitHost(TUikitHost{});
    CPaintManagerUI::FreeLangStrings();
    // With an error code, a folder that can't be removed does not throw out of the tear-down.
    std::error_code ec;
    std::filesystem::remove_all(temp_, ec);
}

void TestWnd::Notify(TNotifyUI& msg) {
    events.emplace_back(msg.pSender ? msg.pSender->GetName().Str() : std::string(), msg.sType.Str());
}

// The message carries ownership of the heap record in wParam: the name is copied out first, then
// the record is freed here.
LRESULT TestWnd::OnMenuCommand(UINT, WPARAM wParam, LPARAM, BOOL&) {
    auto* p = reinterpret_cast<ContextMenuParam*>(wParam);
    menuCommands.push_back(p->szItemName);
    delete p;
    return 0;
}

LRESULT TestWnd::OnMenuNotify(UINT, WPARAM wParam, LPARAM, BOOL&) {
    ++menuNotifies;
    delete reinterpret_cast<ContextMenuParam*>(wParam);
    return 0;
}

LRESULT TestWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    if (uMsg >= WM_USER) custom.push_back(uMsg);
    // Leaving the message unhandled lets its normal processing go on after it is noted.
    bHandled = FALSE;
    return 0;
}

bool TestWnd::Open(int x, int y, int w, int h, HWND parent, DWORD style) {
    if (!Create(parent, "uikit test", style, 0, x, y, w, h)) return false;
    // Creation re-applies the frame at the client rectangle's origin; place the window.
    SetWindowPos(m_hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ua::PumpMessages();
    return m_PaintManager.GetRoot() != nullptr;
}

uint16_t FakeNvr::GetSystemParam(uint32_t type, void* buf, uint32_t size) {
    requests.push_back("get " + std::to_string(type) + " " + std::to_string(size));
    // Marks the first byte so that a test can tell a filled buffer from an untouched one; a
    // failing code leaves the buffer alone.
    if (getResult == 0 && buf && size) static_cast<uint8_t*>(buf)[0] = 0x5A;
    return getResult;
}

// The host keeps the bare pointers nvr and balloons, so both must outlive its use. Any index other
// than 5 yields no NVR.
void InstallHost(FakeNvr* nvr, std::vector<std::string>* balloons, HWND mainWindow) {
    TUikitHost host;
    host.nvr = [nvr](int index) -> IUikitNvr* { return index == 5 ? nvr : nullptr; };
    host.errorText = [](uint32_t code) { return "error " + std::to_string(code); };
    // The pages of the tests have no window: their failures are noted for the null owner.
    TNvrPagesHost pages;
    if (balloons) pages.showFailure = [balloons](const char* text) { balloons->push_back(text); };
    SetNvrPagesHost(nullptr, pages);
    host.mainWindow = [mainWindow] { return mainWindow; };
    SetUikitHost(host);
}

namespace {
// The timer callback is a plain function without captures, so the functions to run wait in this
// one list, shared by all windows.
std::vector<std::function<void()>>& Pending() {
    static std::vector<std::function<void()>> p;
    return p;
}
}  // namespace

bool QueueClick(HWND hwnd, const char* name) {
    POINT pt{};
    if (!ua::ControlCenter(hwnd, ua::FindControl(hwnd, name), &pt)) return false;
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
    return true;
}

// A second call before the timer fires on the same window restarts it, and both functions then run
// in one tick.
void RunSoon(HWND hwnd, std::function<void()> fn) {
    Pending().push_back(std::move(fn));
    SetTimer(hwnd, 0x7777, 10, [](HWND h, UINT, UINT_PTR, DWORD) {
        KillTimer(h, 0x7777);
        // The list is emptied before the functions run: one that calls RunSoon again, as Look
        // does, adds to a fresh list instead of the one being walked.
        auto fns = std::move(Pending());
        Pending().clear();
        for (auto& f : fns) f();
    });
    // 20 passes the timer's 10, so it is due as soon as a loop runs.
    corvane::win32::AdvanceTestClock(20);
}

HWND ShownBox() { return ua::FindWindowByClassOrTitle("nvrmessagebox", nullptr); }

// Held by shared pointer in each queued look, so a timer that fires after the answerer is gone
// still finds valid state and sees stopped.
struct CBoxAnswerer::TState {
    HWND hwnd = nullptr;
    std::vector<std::string> buttons;
    std::vector<std::string> texts;
    std::chrono::steady_clock::time_point deadline;
    int looksLeft = -1;  // -1: no bound but the deadline
    std::function<bool()> until;
    std::function<bool()> ready;  // waited for once after each answer
    bool readyWaited = false;
    std::function<void(HWND, const std::string&)> answeredFn;
    HWND answered = nullptr;
    bool stopped = false;
};

CBoxAnswerer::CBoxAnswerer(HWND hwnd, std::vector<std::string> buttons, int timeoutMs)
    : s_(std::make_shared<TState>()) {
    s_->hwnd = hwnd;
    s_->buttons = std::move(buttons);
    s_->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto s = s_;
    // The look waits for a message loop, so options chained onto the constructor are set before it
    // runs.
    RunSoon(hwnd, [s] { Look(s); });
}

CBoxAnswerer& CBoxAnswerer::Looks(int looks) {
    s_->looksLeft = looks;
    return *this;
}

CBoxAnswerer& CBoxAnswerer::Until(std::function<bool()> done) {
    s_->until = std::move(done);
    return *this;
}

CBoxAnswerer& CBoxAnswerer::WaitAfterAnswer(std::function<bool()> ready) {
    s_->ready = std::move(ready);
    return *this;
}

CBoxAnswerer& CBoxAnswerer::OnAnswer(std::function<void(HWND, const std::string&)> answered) {
    s_->answeredFn = std::move(answered);
    return *this;
}

void CBoxAnswerer::Stop() { s_->stopped = true; }

const std::vector<std::string>& CBoxAnswerer::Texts() const { return s_->texts; }

std::string CBoxAnswerer::Text() const { return s_->texts.empty() ? std::string() : s_->texts.back(); }

void CBoxAnswerer::Look(const std::shared_ptr<TState>& s) {
    // The number of texts kept is also the index of the next button, so equal sizes mean every
    // button is used.
    if (s->stopped || s->texts.size() >= s->buttons.size()) return;
    if (s->until && s->until()) return;
    HWND box = ShownBox();
    // The click is only queued, so the same box may still be up at the next look; comparing with
    // the last answered one keeps it from getting a second button.
    if (box && box != s->answered) {
        std::string button = s->buttons[s->texts.size()];
        if (button == kShownOk) button = ua::IsVisible(box, "IDOK") ? "IDOK" : "IDOK_ONE";
        s->texts.push_back(ua::GetText(box, "label_text"));
        EXPECT_TRUE(QueueClick(box, button.c_str())) << button;
        s->answered = box;
        s->readyWaited = false;
        if (s->answeredFn) s->answeredFn(box, s->texts.back());
        if (s->texts.size() >= s->buttons.size()) return;
    } else {
        // Only looks that find no new box are spent. With Looks(2), the first leaves 1 and the
        // second reaches 0 and ends the chain.
        if (s->looksLeft > 0 && --s->looksLeft == 0) return;
        // Waits only once the answered window is destroyed. The loop sleeps inside the timer
        // callback and handles no messages, so ready has to come true by other means, such as
        // another thread.
        if (s->answered && s->ready && !s->readyWaited && !::IsWindow(s->answered)) {
            while (!s->ready()) {
                if (std::chrono::steady_clock::now() >= s->deadline) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            s->readyWaited = true;
        }
    }
    // The deadline is real time, since each RunSoon pushes the test clock ahead by 20. Without the
    // window there is nothing to carry the next timer.
    if (std::chrono::steady_clock::now() >= s->deadline || !::IsWindow(s->hwnd)) return;
    RunSoon(s->hwnd, [s] { Look(s); });
}

}  // namespace uikittest
