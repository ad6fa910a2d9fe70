/*
 * Copies one stored user with NVRs, groups and members into an SQLite file and back. Writing puts
 * all rows in one transaction that is rolled back on a database error. Reading builds a separate
 * object, user first, then NVRs, then groups and members, and hands it over only when every step
 * has passed. Database errors and overlong texts travel as exceptions from the helpers up to the
 * two public functions, which turn them into result codes.
 */
#include "client/settings/group_data_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "client/core/sqlite3_db.h"
#include "compat/win32/core.h"

// SQLite does not enforce the varchar lengths given here, so the reading helpers check text
// lengths themselves. The column order of UserTable matters: ReadUser takes the areas by position,
// after the three leading columns.
const char* const kGroupDataSchema[4] = {
    "create table UserTable (NcUserId integer not null, NcUserName varchar(33), NcUserPwd varchar(33), "
    "Area1 varchar(250), Area2 varchar(250), Area3 varchar(250), Area4 varchar(250), Area5 varchar(250), "
    "Area6 varchar(250), Area7 varchar(250), Area8 varchar(250), Area9 varchar(250), Area10 varchar(250), "
    "Area11 varchar(250), Area12 varchar(250), Area13 varchar(250), Area14 varchar(250), Area15 varchar(250), "
    "Area16 varchar(250), primary key (NcUserId))",
    "create table NvrTable (NcUserId integer not null, NcNvrId integer not null, AreaName varchar(250), "
    "NvrName varchar(250), NvrUserName varchar(33), IsSavNvrUserName integer, NvrPwd varchar(33), "
    "IsSavNvrPwd integer, DefaultLoginMode integer, AddrType integer, NvrAddr varchar(250), NvrPort integer, "
    "AddrTypeRemote integer, NvrAddrRemote varchar(250), NvrPortRemote integer, IsAutoConnect integer, "
    "IsUseSocks5 integer, Socks5Addr varchar(250), Socks5Port integer, Socks5UserName varchar(33), "
    "Socks5Pwd varchar(33))",
    "create table EncGroupInfo (GroupID integer not null, UserID integer not null, GroupName varchar(65))",
    "create table GroupEncDetailEx (GroupID integer, UserID integer not null, NvrID integer, DevID integer, "
    "ChnID integer, DevName varchar(65))",
};

