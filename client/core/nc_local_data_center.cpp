/*
 * Keeps the client's local data: the database file, a few registry settings and the table of NVR
 * objects, which it owns and indexes by library instance from 1 to NC_MAX_NVR_OBJS. InitDB has to
 * succeed before NVRs can be added, because the add path refuses to work without m_pData. An added
 * record goes to the database first, then gets a library instance and an object in that instance's
 * slot; removal runs through database, object and instance in that order. Notify reports renames,
 * removals, disconnects and call changes by instance id.
 */
#include "client/core/nc_local_data_center.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <filesystem>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nvr_asker.h"
#include "compat/win32/win32_module.h"
#include "compat/win32/win32_registry.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr const char* kRegKey = "Software\\Corvane Desk\\2.0";

// The Windows directory: the parent of the system directory.
std::string WindowsDir() {
    // The last separator of either kind ends the result, so C:\Windows\System32 gives C:\Windows;
    // a path without a separator comes back whole.
    char dir[1024] = {};
    GetSystemDirectoryA(dir, sizeof dir);
    std::string d(dir);
    size_t slash = d.find_last_of("/\\");
    return slash == std::string::npos ? d : d.substr(0, slash);
}

// Creates the key when it does not exist yet, so a first start can store values. For a text, size
// has to count the terminating zero.
bool RegSet(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kRegKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0)
        return false;
    bool ok = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) == 0;
    RegCloseKey(key);
    return ok;
}

// 0 read, 1 the key cannot be opened, 2 the value is missing.
int RegGet(const char* name, void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRegKey, 0, KEY_READ, &key) != 0) return 1;
    DWORD type = 0;
    bool ok = RegQueryValueExA(key, name, nullptr, &type, static_cast<BYTE*>(data), &size) == 0;
    RegCloseKey(key);
    return ok ? 0 : 2;
}

// A null path means no change and counts as success. At most 259 characters are taken, which
// leaves room for the zero in a 260-byte field. The registry is written first, so a failed write
// leaves the field at its former value.
bool SetPath(const char* name, const char* path, char* field) {
    if (!path) return true;
    size_t n = strnlen(path, 259);
    if (!RegSet(name, REG_SZ, path, static_cast<DWORD>(n + 1))) return false;
    std::memcpy(field, path, n);
    field[n] = '\0';
    return true;
}

// The default folders of snapshots and local recordings: a folder of the suite in the user's
// pictures and videos folders. The Windows defaults an earlier start may have stored ("C:\..."
// and "D:\...") name no folder here and give way to them.
void DefaultFolder(char* field, int csidl, const char* name, const char* windowsDefault) {
    // Only an empty field or the exact Windows default is replaced; a folder the user chose stays.
    if (field[0] && std::strcmp(field, windowsDefault) != 0) return;
    char base[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, csidl, nullptr, 0, base) != 0) return;
    const std::string folder = std::string(base) + "/" + name + "/";
    if (folder.size() >= 260) return;  // the field keeps its value rather than a cut path
    std::memcpy(field, folder.c_str(), folder.size() + 1);
}

// Texts the address book stores as a single blank read back empty.
void ClearBlankTexts(TNvrInfo* r) {
    for (char* t : {r->NvrName, r->P2PServerID, r->NvrUserName, r->NvrPwd, r->NvrAddr, r->NvrAddrRemote, r->Socks5Addr,
                    r->Socks5UserName, r->Socks5Pwd})
        if (t[0] == ' ' && t[1] == '\0') t[0] = '\0';  // the stored form of an empty text
}

// The file moves to the first free name of "<file>.bad", "<file>.bad.2", ...; the name it got,
// or empty when it could not be moved.
std::string SetAsideDbFile(const std::string& db) {
    // Gives up with an empty result when the first free name cannot be used for the move, or when
    // all 999 names are taken.
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string kept = db + ".bad" + (n == 1 ? std::string() : "." + std::to_string(n));
        // An error while testing counts as a taken name, because a rename onto an existing file
        // could replace it.
        if (std::filesystem::exists(kept, ec) || ec) continue;
        std::filesystem::rename(db, kept, ec);
        return ec ? std::string() : kept;
    }
    return {};
}

// A failed open is logged once until it changes or the database opens (the login tick tries
// again every 200 ms); an empty `why` marks an open that went through.
void SayDbOpenFailure(const std::string& db, const std::string& why, std::string* said) {
    // The last text logged is the memory here. An open that went through sets it to empty, so the
    // same failure is logged again if it comes back later.
    if (why == *said) return;
    *said = why;
    if (!why.empty())
        NcLogError("the local database %s could not be opened (%s): the file is kept and tried again\n", db.c_str(),
                   why.c_str());
}

}  // namespace

