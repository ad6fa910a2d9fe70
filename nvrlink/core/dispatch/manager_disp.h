// Manager dispatcher of one NVR: owns the domain dispatchers and the map from event
// number to dispatcher, handles register, login and logout replies, and runs the data
// synchronisation after login.
#ifndef NVRLINK_CORE_MANAGER_DISP_H
#define NVRLINK_CORE_MANAGER_DISP_H

#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/data/map_ptr_ptr.h"

class CManagerDisp : public IManagerDisp {
public:
    CManagerDisp(CNCInsCfg* cfg, CNCLibData* data);
    ~CManagerDisp() override;

    int HandleEvent(uint16_t event, CNvrMsg* msg) override;
    void RegEnvent2Disp(uint16_t event, IDispEvent* disp) override;
    void RegAllEvent() override;

    int OnHandleLoginRes(CNvrMsg* msg) override;
    int OnHandleLogoutRes(CNvrMsg* msg) override;
    int OnHandleSyncLibData(CNvrMsg* msg) override;
    int OnHandleSyncLibDataExt(CNvrMsgExt* msg) override;
    IAudioDisp* GetAudioDisp() override { return dynamic_cast<IAudioDisp*>(m_apDisp[DISP_AUDIO]); }
    ICameraDisp* GetCameraDisp() override { return dynamic_cast<ICameraDisp*>(m_apDisp[DISP_CAMERA]); }
    INVRDisp* GetNVRDisp() override { return dynamic_cast<INVRDisp*>(m_apDisp[DISP_NVR]); }
    INVRRecord* GetNVRRecord() override { return dynamic_cast<INVRRecord*>(m_apDisp[DISP_NVRRECORD]); }
    IPicDisp* GetPicDisp() override { return dynamic_cast<IPicDisp*>(m_apDisp[DISP_PIC]); }
    IPUDisp* GetPUDisp() override { return dynamic_cast<IPUDisp*>(m_apDisp[DISP_PU]); }
    ITVDisp* GetTVDisp() override { return dynamic_cast<ITVDisp*>(m_apDisp[DISP_TV]); }
    IUserDisp* GetUserDisp() override { return dynamic_cast<IUserDisp*>(m_apDisp[DISP_USER]); }
    IVideoDisp* GetVideoDisp() override { return dynamic_cast<IVideoDisp*>(m_apDisp[DISP_VIDEO]); }
    ILogDisp* GetLogDisp() override { return dynamic_cast<ILogDisp*>(m_apDisp[DISP_LOG]); }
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

    CMapPtrPtr m_cEventMap;
    IDispEvent* m_apDisp[DISP_COUNT] = {};
    uint32_t m_dwSchemeParts = 0;
    uint32_t m_dwPlanParts = 0;
    uint8_t m_byPlanKind = 0;
    uint8_t m_byReqPlanKind = 1;
    // The device list was asked for again in this synchronisation (once at most).
    bool m_bDevListAskedAgain = false;
};

#endif
