// Opening and closing the local database, its lock and the start-up migrations.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "client/core/nc_data_db.h"
#include "client/core/nc_data_schema.h"
#include "client/core/nc_secret.h"
#include "platform/osp/osp.h"
#include "base/build_stamp.h"

namespace ncdata {
namespace {

SQLite3DB g_db;
// The open runs on the window thread and is tried again by the caller: a file another program
// holds fails at once rather than after the usual wait on a busy lock.
constexpr int kOpenBusyTimeoutMs = 100;
constexpr int kBusyTimeoutMs = 60000;
SEMHANDLE g_lock = nullptr;
std::mutex g_pwdMutex;
std::string g_defaultPwd;
bool g_defaultPwdSet = false;

}  // namespace

SQLite3DB& Db() { return g_db; }
bool TakeLock() { return g_lock && OspSemTake(g_lock); }
bool GiveLock() { return g_lock && OspSemGive(g_lock); }

void MigratePasswords(SQLite3DB& db) {
    struct TFix {
        std::string table, column;
        int64_t rowid;
        std::string value;
    };
    std::vector<TFix> fixes;
    {
        SQLite3Query q = db.ExecQuery("select rowid, NcUserPwd from UserTable where NcUserPwd is not null");
        for (; !q.Eof(); q.NextRow()) {
            std::string v = q.GetStringField(1);
            if (!NcSecretIsHash(v)) fixes.push_back({"UserTable", "NcUserPwd", q.GetIntField(0), NcSecretHashPwd(v)});
        }
    }
    for (const char* table : {"NvrTable", "WebNvrTable"}) {
        if (!db.TableExists(table)) continue;
        for (const char* column : {"NvrPwd", "Socks5Pwd"}) {
            std::string sql =
                std::string("select rowid, ") + column + " from " + table + " where " + column + " is not null";
            SQLite3Query q = db.ExecQuery(sql.c_str());
            for (; !q.Eof(); q.NextRow()) {
                std::string v = q.GetStringField(1);
                // Empty values (and the single space that stands for them) stay as they are.
                if (v.empty() || v[0] == ' ' || NcSecretIsProtected(v)) continue;
                std::string prot;
                // Without a usable key the clear values stay until a later start can protect them.
                if (!NcSecretProtect(v, &prot)) return;
                fixes.push_back({table, column, q.GetIntField(0), prot});
            }
        }
    }
    for (const TFix& f : fixes) {
        if (f.value.empty()) throw SQLite3Exception(SQLITE_WRAPPER_ERROR, "No random source for the password hash");
        std::string sql = "update " + f.table + " set " + f.column + " = ? where rowid = ?";
        db.ExecDml(sql.c_str(), {std::string_view(f.value), f.rowid});
    }
}

}  // namespace ncdata

using namespace ncdata;

void NcDataSetDefaultUserPwd(const char* pwd) {
    std::lock_guard<std::mutex> lock(g_pwdMutex);
    g_defaultPwdSet = pwd != nullptr;
    g_defaultPwd = pwd ? pwd : "";
}

const char* NcDataGetDefaultUserPwd() {
    std::lock_guard<std::mutex> lock(g_pwdMutex);
    if (!g_defaultPwdSet) {
        const char* env = std::getenv("CORVANE_DEFAULT_ADMIN_PASSWORD");
        g_defaultPwd = env ? env : "quorl846";
        g_defaultPwdSet = true;
    }
    return g_defaultPwd.c_str();
}

int NcDataInit(CNcData* data, const char* path, bool webMode, std::string* why) {
    if (!g_lock && !OspSemBCreate(&g_lock)) return NCDATA_LOCK_CREATE;
    static const bool registered = [] {
        OspRegCommand(
            "ncdataver",
            [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
               intptr_t) -> intptr_t {
                ncdataver();
                return 0;
            },
            "version of the local database library");
        return true;
    }();
    (void)registered;
    if (!path) return NCDATA_NO_PATH;
    if (data) data->m_byWebMode = webMode ? 1 : 0;
    try {
        g_db.SetBusyTimeout(kOpenBusyTimeoutMs);
        g_db.Open(path);
        OpenSchema(g_db, webMode);
        g_db.SetBusyTimeout(kBusyTimeoutMs);
    } catch (const SQLite3Exception& e) {
        g_db.SetBusyTimeout(kBusyTimeoutMs);
        if (why) *why = e.ErrorMessage();
        try {
            g_db.Close();
        } catch (const SQLite3Exception&) {
        }
        const int primary = e.ErrorCode() & 0xFF;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? NCDATA_NOT_A_DB : NCDATA_EXCEPTION;
    }
    return NCDATA_OK;
}

int NcDataQuit() {
    int rc = NCDATA_OK;
    if (g_lock) {
        if (!OspSemDelete(g_lock)) rc = NCDATA_LOCK_DELETE;
        g_lock = nullptr;
    }
    try {
        g_db.Close();
    } catch (const SQLite3Exception&) {
        return NCDATA_EXCEPTION;
    }
    return rc;
}

// Printed through the shell, so that a telnet user reads it where the command was typed.
void ncdataver() {
    OspPrintf(1, 0, "daily version: %s compile time: %s %s\n", "ncdata.4.0.0.2.100115", BuildStampDate(),
              BuildStampTime());
    OspPrintf(1, 0, "auto version: %s\n", "4,0,0,760");
}