// The scheme table starts zeroed because SchemeStyle 0 marks an entry that NVRFuncRemoveNvr passes
// over. The global object is only referred to and is not deleted here.
CNcLocalDataCenter::CNcLocalDataCenter(CNcGlobal* global)
    : m_atScheme(std::make_unique<TSchemeInfo[]>(NCDATA_SCHEME_NUM)), m_pGlobal(global) {
    std::memset(m_atScheme.get(), 0, sizeof(TSchemeInfo) * NCDATA_SCHEME_NUM);
}

CNcLocalDataCenter::~CNcLocalDataCenter() {
    for (CNcNvrData*& n : m_apNvr) {
        delete n;
        n = nullptr;
    }
}

std::string CNcLocalDataCenter::GetProfilePath() { return WindowsDir() + "/dovivo.ini"; }
std::string CNcLocalDataCenter::GetDbPath() { return WindowsDir() + "/ncdatahd.dat"; }

bool CNcLocalDataCenter::SetPicPath(const char* path) { return SetPath("NCPicPath", path, m_szPicPath); }
bool CNcLocalDataCenter::SetRecPath(const char* path) { return SetPath("NCRecPath", path, m_szRecPath); }
// False only when the key cannot be opened; a missing value still gives true. The buffer must hold
// 260 bytes.
bool CNcLocalDataCenter::GetPicPath(char* path) { return RegGet("NCPicPath", path, 260) != 1; }
bool CNcLocalDataCenter::GetRecPath(char* path) {
    RegGet("NCRecPath", path, 260);
    return true;
}
bool CNcLocalDataCenter::SetRcvPort(uint32_t port) { return RegSet("NCRcvPort", REG_DWORD, &port, sizeof port); }
// Stricter than the path getters: a missing value also gives false, so InitRcvPort falls back to
// its default.
bool CNcLocalDataCenter::GetRcvPort(uint32_t* port) { return RegGet("NCRcvPort", port, sizeof *port) == 0; }

// May be called again: an open database is closed first, and if that fails it stays in use and the
// call returns false. After a failed open m_pData is empty, so the methods that need it refuse and
// the next call starts afresh.
bool CNcLocalDataCenter::InitDB(bool webMode) {
    if (m_pData) {
        if (NcDataQuit() != NCDATA_OK) return false;
        m_pData.reset();
    }
    m_pData = std::make_unique<CNcData>();
    std::string db = GetDbPath();
    std::error_code ec;
    CNcDataProfile profile(GetProfilePath());
    // A mark an earlier start left after a failed open: the file is judged by the open below
    // and set aside only if it holds no database, never deleted.
    if (profile.GetInt("IsFileDistroy", "Set", 0) == 1) profile.SetString("IsFileDistroy", "Set", "0");
    // Copying happens only when there is no current database, so an old file cannot replace newer
    // data. The versions run from newest to oldest and the first file found ends the search, even
    // if its copy fails.
    if (!std::filesystem::exists(db, ec)) {
        // The newest database of an older client, from the Windows directory, is copied in.
        for (const char* version : {"3.00", "2.01", "2.00", "1.01"}) {
            std::string old = WindowsDir() + "/ncdata" + version + ".dat";
            if (!std::filesystem::exists(old, ec)) continue;
            std::filesystem::copy_file(old, db, std::filesystem::copy_options::skip_existing, ec);
            break;
        }
    }
    m_byWebMode = webMode ? 1 : 0;
    std::string why;
    const int rc = NcDataInit(m_pData.get(), db.c_str(), webMode, &why);
    // Only this result moves the file away; the other failures below leave it in place, since the
    // same file may open on the next try.
    if (rc == NCDATA_NOT_A_DB) {
        // The file opened and is no database: it is kept under another name, and the next try
        // begins with a new database.
        NcLogInfo("CNcLocalDataCenter::InitDB() NcDataInit failed, NCDATA_ERROR_DBFILEDESTROY\n");
        const std::string kept = SetAsideDbFile(db);
        if (kept.empty())
            NcLogError("the local database %s holds no database (%s) and could not be set aside\n", db.c_str(),
                       why.c_str());
        else
            NcLogError("the local database %s holds no database (%s): kept as %s\n", db.c_str(), why.c_str(),
                       kept.c_str());
        m_pData.reset();
        return false;
    }
    if (rc != NCDATA_OK) {
        // A busy lock, a read-only file, a failed write: the file stays as it is for the next try.
        SayDbOpenFailure(db, why.empty() ? std::to_string(rc) : why, &m_strDbOpenFailure);
        m_pData.reset();
        return false;
    }
    SayDbOpenFailure(db, "", &m_strDbOpenFailure);
    // The stored path has to be read before DefaultFolder, which decides by the field's content
    // whether a default is needed.
    GetPicPath(m_szPicPath);
    DefaultFolder(m_szPicPath, CSIDL_MYPICTURES, "NVRSnapshot", "C:\\NVRSnapshot\\");
    GetRecPath(m_szRecPath);
    DefaultFolder(m_szRecPath, CSIDL_MYVIDEO, "NVRRecord", "D:\\NVRRecord\\");
    return true;
}

