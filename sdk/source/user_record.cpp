/*
 * Converts user accounts between the NVR's byte layout and the SDK's record. Each direction clears
 * its output first, so what it does not copy goes out as zero or default.
 */
#include "sdk/source/user_record.h"

#include <cstring>

#include "nvrlink/core/msg/user_records.h"
#include "base/byte_order.h"

namespace recsdk {

static_assert(sizeof(TNvrUserInfo) == kNvrUserLen, "the NVR's user record is 845 bytes");

// The entry must hold 845 bytes, as the last read covers bytes 841 to 844. tUserPri is copied raw
// and so must match the NVR's layout from byte 324 on.
void UserFromEntry(const uint8_t* e, NORV_RECSDK::TSDK_NvrUserInfo* out) {
    *out = NORV_RECSDK::TSDK_NvrUserInfo();
    out->byUserId = e[0];
    std::memcpy(out->achUserName, e + 1, 33);
    out->dwIpRestrict = e[67];
    std::memcpy(out->achAllowedIp, e + 68, 33);
    std::memcpy(&out->tUserPri, e + 324, sizeof(out->tUserPri));
    out->byUserType = e[838];
    out->byUserOnline = e[839];
    out->byIsStoped = e[840];
    out->dwValidTime = LoadLe32(e + 841);
}

void UserToRecord(const NORV_RECSDK::TSDK_NvrUserInfo& in, bool keepId, TNvrUserInfo* out) {
    *out = TNvrUserInfo{};
    out->UserId = keepId ? in.byUserId : 0;
    std::memcpy(out->szUserName, in.achUserName, 32);
    std::memcpy(out->szPwd, in.achLoginPwd, 32);
    out->byReserved1 = static_cast<uint8_t>(in.dwIpRestrict);
    // strnlen keeps the read inside achAllowedIp when it has no terminator.
    const size_t ipLen = strnlen(in.achAllowedIp, sizeof(in.achAllowedIp));
    std::memcpy(out->abyReserved2, in.achAllowedIp, ipLen < 255 ? ipLen : 255);
    // Only the low 7 bits are sent, and 3 bits per channel below: 0xFF becomes 0x7F here and 0x07
    // there.
    out->wNvrPri = in.tUserPri.wPri & 0x7F;
    for (int i = 0; i < 128; i++) {
        out->aChnPri[i].DevId = in.tUserPri.atDevPri[i].byDvsId;
        out->aChnPri[i].ChnIdx = in.tUserPri.atDevPri[i].byChnId;
        out->aChnPri[i].byPri = static_cast<uint8_t>(in.tUserPri.atDevPri[i].wPri & 0x07);
    }
    out->abyReserved3[0] = in.byUserType;
}

}  // namespace recsdk
