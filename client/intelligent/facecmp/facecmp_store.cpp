/*
 * Keeps the face libraries' records in SQLite through two connections, one for the list of
 * libraries and one for the library opened last. Queries load their whole result into a single
 * shared cursor, which callers step with GetNextRecord and read by column name. A new query
 * replaces that cursor, so values have to be copied out first. The row functions work on the
 * current library connection, so the right library must be opened before them. Functions that
 * change two tables leave it to the caller to hold a CFaceLibTransaction around them.
 */
#include "client/intelligent/facecmp/facecmp_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "client/intelligent/facecmp/facecmp_log.h"

namespace {

sqlite3* g_pSqlite3FeaList = nullptr;
// Replaced whenever a library is opened, and null after an open that failed; the query functions
// refuse a null connection.
sqlite3* g_pSqlite3FeaLib = nullptr;

// The cursor: every value as text (null stays distinct), row 0 holds the column names.
struct QueryCursor {
    std::vector<std::vector<std::string>> cells;
    // Runs parallel to cells, header row included, so one row and column index serves both.
    std::vector<std::vector<bool>> nulls;
    // At 0 it stands on the column names, before the first record, and the field readers refuse to
    // read.
    size_t row = 0;
};
QueryCursor g_cursor;

// Cuts to N - 1 characters and ends the field there, so a longer database value loses its tail
// without an error.
template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
    const size_t n = text.copy(field, N - 1);
    field[n] = '\0';
}

// Takes the pointer by reference to reset it, so a second close does nothing and later calls see
// that no connection is open.
void CloseDb(sqlite3*& db) {
    if (db) sqlite3_close(db);
    db = nullptr;
}

// A prepared statement with its texts bound in order.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // Placeholders count from 1. SQLITE_TRANSIENT makes SQLite copy each text, which is needed
    // because the parameter list can be gone before the first step, as in FacematchDBTableExists.
    Statement(sqlite3* db, const char* sql, std::initializer_list<std::string> params) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            // A null stmt is the sign of a failed prepare, and users of this type test it.
            // Finalizing null does nothing.
            stmt = nullptr;
            return;
        }
        int i = 1;
        for (const std::string& p : params) sqlite3_bind_text(stmt, i++, p.c_str(), int(p.size()), SQLITE_TRANSIENT);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

struct IndexDef {
    const char* name;
    const char* column;
};

// Indexes are made only together with their table. An entry added to a list later does not reach
// databases whose table already exists.
void CreateTable(sqlite3* db, const char* table, const char* createSql, std::initializer_list<IndexDef> indexes) {
    // Lets the callers run this on each open without harming the rows already stored.
    if (FacematchDBTableExists(db, table)) return;
    int ret = FacematchDBExec(createSql, db);
    if (ret != SQLITE_OK) {
        NvrFacematchLog("create table (%s) failed! nRet:%d\n", table, ret);
        return;
    }
    for (const IndexDef& idx : indexes) {
        const std::string sql = std::string("CREATE INDEX ") + idx.name + " ON " + table + "(" + idx.column + ")";
        ret = FacematchDBExec(sql.c_str(), db);
        if (ret != SQLITE_OK) NvrFacematchLog("(%s) eSqlRet = %d\n", sql.c_str(), ret);
    }
}

// The old connection is closed before the new path is tried, so after a failure the slot is null
// and not the previous database. sqlite3_open creates a missing file, so success does not show
// that the tables exist.
bool OpenAs(const char* path, sqlite3*& slot) {
    CloseDb(slot);
    const int ret = sqlite3_open(path, &slot);
    if (ret != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, and that one has to be closed
        // too.
        CloseDb(slot);
        return false;
    }
    // A locked database is retried for up to 2000 ms before a statement fails as busy.
    sqlite3_busy_timeout(slot, 2000);
    return true;
}

// Shared by the SELECTs and the INSERT. The INSERT lists its values in this same order, so a
// change here needs the same change there.
constexpr const char* kImageColumns =
    "imageid, time, imagepath, person_name, person_sex, person_age, person_id, person_phone_num, "
    "person_address, person_job";

