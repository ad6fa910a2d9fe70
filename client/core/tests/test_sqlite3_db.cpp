/*
 * Checks the SQLite wrapper against a small database in a temporary folder: stepping through rows,
 * reading NULL, binding values and the texts of its exceptions. Each test starts with a table T of
 * two rows, (1, 'x') and one of NULLs. Failing calls run through Thrown, which turns the exception
 * into a string to compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/core/sqlite3_db.h"
#include "testing/support/test_support.h"

namespace {

// Runs the call and returns the message it throws ("" when it throws nothing).
template <class F>
std::string Thrown(F&& f) {
    // Only the wrapper's own exception is caught; another type passes through and fails the test.
    try {
        f();
    } catch (const SQLite3Exception& e) {
        return e.ErrorMessage();
    }
    return "";
}

class SqliteWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        m_db.Open(m_dir.File("w.db").c_str());
        m_db.ExecDml(
            "create table T (a INTEGER, b varchar(10)); insert into T values (1, 'x'); insert into T values (NULL, "
            "NULL);");
    }
    // Declared before the database so that it is destroyed after it, when the file is no longer in
    // use.
    corvane_test::CTempDir m_dir;
    SQLite3DB m_db;
};

TEST_F(SqliteWrapper, QueriesStepThroughRowsAndReadNullsAsDefaults) {
    // A query stands on its first row at once, so Eof is asked before any NextRow.
    SQLite3Query q = m_db.ExecQuery("select a, b from T order by rowid");
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.GetIntField("a", -1), 1);
    EXPECT_STREQ(q.GetStringField(1), "x");
    q.NextRow();
    EXPECT_TRUE(q.FieldIsNull(0));
    // The second argument is what a NULL field reads as.
    EXPECT_EQ(q.GetIntField(0, 7), 7);
    EXPECT_STREQ(q.GetStringField(1, "dflt"), "dflt");
    q.NextRow();
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(m_db.ExecQuery("select a from T where a = 99").Eof());
}

TEST_F(SqliteWrapper, ValuesAreBoundNeverPastedIntoTheStatement) {
    const char* hostile = "x'); drop table T; --";
    EXPECT_EQ(m_db.ExecDml("insert into T values (?, ?)", {int64_t{3}, std::string_view(hostile)}), 1);
    EXPECT_TRUE(m_db.TableExists("T"));
    SQLite3Query q = m_db.ExecQuery("select b from T where a = ?", {int64_t{3}});
    EXPECT_STREQ(q.GetStringField(0), hostile);
    // Pasted into the lookup, this name would make its condition true; bound, it is just a table
    // that does not exist.
    EXPECT_FALSE(m_db.TableExists("T' or '1'='1"));
}

TEST_F(SqliteWrapper, ErrorsCarryTheCodeNameAndText) {
    EXPECT_EQ(Thrown([&] { m_db.ExecScalar("select a from T where a = 99"); }),
              "SQLITE_WRAPPER_ERROR[1000]: Invalid scalar query");
    SQLite3Query q = m_db.ExecQuery("select a from T");
    // The column is "a": field names are matched with their case.
    EXPECT_EQ(Thrown([&] { q.FieldIndex("A"); }), "SQLITE_WRAPPER_ERROR[1000]: Invalid field name requested");
    EXPECT_EQ(Thrown([&] { q.FieldValue(1); }), "SQLITE_WRAPPER_ERROR[1000]: Invalid field index requested");
    SQLite3Query other;
    // The move takes the statement away: q then throws on use, while other still stands on the
    // first row.
    other = std::move(q);
    EXPECT_EQ(Thrown([&] { q.Eof(); }), "SQLITE_WRAPPER_ERROR[1000]: Null Virtual Machine pointer");
    EXPECT_FALSE(other.Eof());
    std::string msg = Thrown([&] { m_db.ExecDml("insert into Missing values (1)"); });
    // Only the prefix is compared, as the rest is SQLite's own text.
    EXPECT_EQ(msg.rfind("SQLITE_ERROR[1]: ", 0), 0u) << msg;
    SQLite3DB closed;
    EXPECT_EQ(Thrown([&] { closed.ExecDml("select 1"); }), "SQLITE_WRAPPER_ERROR[1000]: Database not open");
    EXPECT_STREQ(SQLite3Exception::ErrorCodeAsString(101), "SQLITE_DONE");
    EXPECT_STREQ(SQLite3Exception::ErrorCodeAsString(26), "UNKNOWN_ERROR");
}

}  // namespace
