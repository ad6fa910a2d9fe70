// The client's model of what the operator configured: the logged-in local user, the NVR
// table by library instance number, the schemes and cycles, and the paths and port
// settings kept in the registry. Windows attach as observers and hear when an NVR starts
// connecting (8), fails to connect (9, reason in GetConnectFailText), is disconnected (4)
// or its call state changes (14); the event's first value is the instance number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/core/nc_data.h"
#include "client/core/nc_nvr_data.h"
#include "client/uikit/subject.h"
#include "compat/win32/win32_types.h"

class CNcGlobal;

constexpr int NC_NVR_TABLE_SIZE = 129;
constexpr int NC_MAX_NVR_OBJS = 128;

enum : uint32_t {
    NCDC_EVT_DISCONNECTED = 4,
    NCDC_EVT_CONNECTING = 8,
    NCDC_EVT_CONNECT_FAILED = 9,
    NCDC_EVT_CALL_STATE = 14,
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
    CNcData* Database() const { return m_pData.get(); }

    // The NVR table.
    bool NVRAssignData(const TNvrInfo& record, uint16_t* insId);
    bool NVRFuncAddNvr(uint16_t* insId, TNvrInfo* record);
    int NVRFuncSaveNvr(CNcNvrData* nvr);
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
    bool FindNvrByAddrEx(const CNcNvrData* skip, const char* addr, int port, std::string* name, std::string* area) const;
    int ImportNvrList(const TNvrInfo* records, int count);
    void UpdateCallState(uint16_t insId, const uint8_t call[3]);

    // Rights of the NVR user this client logged in as. A refusal with show set is shown
    // through the refusal box (language text number, message box style).
    bool CheckNvrAdmin(uint16_t insId, bool show);
    bool CheckNvrPri(bool show, uint16_t insId, uint16_t type);
    bool CheckNvrChnPri(uint16_t insId, uint8_t devId, uint8_t chnId, uint16_t type, bool show);
    bool CheckLocalChnPri(uint16_t insId, uint8_t devId, uint8_t chnId, uint16_t type, bool show);
    using TRefusalBox = void (*)(void* ctx, int textId, const char* text, uint32_t style);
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

    // Connects an NVR of the table by its local (mode 0) or remote address.
    bool NVRFuncConnectNvr(CNcNvrData* nvr, int mode);
    const std::string& GetConnectFailText() const { return m_strConnectFail; }

    void SetMainWnd(HWND wnd) { m_hMainWnd = wnd; }
    void SetWebMode(bool on, const char* addr);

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

private:
    const CNcNvrData* FindByAddr(const CNcNvrData* skip, const char* addr, int port) const;
    bool ConnectFail(CNcNvrData* nvr, const char* text);
    bool Refuse(bool show, int textId, uint32_t style, const char* text = nullptr);
    void Notify(uint32_t event, uint32_t ins) { NotifyObservers(nullptr, event, ins, 0); }

    CNcGlobal* m_pGlobal;
    CNcNvrData* m_apNvr[NC_NVR_TABLE_SIZE]{};
    std::unique_ptr<CNcData> m_pData;
    HWND m_hMainWnd = nullptr;
    std::string m_strConnectFail;
    TRefusalBox m_pfnRefusal = nullptr;
    void* m_pRefusalCtx = nullptr;
};