// Reads the current cursor row of face_match_item into an item.
uint32_t ReadItemRow(TFaceDbItem* item) {
    int32_t n = 0;
    std::string s;
    struct IntField {
        const char* name;
        void (*set)(TFaceDbItem*, int32_t);
    };
    static const IntField ints[] = {
        {"imageid", [](TFaceDbItem* i, int32_t v) { i->imageid = uint32_t(v); }},
        {"time", [](TFaceDbItem* i, int32_t v) { i->time = uint32_t(v); }},
        {"person_sex", [](TFaceDbItem* i, int32_t v) { i->person_sex = v; }},
        {"person_age", [](TFaceDbItem* i, int32_t v) { i->person_age = v; }},
    };
    for (const IntField& f : ints) {
        // A missing integer column does not end up here: GetFieldInt reads it as 0 and reports
        // success. A missing text column below does give an error.
        if (GetFieldInt(f.name, &n) != 0) return FC_ERR_FIELD;
        f.set(item, n);
    }
    struct TextField {
        const char* name;
        char* dst;
        size_t size;
    };
    const TextField texts[] = {
        {"imagepath", item->imagepath, sizeof item->imagepath},
        {"person_name", item->person_name, sizeof item->person_name},
        {"person_id", item->person_id, sizeof item->person_id},
        {"person_phone_num", item->person_phone_num, sizeof item->person_phone_num},
        {"person_address", item->person_address, sizeof item->person_address},
        {"person_job", item->person_job, sizeof item->person_job},
    };
    for (const TextField& f : texts) {
        if (GetFieldStr(f.name, &s) != 0) return FC_ERR_FIELD;
        // copy returns the number of characters taken, which is at most size - 1, so the NUL stays
        // inside the field.
        f.dst[s.copy(f.dst, f.size - 1)] = '\0';
    }
    return 0;
}

// The destinations and the column names are parallel lists: entry i of one belongs to entry i of
// the other, so they must be reordered together.
uint32_t ReadUserdataRow(TFaceDbItem* item) {
    char* const dst[] = {item->strUserdataTitle1, item->strUserdataDate1,  item->strUserdataTitle2,
                         item->strUserdataDate2,  item->strUserdataTitle3, item->strUserdataDate3,
                         item->strUserdataTitle4, item->strUserdataDate4};
    static const char* const names[] = {"strUserdataTitle1", "strUserdataDate1",  "strUserdataTitle2",
                                        "strUserdataDate2",  "strUserdataTitle3", "strUserdataDate3",
                                        "strUserdataTitle4", "strUserdataDate4"};
    std::string s;
    for (int i = 0; i < 8; ++i) {
        if (GetFieldStr(names[i], &s) != 0) return FC_ERR_FIELD;
        // All eight are cut to the size of the first field, so none may be declared shorter.
        dst[i][s.copy(dst[i], sizeof item->strUserdataTitle1 - 1)] = '\0';
    }
    return 0;
}

}  // namespace

sqlite3* FacematchListDb() { return g_pSqlite3FeaList; }
sqlite3* FacematchCurrentLibDb() { return g_pSqlite3FeaLib; }

// For the end of use: afterwards both connections are null and the cursor is empty, and a database
// has to be opened again before any query.
void FacematchDBCloseAll() {
    FreeQuery();
    CloseDb(g_pSqlite3FeaLib);
    CloseDb(g_pSqlite3FeaList);
}

// Runs the statement to its end and keeps the whole result in memory, so no SQLite statement stays
// open while the caller reads. It serves for DELETE and UPDATE too, which give no columns and no
// records.
uint32_t ExtQueryCmd(const char* sql, sqlite3* db, std::initializer_list<std::string> params) {
    // Done before the arguments are checked, so a refused or failed call cannot leave the previous
    // result to be read by mistake.
    FreeQuery();
    if (!sql || !db) {
        NvrFacematchLog("param is invalid!\n");
        return FC_CURSOR_BAD_ARG;
    }
    Statement st(db, sql, params);
    if (!st.stmt) {
        NvrFacematchLog("SQLiteGetTable failed! eSqlRet = %d\n", sqlite3_errcode(db));
        return FC_CURSOR_FAILED;
    }
    const int cols = sqlite3_column_count(st.stmt);
    std::vector<std::string> head;
    for (int c = 0; c < cols; ++c) head.emplace_back(sqlite3_column_name(st.stmt, c));
    g_cursor.cells.push_back(std::move(head));
    // The header gets its own entry of false flags to keep the row numbers of both lists equal.
    g_cursor.nulls.emplace_back(size_t(cols), false);
    int ret;
    while ((ret = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        std::vector<std::string> row;
        std::vector<bool> nulls;
        for (int c = 0; c < cols; ++c) {
            // The text is fetched before sqlite3_column_bytes, so that the length is the one of
            // the text form; numbers are converted to text here as well.
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, c));
            nulls.push_back(t == nullptr);
            row.emplace_back(t ? std::string(t, size_t(sqlite3_column_bytes(st.stmt, c))) : std::string());
        }
        g_cursor.cells.push_back(std::move(row));
        g_cursor.nulls.push_back(std::move(nulls));
    }
    // An error midway throws away the rows already read, so a caller does not take part of a
    // result for the whole.
    if (ret != SQLITE_DONE) {
        NvrFacematchLog("SQLiteGetTable failed! eSqlRet = %d\n", ret);
        FreeQuery();
        return FC_CURSOR_FAILED;
    }
    return 0;
}

