// Base of every dispatcher of an NVR and the manager's interface. Dispatchers register
// the event numbers they handle with the manager; the NVR's instance hands each received
// event to the registered dispatcher. Results reach the windows through the result queue.
#ifndef NVRLINK_CORE_DISP_EVENT_H
#define NVRLINK_CORE_DISP_EVENT_H

#include <cstdint>
#include <mutex>

#include "nvrlink/core/dispatch/msg_queue.h"
#include "nvrlink/core/msg/nvr_msg.h"

class IManagerDisp;
class IAudioDisp;
class ICameraDisp;
class ILogDisp;
class INVRDisp;
class INVRRecord;
class IPicDisp;
class IPUDisp;
class ITVDisp;
class IUserDisp;
class IVideoDisp;
class CNCLibData;
class CNCInsCfg;

class IDispEvent {
public:
    IDispEvent() = default;
    virtual ~IDispEvent();
    IDispEvent(const IDispEvent&) = delete;
    IDispEvent& operator=(const IDispEvent&) = delete;

    // SEND mode: the buffer is copied and travels with the message.
    virtual int SendToGui(uint16_t msg, uint32_t result, const void* buf, uint16_t len, uint16_t ctxValue = 0,
                          uint16_t ctxResult = 0);
    virtual int PostToGui(uint16_t msg, uint32_t result, uintptr_t lParam, uint16_t ctxValue = 0,
                          uint16_t ctxResult = 0);
    virtual int HandleEvent(uint16_t event, CNvrMsg* msg) = 0;
    virtual int HandleEventEx(uint16_t event, CNvrMsgExt* msg) {
        (void)event;
        (void)msg;
        return 0;
    }
    virtual void RegEnvent2Disp(uint16_t event, IDispEvent* disp);
    virtual void RegAllEvent() = 0;

    int SetWnd(uintptr_t hWnd);
    int UnSetWnd(uintptr_t hWnd);
    // The window in slot i, 0 for an empty or out-of-range slot.
    uintptr_t GetWnd(uint32_t i);
    // Waits for the release of a synchronous request; `target` is the caller's reply
    // target (the connection's own when null). `holdsSlot`: the request took the wait slot
    // (see CNCInsCfg::SemApplySyn).
    int SemApplySyn(class CNcSynReply* target = nullptr, bool holdsSlot = true);
    void SemReleaseSyn();

    IManagerDisp* m_pDispManager = nullptr;
    CNCLibData* m_pLibData = nullptr;
    CNCInsCfg* m_pInsCfg = nullptr;
    uintptr_t m_ahWnds[NCLIB_MAX_WNDS] = {};

private:
    // Windows register and leave on the UI thread while the library task reads the table.
    std::mutex m_wndLock;
    int ToGui(TMsgItemNode& item, uint32_t result);
};

// Slots of the ten domain dispatchers, in the manager's getter order.
enum EDomainDisp : int {
    DISP_AUDIO,
    DISP_CAMERA,
    DISP_NVR,
    DISP_NVRRECORD,
    DISP_PIC,
    DISP_PU,
    DISP_TV,
    DISP_USER,
    DISP_VIDEO,
    DISP_LOG,
    DISP_COUNT
};

class IManagerDisp : public IDispEvent {
public:
    virtual int OnHandleLoginRes(CNvrMsg* msg) = 0;
    virtual int OnHandleLogoutRes(CNvrMsg* msg) = 0;
    virtual int OnHandleSyncLibData(CNvrMsg* msg) = 0;
    virtual int OnHandleSyncLibDataExt(CNvrMsgExt* msg) = 0;
    virtual IAudioDisp* GetAudioDisp() = 0;
    virtual ICameraDisp* GetCameraDisp() = 0;
    virtual INVRDisp* GetNVRDisp() = 0;
    virtual INVRRecord* GetNVRRecord() = 0;
    virtual IPicDisp* GetPicDisp() = 0;
    virtual IPUDisp* GetPUDisp() = 0;
    virtual ITVDisp* GetTVDisp() = 0;
    virtual IUserDisp* GetUserDisp() = 0;
    virtual IVideoDisp* GetVideoDisp() = 0;
    virtual ILogDisp* GetLogDisp() = 0;
    virtual IDispEvent* FindDispByEvent(uint16_t event) = 0;
};

// The dispatcher module installs one factory that creates the ten domain dispatchers of
// a new manager; each slot's object implements that slot's interface (disp_interfaces.h).
// The manager then gives each its cache and connection and calls its RegAllEvent once, so
// a dispatcher does not register in its constructor. Without a factory the getters return
// null and only the manager's own events are handled.
typedef IDispEvent* (*TNcDomainDispFactory)(int slot, IManagerDisp* manager);
void NcLibSetDomainDispFactory(TNcDomainDispFactory factory);
TNcDomainDispFactory NcLibGetDomainDispFactory();

#endif
