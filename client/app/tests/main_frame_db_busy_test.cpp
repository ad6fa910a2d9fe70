// The main window's start while another program holds the local database: the start-up tip
// says so, the open is tried again on every tick, and the login window comes once the file is
// free.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

#include "client/app/tests/frame_test_support.h"

namespace {

namespace ua = corvane::uitk;

class MainFrameDbBusyTest : public frametest::HeadlessFrameTest {
protected:
    void TearDown() override {
        if (IsWindow(hwnd_)) PostMessageA(hwnd_, WM_CLOSE, 1, 0);
        ua::PumpMessages();
        EXPECT_TRUE(CMainFrame::UninitLibs());
    }
};

// An exclusive transaction of a second connection: no other connection can read the file.
class CDbHolder {
public:
    explicit CDbHolder(const std::string& path) {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) return;
        m_held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE; CREATE TABLE held(a);", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~CDbHolder() { Release(); }
    CDbHolder(const CDbHolder&) = delete;
    CDbHolder& operator=(const CDbHolder&) = delete;
    bool Held() const { return m_held; }
    void Release() {
        if (!m_db) return;
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
        m_held = false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

TEST_F(MainFrameDbBusyTest, AHeldDatabaseIsToldOnTheTipAndTheLoginComesOnceItIsFree) {
    CDbHolder holder(CNcLocalDataCenter::GetDbPath());
    ASSERT_TRUE(holder.Held());
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_TRUE(f_->PostInitWindow());
    // Several ticks while the file is held: no login window, the tip names the cause.
    for (int i = 0; i < 5; ++i) {
        ua::AdvanceClock(200);
        ua::PumpMessages();
    }
    EXPECT_EQ(FindWindowA(nullptr, "LocalUserLogInOut"), nullptr);
    EXPECT_EQ(f_->DataCenter()->Database(), nullptr);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "loading_tip"));
    EXPECT_EQ(ua::GetText(hwnd_, "loading_tip"), CPaintManagerUI::GetLangString(29101));

    // Free again: the next tick opens the database, and the login window comes.
    holder.Release();
    bool sawLogin = false;
    static std::function<void()> inModal;
    inModal = [&] {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return;
        sawLogin = true;
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
    };
    SetTimer(hwnd_, 0x7779, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        KillTimer(h, 0x7779);
        inModal();
    });
    ua::AdvanceClock(300);  // the next tick within 200 ms, the login window's work at 260 ms
    ua::PumpMessages();
    EXPECT_TRUE(sawLogin);
    ASSERT_NE(f_->DataCenter()->Database(), nullptr);
    EXPECT_FALSE(ua::IsVisible(hwnd_, "loading_tip"));
    EXPECT_EQ(ua::GetText(hwnd_, "NVRuser"), "admin");
}

}  // namespace
