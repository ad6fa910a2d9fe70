// Manager dispatcher of one NVR: owns the domain dispatchers and the map from event
// number to dispatcher, handles register, login and logout replies, and runs the data
// synchronisation after login.
#ifndef NVRLINK_CORE_MANAGER_DISP_H
#define NVRLINK_CORE_MANAGER_DISP_H

#include "nvrlink/core/disp_event.h"
#include "nvrlink/core/map_ptr_ptr.h"

// Owns the domain dispatchers for its lifetime and lends them out as plain pointers, which callers
// must not delete or keep past it. The event map leads to those same objects or to the manager
// itself, so an event is resolved with FindDispByEvent and then handled by the dispatcher found.
class CManagerDisp : public IManagerDisp {
public:
    CManagerDisp(CNCInsCfg* cfg, CNCLibData* data);
    ~CManagerDisp() override;

    // Returns 0 for an event other than the register, logout and port-mapping ones it routes;
    // those give their handler's result.
    int HandleEvent(uint16_t event, CNvrMsg* msg) override;
    void RegEnvent2Disp(uint16_t event, IDispEvent* disp) override;
    void RegAllEvent() override;

    int OnHandleLoginRes(CNvrMsg* msg) override;
    int OnHandleLogoutRes(CNvrMsg* msg) override;
    int OnHandleSyncLibData(CNvrMsg* msg) override;
    int OnHandleSyncLibDataExt(CNvrMsgExt* msg) override;
    // Like the getters after it, gives null when no factory was installed or it made no dispatcher
    // for the slot.
    IDispEvent* GetAudioDisp() override { return m_apDisp[DISP_AUDIO]; }
    IDispEvent* GetCameraDisp() override { return m_apDisp[DISP_CAMERA]; }
    IDispEvent* GetNVRDisp() override { return m_apDisp[DISP_NVR]; }
    IDispEvent* GetNVRRecord() override { return m_apDisp[DISP_NVRRECORD]; }
    IDispEvent* GetPicDisp() override { return m_apDisp[DISP_PIC]; }
    IDispEvent* GetPUDisp() override { return m_apDisp[DISP_PU]; }
    IDispEvent* GetTVDisp() override { return m_apDisp[DISP_TV]; }
    IDispEvent* GetUserDisp() override { return m_apDisp[DISP_USER]; }
    IDispEvent* GetVideoDisp() override { return m_apDisp[DISP_VIDEO]; }
    IDispEvent* GetLogDisp() override { return m_apDisp[DISP_LOG]; }
    IDispEvent* FindDispByEvent(uint16_t event) override;

    // Data synchronisation (one state's request; 0 when the state sends nothing).
    int DoSyncData(uint32_t state);
    void SetSyncState(uint32_t state);

private:
    int OnSync(uint16_t event, uint16_t result, const uint8_t* body, uint32_t len, bool ext);
    void UpdateCache(uint16_t event, const uint8_t* body, uint32_t len, bool ext);
    int NextStateOn(uint16_t event, const uint8_t* body, uint32_t len, bool ext, uint32_t state);
    void Advance(uint32_t next);
    void FinishSync();
    void SyncFailed();
    int PollPlanKind(uint16_t event, const uint8_t* body, uint32_t len);

    // Holds borrowed pointers: the dispatchers are deleted through m_apDisp, not through the map.
    CMapPtrPtr m_cEventMap;
    // Starts all null, so an unfilled slot can be tested, and deleting it in the destructor does
    // nothing.
    IDispEvent* m_apDisp[DISP_COUNT] = {};
    uint32_t m_dwSchemeParts = 0;
    uint32_t m_dwPlanParts = 0;
    uint8_t m_byPlanKind = 0;
    uint8_t m_byReqPlanKind = 1;
};

#endif
