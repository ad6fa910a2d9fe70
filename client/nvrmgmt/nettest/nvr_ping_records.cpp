/*
 * Packs the probe request, reads a probe result and turns it into a line of text, and bounds or
 * checks what the user typed. The functions keep no state between calls.
 */
#include "client/nvrmgmt/nettest/nvr_ping_records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"

std::vector<uint8_t> TPingDecetReq::Bytes() const {
    std::vector<uint8_t> b(kPingReqLen, 0);
    std::memcpy(b.data(), &target, 4);
    StoreLe32(&b[8], timeout);
    b[12] = count;
    return b;
}

TPingResult ParsePingResult(const uint8_t* rec, size_t len) {
    TPingResult r;
    if (!rec || len < kPingResultLen) return r;
    r.kind = LoadLe32(rec), r.reply = LoadLe32(rec + 4), r.value = LoadLe32(rec + 8), r.ttl = LoadLe32(rec + 12);
    return r;
}

std::string ProbeLine(uint32_t n, const TPingResult& r, const std::function<std::string(CTextNo)>& text) {
    char line[256];
    if (r.reply == 0) {
        std::snprintf(line, sizeof line, "%u. %s", n, text(TextNo(38094)).c_str());
        return line;
    }
    char value[32];
    std::snprintf(value, sizeof value, "%ums", r.value);
    char time[96];
    // Text 38091 is itself the format, so it needs a %s for the value, such as 12ms.
    std::snprintf(time, sizeof time, text(TextNo(38091)).c_str(), value);
    std::snprintf(line, sizeof line, "%u. %sTTL=%u, %s, %s", n, text(TextNo(38092)).c_str(), r.ttl, time,
                  text(r.kind != 0 ? TextNo(38093) : TextNo(38095)).c_str());
    return line;
}

uint32_t ClampPingValue(const std::string& text) {
    // At most nine digits pass, so the number fits 32 bits; a sign or a blank gives 1.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return kPingMin;
    const unsigned long v = std::strtoul(text.c_str(), nullptr, 10);
    if (v < kPingMin) return kPingMin;
    return v > kPingMax ? kPingMax : uint32_t(v);
}

bool IsHostAddress(uint32_t address) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address);
    return b[0] >= 1 && b[0] <= 223 && b[3] != 0 && b[3] != 255;
}
