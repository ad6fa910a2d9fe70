// The local database "ncdatahd.dat": local users and their areas, the NVR address book,
// screen schemes, patrol cycles, per-user settings, channel groups and finished automatic
// downloads, read and written as fixed-size records through plain NcData functions. One
// process-wide connection serves them all, serialised by one lock; every function returns
// an integer result code and lets no exception out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Result codes.
enum : int {
    NCDATA_OK = 1,
    NCDATA_LOCK_CREATE = 1000,
    NCDATA_LOCK_DELETE = 1001,
    NCDATA_LOCK_TAKE = 1002,
    NCDATA_LOCK_GIVE = 1003,
    NCDATA_EXCEPTION = 1100,
    NCDATA_NO_TABLE = 1101,
    NCDATA_NO_PATH = 1102,
    // The file opened but holds no database (or a damaged one).
    NCDATA_NOT_A_DB = 1103,
    NCDATA_BAD_ARG = 1200,
    NCDATA_USERS_FULL = 1201,
    NCDATA_USER_EXISTS = 1202,
    NCDATA_NO_USER_NAME = 1203,
    NCDATA_WRONG_PWD = 1204,
    NCDATA_NO_USER_ID = 1206,
    NCDATA_AREAS_FULL = 1207,
    NCDATA_AREA_EXISTS = 1208,
    NCDATA_NO_AREA = 1209,
    NCDATA_NVR_EXISTS = 1210,
    NCDATA_NVRS_FULL = 1212,
};

constexpr int NCDATA_MAX_USERS = 16;
constexpr int NCDATA_MAX_AREAS = 16;
constexpr int NCDATA_MAX_NVRS = 255;
constexpr int NCDATA_SCHEME_NUM = 65;
constexpr int NCDATA_PANE_NUM = 64;
constexpr int NCDATA_CYCLE_CHN_MAX = 257;
constexpr int NCDATA_CYCLE_CHN_STORED = 200;

// The handle the data centre creates before opening; the flag selects the web-mode tables.
class CNcData {
public:
    virtual ~CNcData() = default;
    uint8_t m_byWebMode = 0;
};

struct TNcUserInfo {
    uint8_t NcUserId;
    char NcUserName[33];
    // In: the password to store. Read back empty: the database keeps only a salted hash.
    char NcUserPwd[32];
    char Area[NCDATA_MAX_AREAS][250];
};

struct TNvrInfo {
    uint8_t NcUserId;
    uint8_t NcNvrId;
    char AreaName[250];
    char NvrName[250];
    char NvrUserName[33];
    uint8_t IsSavNvrUserName;
    char NvrPwd[32];
    uint8_t IsSavNvrPwd;
    uint8_t IsAutoConnect;
    uint8_t DefaultLoginMode;
    uint8_t AddrType;
    char NvrAddr[250];
    uint16_t NvrPort;
    uint8_t AddrTypeRemote;
    char NvrAddrRemote[250];
    uint16_t NvrPortRemote;
    uint8_t IsUseSocks5;
    char Socks5Addr[250];
    uint16_t Socks5Port;
    char Socks5UserName[32];
    char Socks5Pwd[32];
    char P2PServerID[64];
};

struct TPaneViewInfo {
    uint8_t byPaneNo;
    uint8_t byNvrId;
    uint8_t byDevId;
    uint8_t byChnId;
    char szChnName[250];
    int32_t IsChnMain;
    float LeftCut;
    float TopCut;
    float RightCut;
    float BottomCut;
    int32_t Temp1;
    int32_t Temp2;
};

struct TSchemeInfo {
    uint8_t SchemeId;
    uint8_t NcUserId;
    uint8_t SchemeStyle;
    uint8_t SchemeStyle5;
    uint8_t SchemeStyle6;
    uint8_t SchemeStyle7;
    uint8_t SchemeStyle8;
    char SchemeName[250];
    uint8_t IsDefault;
    TPaneViewInfo atPane[NCDATA_PANE_NUM];
};

struct TCycleInfo {
    char CycleName[250];
    uint8_t CycleId;
    uint8_t NcUserId;
    uint16_t Interval;
    uint16_t Reserved;
    uint16_t ChnNum;
    uint32_t adwChn[NCDATA_CYCLE_CHN_MAX];
};

struct TEncGroupInfo {
    int32_t GroupID;
    int32_t UserID;
    char GroupName[64];
};

struct TGroupEncDetail {
    int32_t GroupID;
    int32_t UserID;
    int32_t NvrID;
    int32_t DevID;
    int32_t ChnID;
    char m_szDevName[64];
};

#pragma pack(push, 1)
struct TRecAutoDownload {
    uint8_t NvrID;
    uint8_t DevID;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
    uint32_t dwFinished;
};
#pragma pack(pop)
static_assert(sizeof(TRecAutoDownload) == 14);

// The initial password of the default user "admin" written into a new database (a setting;
// its default is "quorl846", overridden by CORVANE_DEFAULT_ADMIN_PASSWORD or this call).
void NcDataSetDefaultUserPwd(const char* pwd);
const char* NcDataGetDefaultUserPwd();

