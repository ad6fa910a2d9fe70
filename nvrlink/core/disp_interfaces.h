// The ten domain interfaces through which windows make requests of an NVR. Each begins
// with the seven operations of IDispEvent and is implemented by its dispatcher class.
// Declared here are the operations whose form the library core itself relies on; the
// full list of each interface, with the request event and mode of every operation, is
// the generated operation table (disp_ops.h).
#ifndef NVRLINK_CORE_DISP_INTERFACES_H
#define NVRLINK_CORE_DISP_INTERFACES_H

#include <cstdint>

#include "nvrlink/core/disp_event.h"

// Talk and broadcast audio with front-end devices.
class IAudioDisp : public IDispEvent {};

// Camera selection, PTZ control and locks, serial data of front-end devices.
class ICameraDisp : public IDispEvent {};

// The NVR log.
class ILogDisp : public IDispEvent {};

// Settings, disks, RAID, alarms, upgrade, outputs and the other NVR-wide settings.
class INVRDisp : public IDispEvent {
public:
    // Tracked requests with no body; each returns the post's result without waiting.
    virtual int GetHdStatus() = 0;
    virtual int GetPartitionTb() = 0;
    virtual int GetAllRecordConfig() = 0;
    virtual int GetCutLine30() = 0;
};

// Record control, query, playback, download, backup, tags and synopsis tasks.
class INVRRecord : public IDispEvent {
public:
    // Sends the buffer as the body of the record-configuration request and waits; the reply
    // is copied into the same buffer. 0 on success, 13 when the wait fails, 51 while another
    // synchronous request of the dispatcher is outstanding, or the reply's error code.
    virtual int GetRecordParamEx(uint8_t* buf, uint32_t size) = 0;
};

// Snapshots and stored pictures.
class IPicDisp : public IDispEvent {};

// Front-end devices of the NVR: discovery, adding, groups, configuration.
class IPUDisp : public IDispEvent {
public:
    // Tracked requests with no body; each returns the post's result without waiting.
    virtual int AllDvsRefreshStatus() = 0;
    virtual int GetDevInfo() = 0;
    virtual int GetChhGroupList20() = 0;
};

// TV wall.
class ITVDisp : public IDispEvent {};

// NVR users and rights.
class IUserDisp : public IDispEvent {};

// Live view, output styles, cycle plans and schemes.
class IVideoDisp : public IDispEvent {
public:
    // Tracked requests; GetMpuCyclePlanEx records the kind (0 channel poll plans, other
    // values scheme poll plans) in the cache before it asks.
    virtual int GetMpuCyclePlanEx(uint32_t kind) = 0;
    virtual int GetMpuSchemeEx() = 0;
    virtual int GetMpuStatus() = 0;
};

#endif
