// Local users and their areas (UserTable).
#include <string>

#include "client/core/nc_data_db.h"
#include "client/core/nc_secret.h"

using namespace ncdata;

namespace {

const char* const kAreaCols[NCDATA_MAX_AREAS] = {"Area1",  "Area2",  "Area3",  "Area4",  "Area5",  "Area6",
                                                 "Area7",  "Area8",  "Area9",  "Area10", "Area11", "Area12",
                                                 "Area13", "Area14", "Area15", "Area16"};

constexpr const char* kUserCols =
    "NcUserId, NcUserName, Area1, Area2, Area3, Area4, Area5, Area6, Area7, Area8, Area9, Area10, Area11, Area12, "
    "Area13, Area14, Area15, Area16";

// One step per gap: for slots 2..15 (1-based) an empty slot takes the text of the next one.
void CompactAreas(TNcUserInfo* u) {
    for (int n = 1; n < NCDATA_MAX_AREAS - 1; ++n) {
        if (u->Area[n][0] == '\0') {
            std::memcpy(u->Area[n], u->Area[n + 1], sizeof u->Area[n]);
            u->Area[n + 1][0] = '\0';
        }
    }
}

void ReadUserRow(const SQLite3Query& q, TNcUserInfo* u) {
    std::memset(u, 0, sizeof *u);
    u->NcUserId = static_cast<uint8_t>(q.GetIntField(0));
    CopyText(u->NcUserName, q.GetStringField(1));
    for (int a = 0; a < NCDATA_MAX_AREAS; ++a) CopyText(u->Area[a], q.GetStringField(2 + a));
    CompactAreas(u);
}

// Reads the user row of the id; false when there is none.
bool ReadUser(SQLite3DB& db, uint8_t userId, TNcUserInfo* u) {
    std::string sql = std::string("select ") + kUserCols + " from UserTable where NcUserId = ?";
    SQLite3Query q = db.ExecQuery(sql.c_str(), {int64_t{userId}});
    if (q.Eof()) return false;
    ReadUserRow(q, u);
    return true;
}

int FindArea(const TNcUserInfo& u, const char* name) {
    for (int a = 0; a < NCDATA_MAX_AREAS; ++a)
        if (u.Area[a][0] != '\0' && Field(u.Area[a]) == name) return a;
    return -1;
}

void WriteAreas(SQLite3DB& db, const TNcUserInfo& u) {
    Transaction tr(db);
    for (int a = 0; a < NCDATA_MAX_AREAS; ++a) {
        std::string sql = std::string("update UserTable set ") + kAreaCols[a] + " = ? where NcUserId = ?";
        std::string_view v = Field(u.Area[a]);
        db.ExecDml(sql.c_str(), {v.empty() ? SqlValue(nullptr) : SqlValue(v), int64_t{u.NcUserId}});
    }
    tr.Commit();
}

std::string HashOf(const char* pwd) {
    std::string hash = NcSecretHashPwd(pwd);
    if (hash.empty()) throw SQLite3Exception(SQLITE_WRAPPER_ERROR, "No random source for the password hash");
    return hash;
}

}  // namespace

int NcDataGetAllUser(TNcUserInfo* users, uint8_t* count) {
    if (!users || !count) return NCDATA_BAD_ARG;
    *count = 0;
    return Run({"UserTable"}, [&](SQLite3DB& db) {
        std::string sql = std::string("select ") + kUserCols + " from UserTable";
        for (SQLite3Query q = db.ExecQuery(sql.c_str()); !q.Eof() && *count < NCDATA_MAX_USERS; q.NextRow())
            ReadUserRow(q, &users[(*count)++]);
        return NCDATA_OK;
    });
}

