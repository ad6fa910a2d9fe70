// A window and a menu in the house style, shown through SDL2 on an Xvfb server, in
// five languages: every control shows the text of its string number in that language, and
// the screen matches the kept screenshot of the language.
//
// CORVANE_UPDATE_SCREENS=1 writes the screenshots into the fixture folder instead of
// comparing (look at them before committing).
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The test's own copy of the PNG reader, kept private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "client/uikit/wnd_base.h"
#include "compat/uitk/menu.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

extern char** environ;

// SDL2's D-Bus connection keeps a buffer for the life of the process, and fontconfig keeps
// its configuration caches.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
namespace ua = corvane::uitk;

// How long the X server may take to show the windows; the wait ends as soon as it does.
constexpr int kScreenWaitMs = 30000;

// The test window of the house style, from the skin folder the test lays out.
class StyleWnd : public CWndBase {
public:
    explicit StyleWnd(std::string folder) : folder_(std::move(folder)) {}
    ~StyleWnd() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "SkinStyleTestWnd"; }
    LPCSTR GetSkinFile() override { return "style_window.xml"; }
    CDuiString GetSkinFolder() override { return folder_.c_str(); }
    void Notify(TNotifyUI&) override {}

private:
    std::string folder_;
};

bool RunTool(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

bool LoadPicture(const fs::path& file, Picture* out) {
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &out->w, &out->h, &n, 3);
    if (!data) return false;
    out->rgb.assign(data, data + size_t(out->w) * size_t(out->h) * 3);
    stbi_image_free(data);
    return true;
}

// Share of pixels whose colour differs by more than a small tolerance in any channel:
// font hinting may move a few edge pixels, a missing or wrong text moves many.
double DifferingShare(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h) return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > 40) {
                ++differing;
                break;
            }
    return double(differing) / double(size_t(a.w) * size_t(a.h));
}