bool CNcLocalDataCenter::QuitDB() {
    if (!m_pData) return false;
    // Both folders go back to the registry, including defaults that DefaultFolder filled in, so
    // the next start reads them as stored values.
    SetPicPath(m_szPicPath);
    SetRecPath(m_szRecPath);
    NcDataQuit();
    m_pData.reset();
    return false;
}

void CNcLocalDataCenter::InitRcvPort() {
    uint32_t port = 0;
    // The range is tested on the 32-bit value, before the cast below: a stored 70000 would
    // otherwise turn into port 4464. Here it gives 21000, as do 0 and a missing value.
    if (!GetRcvPort(&port) || port == 0 || port > 65535) port = 21000;
    uint16_t first = 0;
    // The port obtained is returned in first and may differ from the one asked for, so first is
    // what gets recorded. Without a global object or a range, m_dwRcvPort is set to 21000 and no
    // range is passed on.
    if (m_pGlobal && m_pGlobal->PortManager().AllocPortRange(static_cast<uint16_t>(port), &first, 1024)) {
        m_pGlobal->SetRcvPortRange(first);
        m_dwRcvPort = first;
    } else {
        m_dwRcvPort = 21000;
    }
}

// The instance number from the library is also the index in m_apNvr. Slot 0 is not handed out, as
// the lookups start at 1. insId may be null and is written only on success.
bool CNcLocalDataCenter::NVRAssignData(const TNvrInfo& record, uint16_t* insId) {
    uint16_t ins = g_cNcLibApp.NewNvrInstance();
    if (ins == NCLIB_INVALID_INS || ins == 0 || ins > NC_MAX_NVR_OBJS) {
        NcLogError("NVRAssignData error: NewNvrInstance return INVALID_NVRINS.\n");
        return false;
    }
    // An object still in this slot is removed first, with its notice, so the new pointer does not
    // overwrite one that is owned.
    DeleteNvrObject(ins);
    m_apNvr[ins] = new CNcNvrData(record, static_cast<uint8_t>(ins));
    if (insId) *insId = ins;
    return true;
}

bool CNcLocalDataCenter::NVRFuncAddNvr(uint16_t* insId, TNvrInfo* record) {
    if (!m_pData || !record) return false;
    if (NcDataAddNvr(record, m_pData.get()) != NCDATA_OK) return false;
    // Done after the database call and before the object is built, so the object in memory holds
    // empty texts and not the blank form.
    ClearBlankTexts(record);
    return NVRAssignData(*record, insId);
}

int CNcLocalDataCenter::NVRFuncSaveNvr(CNcNvrData* nvr) {
    if (!nvr || !m_pData) return 0;
    return NcDataSaveNvr(nvr, m_pData.get());
}

