// Chooses the back end these tests run under; the SDL2 run gets an Xvfb of its own.
#include <gtest/gtest.h>

#include <memory>

#include "compat/win32/tests/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace {

class BackendEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string name = WIN32_TEST_BACKEND;
        if (name == "sdl") {
            xvfb_ = std::make_unique<corvane_test::XvfbServer>();
            ASSERT_TRUE(xvfb_->Start()) << "Xvfb did not start";
            setenv("DISPLAY", xvfb_->Display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            unsetenv("WAYLAND_DISPLAY");
        }
        ASSERT_TRUE(corvane::win32::SelectBackend(name)) << name;
    }
    void TearDown() override { xvfb_.reset(); }

private:
    std::unique_ptr<corvane_test::XvfbServer> xvfb_;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new BackendEnvironment);

}  // namespace

// SDL's video start-up leaves allocations of the desktop bus library behind on purpose; they
// are not ours to free.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
