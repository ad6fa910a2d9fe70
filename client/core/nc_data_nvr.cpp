// The NVR address book (NvrTable, or WebNvrTable in web mode).
#include <string>

#include "client/core/nc_data_db.h"
#include "client/core/nc_secret.h"

using namespace ncdata;

namespace {

// Reads the mode on each call, so data must not be null; the public functions check that before
// they come here.
const char* NvrTableOf(const CNcData* data) { return data->m_byWebMode ? "WebNvrTable" : "NvrTable"; }

// The order is a contract: ReadNvrRow reads these 22 columns by position, ReadStoredNvrs takes the
// passwords from 6 and 18, and InsertNvrRowAs binds its values in the same order. A new column has
// to be added in all of these places.
constexpr const char* kNvrCols =
    "NcUserId, NcNvrId, AreaName, NvrName, NvrUserName, IsSavNvrUserName, NvrPwd, IsSavNvrPwd, DefaultLoginMode, "
    "AddrType, NvrAddr, AddrTypeRemote, NvrAddrRemote, IsAutoConnect, IsUseSocks5, Socks5Addr, Socks5Port, "
    "Socks5UserName, Socks5Pwd, NvrPort, NvrPortRemote, P2PServerID";

// A stored text: the single space written for an empty text, or NULL, reads as empty; any
// other text, also one that begins with a space, reads as it was written.
void ReadText(char* field, size_t size, const SQLite3Query& q, int col) {
    const char* v = q.GetStringField(col);
    CopyText(field, size, std::strcmp(v, " ") == 0 ? "" : v);
}

// A stored password: its protected form is opened; one that cannot be opened reads as empty.
void ReadSecret(char* field, size_t size, const SQLite3Query& q, int col) {
    const char* v = q.GetStringField(col);
    std::string clear;
    // A leading space marks an empty password here, so it is not handed to NcSecretUnprotect at
    // all.
    if (v[0] == ' ' || !NcSecretUnprotect(v, &clear)) clear.clear();
    CopyText(field, size, clear.c_str());
}

// Both macros expect variables named nvr and q where they are used, and f must be a char array
// member, since sizeof gives the limit for the copy.
#define READ_TEXT(f, col) ReadText(nvr->f, sizeof nvr->f, q, col)
#define READ_SECRET(f, col) ReadSecret(nvr->f, sizeof nvr->f, q, col)

// Fills a record from a row selected with kNvrCols. Both passwords come out in clear form, so a
// caller that passes the record on has to wipe them if they are not wanted.
void ReadNvrRow(const SQLite3Query& q, TNvrInfo* nvr) {
    std::memset(nvr, 0, sizeof *nvr);
    nvr->NcUserId = static_cast<uint8_t>(q.GetIntField(0));
    nvr->NcNvrId = static_cast<uint8_t>(q.GetIntField(1));
    READ_TEXT(AreaName, 2);
    READ_TEXT(NvrName, 3);
    READ_TEXT(NvrUserName, 4);
    nvr->IsSavNvrUserName = static_cast<uint8_t>(q.GetIntField(5));
    READ_SECRET(NvrPwd, 6);
    nvr->IsSavNvrPwd = static_cast<uint8_t>(q.GetIntField(7));
    nvr->DefaultLoginMode = static_cast<uint8_t>(q.GetIntField(8));
    nvr->AddrType = static_cast<uint8_t>(q.GetIntField(9));
    READ_TEXT(NvrAddr, 10);
    nvr->AddrTypeRemote = static_cast<uint8_t>(q.GetIntField(11));
    READ_TEXT(NvrAddrRemote, 12);
    nvr->IsAutoConnect = static_cast<uint8_t>(q.GetIntField(13));
    nvr->IsUseSocks5 = static_cast<uint8_t>(q.GetIntField(14));
    READ_TEXT(Socks5Addr, 15);
    nvr->Socks5Port = static_cast<uint16_t>(q.GetIntField(16));
    READ_TEXT(Socks5UserName, 17);
    READ_SECRET(Socks5Pwd, 18);
    nvr->NvrPort = static_cast<uint16_t>(q.GetIntField(19));
    nvr->NvrPortRemote = static_cast<uint16_t>(q.GetIntField(20));
    READ_TEXT(P2PServerID, 21);
}

std::string Protected(std::string_view clear) {
    // An empty password needs no key and stays empty, so records without one can be written even
    // when the key cannot be read.
    if (clear.empty()) return {};
    std::string out;
    // The throw ends the operation before the row is inserted; Run turns it into NCDATA_EXCEPTION,
    // so a clear password is not stored as a fallback.
    if (!NcSecretProtect(clear, &out)) throw SQLite3Exception(SQLITE_WRAPPER_ERROR, "The password key cannot be read");
    return out;
}

// Inserts the record with its passwords in their stored forms. spaceForEmpty: empty texts
// are written as a single space (add and insert); otherwise they stay empty (save).
void InsertNvrRowAs(SQLite3DB& db, const char* table, const TNvrInfo& n, const std::string& pwd,
                    const std::string& socksPwd, bool spaceForEmpty) {
    // AreaName is the one text bound below without this helper: NcDataGetNvrByArea compares the
    // column with the caller's text, and an empty area stored as a space would not be found by an
    // empty area.
    auto text = [spaceForEmpty](std::string_view v) { return v.empty() && spaceForEmpty ? std::string_view(" ") : v; };
    // Without the save flag the user name is dropped from the row, though the record still carries
    // it.
    std::string user(n.IsSavNvrUserName ? Field(n.NvrUserName) : std::string_view());
    std::string sql = std::string("insert into ") + table + " (" + kNvrCols +
                      ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    db.ExecDml(sql.c_str(), {int64_t{n.NcUserId},
                             int64_t{n.NcNvrId},
                             Field(n.AreaName),
                             text(Field(n.NvrName)),
                             text(user),
                             int64_t{n.IsSavNvrUserName},
                             text(pwd),
                             int64_t{n.IsSavNvrPwd},
                             int64_t{n.DefaultLoginMode},
                             int64_t{n.AddrType},
                             text(Field(n.NvrAddr)),
                             int64_t{n.AddrTypeRemote},
                             text(Field(n.NvrAddrRemote)),
                             int64_t{n.IsAutoConnect},
                             int64_t{n.IsUseSocks5},
                             text(Field(n.Socks5Addr)),
                             int64_t{n.Socks5Port},
                             text(Field(n.Socks5UserName)),
                             text(socksPwd),
                             int64_t{n.NvrPort},
                             int64_t{n.NvrPortRemote},
                             text(Field(n.P2PServerID))});
}

// The NVR password is stored only with its save flag set, while the Socks5 password has no such
// flag and is stored whenever it is not empty.
void InsertNvrRow(SQLite3DB& db, const char* table, const TNvrInfo& n, bool spaceForEmpty) {
    InsertNvrRowAs(db, table, n, Protected(n.IsSavNvrPwd ? Field(n.NvrPwd) : std::string_view()),
                   Protected(Field(n.Socks5Pwd)), spaceForEmpty);
}

// A stored password as it is kept: the single space of an empty one reads as empty.
std::string StoredText(const SQLite3Query& q, int col) {
    const char* v = q.GetStringField(col);
    return std::strcmp(v, " ") == 0 ? std::string() : std::string(v);
}

}  // namespace