// Moves from the header to record 1, then on. With two records there are three rows: the first two
// calls succeed and the third returns FC_CURSOR_END and stays on the last record. An empty cursor
// ends at once.
uint32_t GetNextRecord() {
    if (g_cursor.row + 1 >= g_cursor.cells.size()) {
        NvrFacematchLog("GetNextRecord is error!\n");
        return FC_CURSOR_END;
    }
    ++g_cursor.row;
    return 0;
}

namespace {
// The cell of a column in the current row; -1 when the column is not in the result.
int ColumnOf(const char* name) {
    // The header row exists here because both callers first check that the cursor stands on a
    // record.
    const auto& head = g_cursor.cells[0];
    for (size_t c = 0; c < head.size(); ++c)
        if (head[c] == name) return int(c);
    return -1;
}
}  // namespace

// A null value and a column absent from the result both give 0 with success. An error means only a
// bad argument or a cursor that is not on a record.
uint32_t GetFieldInt(const char* name, int32_t* value) {
    if (!name || !value || g_cursor.row == 0) {
        NvrFacematchLog("param is invalid!\n");
        return FC_ERR_ARGUMENT;
    }
    const int c = ColumnOf(name);
    *value = 0;
    if (c < 0) {
        NvrFacematchLog("cant find field - %s\n", name);
        return 0;
    }
    if (!g_cursor.nulls[g_cursor.row][size_t(c)])
        *value = int32_t(strtol(g_cursor.cells[g_cursor.row][size_t(c)].c_str(), nullptr, 10));
    return 0;
}

// Stricter than GetFieldInt: an absent column is an error. A null value gives an empty text, with
// nothing to tell it from a stored empty one.
uint32_t GetFieldStr(const char* name, std::string* value) {
    if (!name || !value || g_cursor.row == 0) return FC_CURSOR_BAD_ARG;
    const int c = ColumnOf(name);
    if (c < 0) {
        NvrFacematchLog("cant find field - %s\n", name);
        return FC_CURSOR_NO_FIELD;
    }
    *value = g_cursor.cells[g_cursor.row][size_t(c)];  // person data: never logged
    return 0;
}

uint32_t FreeQuery() {
    g_cursor = QueryCursor{};
    return 0;
}

