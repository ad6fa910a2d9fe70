// The client's model of what the operator configured: the logged-in local user, the NVR
// table by library instance number, the schemes and cycles, and the paths and port
// settings kept in the registry. Windows attach as observers and hear when an NVR starts
// connecting (8), fails to connect (9, reason in GetConnectFailText), is disconnected (4),
// its call state changes (14) or its object is about to be deleted (20: the object is still
// there, windows that keep it let it go); the event's first value is the instance number.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/core/nc_data.h"
#include "client/core/nc_nvr_data.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/subject.h"
#include "compat/win32/win32_types.h"

class CNcGlobal;

// An active alarm as the alarm windows build it; the data centre reads the source device,
// the NVR instance and the linked channels at their fixed offsets.
struct TNcAlarmRecord {
    uint8_t abyData[1064];
    uint8_t SourceDevId() const { return abyData[10]; }
    uint8_t LinkCount() const { return abyData[804]; }
    uint8_t InsId() const { return abyData[805]; }
    uint8_t LinkDevId(int k) const { return abyData[806 + k]; }
    uint8_t LinkChnId(int k) const { return abyData[934 + k]; }
};

constexpr int NC_NVR_TABLE_SIZE = 129;
constexpr int NC_MAX_NVR_OBJS = 128;

enum : uint32_t {
    NCDC_EVT_DISCONNECTED = 4,
    NCDC_EVT_CONNECTING = 8,
    NCDC_EVT_CONNECT_FAILED = 9,
    NCDC_EVT_CALL_STATE = 14,
    NCDC_EVT_NVR_REMOVING = 20,
    NCDC_EVT_NVR_RENAMED = 21,
};

// The P2P account connect of the P2P transport: 0 connected, else its error code. Until a
// transport installs one, P2P connects fail with NC_P2P_UNAVAILABLE.
using TP2PAccountConnect = int (*)(const char* credentials, const char* account);
void NcSetP2PAccountConnect(TP2PAccountConnect fn);
constexpr int NC_P2P_UNAVAILABLE = 0xFFFF;

class CNcLocalDataCenter : public CSubject {
public:
    explicit CNcLocalDataCenter(CNcGlobal* global);
    ~CNcLocalDataCenter() override;
    CNcLocalDataCenter(const CNcLocalDataCenter&) = delete;
    CNcLocalDataCenter& operator=(const CNcLocalDataCenter&) = delete;

    // Paths in the Windows directory.
    static std::string GetProfilePath();
    static std::string GetDbPath();

    // Registry values under HKEY_CURRENT_USER "Software\Corvane Desk\2.0".
    bool SetPicPath(const char* path);
    bool GetPicPath(char* path);
    bool SetRecPath(const char* path);
    bool GetRecPath(char* path);
    bool SetRcvPort(uint32_t port);
    bool GetRcvPort(uint32_t* port);

    bool InitDB(bool webMode);
    bool QuitDB();
    void InitRcvPort();
    // First port of the media receive range InitRcvPort settled on (21000 when it claimed none).
    uint16_t RcvPort() const { return static_cast<uint16_t>(m_dwRcvPort); }
    CNcData* Database() const { return m_pData.get(); }
    // Why the last InitDB could not open a database file that stays for the next try (a busy
    // lock, a read-only file); empty once a database opened.
    const std::string& DbOpenFailure() const { return m_strDbOpenFailure; }

    // The NVR table.
    bool NVRAssignData(const TNvrInfo& record, uint16_t* insId);
    bool NVRFuncAddNvr(uint16_t* insId, TNvrInfo* record);
    int NVRFuncSaveNvr(CNcNvrData* nvr);
    // The NVR took a new name of its own: its entry follows when no other NVR has that name
    // and the name is not blank. Saved and told to the observers; the same name changes nothing.
    bool NVRFuncRenameNvr(uint16_t insId, const std::string& name);
    bool NVRFuncRemoveNvr(uint16_t insId, bool deleteFromDb);
    void RemoveAllNvr();
    bool NVRFuncDisconnectNvr(CNcNvrData* nvr);
    bool ResetNvrCache(uint16_t insId);
    CNcNvrData* GetNvrData(uint16_t insId) const;
    CNcNvrData* FindNvrDataById(uint8_t nvrId) const;
    int GetAllNvrData(CNcNvrData** out, int* count) const;
    bool IsNvrTableFull() const;
    bool IsNvrNameExist(const char* name) const;
    bool GetNvrAreaByName(const char* name, std::string* area) const;
    bool IsNvrAddrExist(const char* addr, int port) const;
    bool FindNvrByAddr(const char* addr, int port, std::string* area, std::string* name) const;
    bool FindNvrByAddrEx(const CNcNvrData* skip, const char* addr, int port, std::string* name,
                         std::string* area) const;
    int ImportNvrList(const TNvrInfo* records, int count);
    void UpdateCallState(uint16_t insId, const uint8_t call[3]);