// Changes the name in memory and in the database together or not at all. Without an open database
// the new name is kept in memory only and the call still succeeds.
bool CNcLocalDataCenter::NVRFuncRenameNvr(uint16_t insId, const std::string& name) {
    CNcNvrData* nvr = GetNvrData(insId);
    if (!nvr || name.empty() || name.size() >= sizeof nvr->NvrName) return false;
    // A name of blanks alone is refused, and so is one with a zero inside, which would be cut
    // short when copied into the fixed field.
    if (name.find_first_not_of(' ') == std::string::npos || name.find('\0') != std::string::npos) return false;
    // Has to come before the duplicate check, which would find this same NVR and refuse. Nothing
    // is saved or notified here.
    if (name == nvr->NvrName) return true;
    if (IsNvrNameExist(name.c_str())) {
        NcLogInfo("NVR %u keeps its entry's name: another NVR is named %s\n", unsigned(insId), name.c_str());
        return false;
    }
    std::string before = nvr->NvrName;
    // The save takes its data from the object, so the name is changed first and put back when the
    // save fails.
    std::snprintf(nvr->NvrName, sizeof nvr->NvrName, "%s", name.c_str());
    if (m_pData && NVRFuncSaveNvr(nvr) != NCDATA_OK) {
        NcLogError("the new name of NVR %u was not saved\n", unsigned(insId));
        std::snprintf(nvr->NvrName, sizeof nvr->NvrName, "%s", before.c_str());
        return false;
    }
    Notify(NCDC_EVT_NVR_RENAMED, insId);
    return true;
}

// With deleteFromDb false only the object and its instance go and the database entry stays, as
// RemoveAllNvr needs. A database failure makes the result false but does not stop the removal from
// memory.
bool CNcLocalDataCenter::NVRFuncRemoveNvr(uint16_t insId, bool deleteFromDb) {
    if (insId < 1 || insId > NC_MAX_NVR_OBJS || !m_apNvr[insId]) return false;
    bool ok = true;
    CNcNvrData* nvr = m_apNvr[insId];
    if (deleteFromDb && m_pData) {
        uint8_t id = nvr->NcNvrId;
        // The schemes and cycles name an NVR by its database id and not by its instance, so the id
        // is read while the object still exists.
        for (int i = 0; i < NCDATA_SCHEME_NUM; ++i)
            if (m_atScheme[i].SchemeStyle != 0) RemoveNvrFromScheme(&m_atScheme[i], id);
        for (TCycleInfo& c : m_atCycle) {
            for (int i = 0; i < NCDATA_CYCLE_CHN_MAX; ++i) {
                // The low byte of a channel entry is the NVR's database id: 0x0305 belongs to NVR
                // 5. Zero marks a free entry. A match is emptied in place, so the other entries
                // keep their positions.
                if (c.adwChn[i] == 0 || (c.adwChn[i] & 0xFF) != id) continue;
                c.adwChn[i] = 0;
                // The test keeps an unsigned count from wrapping below zero.
                if (c.ChnNum) --c.ChnNum;
            }
        }
        int rc = NcDataDelNvr(m_tCurUser.NcUserId, id, m_pData.get());
        if (rc != NCDATA_OK) {
            NcLogError("NVRFuncRemoveNvr Failed, code = %d\n", rc);
            ok = false;
        }
    }
    // nvr is invalid from here on. The instance is released after its object, so its number is not
    // given back while the slot is still in use.
    DeleteNvrObject(insId);
    NcLibReleaseInstance(insId);
    return ok;
}

void CNcLocalDataCenter::DeleteNvrObject(uint16_t insId) {
    if (insId < 1 || insId > NC_MAX_NVR_OBJS || !m_apNvr[insId]) return;
    // Sent while the object is still in its slot, so receivers can still look it up by instance.
    Notify(NCDC_EVT_NVR_REMOVING, insId);
    // A question of the NVR's lane may be reading the object on its own thread: it goes once
    // that question is done, and later ones find no object.
    const auto turn = CNvrAsker::TakeTurn(int(insId));
    delete m_apNvr[insId];
    m_apNvr[insId] = nullptr;
}

// Clears the table and the current user's data, as for a change of user; the database entries of
// the NVRs stay.
void CNcLocalDataCenter::RemoveAllNvr() {
    for (uint16_t i = 1; i <= NC_MAX_NVR_OBJS; ++i)
        if (m_apNvr[i]) NVRFuncRemoveNvr(i, false);
    // Needs the user's name and areas, so it has to run before the memset below wipes them.
    if (!m_strCurUserName.empty() && m_pGlobal && m_pGlobal->Profile()) {
        for (const char* area : m_tCurUser.Area)
            if (area[0]) m_pGlobal->Profile()->DelAreaExpand(m_strCurUserName.c_str(), area);
    }
    std::memset(&m_tCurUser, 0, sizeof m_tCurUser);
    // The first loop released only instances that had an object; this one also covers those
    // without.
    for (uint16_t i = 1; i <= NC_MAX_NVR_OBJS; ++i) NcLibReleaseInstance(i);
    if (m_tEMap.unloadUser) m_tEMap.unloadUser(m_tEMap.ctx);
}