int NcDataGetUserByName(const char* pwd, const char* name, uint8_t* userId) {
    if (!pwd || !name || !userId) return NCDATA_BAD_ARG;
    *userId = 0;
    return Run({"UserTable"}, [&](SQLite3DB& db) {
        SQLite3Query q =
            db.ExecQuery("select NcUserId, NcUserPwd from UserTable where NcUserName = ?", {std::string_view(name)});
        if (q.Eof()) return static_cast<int>(NCDATA_NO_USER_NAME);
        if (!NcSecretCheckPwd(q.GetStringField(1), pwd)) return static_cast<int>(NCDATA_WRONG_PWD);
        *userId = static_cast<uint8_t>(q.GetIntField(0));
        return static_cast<int>(NCDATA_OK);
    });
}

int NcDataGetUserInfoByName(const char* name, TNcUserInfo* user) {
    if (!name || !*name || !user) return 0;
    bool found = false;
    int rc = Run({"UserTable"}, [&](SQLite3DB& db) {
        std::string sql = std::string("select ") + kUserCols + " from UserTable where NcUserName = ?";
        SQLite3Query q = db.ExecQuery(sql.c_str(), {std::string_view(name)});
        if (!q.Eof()) {
            ReadUserRow(q, user);
            found = true;
        }
        return NCDATA_OK;
    });
    return rc == NCDATA_OK && found ? 1 : 0;
}

int NcDataAddUser(const char* name, const char* pwd, TNcUserInfo* user) {
    if (!name || !*name || !pwd || !user) return NCDATA_BAD_ARG;
    return Run({"UserTable"}, [&](SQLite3DB& db) {
        bool used[NCDATA_MAX_USERS + 1] = {};
        for (SQLite3Query q = db.ExecQuery("select NcUserId, NcUserName from UserTable"); !q.Eof(); q.NextRow()) {
            if (std::string_view(q.GetStringField(1)) == name) return static_cast<int>(NCDATA_USER_EXISTS);
            int id = q.GetIntField(0);
            if (IsUserId(id)) used[id] = true;
        }
        int id = 1;
        while (id <= NCDATA_MAX_USERS && used[id]) ++id;
        if (id > NCDATA_MAX_USERS) return static_cast<int>(NCDATA_USERS_FULL);
        db.ExecDml("insert into UserTable (NcUserId, NcUserName, NcUserPwd, Area1) values (?, ?, ?, ?)",
                   {int64_t{id}, std::string_view(name), std::string_view(HashOf(pwd)), std::string_view("default")});
        std::memset(user, 0, sizeof *user);
        user->NcUserId = static_cast<uint8_t>(id);
        CopyText(user->NcUserName, name);
        CopyText(user->Area[0], "default");
        return static_cast<int>(NCDATA_OK);
    });
}

int NcDataDelUser(uint8_t userId, CNcData* data) {
    if (!IsUserId(userId) || !data) return NCDATA_BAD_ARG;
    const char* nvrTable = data->m_byWebMode ? "WebNvrTable" : "NvrTable";
    return Run({"UserTable", nvrTable, "SchemeTable", "SchemeChnTable", "UserSysCfgTable"}, [&](SQLite3DB& db) {
        // The user's cycles and channel groups go too: a later user given the same id must
        // not inherit them.
        const std::pair<const char*, const char*> rows[] = {
            {"UserTable", "NcUserId"},      {nvrTable, "NcUserId"},          {"SchemeTable", "NcUserId"},
            {"SchemeChnTable", "NcUserId"}, {"UserSysCfgTable", "NcUserId"}, {"CycleChnTable", "NcUserId"},
            {"EncGroupInfo", "UserID"},     {"GroupEncDetailEx", "UserID"}};
        Transaction tr(db);
        for (const auto& [table, col] : rows) {
            if (!db.TableExists(table)) continue;
            std::string sql = std::string("delete from ") + table + " where " + col + " = ?";
            db.ExecDml(sql.c_str(), {int64_t{userId}});
        }
        tr.Commit();
        return NCDATA_OK;
    });
}