    // Rights of the NVR user this client logged in as. A refusal with show set is shown
    // through the refusal box: the language text, the text as shown when it was formatted
    // (null otherwise), the message box style.
    bool CheckNvrAdmin(uint16_t insId, bool show);
    bool CheckNvrPri(bool show, uint16_t insId, uint16_t type);
    bool CheckNvrChnPri(uint16_t insId, uint8_t devId, uint8_t chnId, uint16_t type, bool show);
    bool CheckLocalChnPri(uint16_t insId, uint8_t devId, uint8_t chnId, uint16_t type, bool show);
    using TRefusalBox = void (*)(void* ctx, CTextNo text, const char* shown, uint32_t style);
    void SetRefusalBox(TRefusalBox box, void* ctx) {
        m_pfnRefusal = box;
        m_pRefusalCtx = ctx;
    }

    // The view table (the current scheme's panes), layout styles and schemes.
    bool GetPaneViewInfo(TPaneViewInfo* entry, bool* support2);
    int SetPaneViewInfo(const TPaneViewInfo& entry, bool force);
    int CountDeviceViews(uint8_t nvrId, uint8_t devId) const;
    static void RemoveNvrFromScheme(TSchemeInfo* scheme, uint8_t nvrId);
    static uint8_t StyleIdFor(uint32_t panes);
    static bool GetStyleInfo(uint8_t styleId, uint8_t* variant, uint32_t* panes);
    bool SetSchemeStyle(uint8_t schemeId, uint32_t panes, int screen, uint8_t variant);
    bool GetSchemeStyle(int screen, uint8_t schemeId, uint8_t* variant, uint32_t* panes);
    bool SchemeLoadData(uint8_t userId);
    bool SchemeSaveData();
    TSchemeInfo* GetViewScheme(uint8_t id);
    TSchemeInfo* GetViewSchemeByIndex(int index);
    bool NewViewScheme(uint8_t* id, const char* name);
    bool RenameViewScheme(const char* name, uint8_t id);
    // The stored scheme with that id becomes a copy of the current one, keeping its id and name.
    bool UpdateViewScheme(uint8_t id);
    bool MoveViewSchemeUp(uint8_t id);
    bool MoveViewSchemeDown(uint8_t id);
    bool SelectViewScheme(uint8_t id);
    bool SaveCurrentToScheme(uint8_t id);
    void ClearViewSchemes();

    // Patrol cycles and their state.
    bool GetCycleChnList(TCycleInfo** out, int* count, bool reload);
    TCycleInfo* GetCycle(uint8_t id);
    uint8_t AddCycle(const TCycleInfo& cycle);
    bool SaveCycle(const TCycleInfo* cycle);
    bool DelCycle(const TCycleInfo* cycle);
    bool SchSaveAllCycleChn();
    // The web key of the web-mode operations; empty when there is none.
    std::string WebKey() const;

    // The logged-in local user's data: loaded at log-in, saved at log-out.
    bool UDFuncLoadCurUserData(const char* name);
    bool UDFuncSaveCurUserData();
    void GetCurUserInfo(TNcUserInfo* out) const { *out = m_tCurUser; }
    int UDFuncGetAllNcUser(TNcUserInfo* users, uint8_t* count);
    int UDFuncModifyPwd(uint8_t userId, const char* pwd);
    int UDFuncAddArea(uint8_t userId, const char* area);
    int UDFuncDelArea(uint8_t userId, const char* area);
    int UDFuncSetUserArea(uint8_t userId, const char* oldName, const char* newName);
    int UDFuncDelUserData(uint8_t userId);
    int UDFuncCopyUser(const TNcUserInfo& other);
    // The logged-in user's own rows as stored, and their replacement in one transaction; after
    // a replacement the NVR table is empty until the user's data is loaded again.
    int UDFuncReadStoredUser(TNcStoredUser* out) const;
    int UDFuncReplaceStoredUser(const TNcStoredUser& in);

    // Channel groups and their members.
    int AddEncGroup(const char* name, uint8_t userId, int32_t* groupId, bool newId);
    int RenameEncGroup(uint8_t userId, const char* name, int32_t groupId);
    int DelEncGroup(int32_t groupId, uint8_t userId);
    int DelAllEncGroups(uint8_t userId);
    int SaveEncGroupMembers(uint8_t userId);
    bool SetEncGroupDetail(const std::vector<TGroupEncDetail>& members);
    TEncGroupInfo* GetEncGroup(int32_t groupId);
    void GetEncGroupList(std::vector<TEncGroupInfo*>* out);
    int32_t NextEncGroupId() const;
    bool IsEncGroupNameExist(const char* name) const;
    std::vector<TGroupEncDetail> GetEncGroupMembers() const { return m_vecMembers; }
    bool IsChnInEncGroup(TGroupEncDetail* out, int32_t groupId, int32_t nvrId, int32_t devId, int32_t userId) const;
    bool UpdateEncGroupMemberName(const TGroupEncDetail& key);

