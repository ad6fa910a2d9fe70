// Channel groups (EncGroupInfo, GroupEncDetailEx) and finished automatic downloads
// (RecAutoDownloadTable).
#include "client/core/nc_data_db.h"

using namespace ncdata;

int NcDataGetEncGroups(uint8_t userId, TEncGroupInfo* groups, uint16_t capacity, uint16_t* count) {
    if (!IsUserId(userId) || !groups || !count) return NCDATA_BAD_ARG;
    *count = 0;
    // The count is already 0 when Run starts, so a failed lock or a missing table leaves the
    // caller an empty list.
    return Run({"EncGroupInfo"}, [&](SQLite3DB& db) {
        SQLite3Query q =
            db.ExecQuery("select GroupID, UserID, GroupName from EncGroupInfo where UserID = ?", {int64_t{userId}});
        // The capacity test comes before the write, so a user with 5 groups and a capacity of 3
        // gets the first 3 rows and still NCDATA_OK.
        for (; !q.Eof() && *count < capacity; q.NextRow()) {
            TEncGroupInfo& g = groups[(*count)++];
            std::memset(&g, 0, sizeof g);
            g.GroupID = q.GetIntField(0);
            g.UserID = q.GetIntField(1);
            CopyText(g.GroupName, q.GetStringField(2));
        }
        return NCDATA_OK;
    });
}

int NcDataAddEncGroup(int32_t groupId, uint8_t userId, const char* name) {
    if (groupId <= 0 || !IsUserId(userId) || !name) return NCDATA_BAD_ARG;
    return Run({"EncGroupInfo"}, [&](SQLite3DB& db) {
        // The name is bound by length, so it need not be terminated within its first 63 bytes; a
        // 70-byte name is stored without its last 7.
        db.ExecDml("insert into EncGroupInfo (GroupID, UserID, GroupName) values (?, ?, ?)",
                   {int64_t{groupId}, int64_t{userId}, std::string_view(name, strnlen(name, 63))});
        return NCDATA_OK;
    });
}

int NcDataRenameEncGroup(uint8_t userId, int32_t groupId, const char* name) {
    if (groupId <= 0 || !IsUserId(userId) || !name) return NCDATA_BAD_ARG;
    return Run({"EncGroupInfo"}, [&](SQLite3DB& db) {
        // The count of changed rows is not looked at: renaming a group the user does not have
        // changes nothing and gives NCDATA_OK.
        db.ExecDml("update EncGroupInfo set GroupName = ? where GroupID = ? and UserID = ?",
                   {std::string_view(name, strnlen(name, 63)), int64_t{groupId}, int64_t{userId}});
        return NCDATA_OK;
    });
}

int NcDataDelEncGroup(uint8_t userId, int32_t groupId) {
    if (groupId <= 0 || !IsUserId(userId)) return NCDATA_BAD_ARG;
    return Run({"EncGroupInfo"}, [&](SQLite3DB& db) {
        // Only the group's own row goes. Its members in GroupEncDetailEx are kept by a different
        // table and are replaced through NcDataSaveGroupEncDetails.
        db.ExecDml("delete from EncGroupInfo where GroupID = ? and UserID = ?", {int64_t{groupId}, int64_t{userId}});
        return NCDATA_OK;
    });
}

int NcDataGetGroupEncDetails(TGroupEncDetail* details, uint16_t* count, uint8_t userId) {
    if (!details || !count || !IsUserId(userId)) return NCDATA_BAD_ARG;
    // *count works both ways: on entry the room in details, on return the rows written. It must be
    // read before it is zeroed.
    uint16_t capacity = *count;
    *count = 0;
    return Run({"GroupEncDetailEx"}, [&](SQLite3DB& db) {
        SQLite3Query q =
            db.ExecQuery("select GroupID, UserID, NvrID, DevID, ChnID, DevName from GroupEncDetailEx where UserID = ?",
                         {int64_t{userId}});
        for (; !q.Eof() && *count < capacity; q.NextRow()) details[(*count)++] = GroupMemberOfRow(q);
        return NCDATA_OK;
    });
}

// Replaces the user's whole member list, so the caller passes all groups' members at once; a count
// of 0 clears the list and then details may be null.
int NcDataSaveGroupEncDetails(const TGroupEncDetail* details, int count, uint8_t userId) {
    if (count < 0 || (count && !details) || !IsUserId(userId)) return NCDATA_BAD_ARG;
    return Run({"GroupEncDetailEx"}, [&](SQLite3DB& db) {
        // If an insert throws, tr rolls back while the exception leaves the body, before Run gives
        // the lock back, so the old list survives.
        Transaction tr(db);
        db.ExecDml("delete from GroupEncDetailEx where UserID = ?", {int64_t{userId}});
        // The row's user is the userId argument, not the UserID in the record, which keeps the new
        // rows within the set deleted above.
        for (int i = 0; i < count; ++i) InsertGroupMember(db, userId, details[i]);
        tr.Commit();
        return NCDATA_OK;
    });
}

int NcDataAddRecAutoDownload(uint8_t nvrId, uint8_t devId, uint32_t start, uint32_t end, uint32_t finished) {
    if (!nvrId || !devId || !start || !end) return NCDATA_BAD_ARG;
    return Run({"RecAutoDownloadTable"}, [&](SQLite3DB& db) {
        db.ExecDml(
            "insert into RecAutoDownloadTable (NvrID, DevID, DownladStartTime, DownladEndTime, "
            "IsDownloadFinished) values (?, ?, ?, ?, ?)",
            {int64_t{nvrId}, int64_t{devId}, int64_t{start}, int64_t{end}, int64_t{finished}});
        return NCDATA_OK;
    });
}

int NcDataQueryRecAutoDownload(std::vector<TRecAutoDownload>* list, uint32_t start, uint32_t end) {
    if (!list) return NCDATA_BAD_ARG;
    return Run({"RecAutoDownloadTable"}, [&](SQLite3DB& db) {
        // A download must lie wholly inside the asked span, ends included: for 100 to 200, one of
        // 100 to 200 matches and one of 90 to 150 does not.
        SQLite3Query q = db.ExecQuery(
            "select NvrID, DevID, DownladStartTime, DownladEndTime, IsDownloadFinished from RecAutoDownloadTable "
            "where IsDownloadFinished = 1 and DownladStartTime >= ? and DownladEndTime <= ?",
            {int64_t{start}, int64_t{end}});
        for (; !q.Eof(); q.NextRow()) {
            TRecAutoDownload r{};
            r.NvrID = static_cast<uint8_t>(q.GetIntField(0));
            r.DevID = static_cast<uint8_t>(q.GetIntField(1));
            r.dwStartTime = static_cast<uint32_t>(q.GetIntField(2));
            r.dwEndTime = static_cast<uint32_t>(q.GetIntField(3));
            r.dwFinished = static_cast<uint32_t>(q.GetIntField(4));
            // Rows are appended; what the list held before stays in front of them.
            list->push_back(r);
        }
        return NCDATA_OK;
    });
}
