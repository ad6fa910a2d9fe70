// The NVR's 845-byte user record and list entry, and the SDK's user record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/records/sdk_user_records.h"

struct TNvrUserInfo;

namespace recsdk {

constexpr size_t kNvrUserLen = 845;

// A list entry of the NVR: number, name, restriction, allowed address, rights, type, online
// and stopped flags, validity. The account's password is not taken over.
void UserFromEntry(const uint8_t* entry, NORV_RECSDK::TSDK_NvrUserInfo* out);
// The record an add (user number 0) or modify sends.
void UserToRecord(const NORV_RECSDK::TSDK_NvrUserInfo& in, bool keepId, TNvrUserInfo* out);

}  // namespace recsdk
