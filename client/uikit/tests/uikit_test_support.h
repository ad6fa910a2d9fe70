// Helpers of the window foundation's tests: a headless set-up with a small language table,
// a window that records what reaches it, and a stand-in NVR that records its requests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "client/uikit/uikit_host.h"
#include "client/uikit/wnd_base.h"
#include "compat/uitk/uitk_automation.h"

namespace uikittest {

namespace ua = corvane::uitk;

// The English table the tests load: number -> text.
const std::map<int, std::string>& TestStrings();

// Writes the ten language files (English holds TestStrings) into a folder, reads them
// from there and makes English current.
void InstallTestLanguage(const std::filesystem::path& dir);

// Headless back end, test clock, the English test table, no host services.
class UikitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path temp_;
};

// A skinned window from skin XML text; records notifications and routed messages.
class TestWnd : public CWndBase {
public:
    explicit TestWnd(std::string xml) : xml_(std::move(xml)) {}
    ~TestWnd() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "UikitTestWnd"; }
    LPCSTR GetSkinFile() override { return xml_.c_str(); }
    void Notify(TNotifyUI& msg) override;
    LRESULT OnMenuCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMenuNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    bool Open(int x = 100, int y = 100, int w = 400, int h = 300, HWND parent = nullptr,
              DWORD style = WS_POPUP | WS_VISIBLE);

    std::vector<std::pair<std::string, std::string>> events;  // sender, type
    std::vector<std::string> menuCommands;
    int menuNotifies = 0;
    std::vector<UINT> custom;

private:
    std::string xml_;
};

// Records requests and answers them with the codes set.
class FakeNvr : public IUikitNvr {
public:
    void SetWnd(HWND hwnd) override { windows.push_back(hwnd); }
    void UnSetWnd(HWND hwnd) override { unset.push_back(hwnd); }
    uint16_t GetSystemParam(uint32_t type, void* buf, uint32_t size) override;
    uint16_t SetSystemParam(uint32_t type, const void*, uint32_t len) override {
        requests.push_back("set " + std::to_string(type) + " " + std::to_string(len));
        return setResult;
    }
    uint16_t Reboot() override {
        requests.push_back("reboot");
        return rebootResult;
    }
    uint16_t GetCmsiExtparam(void*) override {
        requests.push_back("getcmsi");
        return 0;
    }
    uint16_t SetCmsiExtparam(void*) override {
        requests.push_back("setcmsi");
        return setResult;
    }
    uint32_t GetNvrVersion() const override { return version; }
    bool HasCache() const override { return true; }
    std::string GetName() const override { return "North"; }
    int GetTimeOffsetHours() const override { return offsetHours; }
    bool IsLargeChannelModel() const override { return large; }
    bool IsFourChannelModel() const override { return four; }
    bool GetEncChnName(int n, std::string* name) const override {
        *name = "cam" + std::to_string(n);
        return n != 13;
    }
    bool GetDecChnName(int n, std::string* name) const override {
        *name = "dev" + std::to_string(n);
        return true;
    }
    uint16_t SendNvrAlarmNty(const uint8_t* record, size_t len) override {
        sentAlarms.emplace_back(record, record + len);
        return sendResult;
    }
    int offsetHours = 0;
    bool large = false, four = false;
    uint16_t sendResult = 0;
    std::vector<std::vector<uint8_t>> sentAlarms;

    std::vector<HWND> windows, unset;
    std::vector<std::string> requests;
    uint16_t getResult = 0, setResult = 0, rebootResult = 0;
    uint32_t version = 20000;
};

// Installs a host whose NVR 5 is the given fake; records the balloon texts.
void InstallHost(FakeNvr* nvr, std::vector<std::string>* balloons = nullptr, HWND mainWindow = nullptr);

// Queues a click on a control as input, without running it (a modal loop must see what
// it leads to).
bool QueueClick(HWND hwnd, const char* name);

// Runs fn from a timer on hwnd inside whatever loop runs next (a modal loop).
void RunSoon(HWND hwnd, std::function<void()> fn);

// The message box on the screen, or nullptr.
HWND ShownBox();

// Answers the message boxes to come as a user does: from timers on `hwnd` inside whatever
// loop runs next (the boxes' own modal loops), each box that comes (a window other than the
// one answered last) has its text kept and gets a click on the next of `buttons`; kShownOk
// stands for whichever OK the box shows (IDOK of the two-button row, IDOK_ONE alone). Each
// look moves the test clock on; the looks go on until every button is used, `timeoutMs` of
// real time have passed, the looks set by Looks() are spent, the Until() condition holds, or
// the answerer goes.
class CBoxAnswerer {
public:
    static constexpr const char* kShownOk = "shown OK";

    CBoxAnswerer(HWND hwnd, std::vector<std::string> buttons, int timeoutMs = 30000);
    ~CBoxAnswerer() { Stop(); }
    CBoxAnswerer(const CBoxAnswerer&) = delete;
    CBoxAnswerer& operator=(const CBoxAnswerer&) = delete;

    // At most `looks` looks for a box that is not there yet.
    CBoxAnswerer& Looks(int looks);
    // Ends the looks once `done` holds.
    CBoxAnswerer& Until(std::function<bool()> done);
    // Once an answered box has gone, the next look waits in real time (up to the deadline)
    // until `ready` holds before it runs the test clock on: the next box may come only with a
    // peer's answer, and the window's timers must not run out on the test clock before it.
    CBoxAnswerer& WaitAfterAnswer(std::function<bool()> ready);
    // Runs `answered` with each box and its text as its click is queued.
    CBoxAnswerer& OnAnswer(std::function<void(HWND box, const std::string& text)> answered);
    void Stop();

    // The answered boxes' texts in order; Text() is the last one ("" when none came).
    const std::vector<std::string>& Texts() const;
    std::string Text() const;
    bool Answered() const { return !Texts().empty(); }

private:
    struct TState;
    static void Look(const std::shared_ptr<TState>& s);
    std::shared_ptr<TState> s_;
};

}  // namespace uikittest
