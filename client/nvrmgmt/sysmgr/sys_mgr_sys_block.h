// Configuration block 1 of one NVR (352 bytes) as the NVR last gave it or took it. Two pages
// of the dialog edit fields of it: the base page the NVR number (byte 0), the platform page
// the platform access fields. Each page writes this copy with only its own fields changed and
// keeps the bytes it sent here, so that a save on one page never writes back older bytes of
// the other page's fields.
#pragma once

#include <cstdint>
#include <cstring>

struct TSysMgrSysBlock {
    static constexpr uint32_t kType = 1, kLen = 352;
    uint8_t bytes[kLen] = {};
    bool known = false;  // read or written at least once

    void Take(const void* block) {
        std::memcpy(bytes, block, kLen);
        known = true;
    }
};