bool CNcLocalDataCenter::NVRFuncDisconnectNvr(CNcNvrData* nvr) {
    if (!nvr) return false;
    uint16_t rc = NcLibDisconnectNvr(nvr->m_byInsId);
    // A login text not marked for saving is wiped even when the disconnect fails. The table
    // pointer and the notice below depend on success.
    if (!nvr->IsSavNvrUserName) std::memset(nvr->NvrUserName, 0, sizeof nvr->NvrUserName);
    if (!nvr->IsSavNvrPwd) std::memset(nvr->NvrPwd, 0, sizeof nvr->NvrPwd);
    if (rc != 0) return false;
    nvr->m_pChnPriTable = nullptr;
    Notify(NCDC_EVT_DISCONNECTED, nvr->m_byInsId);
    return true;
}

// True means that the NVR has an object; a missing library configuration or data store is passed
// over.
bool CNcLocalDataCenter::ResetNvrCache(uint16_t insId) {
    if (insId < 1 || insId > NC_MAX_NVR_OBJS || !m_apNvr[insId]) return false;
    if (CNCInsCfg* cfg = NcLibGetInsCfg(insId))
        if (cfg->m_pcLibData) cfg->m_pcLibData->ClearAll();
    m_apNvr[insId]->m_pChnPriTable = nullptr;
    return true;
}

// Null for an id out of range as well as for an empty slot, so callers need only one test.
CNcNvrData* CNcLocalDataCenter::GetNvrData(uint16_t insId) const {
    return insId >= 1 && insId <= NC_MAX_NVR_OBJS ? m_apNvr[insId] : nullptr;
}

// Looks up the database id, which is a different number from the instance that indexes the table.
CNcNvrData* CNcLocalDataCenter::FindNvrDataById(uint8_t nvrId) const {
    for (int i = 1; i <= NC_MAX_NVR_OBJS; ++i)
        if (m_apNvr[i] && m_apNvr[i]->NcNvrId == nvrId) return m_apNvr[i];
    return nullptr;
}

// Fills out from the front without gaps. The caller's array needs room for each object in the
// table, since its size is not passed in; count may be null.
int CNcLocalDataCenter::GetAllNvrData(CNcNvrData** out, int* count) const {
    int n = 0;
    for (CNcNvrData* p : m_apNvr)
        if (p) out[n++] = p;
    if (count) *count = n;
    return n;
}

bool CNcLocalDataCenter::IsNvrTableFull() const {
    for (int i = 1; i <= NC_MAX_NVR_OBJS; ++i)
        if (!m_apNvr[i]) return false;
    return true;
}

// The whole name is compared, with case and blanks. Renaming and importing rely on this to keep
// names apart.
bool CNcLocalDataCenter::IsNvrNameExist(const char* name) const {
    if (!name) return false;
    for (CNcNvrData* p : m_apNvr)
        if (p && std::strcmp(p->NvrName, name) == 0) return true;
    return false;
}

bool CNcLocalDataCenter::GetNvrAreaByName(const char* name, std::string* area) const {
    if (!name) return false;
    for (CNcNvrData* p : m_apNvr) {
        if (!p || std::strcmp(p->NvrName, name) != 0) continue;
        if (area) *area = p->AreaName;
        return true;
    }
    return false;
}

// Compares only the address an NVR logs in with: the local pair in mode 0, the remote pair in mode
// 1. An NVR in mode 1 is not found by its local address, and other modes do not match. The object
// passed as skip is left out, so an NVR can be checked against the rest.
const CNcNvrData* CNcLocalDataCenter::FindByAddr(const CNcNvrData* skip, const char* addr, int port) const {
    if (!addr || port < 1) return nullptr;
    auto usable = [](const char* a) { return a[0] && std::strcmp(a, "0.0.0.0") != 0; };
    for (const CNcNvrData* p : m_apNvr) {
        if (!p || p == skip) continue;
        if (usable(p->NvrAddr) && p->DefaultLoginMode == 0 && std::strcmp(addr, p->NvrAddr) == 0 && port == p->NvrPort)
            return p;
        if (usable(p->NvrAddrRemote) && p->DefaultLoginMode == 1 && std::strcmp(addr, p->NvrAddrRemote) == 0 &&
            port == p->NvrPortRemote)
            return p;
    }
    return nullptr;
}

bool CNcLocalDataCenter::IsNvrAddrExist(const char* addr, int port) const { return FindByAddr(nullptr, addr, port); }

