#include "testing/nvrsim/sim_status.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"

namespace nvrsim {

namespace {

struct TStatus {
    bool on = false;
    uint8_t cpu = 0, ram = 0, disk = 0;
    std::string version;
    uint32_t asked = 0;
};

std::mutex g_mutex;
TStatus g_status;

constexpr uint32_t kWebNumber = 20261201;
constexpr size_t kStatusLen = 42, kP2PLen = 326, kVersionAt = 6, kVersionLen = 16;
// The serial's field in the status record and in the version record.
constexpr size_t kStatusSerialAt = 26, kSerialLen = 16;
constexpr uint8_t kVersionItem = 8;
constexpr size_t kVersionSerialAt = 24;

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

bool Byte(const std::string& s, uint8_t* out) {
    if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long v = std::stoul(s);
    if (v > 100) return false;
    *out = uint8_t(v);
    return true;
}

}  // namespace

std::string SimStatusSerial() {
    const std::vector<uint8_t> version = SimItem(kVersionItem);
    std::string serial;
    for (size_t i = kVersionSerialAt; i < kVersionSerialAt + kSerialLen && i < version.size() && version[i]; ++i)
        serial += char(version[i]);
    return serial;
}

std::vector<uint8_t> SimQrBmp() {
    const int side = kSimQrSide;
    const int stride = (side * 3 + 3) / 4 * 4;
    const uint32_t pixels = uint32_t(stride * side), offset = 54, size = offset + pixels;
    std::vector<uint8_t> b(size, 0);
    b[0] = 'B', b[1] = 'M';
    PutU32(&b[2], size);
    PutU32(&b[10], offset);
    PutU32(&b[14], 40);
    PutU32(&b[18], uint32_t(side));
    PutU32(&b[22], uint32_t(side));
    b[26] = 1, b[28] = 24;
    PutU32(&b[34], pixels);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            // Finder squares in three corners, a checker elsewhere.
            auto finder = [](int a, int b2) {
                return a < 7 && b2 < 7 &&
                       (a == 0 || a == 6 || b2 == 0 || b2 == 6 || (a > 1 && a < 5 && b2 > 1 && b2 < 5));
            };
            const bool dark = finder(x, y) || finder(side - 1 - x, y) || finder(x, side - 1 - y) ||
                              (x > 7 && y > 7 && ((x * 7 + y * 3) % 5 < 2));
            uint8_t* p = &b[offset + size_t(y) * size_t(stride) + size_t(x) * 3];
            p[0] = p[1] = p[2] = dark ? 0 : 255;
        }
    return b;
}

namespace {

// "off", or the three loads and a version text that fills at most its 16-byte field (a
// text of all 16 has no closing zero there, as the record allows).
bool ParseStatus(const std::vector<std::string>& args, TStatus* s) {
    if (args.size() == 1 && args[0] == "off") return true;
    if (args.size() != 4 || !Byte(args[0], &s->cpu) || !Byte(args[1], &s->ram) || !Byte(args[2], &s->disk) ||
        args[3].empty() || args[3].size() > kVersionLen)
        return false;
    s->on = true;
    s->version = args[3];
    return true;
}

}  // namespace

bool SimStatusArgsValid(const std::vector<std::string>& args) {
    TStatus s;
    return ParseStatus(args, &s);
}

std::string SetSimStatus(const std::vector<std::string>& args) {
    TStatus s;
    if (!ParseStatus(args, &s)) return "error usage: status CPU RAM DISK VERSION | status off";
    std::lock_guard<std::mutex> g(g_mutex);
    g_status = s;
    return "ok";
}

bool SimStatusReply(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    TStatus st;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        if (!g_status.on) return false;
        if (r.wEvent == NC_NVR_GET_STATUS_REQ) g_status.asked++;
        st = g_status;
    }
    switch (r.wEvent) {
        case NC_NVR_GET_STATUS_REQ: {
            uint8_t b[kStatusLen] = {};
            b[0] = uint8_t(st.cpu + (st.asked - 1) % 5);
            b[1] = st.ram;
            b[4] = 1;
            b[5] = st.disk;
            std::memcpy(b + kVersionAt, st.version.data(), std::min(st.version.size(), kVersionLen));
            PutU32(b + 22, kWebNumber);
            const std::string serial = SimStatusSerial();
            std::memcpy(b + kStatusSerialAt, serial.data(), std::min(serial.size(), kSerialLen));
            sim.Reply(s, NVR_NC_GET_STATUS_ACK, b, sizeof b, r.wValue);
            return true;
        }
        case NC_NVR_GET_P2P_STATUS_REQ: {
            std::vector<uint8_t> b(r.body.size() >= 2 * kP2PLen ? 2 * kP2PLen : kP2PLen, 0);
            PutU32(&b[0], 1);
            PutU32(&b[4], 1);
            std::memcpy(&b[8], "/ramdisk/qrcode.bmp", 19);
            std::memcpy(&b[262], "CVD-0001-NVR", 12);
            sim.Reply(s, NVR_NC_GET_P2P_STATUS_ACK, b.data(), uint32_t(b.size()), r.wValue);
            return true;
        }
        case NC_NVR_GET_P2P_QRENCODE_BMP_REQ: {
            const std::vector<uint8_t> b = SimQrBmp();
            sim.Reply(s, NVR_NC_GET_P2P_QRENCODE_BMP_ACK, b.data(), uint32_t(b.size()), r.wValue);
            return true;
        }
        default: return false;
    }
}

}  // namespace nvrsim
