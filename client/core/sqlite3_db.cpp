/*
 * Failed SQLite calls are turned into SQLite3Exception here, and prepared statements into cursors
 * that finalize themselves. Prepare compiles and binds for ExecQuery, through it for ExecScalar
 * and TableExists, and for ExecDml when values are given. ExecQuery takes the first step before it
 * hands out the cursor, so a caller reads while Eof is false and calls NextRow after each row. The
 * cursor borrows the connection's handle, and it has to be finalized or destroyed before Close,
 * because sqlite3_close refuses with SQLITE_BUSY while a statement is left.
 */
#include "client/core/sqlite3_db.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The position is the result code: SQLITE_BUSY is 5 and stands sixth. Entries can't be reordered,
// and the bound in ErrorCodeAsString has to match the last index, 25.
const char* const kCodeNames[] = {
    "SQLITE_OK",       "SQLITE_ERROR",      "SQLITE_INTERNAL", "SQLITE_PERM",      "SQLITE_ABORT", "SQLITE_BUSY",
    "SQLITE_LOCKED",   "SQLITE_NOMEM",      "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR", "SQLITE_CORRUPT",
    "SQLITE_NOTFOUND", "SQLITE_FULL",       "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",  "SQLITE_EMPTY", "SQLITE_SCHEMA",
    "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT", "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS", "SQLITE_AUTH",
    "SQLITE_FORMAT",   "SQLITE_RANGE"};

[[noreturn]] void Throw(int code, const char* text) { throw SQLite3Exception(code, text); }

[[noreturn]] void ThrowDb(sqlite3* db, int code) { Throw(code, db ? sqlite3_errmsg(db) : nullptr); }

}  // namespace

SQLite3Exception::SQLite3Exception(int code, const char* text) : m_nCode(code) {
    const char* name = ErrorCodeAsString(code);
    // The first pass only measures. "SQLITE_BUSY[5]: database is locked" gives 34, so the buffer
    // grows to 35 for the terminator that snprintf writes, and is then cut back to 34.
    int n = std::snprintf(nullptr, 0, "%s[%d]: %s", name, code, text ? text : "");
    m_strMessage.resize(static_cast<size_t>(n) + 1);
    std::snprintf(m_strMessage.data(), m_strMessage.size(), "%s[%d]: %s", name, code, text ? text : "");
    m_strMessage.resize(static_cast<size_t>(n));
}

const char* SQLite3Exception::ErrorCodeAsString(int code) {
    if (code >= 0 && code <= 25) return kCodeNames[code];
    if (code == SQLITE_ROW) return "SQLITE_ROW";
    if (code == SQLITE_DONE) return "SQLITE_DONE";
    if (code == SQLITE_WRAPPER_ERROR) return "SQLITE_WRAPPER_ERROR";
    return "UNKNOWN_ERROR";
}

// ---- query ----

SQLite3Query::SQLite3Query(sqlite3* db, sqlite3_stmt* stmt, bool eof, bool owns)
    : m_pDb(db), m_pStmt(stmt), m_bEof(eof), m_nCols(sqlite3_column_count(stmt)), m_bOwnStmt(owns) {}

// The self check comes first, since finalizing would destroy the very statement being moved. The
// move constructor also runs through here and relies on the member defaults: a null m_pStmt means
// there is nothing to finalize.
SQLite3Query& SQLite3Query::operator=(SQLite3Query&& other) noexcept {
    if (this == &other) return *this;
    if (m_pStmt && m_bOwnStmt) sqlite3_finalize(m_pStmt);
    m_pDb = other.m_pDb;
    m_pStmt = other.m_pStmt;
    m_bEof = other.m_bEof;
    m_nCols = other.m_nCols;
    m_bOwnStmt = other.m_bOwnStmt;
    other.m_pStmt = nullptr;
    other.m_bOwnStmt = false;
    return *this;
}

SQLite3Query::~SQLite3Query() {
    if (m_pStmt && m_bOwnStmt) sqlite3_finalize(m_pStmt);
}

void SQLite3Query::CheckStmt() const {
    if (!m_pStmt) Throw(SQLITE_WRAPPER_ERROR, "Null Virtual Machine pointer");
}

// Checks the column only, not that a row is present; callers ask Eof first, as ExecScalar does.
void SQLite3Query::CheckIndex(int index) const {
    CheckStmt();
    if (index < 0 || index >= m_nCols) Throw(SQLITE_WRAPPER_ERROR, "Invalid field index requested");
}

bool SQLite3Query::Eof() const {
    CheckStmt();
    return m_bEof;
}

void SQLite3Query::NextRow() {
    CheckStmt();
    int rc = sqlite3_step(m_pStmt);
    if (rc == SQLITE_DONE) {
        m_bEof = true;
    } else if (rc != SQLITE_ROW) {
        sqlite3_finalize(m_pStmt);
        m_pStmt = nullptr;
        ThrowDb(m_pDb, rc);
    }
}

void SQLite3Query::Finalize() {
    if (!m_pStmt || !m_bOwnStmt) return;
    int rc = sqlite3_finalize(m_pStmt);
    // Cleared before the throw, so the destructor can't finalize the statement a second time. From
    // here on even Eof throws.
    m_pStmt = nullptr;
    if (rc != SQLITE_OK) ThrowDb(m_pDb, rc);
}

int SQLite3Query::NumFields() const {
    CheckStmt();
    return m_nCols;
}

const char* SQLite3Query::FieldValue(int index) const {
    CheckIndex(index);
    return reinterpret_cast<const char*>(sqlite3_column_text(m_pStmt, index));
}

