// One local user's own rows read whole and replaced whole: the user row with its areas, the
// NVR address book and the channel groups with their members, passwords as stored.
#include <string>

#include "client/core/nc_data_db.h"

using namespace ncdata;

namespace {

std::string AreaCol(int a) { return "Area" + std::to_string(a + 1); }

}  // namespace

int NcDataReadStoredUser(uint8_t userId, TNcStoredUser* out) {
    if (!out || !IsUserId(userId)) return NCDATA_BAD_ARG;
    *out = TNcStoredUser{};
    return Run({"UserTable", "NvrTable", "EncGroupInfo", "GroupEncDetailEx"}, [&](SQLite3DB& db) {
        std::string sql = "select NcUserName, NcUserPwd";
        for (int a = 0; a < NCDATA_MAX_AREAS; ++a) sql += ", " + AreaCol(a);
        sql += " from UserTable where NcUserId = ?";
        SQLite3Query user = db.ExecQuery(sql.c_str(), {int64_t{userId}});
        if (user.Eof()) return static_cast<int>(NCDATA_NO_USER_ID);
        out->NcUserId = userId;
        out->name = user.GetStringField(0);
        out->pwd = user.GetStringField(1);
        for (int a = 0; a < NCDATA_MAX_AREAS; ++a) CopyText(out->Area[a], user.GetStringField(2 + a));
        user.Finalize();
        ReadStoredNvrs(db, userId, &out->nvrs);
        for (SQLite3Query q =
                 db.ExecQuery("select GroupID, UserID, GroupName from EncGroupInfo where UserID = ? order by rowid",
                              {int64_t{userId}});
             !q.Eof(); q.NextRow()) {
            TEncGroupInfo g{};
            g.GroupID = q.GetIntField(0);
            g.UserID = q.GetIntField(1);
            CopyText(g.GroupName, q.GetStringField(2));
            out->groups.push_back(g);
        }
        for (SQLite3Query q = db.ExecQuery(
                 "select GroupID, UserID, NvrID, DevID, ChnID, DevName from GroupEncDetailEx where UserID = ? "
                 "order by rowid",
                 {int64_t{userId}});
             !q.Eof(); q.NextRow())
            out->members.push_back(GroupMemberOfRow(q));
        return static_cast<int>(NCDATA_OK);
    });
}

int NcDataReplaceStoredUser(uint8_t userId, const TNcStoredUser& in) {
    if (!IsUserId(userId)) return NCDATA_BAD_ARG;
    return Run({"UserTable", "NvrTable", "EncGroupInfo", "GroupEncDetailEx"}, [&](SQLite3DB& db) {
        if (db.ExecScalar("select count(*) from UserTable where NcUserId = ?", {int64_t{userId}}) == 0)
            return static_cast<int>(NCDATA_NO_USER_ID);
        Transaction tr(db);
        for (int a = 0; a < NCDATA_MAX_AREAS; ++a) {
            std::string sql = "update UserTable set " + AreaCol(a) + " = ? where NcUserId = ?";
            std::string_view v = Field(in.Area[a]);
            db.ExecDml(sql.c_str(), {v.empty() ? SqlValue(nullptr) : SqlValue(v), int64_t{userId}});
        }
        db.ExecDml("delete from NvrTable where NcUserId = ?", {int64_t{userId}});
        for (TNcStoredNvr nvr : in.nvrs) {
            nvr.info.NcUserId = userId;
            InsertStoredNvr(db, nvr);
        }
        db.ExecDml("delete from EncGroupInfo where UserID = ?", {int64_t{userId}});
        for (const TEncGroupInfo& g : in.groups)
            db.ExecDml("insert into EncGroupInfo (GroupID, UserID, GroupName) values (?, ?, ?)",
                       {int64_t{g.GroupID}, int64_t{userId}, Field(g.GroupName)});
        db.ExecDml("delete from GroupEncDetailEx where UserID = ?", {int64_t{userId}});
        for (const TGroupEncDetail& d : in.members) InsertGroupMember(db, userId, d);
        tr.Commit();
        return static_cast<int>(NCDATA_OK);
    });
}