bool CNcLocalDataCenter::FindNvrByAddr(const char* addr, int port, std::string* area, std::string* name) const {
    // The two outputs change places here: this method takes area before name, the other name
    // before area. Both have the same type, so a mix-up would still compile.
    return FindNvrByAddrEx(nullptr, addr, port, name, area);
}

bool CNcLocalDataCenter::FindNvrByAddrEx(const CNcNvrData* skip, const char* addr, int port, std::string* name,
                                         std::string* area) const {
    const CNcNvrData* p = FindByAddr(skip, addr, port);
    if (!p) return false;
    if (area) *area = p->AreaName;
    if (name) *name = p->NvrName;
    return true;
}

// Returns 1 when the list was worked through, NCDATA_NVRS_FULL when no slot is left and 0 when an
// add fails. Records added before such a stop remain.
int CNcLocalDataCenter::ImportNvrList(const TNvrInfo* records, int count) {
    int objs = 0;
    for (CNcNvrData* p : m_apNvr) objs += p != nullptr;
    if (objs > NC_MAX_NVR_OBJS) return 1;
    for (int i = 0; i < count; ++i) {
        // A copy, because the user id is set below and the add may change the record, while the
        // caller's list is const.
        TNvrInfo r = records[i];
        bool remote = r.DefaultLoginMode == 1;
        const char* addr = remote ? r.NvrAddrRemote : r.NvrAddr;
        int port = remote ? r.NvrPortRemote : r.NvrPort;
        std::string bare;
        for (const char* c = r.NvrName; *c; ++c)
            if (*c != ' ') bare += *c;
        // Known names, names of blanks alone and known addresses are skipped without an error.
        // Records added earlier in this run are in the table by now, so repeats within the list
        // are caught too.
        if (IsNvrNameExist(r.NvrName) || bare.empty() || IsNvrAddrExist(addr, port)) continue;
        // Tested after the skips, so a list of NVRs already known gets through even with a full
        // table.
        if (IsNvrTableFull()) return NCDATA_NVRS_FULL;
        if ((r.DefaultLoginMode == 0 || r.DefaultLoginMode == 1) && std::strcmp(addr, "0.0.0.0") == 0) continue;
        r.NcUserId = m_tCurUser.NcUserId;
        if (!NVRFuncAddNvr(nullptr, &r)) return 0;
    }
    return 1;
}

void CNcLocalDataCenter::ResetNvrCallState(uint16_t insId) {
    CNcNvrData* nvr = GetNvrData(insId);
    CNCInsCfg* cfg = nvr ? NcLibGetInsCfg(insId) : nullptr;
    // The call is stopped only while the connection is in its normal state. A non-null cfg implies
    // a non-null nvr, since it is looked up only then.
    if (cfg && cfg->GetState() == NCSTATE_NORMAL) nvr->StopCall();
}

// call holds state, channel and device, in that order. An unchanged triple returns early, so
// repeated reports cause no notice.
void CNcLocalDataCenter::UpdateCallState(uint16_t insId, const uint8_t call[3]) {
    CNcNvrData* nvr = GetNvrData(insId);
    if (!nvr) return;
    if (nvr->m_byCallState == call[0] && nvr->m_byCallChnId == call[1] && nvr->m_byCallDvsId == call[2]) return;
    // Kept before the overwrite, because the alarm test below is about the call that was there
    // before.
    const uint8_t oldState = nvr->m_byCallState, oldChn = nvr->m_byCallChnId;
    nvr->m_byCallState = call[0];
    nvr->m_byCallChnId = call[1];
    nvr->m_byCallDvsId = call[2];
    // Leaving a call on channel 3 or on 84 to 99 reports that old channel to the map: 84 is
    // reported, 100 is not. An old state of 0 means there was no call to report.
    if (oldState != 0 && (oldChn == 3 || (oldChn >= 84 && oldChn <= 99)) && m_tEMap.notifyAlarm)
        m_tEMap.notifyAlarm(m_tEMap.ctx, oldChn);
    Notify(NCDC_EVT_CALL_STATE, insId);
}

void CNcLocalDataCenter::SetWebMode(bool on, uint32_t ipNet, const char* host, uint16_t nvrPort) {
    m_byWebMode = on ? 1 : 0;
    m_dwWebIp = ipNet;
    m_strWebAddr = host ? host : "";
    // Port 0 stands for not given and becomes 1730; a null host likewise becomes an empty text.
    m_wWebNvrPort = nvrPort ? nvrPort : 1730;
}
