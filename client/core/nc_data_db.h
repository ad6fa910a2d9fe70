// Shared inside the NcData functions: the process-wide connection, the lock, the common
// frame of every operation and small helpers for texts and transactions.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/nc_data.h"
#include "client/core/sqlite3_db.h"

namespace ncdata {

SQLite3DB& Db();

bool TakeLock();
bool GiveLock();

// The frame of an operation: take the lock, check the tables, run the statements, give the
// lock back. A wrapper exception gives 1100.
template <class F>
int Run(std::initializer_list<const char*> tables, F&& body) {
    if (!TakeLock()) return NCDATA_LOCK_TAKE;
    int rc = NCDATA_OK;
    try {
        for (const char* t : tables) {
            if (!Db().TableExists(t)) {
                rc = NCDATA_NO_TABLE;
                break;
            }
        }
        if (rc == NCDATA_OK) rc = body(Db());
    } catch (const SQLite3Exception&) {
        rc = NCDATA_EXCEPTION;
    }
    if (!GiveLock()) return NCDATA_LOCK_GIVE;
    return rc;
}

// Rolls back on leaving the scope unless committed.
class Transaction {
public:
    explicit Transaction(SQLite3DB& db) : m_db(db) { m_db.ExecDml("begin transaction;"); }
    ~Transaction() {
        if (m_bOpen) {
            try {
                m_db.ExecDml("rollback transaction;");
            } catch (const SQLite3Exception&) {
            }
        }
    }
    void Commit() {
        m_db.ExecDml("commit transaction;");
        m_bOpen = false;
    }

private:
    SQLite3DB& m_db;
    bool m_bOpen = true;
};

// Copies a text into a fixed field, cut to the field's size minus one, zero-terminated.
inline void CopyText(char* field, size_t size, const char* text) {
    size_t n = text ? std::strlen(text) : 0;
    if (n >= size) n = size - 1;
    if (n) std::memcpy(field, text, n);
    field[n] = '\0';
}
template <size_t N>
inline void CopyText(char (&field)[N], const char* text) {
    CopyText(field, N, text);
}
template <size_t N>
inline std::string_view Field(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

inline bool IsUserId(int id) { return id >= 1 && id <= NCDATA_MAX_USERS; }

// The member the query's current row holds (columns GroupID, UserID, NvrID, DevID, ChnID,
// DevName in that order).
inline TGroupEncDetail GroupMemberOfRow(SQLite3Query& q) {
    TGroupEncDetail d{};
    d.GroupID = q.GetIntField(0);
    d.UserID = q.GetIntField(1);
    d.NvrID = q.GetIntField(2);
    d.DevID = q.GetIntField(3);
    d.ChnID = q.GetIntField(4);
    CopyText(d.m_szDevName, q.GetStringField(5));
    return d;
}
// Writes the member as a row of the user.
inline void InsertGroupMember(SQLite3DB& db, uint8_t userId, const TGroupEncDetail& d) {
    db.ExecDml("insert into GroupEncDetailEx (GroupID, UserID, NvrID, DevID, ChnID, DevName) values (?, ?, ?, ?, ?, ?)",
               {int64_t{d.GroupID}, int64_t{userId}, int64_t{d.NvrID}, int64_t{d.DevID}, int64_t{d.ChnID},
                Field(d.m_szDevName)});
}

// The user's NVR rows with their passwords as stored, and the insert of such a row.
void ReadStoredNvrs(SQLite3DB& db, uint8_t userId, std::vector<TNcStoredNvr>* out);
void InsertStoredNvr(SQLite3DB& db, const TNcStoredNvr& n);

// Brings clear passwords of an older client into their protected forms (inside the
// transaction of the opening steps).
void MigratePasswords(SQLite3DB& db);

}  // namespace ncdata