// The match is case-sensitive, and the first of several equal column names wins.
int SQLite3Query::FieldIndex(const char* name) const {
    CheckStmt();
    if (name) {
        for (int i = 0; i < m_nCols; ++i) {
            const char* col = sqlite3_column_name(m_pStmt, i);
            if (col && std::strcmp(col, name) == 0) return i;
        }
    }
    Throw(SQLITE_WRAPPER_ERROR, "Invalid field name requested");
}

int SQLite3Query::FieldDataType(int index) const {
    CheckIndex(index);
    return sqlite3_column_type(m_pStmt, index);
}

bool SQLite3Query::FieldIsNull(int index) const { return FieldDataType(index) == SQLITE_NULL; }

int SQLite3Query::GetIntField(int index, int defaultValue) const {
    return FieldIsNull(index) ? defaultValue : sqlite3_column_int(m_pStmt, index);
}

double SQLite3Query::GetFloatField(int index, double defaultValue) const {
    return FieldIsNull(index) ? defaultValue : sqlite3_column_double(m_pStmt, index);
}

// The text belongs to SQLite and lasts until the next step or the finalizing of the statement, so
// a caller that needs it longer copies it.
const char* SQLite3Query::GetStringField(int index, const char* defaultValue) const {
    if (FieldIsNull(index)) return defaultValue;
    return reinterpret_cast<const char*>(sqlite3_column_text(m_pStmt, index));
}

// ---- connection ----

SQLite3DB::~SQLite3DB() {
    if (m_pDb) sqlite3_close(m_pDb);
}

void SQLite3DB::CheckDb() const {
    if (!m_pDb) Throw(SQLITE_WRAPPER_ERROR, "Database not open");
}

void SQLite3DB::Open(const char* path) {
    if (m_pDb) Close();
    sqlite3* db = nullptr;
    int rc = sqlite3_open(path, &db);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message lives in that
        // handle, so it is copied into the exception before the handle is closed.
        SQLite3Exception e(rc, db ? sqlite3_errmsg(db) : nullptr);
        sqlite3_close(db);
        throw e;
    }
    m_pDb = db;
    SetBusyTimeout(m_nBusyTimeoutMs);
}

void SQLite3DB::Close() {
    if (!m_pDb) return;
    int rc = sqlite3_close(m_pDb);
    // A refused close leaves the connection open, so m_pDb is kept and Close can be called again.
    if (rc != SQLITE_OK) ThrowDb(m_pDb, rc);
    m_pDb = nullptr;
}

void SQLite3DB::SetBusyTimeout(int ms) {
    m_nBusyTimeoutMs = ms;
    if (m_pDb) sqlite3_busy_timeout(m_pDb, ms);
}

sqlite3_stmt* SQLite3DB::Prepare(const char* sql, SqlValues values) {
    CheckDb();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_pDb, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) ThrowDb(m_pDb, rc);
    if (!stmt) Throw(SQLITE_WRAPPER_ERROR, "Empty statement");
    // SQLite numbers parameters from 1, so the first value goes to the first question mark.
    int i = 1;
    for (const SqlValue& v : values) {
        if (std::holds_alternative<int64_t>(v)) {
            rc = sqlite3_bind_int64(stmt, i, std::get<int64_t>(v));
        } else if (std::holds_alternative<double>(v)) {
            rc = sqlite3_bind_double(stmt, i, std::get<double>(v));
        } else if (std::holds_alternative<std::string_view>(v)) {
            std::string_view s = std::get<std::string_view>(v);
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text need not
            // outlive this call. The length is passed because a string_view need not end in a null
            // byte.
            rc = sqlite3_bind_text(stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(stmt, i);
        }
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            ThrowDb(m_pDb, rc);
        }
        ++i;
    }
    return stmt;
}

int SQLite3DB::ExecDml(const char* sql, SqlValues values) {
    CheckDb();
    if (values.size() == 0) {
        char* err = nullptr;
        int rc = sqlite3_exec(m_pDb, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            SQLite3Exception e(rc, err ? err : sqlite3_errmsg(m_pDb));
            sqlite3_free(err);
            throw e;
        }
        // SQLite counts the latest completed INSERT, UPDATE or DELETE, so a script of several
        // statements yields the count of its last such statement, not a sum.
        return sqlite3_changes(m_pDb);
    }
    sqlite3_stmt* stmt = Prepare(sql, values);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        SQLite3Exception e(rc, sqlite3_errmsg(m_pDb));
        sqlite3_finalize(stmt);
        throw e;
    }
    sqlite3_finalize(stmt);
    return sqlite3_changes(m_pDb);
}

SQLite3Query SQLite3DB::ExecQuery(const char* sql, SqlValues values) {
    sqlite3_stmt* stmt = Prepare(sql, values);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return SQLite3Query(m_pDb, stmt, true, true);
    if (rc == SQLITE_ROW) return SQLite3Query(m_pDb, stmt, false, true);
    SQLite3Exception e(rc, sqlite3_errmsg(m_pDb));
    sqlite3_finalize(stmt);
    throw e;
}

// No row at all throws, but a NULL value counts as 0: "select max(x) from t" on an empty table
// returns one row holding NULL, and so 0.
int SQLite3DB::ExecScalar(const char* sql, SqlValues values) {
    SQLite3Query q = ExecQuery(sql, values);
    if (q.Eof() || q.NumFields() < 1) Throw(SQLITE_WRAPPER_ERROR, "Invalid scalar query");
    const char* v = q.FieldValue(0);
    return v ? std::atoi(v) : 0;
}

bool SQLite3DB::TableExists(const char* table) {
    return ExecScalar("select count(*) from sqlite_master where type='table' and name=?", {std::string_view(table)}) >
           0;
}
