#include "client/core/nc_data_schema.h"

#include <string>
#include <vector>

#include "client/core/nc_data_db.h"
#include "client/core/nc_secret.h"

namespace ncdata {
namespace {

struct TCol {
    std::string name;
    const char* type;  // "INTEGER", "FLOAT", "BLOB" or "varchar(n)"
    bool notNull;
};

struct TTable {
    const char* name;
    const char* primaryKey;  // null: the constraint carries the name alone
    std::vector<TCol> cols;
};

// "[varchar](33)" from "varchar(33)", "[INTEGER]" from "INTEGER".
std::string TypeText(const char* type) {
    std::string t(type);
    size_t paren = t.find('(');
    if (paren == std::string::npos) return "[" + t + "]";
    return "[" + t.substr(0, paren) + "]" + t.substr(paren);
}

std::string CreateText(const TTable& t) {
    std::string sql = std::string("CREATE TABLE [") + t.name + "] (";
    for (const TCol& c : t.cols) {
        sql += "[" + c.name + "] " + TypeText(c.type) + (c.notNull ? " NOT NULL, " : " NULL, ");
    }
    sql += std::string("CONSTRAINT [") + t.name + "]";
    if (t.primaryKey) sql += std::string(" PRIMARY KEY ([") + t.primaryKey + "])";
    return sql + ")";
}

std::vector<TCol> AreaCols() {
    static const char* const kNames[NCDATA_MAX_AREAS] = {"Area1",  "Area2",  "Area3",  "Area4",  "Area5",  "Area6",
                                                         "Area7",  "Area8",  "Area9",  "Area10", "Area11", "Area12",
                                                         "Area13", "Area14", "Area15", "Area16"};
    std::vector<TCol> cols;
    for (const char* n : kNames) cols.push_back({n, "varchar(250)", false});
    return cols;
}

TTable UserTable() {
    TTable t{
        "UserTable",
        "NcUserId",
        {{"NcUserId", "INTEGER", true}, {"NcUserName", "varchar(33)", false}, {"NcUserPwd", "varchar(33)", false}}};
    for (const TCol& c : AreaCols()) t.cols.push_back(c);
    return t;
}

// NvrTable and WebNvrTable ("Nvr"), and Q7XFTable ("Q7XF"): the same columns by prefix.
TTable AddressBook(const char* name, const std::string& p) {
    return TTable{name, nullptr, {{"NcUserId", "INTEGER", true},          {"Nc" + p + "Id", "INTEGER", true},
                                  {"AreaName", "varchar(250)", false},    {p + "Name", "varchar(250)", false},
                                  {p + "UserName", "varchar(33)", false}, {"IsSav" + p + "UserName", "INTEGER", false},
                                  {p + "Pwd", "varchar(33)", false},      {"IsSav" + p + "Pwd", "INTEGER", false},
                                  {"DefaultLoginMode", "INTEGER", false}, {"AddrType", "INTEGER", false},
                                  {p + "Addr", "varchar(250)", false},    {p + "Port", "INTEGER", false},
                                  {"AddrTypeRemote", "INTEGER", false},   {p + "AddrRemote", "varchar(250)", false},
                                  {p + "PortRemote", "INTEGER", false},   {"IsAutoConnect", "INTEGER", false},
                                  {"IsUseSocks5", "INTEGER", false},      {"Socks5Addr", "varchar(250)", false},
                                  {"Socks5Port", "INTEGER", false},       {"Socks5UserName", "varchar(33)", false},
                                  {"Socks5Pwd", "varchar(33)", false}}};
}

void CreateIfMissing(SQLite3DB& db, const TTable& t) {
    if (!db.TableExists(t.name)) db.ExecDml(CreateText(t).c_str());
}

bool HasColumn(SQLite3DB& db, const char* table, const char* column) {
    SQLite3Query q = db.ExecQuery((std::string("select * from [") + table + "]").c_str());
    try {
        q.FieldIndex(column);
        return true;
    } catch (const SQLite3Exception&) {
        return false;
    }
}

// Adds a group of columns when its first column is missing: each "name definition" by its
// own ALTER TABLE statement, in order.
void AddGroup(SQLite3DB& db, const char* table, std::initializer_list<const char*> defs) {
    std::string first(*defs.begin());
    first = first.substr(0, first.find(' '));
    if (HasColumn(db, table, first.c_str())) return;
    for (const char* d : defs) db.ExecDml((std::string("ALTER TABLE [") + table + "] ADD " + d).c_str());
}

// Runs the migration of one existing table under the lock, or creates the missing table.
template <class F>
void MigrateOrCreate(SQLite3DB& db, const TTable& t, F&& migrate) {
    if (!db.TableExists(t.name)) {
        db.ExecDml(CreateText(t).c_str());
        return;
    }
    TakeLock();
    try {
        migrate();
    } catch (...) {
        GiveLock();
        throw;
    }
    GiveLock();
}

const std::vector<TCol> kSchemeStyles = {{"SchemeStyle1", "INTEGER", true}, {"SchemeStyle2", "INTEGER", true},
                                         {"SchemeStyle3", "INTEGER", true}, {"SchemeStyle4", "INTEGER", true},
                                         {"SchemeStyle5", "INTEGER", true}, {"SchemeStyle6", "INTEGER", true},
                                         {"SchemeStyle7", "INTEGER", true}, {"SchemeStyle8", "INTEGER", true}};
const std::vector<TCol> kPaneCols = {
    {"SchemeId", "INTEGER", true},   {"SchemeChnId", "INTEGER", true}, {"NcNvrId", "INTEGER", false},
    {"DvsId", "INTEGER", false},     {"ChnId", "INTEGER", false},      {"ChnName", "varchar(250)", false},
    {"IsChnMain", "INTEGER", false}, {"Temp1", "INTEGER", false},      {"Temp2", "INTEGER", false},
    {"LeftCut", "FLOAT", false},     {"TopCut", "FLOAT", false},       {"RightCut", "FLOAT", false},
    {"BottomCut", "FLOAT", false}};
const std::vector<TCol> kCycleCols = {{"CycleName", "varchar(250)", true}, {"CycleId", "INTEGER", true},
                                      {"NcUserId", "INTEGER", true},       {"Interval", "INTEGER", true},
                                      {"Reserved", "INTEGER", false},      {"ChnNum", "INTEGER", true},
                                      {"DevChnNo", "varchar(1025)", false}};
const std::vector<TCol> kEMapCols = {
    {"EMapId", "INTEGER", true},    {"EMapName", "varchar(250)", false}, {"EMapConfigFile", "varchar(250)", false},
    {"IsDefault", "INTEGER", true}, {"ZoomFactor", "FLOAT", false},      {"SrcPointX", "INTEGER", false},
    {"SrcPointY", "INTEGER", false}};
const TCol kWebAddr{"WebAddr", "varchar(64)", true};
const TCol kMacId{"MacID", "varchar(13)", true};

TTable WithOwner(const char* name, const TCol& owner, const std::vector<TCol>& cols) {
    TTable t{name, nullptr, {owner}};
    t.cols.insert(t.cols.end(), cols.begin(), cols.end());
    return t;
}

TTable SchemeTable() {
    TTable t{"SchemeTable",
             nullptr,
             {{"NcUserId", "INTEGER", true},
              {"SchemeId", "INTEGER", true},
              {"SchemeStyle", "INTEGER", true},
              {"SchemeName", "varchar(250)", false},
              {"IsDefault", "INTEGER", true}}};
    t.cols.insert(t.cols.end(), kSchemeStyles.begin(), kSchemeStyles.end());
    return t;
}

TTable WebSchemeTable() {
    TTable t{"WebSchemeTable",
             nullptr,
             {kWebAddr,
              {"SchemeId", "INTEGER", true},
              {"SchemeStyle", "INTEGER", true},
              {"SchemeName", "varchar(250)", false},
              {"IsDefault", "INTEGER", true},
              kMacId}};
    t.cols.insert(t.cols.end(), kSchemeStyles.begin(), kSchemeStyles.end());
    return t;
}

TTable WebVariant(const char* name, const std::vector<TCol>& cols) {
    TTable t = WithOwner(name, kWebAddr, cols);
    t.cols.push_back(kMacId);
    return t;
}

std::vector<TCol> CycleColsWithoutUser() {
    std::vector<TCol> cols;
    for (const TCol& c : kCycleCols)
        if (c.name != "NcUserId") cols.push_back(c);
    return cols;
}

const TTable kEncGroupInfo{
    "EncGroupInfo",
    nullptr,
    {{"GroupID", "INTEGER", true}, {"UserID", "INTEGER", true}, {"GroupName", "varchar(65)", false}}};
const TTable kGroupEncDetailEx{"GroupEncDetailEx",
                               nullptr,
                               {{"GroupID", "INTEGER", false},
                                {"UserID", "INTEGER", true},
                                {"NvrID", "INTEGER", false},
                                {"DevID", "INTEGER", false},
                                {"ChnID", "INTEGER", false},
                                {"DevName", "varchar(65)", false}}};
const TTable kParamTable{
    "ParamTable",
    "ParamName",
    {{"ParamName", "varchar(33)", true}, {"ParamType", "INTEGER", false}, {"ParamContent", "BLOB", false}}};
const TTable kUserSysCfg{
    "UserSysCfgTable",
    nullptr,
    {{"NcUserId", "INTEGER", true}, {"CfgType", "varchar(32)", true}, {"Content", "varchar(250)", false}}};
const TTable kWebUserSysCfg{
    "WebUserSysCfgTable", nullptr, {kWebAddr, {"CfgType", "varchar(32)", true}, {"Content", "varchar(250)", false}}};
const TTable kRecAutoDownload{"RecAutoDownloadTable",
                              nullptr,
                              {{"NvrID", "INTEGER", true},
                               {"DevID", "INTEGER", true},
                               {"DownladStartTime", "INTEGER", false},
                               {"DownladEndTime", "INTEGER", false},
                               {"IsDownloadFinished", "INTEGER", false}}};

TTable NvrTable(const char* name) {
    TTable t = AddressBook(name, "Nvr");
    t.cols.push_back({"P2PServerID", "varchar(250)", false});
    return t;
}

void InsertDefaultUser(SQLite3DB& db) {
    std::string hash = NcSecretHashPwd(NcDataGetDefaultUserPwd());
    if (hash.empty()) throw SQLite3Exception(SQLITE_WRAPPER_ERROR, "No random source for the password hash");
    db.ExecDml("insert into UserTable (NcUserId, NcUserName, NcUserPwd, Area1) values (?, ?, ?, ?)",
               {int64_t{1}, std::string_view("admin"), std::string_view(hash), std::string_view("default")});
}

// Scheme panes: the two groups added to pane tables of older clients.
void MigratePaneCols(SQLite3DB& db, const char* table) {
    // Existing panes were main-stream views; IsChnMain starts as 1 for them.
    AddGroup(db, table,
             {"IsChnMain INTEGER NOT NULL DEFAULT 1", "Temp1 INTEGER NOT NULL DEFAULT 1730",
              "Temp2 INTEGER NOT NULL DEFAULT 1730"});
    AddGroup(db, table,
             {"LeftCut FLOAT NOT NULL DEFAULT 0", "TopCut FLOAT NOT NULL DEFAULT 0",
              "RightCut FLOAT NOT NULL DEFAULT 1", "BottomCut FLOAT NOT NULL DEFAULT 1"});
}

constexpr const char* kAddMacId = "MacID varchar(13) NOT NULL DEFAULT ''";

}  // namespace

void OpenSchema(SQLite3DB& db, bool webMode) {
    // All steps are one transaction: a file is migrated completely or not at all.
    Transaction tr(db);
    TTable users = UserTable();
    if (!db.TableExists(users.name)) {
        db.ExecDml(CreateText(users).c_str());
        InsertDefaultUser(db);
    } else if (db.ExecScalar("select count(*) from UserTable") == 0) {
        InsertDefaultUser(db);
    }
    CreateIfMissing(db, kEncGroupInfo);
    CreateIfMissing(db, kGroupEncDetailEx);

    if (webMode) {
        CreateIfMissing(db, NvrTable("WebNvrTable"));
        AddGroup(db, "WebNvrTable", {"P2PServerID varchar(250) DEFAULT ''"});
    } else {
        MigrateOrCreate(db, NvrTable("NvrTable"), [&] {
            AddGroup(db, "NvrTable",
                     {"NvrPort INTEGER NOT NULL DEFAULT 1730", "NvrPortRemote INTEGER NOT NULL DEFAULT 1730"});
            AddGroup(db, "NvrTable", {"P2PServerID varchar(250) DEFAULT ''"});
        });
    }
    CreateIfMissing(db, AddressBook("Q7XFTable", "Q7XF"));
    CreateIfMissing(db, kParamTable);

    if (webMode) {
        MigrateOrCreate(db, WebSchemeTable(), [&] {
            AddGroup(db, "WebSchemeTable", {kAddMacId});
            AddGroup(db, "WebSchemeTable",
                     {"SchemeStyle1 INTEGER NOT NULL DEFAULT 19", "SchemeStyle2 INTEGER NOT NULL DEFAULT 19",
                      "SchemeStyle3 INTEGER NOT NULL DEFAULT 19", "SchemeStyle4 INTEGER NOT NULL DEFAULT 19"});
            AddGroup(db, "WebSchemeTable",
                     {"SchemeStyle5 INTEGER NOT NULL DEFAULT 0", "SchemeStyle6 INTEGER NOT NULL DEFAULT 0",
                      "SchemeStyle7 INTEGER NOT NULL DEFAULT 0", "SchemeStyle8 INTEGER NOT NULL DEFAULT 0"});
        });
        MigrateOrCreate(db, WebVariant("WebSchemeChnTable", kPaneCols), [&] {
            MigratePaneCols(db, "WebSchemeChnTable");
            AddGroup(db, "WebSchemeChnTable", {kAddMacId});
        });
        MigrateOrCreate(db, WebVariant("WebCycleChnTable", CycleColsWithoutUser()),
                        [&] { AddGroup(db, "WebCycleChnTable", {kAddMacId}); });
        MigrateOrCreate(db, WebVariant("WebEMapInfoTable", kEMapCols),
                        [&] { AddGroup(db, "WebEMapInfoTable", {kAddMacId}); });
        CreateIfMissing(db, kWebUserSysCfg);
    } else {
        MigrateOrCreate(db, SchemeTable(), [&] {
            AddGroup(db, "SchemeTable",
                     {"SchemeStyle1 INTEGER NOT NULL DEFAULT 0", "SchemeStyle2 INTEGER NOT NULL DEFAULT 0",
                      "SchemeStyle3 INTEGER NOT NULL DEFAULT 0", "SchemeStyle4 INTEGER NOT NULL DEFAULT 0"});
            AddGroup(db, "SchemeTable",
                     {"SchemeStyle5 INTEGER NOT NULL DEFAULT 0", "SchemeStyle6 INTEGER NOT NULL DEFAULT 0",
                      "SchemeStyle7 INTEGER NOT NULL DEFAULT 0", "SchemeStyle8 INTEGER NOT NULL DEFAULT 0"});
        });
        MigrateOrCreate(db, WithOwner("SchemeChnTable", {"NcUserId", "INTEGER", true}, kPaneCols),
                        [&] { MigratePaneCols(db, "SchemeChnTable"); });
        CreateIfMissing(db, TTable{"CycleChnTable", nullptr, kCycleCols});
        CreateIfMissing(db, WithOwner("EMapInfoTable", {"NcUserId", "INTEGER", true}, kEMapCols));
        CreateIfMissing(db, kUserSysCfg);
        CreateIfMissing(db, kRecAutoDownload);
    }
    MigratePasswords(db);
    tr.Commit();
}

}  // namespace ncdata
