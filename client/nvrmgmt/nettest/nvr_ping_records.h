// The records of the NVR network test: the 13-byte probe request, the 16-byte probe result
// and the 8-byte statistics, the line of one probe, the probe count and time-out bounds, and
// the host-address check of a typed target.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/uikit/lang_str.h"

constexpr size_t kPingReqLen = 13, kPingResultLen = 16, kPingStatLen = 8;
// The probe count and the time-out are kept within 1 .. 254 (one bound for both edits).
constexpr uint32_t kPingMin = 1, kPingMax = 254;

struct TPingDecetReq {
    uint32_t target = 0;  // network order, as it lies in memory
    uint32_t timeout = 0;
    uint8_t count = 0;
    std::vector<uint8_t> Bytes() const;
};

struct TPingResult {
    uint32_t kind = 0, reply = 0, value = 0, ttl = 0;
};
// Zeros for a missing or short record.
TPingResult ParsePingResult(const uint8_t* rec, size_t len);

// The line of probe n: a reply "n. <38092>TTL=<ttl>, <38091 with the time>, <38093|38095>",
// a time-out "n. <38094>".
std::string ProbeLine(uint32_t n, const TPingResult& r, const std::function<std::string(CTextNo)>& text);
// An edit's number kept within the bounds ("0" or nothing gives 1, above 254 gives 254).
uint32_t ClampPingValue(const std::string& text);
// A host address: first number 1 to 223, last neither 0 nor 255 (network order in memory).
bool IsHostAddress(uint32_t address);