namespace {

// Same order as kGroupDataSchema: WriteGroupDataFile uses one index to test for a table here and
// to create it from there.
const char* const kTables[4] = {"UserTable", "NvrTable", "EncGroupInfo", "GroupEncDetailEx"};

// Shared by the insert and the select. WriteRows binds its 21 values in exactly this order, so a
// column added here needs a placeholder and a value at the same place there; ReadNvrs looks its
// columns up by name.
constexpr const char* kNvrCols =
    "NcUserId, NcNvrId, AreaName, NvrName, NvrUserName, IsSavNvrUserName, NvrPwd, IsSavNvrPwd, DefaultLoginMode, "
    "AddrType, NvrAddr, NvrPort, AddrTypeRemote, NvrAddrRemote, NvrPortRemote, IsAutoConnect, IsUseSocks5, "
    "Socks5Addr, Socks5Port, Socks5UserName, Socks5Pwd";

// The longest stored password: the protected form of the longest secret a field holds.
constexpr size_t kStoredPwdChars = 84;

// A text of the file refused when it does not fit its field.
struct TooLong {};

template <size_t N>
std::string_view Field(const char (&field)[N]) {
    // The length stops at the array's end, so a field filled to its last byte without a terminator
    // is still read within bounds. The view points into the field, which must outlive the database
    // call.
    return std::string_view(field, strnlen(field, N));
}

template <size_t N>
void Take(char (&field)[N], const char* text) {
    // N counts the terminator: a field of 33 bytes takes 32 characters, and a text of 33 throws.
    // The exception leaves all the reading helpers and makes ReadGroupDataFile refuse the whole
    // file.
    size_t n = std::strlen(text);
    if (n >= N) throw TooLong{};
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// Group and device names are cut, not refused.
template <size_t N>
void TakeName(char (&field)[N], const char* text) {
    // The smaller limit wins: a 65-byte field could hold 64 bytes but gets at most 63, while a
    // 33-byte field gets 32.
    size_t n = std::min(std::strlen(text), std::min(N - 1, GROUPDATA_NAME_CHARS));
    std::memcpy(field, text, n);
    field[n] = '\0';
}

std::string TakePwd(const char* text) {
    // Stored passwords live in strings, not fixed arrays, so the limit is checked by hand and
    // counts the stored form, not the secret's own length.
    if (std::strlen(text) > kStoredPwdChars) throw TooLong{};
    return text;
}

std::string Utf8Path(const std::string& path) { return corvane::win32::detail::AcpToUtf8(path); }

void WriteRows(SQLite3DB& db, const TNcStoredUser& data) {
    // Every row is written under this one id; the UserID that a group or member carries itself is
    // not used.
    const int64_t uid = data.NcUserId;
    // Rows are only added. In a table made from the schema above, a user id that is already there
    // breaks the primary key, and the whole export is rolled back.
    db.ExecDml("insert into UserTable (NcUserId, NcUserName, NcUserPwd) values (?, ?, ?)",
               {uid, std::string_view(data.name), std::string_view(data.pwd)});
    // SQL cannot bind a column name as a parameter, so each area gets its own update with the name
    // built in: a = 0 fills Area1, a = 15 fills Area16. The row must have been inserted before, or
    // the updates would match nothing.
    for (int a = 0; a < NCDATA_MAX_AREAS; ++a) {
        std::string sql = "update UserTable set Area" + std::to_string(a + 1) + " = ? where NcUserId = ?";
        db.ExecDml(sql.c_str(), {Field(data.Area[a]), uid});
    }
    std::string insert = std::string("insert into NvrTable (") + kNvrCols +
                         ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    for (const TNcStoredNvr& row : data.nvrs) {
        const TNvrInfo& n = row.info;
        db.ExecDml(insert.c_str(), {uid,
                                    int64_t{n.NcNvrId},
                                    Field(n.AreaName),
                                    Field(n.NvrName),
                                    Field(n.NvrUserName),
                                    int64_t{n.IsSavNvrUserName},
                                    std::string_view(row.pwd),
                                    int64_t{n.IsSavNvrPwd},
                                    int64_t{n.DefaultLoginMode},
                                    int64_t{n.AddrType},
                                    Field(n.NvrAddr),
                                    int64_t{n.NvrPort},
                                    int64_t{n.AddrTypeRemote},
                                    Field(n.NvrAddrRemote),
                                    int64_t{n.NvrPortRemote},
                                    int64_t{n.IsAutoConnect},
                                    int64_t{n.IsUseSocks5},
                                    Field(n.Socks5Addr),
                                    int64_t{n.Socks5Port},
                                    Field(n.Socks5UserName),
                                    std::string_view(row.socksPwd)});
    }
    for (const TEncGroupInfo& g : data.groups)
        db.ExecDml("insert into EncGroupInfo (GroupID, UserID, GroupName) values (?, ?, ?)",
                   {int64_t{g.GroupID}, uid, Field(g.GroupName)});
    for (const TGroupEncDetail& d : data.members)
        db.ExecDml(
            "insert into GroupEncDetailEx (GroupID, UserID, NvrID, DevID, ChnID, DevName) values (?, ?, ?, ?, ?, ?)",
            {int64_t{d.GroupID}, uid, int64_t{d.NvrID}, int64_t{d.DevID}, int64_t{d.ChnID}, Field(d.m_szDevName)});
}

// One pass over the second to the fifteenth area: an empty one takes the next one's name.
void CompactAreas(TNcStoredUser* u) {
    // Index 0 is never filled from behind. With A, empty, C, D the step at 1 takes C and empties
    // 2, and the step at 2 takes D, giving A, C, D, empty. Two empty areas in a row are only
    // shortened by one: A, empty, empty, D ends as A, empty, D, empty.
    for (int n = 1; n < NCDATA_MAX_AREAS - 1; ++n)
        if (u->Area[n][0] == '\0') {
            std::memcpy(u->Area[n], u->Area[n + 1], sizeof u->Area[n]);
            u->Area[n + 1][0] = '\0';
        }
}

bool ReadUser(SQLite3DB& db, TNcStoredUser* out) {
    // Only the first row is used. The file's NcUserId is not taken over, so the result keeps the
    // id of a fresh TNcStoredUser.
    SQLite3Query q = db.ExecQuery("select * from UserTable");
    // The three leading columns and all areas must be there before fields are read by position
    // below.
    if (q.Eof() || q.NumFields() < 3 + NCDATA_MAX_AREAS) return false;
    out->name = q.GetStringField(q.FieldIndex("NcUserName"));
    out->pwd = TakePwd(q.GetStringField(q.FieldIndex("NcUserPwd")));
    if (out->name.empty() || out->name.size() > 32) return false;
    for (int a = 0; a < NCDATA_MAX_AREAS; ++a) Take(out->Area[a], q.GetStringField(3 + a));
    CompactAreas(out);
    return true;
}

bool ReadNvrs(SQLite3DB& db, TNcStoredUser* out) {
    // Counted before any row is read, so an oversized address book is refused instead of being cut
    // like the groups.
    if (db.ExecScalar("select count(*) from NvrTable") > GROUPDATA_MAX_NVRS) return false;
    std::string sql = std::string("select ") + kNvrCols + " from NvrTable";
    for (SQLite3Query q = db.ExecQuery(sql.c_str()); !q.Eof(); q.NextRow()) {
        TNcStoredNvr row{};
        TNvrInfo& n = row.info;
        int id = q.GetIntField("NcNvrId");
        // The range is checked on the full integer, before the cast to one byte; 257 would
        // otherwise turn into 1 and pass.
        if (id < 1 || id > NCDATA_MAX_NVRS) return false;
        n.NcNvrId = static_cast<uint8_t>(id);
        Take(n.AreaName, q.GetStringField("AreaName"));
        Take(n.NvrName, q.GetStringField("NvrName"));
        // An NVR without a name refuses the whole file, not just its row.
        if (n.NvrName[0] == '\0') return false;
        Take(n.NvrUserName, q.GetStringField("NvrUserName"));
        n.IsSavNvrUserName = static_cast<uint8_t>(q.GetIntField("IsSavNvrUserName"));
        row.pwd = TakePwd(q.GetStringField("NvrPwd"));
        n.IsSavNvrPwd = static_cast<uint8_t>(q.GetIntField("IsSavNvrPwd"));
        n.DefaultLoginMode = static_cast<uint8_t>(q.GetIntField("DefaultLoginMode"));
        n.AddrType = static_cast<uint8_t>(q.GetIntField("AddrType"));
        Take(n.NvrAddr, q.GetStringField("NvrAddr"));
        n.NvrPort = static_cast<uint16_t>(q.GetIntField("NvrPort"));
        n.AddrTypeRemote = static_cast<uint8_t>(q.GetIntField("AddrTypeRemote"));
        Take(n.NvrAddrRemote, q.GetStringField("NvrAddrRemote"));
        n.NvrPortRemote = static_cast<uint16_t>(q.GetIntField("NvrPortRemote"));
        n.IsAutoConnect = static_cast<uint8_t>(q.GetIntField("IsAutoConnect"));
        n.IsUseSocks5 = static_cast<uint8_t>(q.GetIntField("IsUseSocks5"));
        Take(n.Socks5Addr, q.GetStringField("Socks5Addr"));
        n.Socks5Port = static_cast<uint16_t>(q.GetIntField("Socks5Port"));
        Take(n.Socks5UserName, q.GetStringField("Socks5UserName"));
        row.socksPwd = TakePwd(q.GetStringField("Socks5Pwd"));
        // The reference n points into row, so it must not be used after this move.
        out->nvrs.push_back(std::move(row));
    }
    return true;
}

void ReadGroups(SQLite3DB& db, TNcStoredUser* out) {
    // Reaching the limit ends the loop without an error, and the rows beyond it are dropped. The
    // fields are read by position, so the order in the select must match the indexes below; the
    // same holds for the members.
    for (SQLite3Query q = db.ExecQuery("select GroupID, UserID, GroupName from EncGroupInfo");
         !q.Eof() && out->groups.size() < GROUPDATA_MAX_GROUPS; q.NextRow()) {
        TEncGroupInfo g{};
        g.GroupID = q.GetIntField(0);
        g.UserID = q.GetIntField(1);
        TakeName(g.GroupName, q.GetStringField(2));
        out->groups.push_back(g);
    }
    for (SQLite3Query q = db.ExecQuery("select GroupID, UserID, NvrID, DevID, ChnID, DevName from GroupEncDetailEx");
         !q.Eof() && out->members.size() < GROUPDATA_MAX_MEMBERS; q.NextRow()) {
        TGroupEncDetail d{};
        d.GroupID = q.GetIntField(0);
        d.UserID = q.GetIntField(1);
        d.NvrID = q.GetIntField(2);
        d.DevID = q.GetIntField(3);
        d.ChnID = q.GetIntField(4);
        TakeName(d.m_szDevName, q.GetStringField(5));
        out->members.push_back(d);
    }
}

}  // namespace

int WriteGroupDataFile(const std::string& path, const TNcStoredUser& data) {
    if (path.empty()) return GROUPDATA_EXPORT_FAILED;
    SQLite3DB db;
    // True once the transaction has begun. Without it, a failure in opening the file or making the
    // tables would ask for a rollback with no transaction running.
    bool open = false;
    try {
        db.Open(Utf8Path(path).c_str());
        for (int t = 0; t < 4; ++t)
            if (!db.TableExists(kTables[t])) db.ExecDml(kGroupDataSchema[t]);
        db.ExecDml("begin transaction;");
        open = true;
        WriteRows(db, data);
        db.ExecDml("commit transaction;");
        return GROUPDATA_OK;
    } catch (const SQLite3Exception&) {
        if (open) {
            try {
                // A failing rollback is swallowed, so the caller still gets the export's result
                // code and no exception leaves the function.
                db.ExecDml("rollback transaction;");
            } catch (const SQLite3Exception&) {
            }
        }
        return GROUPDATA_EXPORT_FAILED;
    }
}

int ReadGroupDataFile(const std::string& path, TNcStoredUser* out) {
    if (!out) return GROUPDATA_IMPORT_FAILED;
    *out = TNcStoredUser{};
    std::string file = Utf8Path(path);
    // Opening would make a missing file; a missing or odd one is no group data file.
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return GROUPDATA_IMPORT_FAILED;
    // Filled apart from the caller's object, which was reset above: a failure at any later point
    // leaves *out empty, not half filled.
    TNcStoredUser read;
    try {
        SQLite3DB db;
        db.Open(file.c_str());
        for (const char* table : kTables)
            if (!db.TableExists(table)) return GROUPDATA_IMPORT_FAILED;
        // The order decides how early a bad file is dropped; ReadGroups has no result because it
        // cuts instead of refusing, and fails only by an exception.
        if (!ReadUser(db, &read) || !ReadNvrs(db, &read)) return GROUPDATA_IMPORT_FAILED;
        ReadGroups(db, &read);
    } catch (const SQLite3Exception&) {
        return GROUPDATA_IMPORT_FAILED;
    } catch (const TooLong&) {
        return GROUPDATA_IMPORT_FAILED;
    }
    *out = std::move(read);
    return GROUPDATA_OK;
}
