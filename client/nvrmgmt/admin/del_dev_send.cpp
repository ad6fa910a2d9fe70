#include "client/nvrmgmt/admin/del_dev_send.h"

#include "client/nvrmgmt/admin/del_dev_rows.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/dev_records.h"

EDelSend SendDeviceDelete(const INCLibData& cache, IPUDisp* pu, uint8_t devId) {
    if (!pu) return kDelNotSent;
    TDevInfo rec;
    if (devId <= DECODER_BASE_ID) {
        cache.GetDvsBaseInfo(devId, &rec);
        if (rec.tDevNo.byDevId == 0) return kDelGone;
    } else {
        // A decoder missing from the list goes out as the empty record, for the NVR to answer.
        cache.GetDecBaseInfo(devId, &rec);
        if (rec.tDevNo.byDevType == 0) return kDelNotSent;
    }
    return pu->DeleteWorkingDevice(rec, 0) == 0 ? kDelSent : kDelNotSent;
}
