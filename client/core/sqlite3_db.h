// A thin layer over the SQLite 3 C interface: a connection that throws on every error, a
// forward-only query cursor, and the exception that carries SQLite's code and message.
// Every value of a caller is bound to its statement as a parameter; none is ever pasted
// into statement text. Used by this module and by the settings window's group data file;
// the NcData functions turn the exceptions into result codes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// The wrapper's own result code.
constexpr int SQLITE_WRAPPER_ERROR = 1000;

class SQLite3Exception {
public:
    SQLite3Exception(int code, const char* text);
    int ErrorCode() const { return m_nCode; }
    const char* ErrorMessage() const { return m_strMessage.c_str(); }
    static const char* ErrorCodeAsString(int code);

private:
    int m_nCode;
    std::string m_strMessage;
};

// One parameter value: NULL, integer, floating point or text.
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string_view>;
using SqlValues = std::initializer_list<SqlValue>;

class SQLite3Query {
public:
    SQLite3Query() = default;
    SQLite3Query(sqlite3* db, sqlite3_stmt* stmt, bool eof, bool owns);
    SQLite3Query(const SQLite3Query&) = delete;
    SQLite3Query(SQLite3Query&& other) noexcept { *this = std::move(other); }
    // Takes over the source's statement; the source keeps none.
    SQLite3Query& operator=(SQLite3Query&& other) noexcept;
    virtual ~SQLite3Query();

    bool Eof() const;
    void NextRow();
    void Finalize();
    int NumFields() const;
    const char* FieldValue(int index) const;
    int FieldIndex(const char* name) const;
    int FieldDataType(int index) const;
    bool FieldIsNull(int index) const;
    int GetIntField(int index, int defaultValue = 0) const;
    int GetIntField(const char* name, int defaultValue = 0) const {
        return GetIntField(FieldIndex(name), defaultValue);
    }
    double GetFloatField(int index, double defaultValue = 0) const;
    const char* GetStringField(int index, const char* defaultValue = "") const;
    const char* GetStringField(const char* name, const char* defaultValue = "") const {
        return GetStringField(FieldIndex(name), defaultValue);
    }

private:
    void CheckStmt() const;
    void CheckIndex(int index) const;

    sqlite3* m_pDb = nullptr;
    sqlite3_stmt* m_pStmt = nullptr;
    bool m_bEof = true;
    int m_nCols = 0;
    bool m_bOwnStmt = false;
};

class SQLite3DB {
public:
    SQLite3DB() = default;
    SQLite3DB(const SQLite3DB&) = delete;
    SQLite3DB& operator=(const SQLite3DB&) = delete;
    virtual ~SQLite3DB();

    void Open(const char* path);
    void Close();
    bool IsOpen() const { return m_pDb != nullptr; }
    void SetBusyTimeout(int ms);
    // Runs the statement (several, separated by semicolons, when no values are given) and
    // returns the number of rows changed.
    int ExecDml(const char* sql, SqlValues values = {});
    SQLite3Query ExecQuery(const char* sql, SqlValues values = {});
    int ExecScalar(const char* sql, SqlValues values = {});
    bool TableExists(const char* table);

private:
    void CheckDb() const;
    sqlite3_stmt* Prepare(const char* sql, SqlValues values);

    sqlite3* m_pDb = nullptr;
    int m_nBusyTimeoutMs = 60000;
};
