// Message bodies of the NVR's device and channel lists, laid out by hand byte by byte, for
// the tests of the data cache.
#ifndef NVRLINK_CORE_TESTS_CACHE_BODIES_H
#define NVRLINK_CORE_TESTS_CACHE_BODIES_H

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "nvrlink/core/data/nclib_data.h"

namespace cachetest {

struct Dev {
    uint8_t id;          // 0: an empty entry of the list
    uint8_t state = 1;   // state byte of the list (1 online)
    uint8_t inputs = 0;  // alarm inputs (byte 120)
    const char* alias = "";
    const char* type = "";
    uint8_t chns = 1;  // video channels (byte 115)
};

// Device record of 123 bytes: number 0, type 1, IPv4 4, type name 13, alias 46, guid 82,
// counts from 115.
inline void PutDevice(std::vector<uint8_t>& body, const Dev& d) {
    size_t at = body.size();
    body.resize(at + 123, 0);
    body[at] = d.id;
    body[at + 1] = d.id > 128 ? 5 : 2;
    body[at + 4] = 10;
    body[at + 7] = d.id;
    memcpy(&body[at + 13], d.type, strlen(d.type));
    memcpy(&body[at + 46], d.alias, strlen(d.alias));
    body[at + 115] = d.chns;
    body[at + 120] = d.inputs;
}

inline std::vector<uint8_t> DevRecord(const Dev& d) {
    std::vector<uint8_t> r;
    PutDevice(r, d);
    return r;
}

// Binary device list: `states` state bytes (one per device number from `base` + 1), then
// the records.
inline std::vector<uint8_t> DevList(uint32_t states, uint32_t base, std::initializer_list<Dev> devs) {
    std::vector<uint8_t> body(states, 0);
    for (const Dev& d : devs) {
        if (d.id > base && d.id - base - 1 < states) body[d.id - base - 1] = d.state;
        PutDevice(body, d);
    }
    return body;
}
// Encoder list of a version-12818 NVR (64 state bytes); decoder list of version 12820 (127).
inline std::vector<uint8_t> EncList(std::initializer_list<Dev> devs) { return DevList(64, 0, devs); }
inline std::vector<uint8_t> DecList(std::initializer_list<Dev> devs) { return DevList(127, 128, devs); }

// Channel table of one device (724 bytes): head 0..3, channel records at 148 + 34 * chn
// (number 0, index 5, state bytes 16..25, word 26).
inline std::vector<uint8_t> ChnTable(uint8_t dev, uint8_t tag) {
    std::vector<uint8_t> e(724, 0);
    e[0] = dev;
    e[1] = 2;
    e[2] = 0x77;
    e[3] = 0x99;
    for (int c = 0; c < 16; c++) {
        e[148 + 34 * c] = dev;
        e[148 + 34 * c + 5] = (uint8_t)c;
        e[148 + 34 * c + 26] = tag;
    }
    e[148 + 19] = 1;  // channel 0: the NVR records
    return e;
}

// Encoder channel record (68 bytes): number 0, index 5, attribute 25, name 26, channel number 62.
inline std::vector<uint8_t> EncChn(uint8_t dev, uint8_t chn, uint8_t chnNo, uint8_t attr = 0) {
    std::vector<uint8_t> r(68, 0);
    r[0] = dev;
    r[5] = chn;
    r[25] = attr;
    r[62] = chnNo;
    r[67] = 0xC7;
    return r;
}

// Decoder channel record (75 bytes): number 0, index 5, name 40.
inline std::vector<uint8_t> DecChn(uint8_t dev, uint8_t chn) {
    std::vector<uint8_t> r(75, 0);
    r[0] = dev;
    r[5] = chn;
    r[40] = 'w';
    return r;
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline std::unique_ptr<CNCLibData> Cache(uint16_t version, uint8_t type) {
    auto d = std::make_unique<CNCLibData>(nullptr);
    d->SetVersion(version);
    d->SetTypeCode(type);
    return d;
}

}  // namespace cachetest

#endif