namespace ncdata {

// Appends the user's rows for InsertStoredNvr. It reads NvrTable whatever the mode, and the
// passwords travel in pwd and socksPwd exactly as stored, so even one that cannot be opened here
// is carried over unchanged.
void ReadStoredNvrs(SQLite3DB& db, uint8_t userId, std::vector<TNcStoredNvr>* out) {
    std::string sql = std::string("select ") + kNvrCols + " from NvrTable where NcUserId = ? order by NcNvrId";
    for (SQLite3Query q = db.ExecQuery(sql.c_str(), {int64_t{userId}}); !q.Eof(); q.NextRow()) {
        TNcStoredNvr row{};
        ReadNvrRow(q, &row.info);
        // ReadNvrRow has just opened the passwords into the record; they are zeroed so that the
        // clear forms do not go out beside the stored ones.
        std::memset(row.info.NvrPwd, 0, sizeof row.info.NvrPwd);
        std::memset(row.info.Socks5Pwd, 0, sizeof row.info.Socks5Pwd);
        row.pwd = StoredText(q, 6);
        row.socksPwd = StoredText(q, 18);
        out->push_back(std::move(row));
    }
}

void InsertStoredNvr(SQLite3DB& db, const TNcStoredNvr& n) {
    // Goes past InsertNvrRow on purpose of form: the passwords are already in their stored forms,
    // and Protected would wrap them a second time.
    InsertNvrRowAs(db, "NvrTable", n.info, n.pwd, n.socksPwd, true);
}

}  // namespace ncdata

