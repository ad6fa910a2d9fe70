// A data centre over a fresh data folder (Windows directory) per test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/sqlite3_db.h"
#include "testing/support/test_support.h"
#include "compat/win32/win32_automation.h"

// Holds the global object and the data centre for one test. The centre is built on a plain pointer
// to m_global, so it is created after it and released before it.
class CenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::win32::SetDataFolder(m_dir.Path());
        // Process id and test name together keep the name apart from that of other tests,
        // including ones running at the same time in other processes.
        m_global = std::make_unique<CNcGlobal>(m_dir.File("dovivo.ini"),
                                               "centertest_" + std::to_string(getpid()) + "_" + Name());
        m_center = std::make_unique<CNcLocalDataCenter>(m_global.get());
    }
    void TearDown() override {
        if (m_center) {
            m_center->RemoveAllNvr();
            m_center->QuitDB();
        }
        m_center.reset();
        m_global.reset();
    }
    static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    // Opens the database and logs in the default user as the loading of user data would.
    void OpenAsAdmin() {
        ASSERT_TRUE(m_center->InitDB(false));
        m_center->m_tCurUser.NcUserId = 1;
        std::strcpy(m_center->m_tCurUser.NcUserName, "admin");
        m_center->m_strCurUserName = "admin";
    }
    // Reads through a connection of its own, so it sees what the centre has committed, not rows of
    // a transaction still open.
    int Scalar(const char* sql) {
        SQLite3DB db;
        db.Open(CNcLocalDataCenter::GetDbPath().c_str());
        return db.ExecScalar(sql);
    }
    static TNvrInfo Record(const char* name, const char* addr = "192.168.1.20", uint16_t port = 6036) {
        TNvrInfo r{};
        r.NcUserId = 1;
        std::strcpy(r.AreaName, "default");
        // Names and addresses from the test are cut to the field size with a terminator kept; the
        // strcpy calls here copy only fixed short literals.
        std::snprintf(r.NvrName, sizeof r.NvrName, "%s", name);
        std::snprintf(r.NvrAddr, sizeof r.NvrAddr, "%s", addr);
        r.NvrPort = port;
        std::strcpy(r.NvrUserName, "admin");
        std::strcpy(r.NvrPwd, "admin123");
        r.IsSavNvrUserName = r.IsSavNvrPwd = 1;
        return r;
    }

    corvane_test::CTempDir m_dir;
    std::unique_ptr<CNcGlobal> m_global;
    std::unique_ptr<CNcLocalDataCenter> m_center;
};
