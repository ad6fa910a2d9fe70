/*
 * Builds channel addresses from device records and copies channel tables.
 */
#include "nvrlink/core/msg/dev_records.h"

int MakeDevChnNo(TDevChnNo* out, uint8_t chnIdx, const TDevInfo& dev) {
    uint8_t chnNum = dev.tDevNo.byDevType == 2 ? 1 : dev.abyCap[0];
    if (!out || chnIdx > chnNum) return 0;
    out->tDevNo.byDevId = dev.tDevNo.byDevId;
    // Tested after the id is stored, so a refused device, say 129, still leaves its number in out.
    if (dev.tDevNo.byDevId > 128) return 0;
    out->ChnIdx = chnIdx;
    out->bValid = 1;
    out->tDevNo.byDevType = dev.tDevNo.byDevType;
    return 1;
}

void CopyDevChnList(TDevChnList* dst, const TDevChnList& src) {
    // Saved first, because the assignment overwrites the whole record.
    uint8_t keep2 = dst->tDevNo.byModelIdx, keep3 = dst->tDevNo.byChnNum;
    *dst = src;
    dst->tDevNo.byModelIdx = keep2;
    dst->tDevNo.byChnNum = keep3;
}
