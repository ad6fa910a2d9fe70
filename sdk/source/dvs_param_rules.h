// The setting groups of one front-end device: which groups a device supports, and how each
// group is read from and written to the device's configuration items through the NVR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nvrlink/core/msg/dev_records.h"

class IPUDisp;
class CNCLibData;

namespace recsdk {

// Size of the SDK record of setting type 1..9 (types 8 and 9 read a resolution list), 0 for
// other types.
size_t DvsSettingSize(int type);
// Size of the record a write of the type takes (types 8 and 9 one resolution item).
size_t DvsSettingWriteSize(int type);

// The device as the rules see it.
struct TDvsDevice {
    uint8_t byDevId = 0;
    TDevInfo tInfo;            // zeroed when the cache does not know the device
    TDevFullInfo tEntry;       // the device's cache entry, zeroed when unknown
    bool bHasChn0 = false;     // channel 0 is in the cache
    uint8_t abyChn0[68] = {};  // its channel record
    uint16_t wNvrVersion = 0;
    bool bOldModel = false;

    bool IsOnvif() const;
    bool IsSpecialMake() const;
    // The entry's bytes (beyond the device record: its extended part), 0 past its end.
    uint8_t EntryByte(size_t at) const;
    uint8_t VideoCount() const { return tInfo.abyCap[0]; }   // byte 115
    uint8_t SerialCount() const { return tInfo.abyCap[4]; }  // byte 119
    uint8_t CameraCount() const { return tInfo.abyCap[7]; }  // byte 122
};

// The seven capability bytes: which setting groups the device supports.
void DvsCapability(const TDvsDevice& dev, uint8_t out[7]);

// The item reads and writes of one device through its NVR.
class CDvsItems {
public:
    CDvsItems(IPUDisp* pu, const TDvsDevice& dev) : m_pPu(pu), m_rDev(dev) {}
    // 0, or the dispatcher's code (the message is logged).
    int Read(uint8_t item, uint8_t index, void* buf, uint32_t size, const char* failMsg);
    // Sends the whole item in a 1024-byte body: 0 or the answer's code.
    int Send(uint8_t item, uint8_t index, const void* data, uint16_t len);
    int RenameChn0(const char* alias, uint32_t len);

private:
    void Head(uint8_t index, uint8_t out[8]) const;
    IPUDisp* m_pPu;
    const TDvsDevice& m_rDev;
};

// Readers and writers of one setting type: 0 or an error code. A reader fills `rec` (the
// type's size, zeroed by the caller) and keeps what it read before a failure.
int ReadDvsSetting(int type, CDvsItems& io, const TDvsDevice& dev, uint8_t* rec);
int WriteDvsSetting(int type, CDvsItems& io, const TDvsDevice& dev, const uint8_t* rec);

// The maker's model lists (settings RECSDK_MODEL_LIST_A .. _D, comma-separated; empty by
// default): A matched inside the protocol text, B at its start, C and D exactly.
std::vector<std::string> DvsModelList(char which);

}  // namespace recsdk