int NcDataGetNvrByArea(const char* area, TNvrInfo* nvrs, uint16_t capacity, CNcData* data, uint8_t userId,
                       uint8_t* count) {
    if (!area || !nvrs || !data || !count || !IsUserId(userId)) return NCDATA_BAD_ARG;
    *count = 0;
    const char* table = NvrTableOf(data);
    return Run({table}, [&](SQLite3DB& db) {
        std::string sql = std::string("select ") + kNvrCols + " from " + table + " where NcUserId = ? and AreaName = ?";
        SQLite3Query q = db.ExecQuery(sql.c_str(), {int64_t{userId}, std::string_view(area)});
        // *count is a uint8_t, so the loop also stops at 255: with a capacity of 300, one more
        // step would wrap the count to 0 and start overwriting the array.
        for (; !q.Eof() && *count < capacity && *count < 255; q.NextRow()) ReadNvrRow(q, &nvrs[(*count)++]);
        return NCDATA_OK;
    });
}

// Gives the new NVR the lowest free id of its user and writes it back to the record only after the
// insert, so on failure the caller's record is unchanged.
int NcDataAddNvr(TNvrInfo* nvr, CNcData* data) {
    if (!nvr || !data || !IsUserId(nvr->NcUserId) || nvr->NvrName[0] == '\0') return NCDATA_BAD_ARG;
    const char* table = NvrTableOf(data);
    return Run({table}, [&](SQLite3DB& db) {
        bool used[NCDATA_MAX_NVRS + 1] = {};
        std::string sql = std::string("select NcNvrId, NvrName from ") + table + " where NcUserId = ?";
        for (SQLite3Query q = db.ExecQuery(sql.c_str(), {int64_t{nvr->NcUserId}}); !q.Eof(); q.NextRow()) {
            // The name must be unique among all NVRs of the user in this table, not just within
            // one area.
            if (Field(nvr->NvrName) == q.GetStringField(1)) return static_cast<int>(NCDATA_NVR_EXISTS);
            int id = q.GetIntField(0);
            // Ids outside the range are skipped, which keeps the index inside the array.
            if (id >= 1 && id <= NCDATA_MAX_NVRS) used[id] = true;
        }
        // With ids 1, 2 and 4 taken, the search stops at 3, so the id of a deleted NVR is given
        // out again.
        int id = 1;
        while (id <= NCDATA_MAX_NVRS && used[id]) ++id;
        if (id > NCDATA_MAX_NVRS) return static_cast<int>(NCDATA_NVRS_FULL);
        TNvrInfo row = *nvr;
        row.NcNvrId = static_cast<uint8_t>(id);
        InsertNvrRow(db, table, row, true);
        nvr->NcNvrId = row.NcNvrId;
        return static_cast<int>(NCDATA_OK);
    });
}

int NcDataInsertNvr(const TNvrInfo* nvr, CNcData* data) {
    if (!nvr || !data || !IsUserId(nvr->NcUserId) || nvr->NvrName[0] == '\0') return NCDATA_BAD_ARG;
    const char* table = NvrTableOf(data);
    return Run({table}, [&](SQLite3DB& db) {
        // The id is taken from the record as it is; unlike NcDataAddNvr, nothing here looks for a
        // free id or a name already in use.
        InsertNvrRow(db, table, *nvr, true);
        return NCDATA_OK;
    });
}

// Works as a replace: the row with this user and id is deleted and written anew, so it also
// creates the row if there was none.
int NcDataSaveNvr(const TNvrInfo* nvr, CNcData* data) {
    if (!nvr || !data || !IsUserId(nvr->NcUserId) || nvr->NcNvrId == 0) return NCDATA_BAD_ARG;
    const char* table = NvrTableOf(data);
    return Run({table}, [&](SQLite3DB& db) {
        // The delete runs before the password is protected. Should that throw for want of a key,
        // the rollback brings the old row back.
        Transaction tr(db);
        std::string sql = std::string("delete from ") + table + " where NcUserId = ? and NcNvrId = ?";
        db.ExecDml(sql.c_str(), {int64_t{nvr->NcUserId}, int64_t{nvr->NcNvrId}});
        InsertNvrRow(db, table, *nvr, false);
        tr.Commit();
        return NCDATA_OK;
    });
}

int NcDataDelNvr(uint8_t userId, uint8_t nvrId, CNcData* data) {
    if (!IsUserId(userId) || nvrId == 0 || !data) return NCDATA_BAD_ARG;
    const char* table = NvrTableOf(data);
    return Run({table}, [&](SQLite3DB& db) {
        std::string sql = std::string("delete from ") + table + " where NcUserId = ? and NcNvrId = ?";
        // An id without a row is no error; the result is NCDATA_OK as well.
        db.ExecDml(sql.c_str(), {int64_t{userId}, int64_t{nvrId}});
        return NCDATA_OK;
    });
}
