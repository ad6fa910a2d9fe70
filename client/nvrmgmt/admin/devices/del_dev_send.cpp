/*
 * Carries out what the deletion run asks of the NVR: sending a delete request, telling whether a
 * decoder is in use, and turning off the record-restore switch. The device id picks the list a
 * record is read from, with decoders above DECODER_BASE_ID.
 */
#include "client/nvrmgmt/admin/devices/del_dev_send.h"

#include "client/nvrmgmt/admin/devices/del_dev_rows.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/dev_records.h"

EDelSend SendDeviceDelete(const INCLibData& cache, IPUDisp* pu, uint8_t devId) {
    if (!pu) return kDelNotSent;
    TDevInfo rec;
    if (devId <= DECODER_BASE_ID) {
        cache.GetDvsBaseInfo(devId, &rec);
        // A record still without an id means the device is gone, which lets the run drop its row
        // without a request.
        if (rec.tDevNo.byDevId == 0) return kDelGone;
    } else {
        // A decoder missing from the list goes out as the empty record, for the NVR to answer.
        cache.GetDecBaseInfo(devId, &rec);
        if (rec.tDevNo.byDevType == 0) return kDelNotSent;
    }
    return pu->DeleteWorkingDevice(rec, 0) == 0 ? kDelSent : kDelNotSent;
}

bool IsDecoderInUse(const INCLibData& cache, uint8_t devId) {
    if (devId <= DECODER_BASE_ID) return false;
    for (const TDelDevGroupChn& chn : GroupedDecoderChannels(cache)) {
        // One flagged channel is enough, provided the decoder is also online.
        if (chn.byOwner != devId || !chn.bFlag) continue;
        TDevFullInfo full;
        if (cache.GetDecInfo(devId, &full) && full.bOnline) return true;
    }
    return false;
}

bool ClearRecordRestoreSwitch(const INCLibData& cache, INVRRecord* record) {
    constexpr uint16_t kRestoreSwitchFrom = 7680;
    constexpr uint32_t kGlobalRecLen = 9;
    if (!record || cache.GetNvrVersion() < kRestoreSwitchFrom) return false;
    uint8_t rec[kGlobalRecLen] = {};
    if (record->GetRecordParam(rec, sizeof rec) != 0) {
        NcLogError("the global record parameters were not read\n");
        // Writing after a failed read would put zeros over the other eight bytes, which must go
        // back as they were read.
        return false;
    }
    rec[kGlobalRecLen - 1] = 0;  // the record-restore switch
    if (record->SetGlobalRecParam30(rec, sizeof rec) != 0) {
        NcLogError("the record-restore switch was not turned off\n");
        return false;
    }
    return true;
}
