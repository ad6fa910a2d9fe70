// The connection that owns an NVR data cache, as the cache sees it: the connection values
// it reads and the few it writes. The connection object implements it, and the cache calls
// up through it, so the cache needs no header of the connection or of the dispatchers.
#ifndef NVRLINK_CORE_NCLIB_DATA_OWNER_H
#define NVRLINK_CORE_NCLIB_DATA_OWNER_H

#include <cstdint>

#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/msg/nc_records.h"

class INcDataOwner {
public:
    virtual ~INcDataOwner() = default;

    virtual uint16_t GetInsId() const = 0;
    virtual uint32_t GetState() const = 0;
    virtual void SetState(uint32_t state) = 0;
    // The connection block and the owner's own connection record.
    virtual TNcConnect& ConnBlock() = 0;
    virtual TNcConInfo* OwnRecord() = 0;
    // The record the library's instance table holds for the owner's instance, or null when
    // the instance is absent or closing.
    virtual const TNcConInfo* TableRecord() const = 0;
    // The check-suppression value of the connection check.
    virtual void SetCheckSuppress(uint32_t value) = 0;
    // The 128 entries of the channel port table.
    virtual const TNcChnPort* ChnPorts() const = 0;
    virtual TNcChnPort* ChnPorts() = 0;
    // Relay ports of a channel's four media ports from the SOCKS5 connector: 1 or 0.
    virtual int ChnRelayPorts(uint32_t chn, uint16_t out[4]) const = 0;
    // Asks the NVR for a record-parameter entry (through the manager's record dispatcher);
    // 0 on success.
    virtual int FetchRecParam(uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]) = 0;
    // True on the library's task, where a synchronous request to the NVR cannot be answered.
    virtual bool OnLibraryTask() const = 0;
};

#endif
