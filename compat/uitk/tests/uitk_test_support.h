// Helpers of the toolkit's tests: a headless test setup, a window built from a skin that
// records its notifications, and skins packed into a zip archive.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compat/uitk/uitk.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/test_support.h"

namespace uitktest {

// A fresh folder per test, removed at the end.
using TempDir = corvane_test::CTempDir;

// Headless back end, test clock, no language and an empty resource location.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TempDir temp_;
};

// Writes an archive of name → bytes.
bool WriteZip(const std::filesystem::path& zip, const std::map<std::string, std::string>& entries);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// A PNG of one colour with a 1-pixel frame of another, as bytes.
std::string MakePng(int w, int h, uint32_t fill, uint32_t frame);
// The folder of the test fixtures.
std::filesystem::path FixtureDir();

// A window built from a skin; every notification is recorded.
class SkinWindow : public CWindowWnd, public INotifyUI, public IDialogBuilderCallback {
public:
    explicit SkinWindow(std::string skin) : skin_(std::move(skin)) {}
    ~SkinWindow() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "UitkTestWindow"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(const char* className) override;
    // Creates the window; false when the skin did not build.
    bool Open(int w = 480, int h = 360, HWND parent = nullptr);
    CPaintManagerUI& Manager() { return pm_; }
    // Types of the notifications from a sender name (all senders when empty).
    std::vector<std::string> Events(const std::string& sender = "") const;
    void ClearEvents() { events_.clear(); }
    // How many notifications of a type came from a sender name (all senders when empty).
    long CountEvents(const std::string& sender, const std::string& type) const;
    // The control of a name as its class; null when the skin has none.
    template <typename T = CControlUI>
    T* Find(const char* name) {
        return static_cast<T*>(pm_.FindControl(name));
    }
    bool built = false;
    std::string builderError;
    std::vector<std::pair<std::string, std::string>> events_;  // sender, type
    std::vector<std::pair<UINT, LPARAM>> menuMessages;
    int captionActivations = 0;  // WM_NCACTIVATE with TRUE

private:
    std::string skin_;
    CPaintManagerUI pm_;
};

// A test with one window of a skin, opened at 400 × 300 by OpenSkin (call it under
// ASSERT_NO_FATAL_FAILURE from SetUp); controls are found by name.
class SkinWindowTest : public UiTest {
protected:
    void OpenSkin(const char* skin) {
        w_ = std::make_unique<SkinWindow>(skin);
        ASSERT_TRUE(w_->Open(400, 300));
    }
    template <typename T>
    T* Get(const char* name) {
        return w_->Find<T>(name);
    }
    long Count(const char* sender, const char* type) { return w_->CountEvents(sender, type); }
    std::unique_ptr<SkinWindow> w_;
};

}  // namespace uitktest