class SkinScreens : public ::testing::TestWithParam<std::pair<int, const char*>> {
protected:
    static void SetUpTestSuite() {
        xvfb_ = new corvane_test::XvfbServer;
        if (!xvfb_->Start()) return;
        setenv("DISPLAY", xvfb_->Display().c_str(), 1);
        started_ = corvane::win32::SelectBackend("sdl");
        // The skin folder of the test: the built images and language files, the test skins.
        std::random_device rd;
        folder_ = fs::temp_directory_path() / ("skin_screens_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(folder_);
        for (auto& e : fs::directory_iterator(SKIN_BUILD_DIR)) fs::copy(e.path(), folder_ / e.path().filename());
        for (const char* f : {"style_window.xml", "style_menu.xml"})
            fs::copy(fs::path(SKIN_TEST_DIR) / "skin" / f, folder_ / f);
        CPaintManagerUI::SetResourcePath((folder_.string() + "/").c_str());
        CPaintManagerUI::SetResourceZip("");
        loaded_ = CPaintManagerUI::LoadLangStrings();
    }
    static void TearDownTestSuite() {
        CPaintManagerUI::FreeLangStrings();
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
        delete xvfb_;
        xvfb_ = nullptr;
    }

    static corvane_test::XvfbServer* xvfb_;
    static bool started_, loaded_;
    static fs::path folder_;
};
corvane_test::XvfbServer* SkinScreens::xvfb_ = nullptr;
bool SkinScreens::started_ = false;
bool SkinScreens::loaded_ = false;
fs::path SkinScreens::folder_;

TEST_P(SkinScreens, WindowAndMenuShowTheLanguagesTexts) {
    if (!started_) GTEST_SKIP() << "Xvfb or the SDL2 back end could not start";
    ASSERT_TRUE(loaded_) << "the ten language files must all load";
    const int language = GetParam().first;
    const std::string name = GetParam().second;
    CPaintManagerUI::SetLanguage(language);

    StyleWnd w(folder_.string() + "/");
    ASSERT_TRUE(w.Create(nullptr, "skin style", WS_POPUP | WS_VISIBLE, 0, 40, 40, 460, 320));
    ua::PumpMessages();
    // Each control shows the text of its string number in this language.
    const std::pair<const char*, int> texts[] = {
        {"title", 38182}, {"namelabel", 38183}, {"typelabel", 38216}, {"typevalue", 38172}, {"col0", 38183},
        {"col1", 38216},  {"row0", 38171},      {"addbtn", 89},       {"okbtn", 78},        {"cancelbtn", 79}};
    for (auto& [control, number] : texts) {
        const char* want = CPaintManagerUI::GetLangString(number);
        ASSERT_NE(want, nullptr) << number;
        EXPECT_EQ(ua::GetText(w, control), want) << control;
    }

    auto* menu = new CMenuWnd(w);
    menu->Init("xml", nullptr, "style_menu.xml", 290, 150);
    ua::PumpMessages();
    ASSERT_EQ(CMenuWnd::OpenMenus().size(), 1u);
    HWND mh = menu->GetHWND();
    EXPECT_EQ(ua::GetText(mh, "m_language"), CPaintManagerUI::GetLangString(334));
    // Hover the second item so the picture shows the hot look as well.
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(mh, ua::FindControl(mh, "m_language"), &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);

    // The screen region of the window and its menu, once the X server shows both.
    RECT wr{}, mr{};
    GetWindowRect(w, &wr);
    GetWindowRect(mh, &mr);
    const int left = std::min(wr.left, mr.left), top = std::min(wr.top, mr.top);
    const int width = std::max(wr.right, mr.right) - left, height = std::max(wr.bottom, mr.bottom) - top;
    const fs::path shot = folder_ / (name + ".png");
    const std::string crop =
        std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) + "+" + std::to_string(top);
    const fs::path fixture = fs::path(SKIN_TEST_DIR) / "screens" / (name + ".png");
    const bool update = getenv("CORVANE_UPDATE_SCREENS") != nullptr;
    Picture kept, seen;
    if (!update) {
        ASSERT_TRUE(LoadPicture(fixture, &kept)) << fixture;
    }
    // The screen is grabbed until it shows the kept picture (in the update run: until two
    // grabs are alike), at most kScreenWaitMs: the X server shows the window at its own pace.
    double share = 1.0;
    std::string failed;
    std::vector<uint32_t> previous;
    corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            if (!RunTool({"import", "-window", "root", "-crop", crop, "+repage", shot.string()})) {
                failed = "the screen grab";
                return true;
            }
            if (!LoadPicture(shot, &seen)) {
                failed = "reading the screen grab";
                return true;
            }
            // The popup menu's own SDL window does not come up on an X server without a window
            // manager, so the menu as the toolkit draws it is laid over the grabbed screen.
            corvane::win32::Image drawn;
            if (!ua::Capture(mh, &drawn)) {
                failed = "the menu's picture";
                return true;
            }
            corvane::win32::Image out;
            out.width = seen.w;
            out.height = seen.h;
            out.pixels.resize(size_t(seen.w) * size_t(seen.h));
            for (size_t i = 0; i < out.pixels.size(); ++i)
                out.pixels[i] = 0xFF000000u | uint32_t(seen.rgb[i * 3]) << 16 | uint32_t(seen.rgb[i * 3 + 1]) << 8 |
                                seen.rgb[i * 3 + 2];
            for (int y = 0; y < drawn.height; ++y)
                for (int x = 0; x < drawn.width; ++x) {
                    int ox = int(mr.left) - left + x, oy = int(mr.top) - top + y;
                    uint32_t p = drawn.pixels[size_t(y * drawn.width + x)];
                    if (ox < 0 || oy < 0 || ox >= out.width || oy >= out.height || (p >> 24) == 0) continue;
                    out.pixels[size_t(oy * out.width + ox)] = p | 0xFF000000u;
                }
            if (!corvane::win32::WritePng(out, shot.string())) {
                failed = "writing the picture";
                return true;
            }
            if (update) {
                const bool still = previous == out.pixels;
                previous = out.pixels;
                return still;
            }
            if (!LoadPicture(shot, &seen)) {
                failed = "reading the picture";
                return true;
            }
            share = DifferingShare(kept, seen);
            return share < 0.02;
        },
        kScreenWaitMs, 100);
    ASSERT_EQ(failed, "") << "failed: " << failed;
    if (update) {
        fs::copy_file(shot, fixture, fs::copy_options::overwrite_existing);
    } else {
        EXPECT_LT(share, 0.02) << "the screen differs from " << fixture << "; it is in " << shot;
    }

    CMenuWnd::Broadcast(ContextMenuParam{nullptr, 1, {0}, nullptr});
    ua::PumpMessages();
    DestroyWindow(w);
    ua::PumpMessages();
}

INSTANTIATE_TEST_SUITE_P(Languages, SkinScreens,
                         ::testing::Values(std::make_pair(3, "english"), std::make_pair(1, "chinese_simplified"),
                                           std::make_pair(9, "russian"), std::make_pair(4, "hebrew"),
                                           std::make_pair(7, "thai")),
                         [](const auto& info) { return std::string(info.param.second); });

}  // namespace