    // The alarm list and the alarm linkage scheme.
    void AddAlarmItem(const TNcAlarmRecord* record, uint32_t key);
    int DelAlarmItem(uint32_t key);
    bool FindAlarmItem(uint32_t key, TNcAlarmRecord* out);
    // The alarm-list entry whose source is that device of that NVR (copied out); false when
    // none.
    bool GetAlarmItem(uint16_t insId, uint8_t devId, TNcAlarmRecord* out);
    // Ends the talk-back state of a connected NVR before it is disconnected.
    void ResetNvrCallState(uint16_t insId);
    bool HasAlarmItems();
    void GetAlarmItems(std::vector<uint32_t>* keys);
    void ClearAlarmItems();
    bool IsDevInAlarm(uint16_t insId, uint8_t devId);
    bool ADFuncApplyAlarmScheme(const uint32_t* keys);
    // The monitor windows the alarm scheme is spread over: their count, stopping their
    // views, and handing the involved NVRs to the main window.
    struct TMonitorHooks {
        int (*count)(void* ctx) = nullptr;
        void (*stopAllBrowse)(void* ctx) = nullptr;
        void (*applyAlarmView)(void* ctx, const std::vector<uint16_t>& insIds) = nullptr;
        void* ctx = nullptr;
    };
    void SetMonitorHooks(const TMonitorHooks& hooks) { m_tMonitors = hooks; }
    // The e-map data manager: whether a user's maps are loaded, loading and unloading them,
    // and the alarm notice of an ended e-map call.
    struct TEMapHooks {
        bool (*userLoaded)(void* ctx) = nullptr;
        void (*reloadForUser)(void* ctx, uint8_t userId) = nullptr;
        void (*unloadUser)(void* ctx) = nullptr;
        void (*notifyAlarm)(void* ctx, uint8_t value) = nullptr;
        void* ctx = nullptr;
    };
    void SetEMapHooks(const TEMapHooks& hooks) { m_tEMap = hooks; }
    // The main window's part of a remote host name that cannot be resolved: the NVR leaves
    // its default-password check and the information tip tells the user.
    struct TMainWndHooks {
        void (*removeDefaultPwdCheck)(void* ctx, uint16_t insId) = nullptr;
        void (*showInfoTips)(void* ctx, const std::string& text) = nullptr;
        void* ctx = nullptr;
    };
    void SetMainWndHooks(const TMainWndHooks& hooks) { m_tMainWnd = hooks; }

    // Connects an NVR of the table by its local (mode 0) or remote address.
    bool NVRFuncConnectNvr(CNcNvrData* nvr, int mode);
    const std::string& GetConnectFailText() const { return m_strConnectFail; }

    void SetMainWnd(HWND wnd) { m_hMainWnd = wnd; }
    // Web mode: the one NVR of the hosting page, by its IPv4 address (network order, 0 for
    // none) or its host name, and its port.
    void SetWebMode(bool on, uint32_t ipNet, const char* host, uint16_t nvrPort);
    bool WebMode() const { return m_byWebMode != 0; }
    uint32_t WebIp() const { return m_dwWebIp; }
    const std::string& WebHost() const { return m_strWebAddr; }
    uint16_t WebNvrPort() const { return m_wWebNvrPort; }

    TNcUserInfo m_tCurUser{};
    std::unique_ptr<TSchemeInfo[]> m_atScheme;
    TCycleInfo m_atCycle[64]{};
    uint32_t m_dwCycleRunning = 0;
    uint32_t m_dwCycleInterval = 30;
    uint8_t m_abyPaneCycle[64]{};
    char m_szPicPath[260]{};
    char m_szRecPath[260]{};
    uint8_t m_byPtzStep = 1;
    uint32_t m_dwRcvPort = 0;
    std::string m_strCurUserName;
    uint8_t m_byWebMode = 0;
    uint32_t m_dwWebIp = 0;
    std::string m_strWebAddr;
    uint16_t m_wWebNvrPort = 1730;
    std::vector<TEncGroupInfo> m_vecGroups;
    std::vector<TGroupEncDetail> m_vecMembers;

private:
    const CNcNvrData* FindByAddr(const CNcNvrData* skip, const char* addr, int port) const;
    bool ConnectFail(CNcNvrData* nvr, const char* text);
    bool Refuse(bool show, CTextNo text, uint32_t style, const char* shown = nullptr);
    void Notify(uint32_t event, uint32_t ins) { NotifyObservers(nullptr, event, ins, 0); }
    // Every deletion of an NVR object goes here: the observers hear of it first.
    void DeleteNvrObject(uint16_t insId);

    CNcGlobal* m_pGlobal;
    CNcNvrData* m_apNvr[NC_NVR_TABLE_SIZE]{};
    std::unique_ptr<CNcData> m_pData;
    std::string m_strDbOpenFailure;
    HWND m_hMainWnd = nullptr;
    std::string m_strConnectFail;
    bool NvrLoggedIn(uint16_t insId) const;
    std::recursive_mutex m_csAlarm;
    std::map<uint32_t, TNcAlarmRecord> m_mapAlarm;
    TMonitorHooks m_tMonitors;
    TEMapHooks m_tEMap;
    TMainWndHooks m_tMainWnd;
    TRefusalBox m_pfnRefusal = nullptr;
    void* m_pRefusalCtx = nullptr;
};