// Works without the shared cursor, so a result being read there survives. Any rows the statement
// returns are stepped over and dropped.
int FacematchDBExec(const char* sql, sqlite3* db, std::initializer_list<std::string> params) {
    // This is not an SQLite code; callers only compare the result with SQLITE_OK.
    if (!sql || !db) return int(FC_CURSOR_NO_FIELD);
    Statement st(db, sql, params);
    if (!st.stmt) return sqlite3_errcode(db);
    int ret;
    while ((ret = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    }
    return ret == SQLITE_DONE ? SQLITE_OK : ret;
}

// The statement has to select plain count(*), because the value is looked up under that column
// name. The count is written only on success.
uint32_t FacematchDBQueryCount(const char* sql, sqlite3* db, uint32_t* count) {
    const uint32_t ret = ExtQueryCmd(sql, db);
    if (ret != 0) return ret;
    int32_t n = 0;
    uint32_t r = GetNextRecord();
    if (r == 0) r = GetFieldInt("count(*)", &n);
    FreeQuery();
    if (r == 0 && count) *count = uint32_t(n);
    return r;
}

bool FacematchDBTableExists(sqlite3* db, const char* table) {
    uint32_t n = 0;
    if (!db || !table) return false;
    Statement st(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {table});
    // The name was bound from a temporary that no longer exists at this step; the statement uses
    // its own copy.
    if (!st.stmt || sqlite3_step(st.stmt) != SQLITE_ROW) return false;
    n = uint32_t(sqlite3_column_int(st.stmt, 0));
    NvrFacematchLog("table - %s: dwRecordCount = %lu\n", table, static_cast<unsigned long>(n));
    return n > 0;
}

// Gives no result: after a failure the current library connection is null, and the next query
// reports the error.
void SQLite3OpenDb(const char* path) {
    NvrFacematchLog(" %s,%d,pchDbPath:%s\n", __func__, __LINE__, path ? path : "");
    if (!path || !OpenAs(path, g_pSqlite3FeaLib))
        NvrFacematchLog(" %s,%d,eRet:%d,g_pSqlite3FeaLib:%p\n", __func__, __LINE__, SQLITE_CANTOPEN,
                        static_cast<void*>(g_pSqlite3FeaLib));
}

// Takes the first column of the last row. When the statement returns no row at all, num keeps the
// value the caller put there.
bool Sqlite3SearchResultNum(const char* sql, uint32_t* num, sqlite3* db) {
    NvrFacematchLog(" %s,%d,pchSql:%s \n", __func__, __LINE__, sql ? sql : "");
    if (!sql || !db || !num) return false;
    Statement st(db, sql, {});
    if (!st.stmt) {
        NvrFacematchLog(" %s,%d\n,pchSql:%s", __func__, __LINE__, sql);
        return false;
    }
    int ret;
    while ((ret = sqlite3_step(st.stmt)) == SQLITE_ROW) *num = uint32_t(sqlite3_column_int64(st.stmt, 0));
    if (ret != SQLITE_DONE) {
        NvrFacematchLog(" %s,%d\n,pchSql:%s", __func__, __LINE__, sql);
        return false;
    }
    return true;
}

bool FacematchDBCreat(const char* path) {
    if (!path) {
        NvrFacematchLog(" invalid prarm \n");
        return false;
    }
    if (!OpenAs(path, g_pSqlite3FeaList)) {
        NvrFacematchLog("OpenDB (%s) failed!\n", path);
        return false;
    }
    CreateTable(g_pSqlite3FeaList, "face_match_fealib_item",
                "CREATE TABLE face_match_fealib_item (id INTEGER PRIMARY KEY, time INTEGER NULL, "
                "name varchar(255) NULL, path varchar(255) NULL, alias varchar(255) NULL)",
                {{"idx_FileItem_Total", "id"},
                 {"idx_fealib_time", "time"},
                 {"idx_fealib_name", "name"},
                 {"idx_fealib_path", "path"},
                 {"idx_fealib_alias", "alias"}});
    return true;
}

// The id is left out, so SQLite assigns it. Once the connection is there, the result is SQLite's
// own code, with 0 for success.
uint32_t FacematchDBInsertFeaLibInfo(const TFeaLibDbItem& item) {
    if (!g_pSqlite3FeaList) {
        NvrFacematchLog("param is invalid!\n");
        return FC_ERR_ARGUMENT;
    }
    const char* sql = "INSERT INTO face_match_fealib_item (time, name, path, alias) VALUES (?, ?, ?, ?)";
    NvrFacematchLog("%s: %s\n", __func__, sql);
    const int ret =
        FacematchDBExec(sql, g_pSqlite3FeaList, {std::to_string(item.time), item.name, item.path, item.alias});
    if (ret != SQLITE_OK) NvrFacematchLog("insert 2 db(face_match_fealib_item) failed! eSqlRet = %d\n", ret);
    return uint32_t(ret);
}

// Removes each row with that name. A name that is not in the list also returns 0.
uint32_t FacematchDBDelete(const char* name) {
    if (!name) return FC_ERR_ARGUMENT;
    const char* sql = "DELETE FROM face_match_fealib_item WHERE name = ?";
    NvrFacematchLog("%s: %s\n", __func__, sql);
    const uint32_t ret = ExtQueryCmd(sql, g_pSqlite3FeaList, {name});
    FreeQuery();
    return ret;
}

bool FacematchDBQueryFeaLibNum(uint32_t* num) {
    uint32_t n = 0;
    if (!num || !Sqlite3SearchResultNum("SELECT count(*) FROM face_match_fealib_item", &n, g_pSqlite3FeaList)) {
        NvrFacematchLog("Sqlite3SearchResultNum Error %s,%d\n", __func__, __LINE__);
        return false;
    }
    NvrFacematchLog("%s,%d,pImageNum:%d nPictureNum:%d\n", __func__, __LINE__, int(n), int(n));
    *num = n;
    return true;
}

uint32_t FacematchQueryAllFeaLibInfo(TFeaLibDbItem* items, int capacity, int* read) {
    if (!items || !read) return FC_ERR_ARGUMENT;
    *read = 0;
    const char* sql = "SELECT id, time, name, path, alias FROM face_match_fealib_item ORDER BY id";
    NvrFacematchLog("%s: %s\n", __func__, sql);
    uint32_t ret = ExtQueryCmd(sql, g_pSqlite3FeaList);
    if (ret != 0) return ret;
    // The capacity is tested before the cursor moves. Rows beyond it are left out without an
    // error, and read tells how many entries were filled.
    while (*read < capacity && GetNextRecord() == 0) {
        TFeaLibDbItem& it = items[*read];
        // Cleared first, so an entry holds nothing from an earlier use of the caller's array.
        it = TFeaLibDbItem{};
        int32_t id = 0, t = 0;
        std::string name, path, alias;
        if (GetFieldInt("time", &t) || GetFieldInt("id", &id) || GetFieldStr("path", &path) ||
            GetFieldStr("name", &name) || GetFieldStr("alias", &alias)) {
            NvrFacematchLog("GetField error!!!!\n");
            FreeQuery();
            return FC_ERR_FIELD;
        }
        it.id = uint32_t(id);
        it.time = uint32_t(t);
        CopyText(it.name, name);
        CopyText(it.path, path);
        CopyText(it.alias, alias);
        ++*read;
    }
    FreeQuery();
    return 0;
}

// Leaves the opened library as the current connection, so rows can be added right after it.
bool FacematchDBCreatLibTables(const char* path) {
    if (!path) {
        NvrFacematchLog(" invalid prarm \n");
        return false;
    }
    if (!OpenAs(path, g_pSqlite3FeaLib)) {
        NvrFacematchLog("OpenDB (%s) failed!\n", path);
        return false;
    }
    CreateTable(g_pSqlite3FeaLib, "face_match_item",
                "CREATE TABLE face_match_item (id INTEGER PRIMARY KEY, imageid INTEGER NULL, time INTEGER NULL, "
                "imagepath varchar(255) NULL, person_name varchar(255) NULL, person_sex INTEGER NULL, "
                "person_age INTEGER NULL, person_id varchar(255) NULL, person_phone_num varchar(255) NULL, "
                "person_address varchar(255) NULL, person_job varchar(255) NULL)",
                {{"idx_FileItem_index", "id"},
                 {"idx_item_imageid", "imageid"},
                 {"idx_FileItem_Time", "time"},
                 {"idx_FileItem_CataLogName", "imagepath"},
                 {"idx_FileItem_CataLogPath", "person_name"},
                 {"idx_item_person_sex", "person_sex"},
                 {"idx_item_person_age", "person_age"},
                 {"idx_item_person_id", "person_id"},
                 {"idx_item_person_phone_num", "person_phone_num"},
                 {"idx_item_person_address", "person_address"},
                 {"idx_item_person_job", "person_job"}});
    // Holds the extra texts of an image under the same id as its row in face_match_item. That
    // shared id is what the readers and writers below join on.
    CreateTable(g_pSqlite3FeaLib, "face_match_item_userdata",
                "CREATE TABLE face_match_item_userdata (id INTEGER PRIMARY KEY, strUserdataTitle1 varchar(255) NULL, "
                "strUserdataDate1 varchar(255) NULL, strUserdataTitle2 varchar(255) NULL, "
                "strUserdataDate2 varchar(255) NULL, strUserdataTitle3 varchar(255) NULL, "
                "strUserdataDate3 varchar(255) NULL, strUserdataTitle4 varchar(255) NULL, "
                "strUserdataDate4 varchar(255) NULL, FOREIGN KEY (id) REFERENCES face_match_item(id))",
                {{"idx_userdata_id", "id"},
                 {"idx_userdata_title1", "strUserdataTitle1"},
                 {"idx_userdata_data1", "strUserdataDate1"},
                 {"idx_userdata_title2", "strUserdataTitle2"},
                 {"idx_userdata_data2", "strUserdataDate2"},
                 {"idx_userdata_title3", "strUserdataTitle3"},
                 {"idx_userdata_data3", "strUserdataDate3"},
                 {"idx_userdata_title4", "strUserdataTitle4"},
                 {"idx_userdata_data4", "strUserdataDate4"}});
    return true;
}

// Opens the library as a side effect and leaves it current; the comparison relies on this
// connection for its later reads.
bool FacematchDBQueryImageNum(const char* path, uint32_t* num) {
    if (!path || !num) return false;
    SQLite3OpenDb(path);
    uint32_t n = 0;
    if (!Sqlite3SearchResultNum("SELECT count(*) FROM face_match_item", &n, g_pSqlite3FeaLib)) {
        NvrFacematchLog("Sqlite3SearchResultNum Error %s,%d\n", __func__, __LINE__);
        return false;
    }
    NvrFacematchLog("%s,%d,pDataBaseName:%s,pImageNum:%d nPictureNum:%d\n", __func__, __LINE__, path, int(n), int(n));
    *num = n;
    return true;
}

// Joins the two tables in memory: the items first, then the extra texts put into the entry with
// the same row id. The order by id matters to callers, who take an entry's position as its slot in
// the feature file.
uint32_t FacematchQueryAllImageInfo(const char* path, TFaceDbItem* items, int capacity, int* read) {
    if (!path || !items || !read) return FC_ERR_ARGUMENT;
    *read = 0;
    SQLite3OpenDb(path);
    const std::string sql = std::string("SELECT id, ") + kImageColumns + " FROM face_match_item ORDER BY id";
    NvrFacematchLog("%s: %s\n", __func__, sql.c_str());
    uint32_t ret = ExtQueryCmd(sql.c_str(), g_pSqlite3FeaLib);
    if (ret != 0) return ret;
    // Needed because row ids and positions can differ: ids 1 and 3 are stored as entries 0 and 1,
    // so the extra row with id 3 goes to entry 1.
    std::map<int32_t, int> byId;  // row id -> entry
    while (*read < capacity && GetNextRecord() == 0) {
        items[*read] = TFaceDbItem{};
        int32_t id = 0;
        if (GetFieldInt("id", &id) != 0 || ReadItemRow(&items[*read]) != 0) {
            NvrFacematchLog("GetField error!!!!\n");
            FreeQuery();
            return FC_ERR_FIELD;
        }
        byId[id] = *read;
        ++*read;
    }
    // Each image's extra data is the row of its own id: a row missing or left over elsewhere
    // gives no other image its data.
    const char* userSql = "SELECT * FROM face_match_item_userdata ORDER BY id";
    NvrFacematchLog("%s: %s\n", __func__, userSql);
    // This replaces the cursor of the first query, which is why the items were read out completely
    // before.
    ret = ExtQueryCmd(userSql, g_pSqlite3FeaLib);
    if (ret != 0) return ret;
    while (GetNextRecord() == 0) {
        int32_t id = 0;
        if (GetFieldInt("id", &id) != 0) {
            NvrFacematchLog("GetField error!!!!\n");
            FreeQuery();
            return FC_ERR_FIELD;
        }
        const auto at = byId.find(id);
        // Also passes over the extra rows of images that did not fit the capacity.
        if (at == byId.end()) continue;
        if (ReadUserdataRow(&items[at->second]) != 0) {
            NvrFacematchLog("GetField error!!!!\n");
            FreeQuery();
            return FC_ERR_FIELD;
        }
    }
    FreeQuery();
    return 0;
}

// Adds the item and then its extra texts. The two inserts are separate statements, so without a
// surrounding transaction a failure of the second would leave the first in place.
uint32_t FacematchDBInsertTaskItem(const TFaceDbItem& it) {
    if (!g_pSqlite3FeaLib) return FC_ERR_ARGUMENT;
    // Only numbers are written into the SQL text. The six texts are bound, so quotes in a name
    // cannot change the statement, and the logged line shows placeholders in their place.
    const std::string sql = std::string("INSERT INTO face_match_item (") + kImageColumns + ") VALUES (" +
                            std::to_string(it.imageid) + ", " + std::to_string(it.time) + ", ?, ?, " +
                            std::to_string(it.person_sex) + ", " + std::to_string(it.person_age) + ", ?, ?, ?, ?)";
    NvrFacematchLog("%s: %s\n", __func__, sql.c_str());
    int ret = FacematchDBExec(
        sql.c_str(), g_pSqlite3FeaLib,
        {it.imagepath, it.person_name, it.person_id, it.person_phone_num, it.person_address, it.person_job});
    if (ret == SQLITE_OK) {
        // The row id must be fetched right here: the next insert on this connection would replace
        // it. It gives the extra row the same id as the item.
        const std::string user = "INSERT INTO face_match_item_userdata VALUES (" +
                                 std::to_string(sqlite3_last_insert_rowid(g_pSqlite3FeaLib)) +
                                 ", ?, ?, ?, ?, ?, ?, ?, ?)";
        NvrFacematchLog("%s: %s\n", __func__, user.c_str());
        ret = FacematchDBExec(user.c_str(), g_pSqlite3FeaLib,
                              {it.strUserdataTitle1, it.strUserdataDate1, it.strUserdataTitle2, it.strUserdataDate2,
                               it.strUserdataTitle3, it.strUserdataDate3, it.strUserdataTitle4, it.strUserdataDate4});
    }
    if (ret != SQLITE_OK) {
        NvrFacematchLog("insert 2 db(face_match_item) failed! eSqlRet = %d\n", ret);
        return FC_ERR_SQL_WRITE;
    }
    return 0;
}

// Puts an image into a row that was cleared earlier, so the table does not grow and the other rows
// keep their positions. The caller's imageid has to belong to the position of that row.
uint32_t FacematchDBUpdateTaskItem(const TFaceDbItem& it) {
    if (!g_pSqlite3FeaLib) return FC_ERR_ARGUMENT;
    // The lowest cleared id, the same choice the enrolment makes when it walks its listing for the
    // first imageid of 0.
    const char* find = "SELECT id FROM face_match_item WHERE imageid = 0 ORDER BY id LIMIT 1";
    NvrFacematchLog("%s: %s\n", __func__, find);
    uint32_t r = ExtQueryCmd(find, g_pSqlite3FeaLib);
    if (r != 0) return r;
    if (GetNextRecord() != 0) {
        NvrFacematchLog("error!!!!\n");
        FreeQuery();
        return FC_ERR_NO_CLEARED_ROW;
    }
    int32_t id = 0;
    r = GetFieldInt("id", &id);
    // The id has been copied out, so the cursor can go before the updates start.
    FreeQuery();
    if (r != 0) return FC_ERR_FIELD;
    const std::string ids = std::to_string(id);
    const std::string sql =
        "UPDATE face_match_item SET imageid = " + std::to_string(it.imageid) + ", time = " + std::to_string(it.time) +
        ", imagepath = ?, person_name = ?, person_sex = " + std::to_string(it.person_sex) +
        ", person_age = " + std::to_string(it.person_age) +
        ", person_id = ?, person_phone_num = ?, person_address = ?, person_job = ? WHERE id = " + ids;
    NvrFacematchLog("%s: %s\n", __func__, sql.c_str());
    int ret = FacematchDBExec(
        sql.c_str(), g_pSqlite3FeaLib,
        {it.imagepath, it.person_name, it.person_id, it.person_phone_num, it.person_address, it.person_job});
    if (ret != SQLITE_OK) {
        NvrFacematchLog("update 2 db(face_match_item) failed! eSqlRet = %d\n", ret);
        return FC_ERR_SQL_WRITE;
    }
    const std::string user =
        "UPDATE face_match_item_userdata SET strUserdataTitle1 = ?, strUserdataDate1 = ?, strUserdataTitle2 = ?, "
        "strUserdataDate2 = ?, strUserdataTitle3 = ?, strUserdataDate3 = ?, strUserdataTitle4 = ?, "
        "strUserdataDate4 = ? WHERE id = " +
        ids;
    NvrFacematchLog("%s: %s\n", __func__, user.c_str());
    ret = FacematchDBExec(user.c_str(), g_pSqlite3FeaLib,
                          {it.strUserdataTitle1, it.strUserdataDate1, it.strUserdataTitle2, it.strUserdataDate2,
                           it.strUserdataTitle3, it.strUserdataDate3, it.strUserdataTitle4, it.strUserdataDate4});
    // An UPDATE that matches no row still returns SQLITE_OK. The count of changed rows shows a
    // missing extra row, which is then an error that the caller can roll back.
    if (ret != SQLITE_OK || sqlite3_changes(g_pSqlite3FeaLib) != 1) {
        NvrFacematchLog("update 2 db(face_match_item_userdata) failed! eSqlRet = %d\n", ret);
        return FC_ERR_SQL_WRITE;
    }
    return 0;
}

// Reads one image from the current library; the caller must have opened it. On an error the item
// may be partly filled.
uint32_t FacematchQueryTaskFromDb(TFaceDbItem* item, int32_t imageid) {
    if (imageid <= 0 || !item) {
        NvrFacematchLog("param is invalid!\n");
        return FC_ERR_ARGUMENT;
    }
    *item = TFaceDbItem{};
    const std::string ids = std::to_string(imageid);
    const std::string sql = std::string("SELECT ") + kImageColumns + " FROM face_match_item WHERE imageid = " + ids;
    NvrFacematchLog("%s: %s\n", __func__, sql.c_str());
    uint32_t r = ExtQueryCmd(sql.c_str(), g_pSqlite3FeaLib);
    if (r != 0) return r;
    if (GetNextRecord() != 0) {
        NvrFacematchLog("get image info error \n");
        FreeQuery();
        return FC_CURSOR_END;
    }
    // Has to happen before the next query, which replaces the cursor.
    if (ReadItemRow(item) != 0) {
        NvrFacematchLog("GetField error!!!!\n");
        FreeQuery();
        return FC_ERR_FIELD;
    }
    // The image id is used here as the row id of the extra data, so the two numbers have to be
    // equal for the image.
    const std::string user = "SELECT * FROM face_match_item_userdata WHERE id = " + ids;
    NvrFacematchLog("%s: %s\n", __func__, user.c_str());
    r = ExtQueryCmd(user.c_str(), g_pSqlite3FeaLib);
    if (r != 0) return r;
    if (GetNextRecord() != 0) {
        NvrFacematchLog("get image userdata info error \n");
        FreeQuery();
        return FC_CURSOR_END;
    }
    r = ReadUserdataRow(item);
    FreeQuery();
    if (r != 0) {
        NvrFacematchLog("GetField error!!!!\n");
        return FC_ERR_FIELD;
    }
    return 0;
}

// Takes the rows out of both tables, where FacematchDBDeleteFeaLibImageInfo only blanks them. The
// rows after it then move up one position in a listing.
uint32_t FacematchDeleteTaskFromDb(int32_t imageid) {
    if (imageid < 1) return FC_ERR_ARGUMENT;
    const std::string ids = std::to_string(imageid);
    for (const std::string& sql : {"DELETE FROM face_match_item WHERE imageid = " + ids,
                                   "DELETE FROM face_match_item_userdata WHERE id = " + ids}) {
        NvrFacematchLog("%s: %s\n", __func__, sql.c_str());
        const uint32_t r = ExtQueryCmd(sql.c_str(), g_pSqlite3FeaLib);
        FreeQuery();
        if (r != 0) {
            NvrFacematchLog("ExtQueryCmd failed! eSqlRet = %d\n", int(r));
            return r;
        }
    }
    return 0;
}

// Clears an image but keeps both of its rows, so the positions of the others do not change. The
// imageid of 0 marks the row as free for FacematchDBUpdateTaskItem. The argument is matched
// against the row id, not the imageid column.
uint32_t FacematchDBDeleteFeaLibImageInfo(int32_t id) {
    const std::string ids = std::to_string(id);
    for (const std::string& sql :
         {"UPDATE face_match_item SET imageid = 0, time = 0, person_sex = 0, person_age = 0, imagepath = '0', "
          "person_name = '0', person_id = '0', person_phone_num = '0', person_address = '0', person_job = '0' "
          "WHERE id = " +
              ids,
          "UPDATE face_match_item_userdata SET strUserdataTitle1 = '0', strUserdataDate1 = '0', "
          "strUserdataTitle2 = '0', strUserdataDate2 = '0', strUserdataTitle3 = '0', strUserdataDate3 = '0', "
          "strUserdataTitle4 = '0', strUserdataDate4 = '0' WHERE id = " +
              ids}) {
        NvrFacematchLog("%s: %s\n", __func__, sql.c_str());
        const uint32_t r = ExtQueryCmd(sql.c_str(), g_pSqlite3FeaLib);
        FreeQuery();
        // Stops at the first failure; the first update is undone only if the caller holds a
        // transaction.
        if (r != 0) return r;
    }
    return 0;
}

// IMMEDIATE takes the write lock at once, so another writer shows up here, after the busy wait,
// and not halfway through the changes. Without an open library the transaction does not begin.
CFaceLibTransaction::CFaceLibTransaction() {
    m_begun = FacematchDBExec("BEGIN IMMEDIATE", g_pSqlite3FeaLib) == SQLITE_OK;
}

// Undoes the changes on any return path that did not reach Commit. It uses the current library
// connection, so no other library may be opened while the transaction lives.
CFaceLibTransaction::~CFaceLibTransaction() {
    if (m_begun) FacematchDBExec("ROLLBACK", g_pSqlite3FeaLib);
}

bool CFaceLibTransaction::Commit() {
    if (!m_begun) return false;
    // Cleared so that the destructor does not send a ROLLBACK after the commit; a second call to
    // Commit returns false.
    m_begun = false;
    return FacematchDBExec("COMMIT", g_pSqlite3FeaLib) == SQLITE_OK;
}