int NcDataModifyUserPwd(uint8_t userId, const char* pwd) {
    if (!IsUserId(userId) || !pwd) return NCDATA_BAD_ARG;
    return Run({"UserTable"}, [&](SQLite3DB& db) {
        db.ExecDml("update UserTable set NcUserPwd = ? where NcUserId = ?",
                   {std::string_view(HashOf(pwd)), int64_t{userId}});
        return NCDATA_OK;
    });
}

int NcDataClearUserData(uint8_t userId) {
    if (!IsUserId(userId)) return NCDATA_BAD_ARG;
    return Run({"UserTable", "NvrTable"}, [&](SQLite3DB& db) {
        std::string sql = "update UserTable set ";
        for (int a = 0; a < NCDATA_MAX_AREAS; ++a) sql += std::string(a ? ", " : "") + kAreaCols[a] + " = NULL";
        sql += " where NcUserId = ?";
        Transaction tr(db);
        db.ExecDml(sql.c_str(), {int64_t{userId}});
        db.ExecDml("delete from NvrTable where NcUserId = ?", {int64_t{userId}});
        tr.Commit();
        return NCDATA_OK;
    });
}

int NcDataAddArea(const char* area, uint8_t userId) {
    if (!area || !*area || std::strlen(area) > 249 || !IsUserId(userId)) return NCDATA_BAD_ARG;
    return Run({"UserTable"}, [&](SQLite3DB& db) {
        TNcUserInfo u;
        if (!ReadUser(db, userId, &u)) return static_cast<int>(NCDATA_NO_USER_ID);
        if (FindArea(u, area) >= 0) return static_cast<int>(NCDATA_AREA_EXISTS);
        int slot = 0;
        while (slot < NCDATA_MAX_AREAS && u.Area[slot][0] != '\0') ++slot;
        if (slot == NCDATA_MAX_AREAS) return static_cast<int>(NCDATA_AREAS_FULL);
        CopyText(u.Area[slot], area);
        CompactAreas(&u);
        WriteAreas(db, u);
        return static_cast<int>(NCDATA_OK);
    });
}

int NcDataDelArea(const char* area, uint8_t userId) {
    if (!area || !*area || !IsUserId(userId)) return NCDATA_BAD_ARG;
    return Run({"UserTable"}, [&](SQLite3DB& db) {
        TNcUserInfo u;
        if (!ReadUser(db, userId, &u)) return static_cast<int>(NCDATA_NO_USER_ID);
        int slot = FindArea(u, area);
        if (slot < 0) return static_cast<int>(NCDATA_NO_AREA);
        u.Area[slot][0] = '\0';
        CompactAreas(&u);
        WriteAreas(db, u);
        return static_cast<int>(NCDATA_OK);
    });
}

int NcDataRenameArea(const char* newName, uint8_t userId, const char* oldName) {
    if (!newName || !*newName || std::strlen(newName) > 249 || !oldName || !*oldName || !IsUserId(userId))
        return NCDATA_BAD_ARG;
    return Run({"UserTable"}, [&](SQLite3DB& db) {
        TNcUserInfo u;
        if (!ReadUser(db, userId, &u)) return static_cast<int>(NCDATA_NO_USER_ID);
        if (FindArea(u, newName) >= 0) return static_cast<int>(NCDATA_AREA_EXISTS);
        // The slot is looked up in the row as stored, since only that single column is written.
        std::string sql = std::string("select ") + kUserCols + " from UserTable where NcUserId = ?";
        SQLite3Query q = db.ExecQuery(sql.c_str(), {int64_t{userId}});
        for (int a = 0; a < NCDATA_MAX_AREAS; ++a) {
            if (std::string_view(q.GetStringField(2 + a)) != oldName) continue;
            q.Finalize();
            std::string upd = std::string("update UserTable set ") + kAreaCols[a] + " = ? where NcUserId = ?";
            db.ExecDml(upd.c_str(), {std::string_view(newName), int64_t{userId}});
            return static_cast<int>(NCDATA_OK);
        }
        return static_cast<int>(NCDATA_NO_AREA);
    });
}