// Opening and closing. A failure other than NCDATA_NOT_A_DB (a busy lock, a read-only file, a
// failed write, a file that cannot be opened) leaves the file as it was; `why` receives the
// database's text of the failure.
int NcDataInit(CNcData* data, const char* path, bool webMode, std::string* why = nullptr);
int NcDataQuit();
// Prints the library's version lines (the "ncdataver" shell command).
void ncdataver();

// Local users and areas.
int NcDataGetAllUser(TNcUserInfo* users, uint8_t* count);
int NcDataGetUserByName(const char* pwd, const char* name, uint8_t* userId);
int NcDataGetUserInfoByName(const char* name, TNcUserInfo* user);
int NcDataAddUser(const char* name, const char* pwd, TNcUserInfo* user);
int NcDataDelUser(uint8_t userId, CNcData* data);
int NcDataModifyUserPwd(uint8_t userId, const char* pwd);
int NcDataClearUserData(uint8_t userId);
int NcDataAddArea(const char* area, uint8_t userId);
int NcDataDelArea(const char* area, uint8_t userId);
int NcDataRenameArea(const char* newName, uint8_t userId, const char* oldName);

// NVR address book.
int NcDataGetNvrByArea(const char* area, TNvrInfo* nvrs, uint16_t capacity, CNcData* data, uint8_t userId,
                       uint8_t* count);
int NcDataAddNvr(TNvrInfo* nvr, CNcData* data);
int NcDataInsertNvr(const TNvrInfo* nvr, CNcData* data);
int NcDataSaveNvr(const TNvrInfo* nvr, CNcData* data);
int NcDataDelNvr(uint8_t userId, uint8_t nvrId, CNcData* data);

// Schemes, cycles and settings.
int NcDataGetSchemes(TSchemeInfo* schemes, uint8_t* count, uint8_t userId);
int NcDataSaveSchemes(const TSchemeInfo* schemes, uint8_t userId);
int NcDataGetWebSchemes(const char* webAddr, TSchemeInfo* schemes, uint8_t* count);
int NcDataSaveWebSchemes(const char* webAddr, const TSchemeInfo* schemes);
int NcDataGetCycles(uint8_t userId, TCycleInfo* cycles, uint16_t* count);
int NcDataSaveCycles(const TCycleInfo* cycles, uint8_t userId, uint16_t count);
int NcDataGetWebCycles(const char* webAddr, TCycleInfo* cycles, uint16_t* count);
int NcDataSaveWebCycles(const char* webAddr, const TCycleInfo* cycles, uint16_t count);
int NcDataGetUserSysCfg(uint8_t userId, const char* key, char* content);
int NcDataSetUserSysCfg(uint8_t userId, const char* key, const char* content);
int NcDataGetWebUserSysCfg(const char* webAddr, const char* key, char* content);
int NcDataSetWebUserSysCfg(const char* webAddr, const char* key, const char* content);

// Channel groups.
int NcDataGetEncGroups(uint8_t userId, TEncGroupInfo* groups, uint16_t capacity, uint16_t* count);
int NcDataAddEncGroup(int32_t groupId, uint8_t userId, const char* name);
int NcDataRenameEncGroup(uint8_t userId, int32_t groupId, const char* name);
int NcDataDelEncGroup(uint8_t userId, int32_t groupId);
int NcDataGetGroupEncDetails(TGroupEncDetail* details, uint16_t* count, uint8_t userId);
int NcDataSaveGroupEncDetails(const TGroupEncDetail* details, int count, uint8_t userId);

// One local user's own rows as the database keeps them, with the passwords in their stored
// forms (the user's salted hash, the NVRs' protected passwords), read and replaced whole.
struct TNcStoredNvr {
    TNvrInfo info;         // NvrPwd and Socks5Pwd stay empty
    std::string pwd;       // NvrPwd as stored
    std::string socksPwd;  // Socks5Pwd as stored
};
struct TNcStoredUser {
    uint8_t NcUserId = 0;
    std::string name;
    std::string pwd;  // NcUserPwd as stored
    char Area[NCDATA_MAX_AREAS][250] = {};
    std::vector<TNcStoredNvr> nvrs;
    std::vector<TEncGroupInfo> groups;
    std::vector<TGroupEncDetail> members;
};
int NcDataReadStoredUser(uint8_t userId, TNcStoredUser* out);
// The user's areas, NVRs, groups and group members become those given (their user ids are
// the user's), in one transaction: on any error nothing changes.
int NcDataReplaceStoredUser(uint8_t userId, const TNcStoredUser& in);

// Automatic downloads.
int NcDataAddRecAutoDownload(uint8_t nvrId, uint8_t devId, uint32_t start, uint32_t end, uint32_t finished);
int NcDataQueryRecAutoDownload(std::vector<TRecAutoDownload>* list, uint32_t start, uint32_t end);
