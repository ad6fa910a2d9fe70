// Opens a fresh local database in a temporary folder for each test and closes it after.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/core/nc_data.h"
#include "client/core/sqlite3_db.h"
#include "testing/support/test_support.h"

class NcDataTest : public ::testing::Test {
protected:
    void TearDown() override { NcDataQuit(); }
    // Opens the database of this test (created when missing).
    int Open(bool web = false) { return NcDataInit(&m_data, Path().c_str(), web); }
    std::string Path() const { return m_dir.File("ncdatahd.dat"); }
    // Runs SQL on a second connection of its own (as another program would).
    void Sql(const char* sql) {
        SQLite3DB db;
        db.Open(Path().c_str());
        db.ExecDml(sql);
    }
    int Scalar(const char* sql) {
        SQLite3DB db;
        db.Open(Path().c_str());
        return db.ExecScalar(sql);
    }
    std::string Text(const char* sql) {
        SQLite3DB db;
        db.Open(Path().c_str());
        SQLite3Query q = db.ExecQuery(sql);
        return q.Eof() ? std::string("<none>") : std::string(q.GetStringField(0, "<null>"));
    }

    corvane_test::CTempDir m_dir;
    CNcData m_data;
};
