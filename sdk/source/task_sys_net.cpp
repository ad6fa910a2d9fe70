// The network-port settings: item 2's port fields, item 13's word, the mobile, retransmission
// and client-connection ports, and the port address groups with their speed entries placed
// by the NVR's model class.
#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/source/nvr_model_class.h"
#include "sdk/source/task_sys_settings.h"

namespace recsdk {
namespace {

constexpr size_t kNetItemLen = 971, kFlagsItemLen = 16, kSecondAdapterLen = 60;
constexpr size_t kGroup = 60, kSpeed = 6;
constexpr size_t kBlock[3] = {4, 64, 124};       // record's port address blocks
constexpr size_t kSpeedAt[3] = {184, 190, 196};  // record's speed entries
constexpr uint16_t kMobilePortVersion = 12801;
constexpr uint16_t kNcPort20Version = 5120, kNcPort30Version = 7680;
constexpr uint16_t kSecondAdapterVersion = 10242;

// Item 2's single fields and their record places: record offset, item offset, bytes.
struct TMap {
    uint16_t wRec, wItem, wLen;
};
constexpr TMap kNetFields[] = {{226, 964, 1}, {227, 965, 1}, {202, 541, 4},
                               {206, 134, 4}, {210, 529, 4}, {214, 539, 2}};

using C = ENvrClass;

// Which of the three placements apply to the NVR, by its model class.
struct TPlacement {
    bool bCase1, bSwap1 /* S2 in the first block */, bCase2, bCase2Speed, bCase3, bCase3Groups;
    bool bSecondAdapter;  // classes C and L: item 18 and speed entry 2
};

TPlacement Placement(int code, uint8_t adapterMode) {
    auto in = [code](C c) { return InNvrClass(c, code); };
    const bool aNotB = in(C::A) && !in(C::B);
    const bool cl = in(C::C) || in(C::L);
    const bool ghNotJ = (in(C::G) || in(C::H)) && !in(C::J);
    TPlacement p{};
    p.bCase1 = aNotB && !cl;
    p.bSwap1 = !(in(C::F) || in(C::I) || in(C::K) || in(C::J));
    p.bCase2 = !in(C::A) || in(C::B) || ghNotJ;
    p.bCase2Speed = ghNotJ;
    p.bCase3 = aNotB && adapterMode == 1;
    p.bCase3Groups = p.bCase3 && cl;
    p.bSecondAdapter = cl;
    return p;
}

struct TNetParts {
    INVRDisp* pDisp;
    CNCLibData* pLib;
};
bool Parts(int nvrId, TNetParts* out) {
    CNvrData* nvr = SettingsNvr(nvrId);
    out->pLib = nvr ? nvr->GetLibData() : nullptr;
    out->pDisp = SettingsDisp(nvrId);
    return out->pDisp && out->pLib;
}

}  // namespace

void CTaskSysMgrNetParam::DoTask() {
    SetState(TASK_SENT);
    TNetParts n;
    if (!Parts(m_nNvrId, &n)) return Fail(SDK_ERR_INVALID_PARAM);
    INVRDisp* disp = n.pDisp;
    uint8_t* rec = Rec();
    std::vector<uint8_t> net(kNetItemLen, 0);
    if (disp->GetSystemParam(2, net.data(), kNetItemLen) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    for (const TMap& m : kNetFields) std::memcpy(rec + m.wRec, &net[m.wItem], m.wLen);
    uint8_t flags[kFlagsItemLen] = {};
    if (disp->GetSystemParam(13, flags, sizeof(flags)) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    std::memcpy(rec + 216, flags + 12, 4);
    const uint16_t version = n.pLib->GetNvrVersion();
    if (version >= kMobilePortVersion && disp->GetMobilePhonePortInfo30(rec + 224) != 0)
        return Fail(SDK_ERR_INVALID_PARAM);
    if (disp->GetRetransport(rec + 228) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    uint8_t port[6] = {};
    if (version == kNcPort20Version) {
        if (disp->GetNcConPortInfo(port) != 0) return Fail(SDK_ERR_INVALID_PARAM);
        std::memcpy(rec + 220, port, 2);
    } else if (version >= kNcPort30Version) {
        if (disp->GetNcConPortInfo30(port) != 0) return Fail(SDK_ERR_INVALID_PARAM);
        std::memcpy(rec + 220, port, 2);
        std::memcpy(rec + 222, port + 4, 2);
    }

    const int code = n.pLib->GetNvrType();
    const TPlacement p = Placement(code, net[967]);
    const bool aNotB = InNvrClass(C::A, code) && !InNvrClass(C::B, code);
    uint8_t speed[3][kSpeed] = {};
    auto ask = [disp, &speed](uint8_t port) {
        speed[port][0] = port;
        if (disp->GetEthPrama(speed[port]) != 0) speed[port][1] = 255;
    };
    if (aNotB) ask(0), ask(1);
    uint8_t second[kSecondAdapterLen] = {};
    if (version >= kSecondAdapterVersion && p.bSecondAdapter) {
        if (disp->GetSystemParam(18, second, sizeof(second)) != 0) return Fail(SDK_ERR_INVALID_PARAM);
        ask(2);
    }
    const uint8_t* group[3] = {&net[0], &net[kGroup], second};  // S1, S2, S3
    auto place = [rec, &speed, &group](int block, int source) {
        std::memcpy(rec + kBlock[block], group[source], kGroup);
        std::memcpy(rec + kSpeedAt[block], speed[source], kSpeed);
    };
    if (p.bCase1) {
        const bool fij = InNvrClass(C::F, code) || InNvrClass(C::I, code) || InNvrClass(C::J, code);
        rec[0] = 2, rec[3] = 255;
        rec[1] = fij ? 0 : 1;
        rec[2] = InNvrClass(C::F, code) || InNvrClass(C::I, code) ? 1 : 2;
        place(p.bSwap1 ? 1 : 0, 0);
        place(p.bSwap1 ? 0 : 1, 1);
    }
    if (p.bCase2) {
        rec[0] = 1, rec[1] = 0, rec[2] = 255, rec[3] = 255;
        std::memset(rec + 4, 0, 180);
        std::memcpy(rec + kBlock[0], group[0], kGroup);
        if (p.bCase2Speed) {
            std::memcpy(rec + kSpeedAt[0], speed[0], kSpeed);
            std::memset(rec + 192, 0, 10);
        }
    }
    if (p.bCase3 && !p.bCase3Groups) return SetState(TASK_DONE);
    if (p.bCase3) {
        rec[0] = 3, rec[1] = 1, rec[2] = 2, rec[3] = 3;
        std::memset(rec + 4, 0, 180);
        place(0, 2), place(1, 1), place(2, 0);
    }
    SetState(TASK_DONE);
}

void CTaskSetSysMgrNetParam::DoTask() {
    SetState(TASK_SENT);
    TNetParts n;
    if (!Parts(m_nNvrId, &n)) return Fail(SDK_ERR_INVALID_PARAM);
    INVRDisp* disp = n.pDisp;
    const uint8_t* rec = Rec();
    uint8_t flags[kFlagsItemLen] = {};
    if (disp->GetSystemParam(13, flags, sizeof(flags)) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    std::memcpy(flags + 12, rec + 216, 4);
    if (disp->SetSystemParam(13, flags, sizeof(flags)) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    const uint16_t version = n.pLib->GetNvrVersion();
    uint8_t mobile[2] = {rec[224], rec[225]};
    if (version >= kMobilePortVersion && disp->SetMobilePhonePortInfo30(mobile) != 0)
        return Fail(SDK_ERR_INVALID_PARAM);
    if (disp->SetRetransport(LoadLe32(rec + 228)) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    uint8_t port[6] = {};
    if (version == kNcPort20Version) {
        if (disp->GetNcConPortInfo(port) != 0) return Fail(SDK_ERR_INVALID_PARAM);
        std::memcpy(port, rec + 220, 2);
        if (disp->SetNcConPortInfo(LoadLe32(port)) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    } else if (version >= kNcPort30Version) {
        if (disp->GetNcConPortInfo30(port) != 0) return Fail(SDK_ERR_INVALID_PARAM);
        std::memcpy(port, rec + 220, 2);
        std::memcpy(port + 4, rec + 222, 2);
        if (disp->SetNcConPortInfo30(port) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    }

    std::vector<uint8_t> net(kNetItemLen, 0);
    if (disp->GetSystemParam(2, net.data(), kNetItemLen) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    for (const TMap& m : kNetFields) std::memcpy(&net[m.wItem], rec + m.wRec, m.wLen);

    const int code = n.pLib->GetNvrType();
    const TPlacement p = Placement(code, net[967]);
    uint8_t second[kSecondAdapterLen] = {};
    uint8_t* group[3] = {&net[0], &net[kGroup], second};
    bool secondPlaced = false;
    auto take = [rec, &group](int block, int target) { std::memcpy(group[target], rec + kBlock[block], kGroup); };
    // Speed entry n of the NVR goes back from the record's block that held it.
    int speedFrom[3] = {-1, -1, -1};
    // Where the one-port placement overwrote the two-port one, the record holds S1 only and
    // S2 stays as the NVR has it.
    if (p.bCase1 && !p.bCase2) {
        take(p.bSwap1 ? 1 : 0, 0), speedFrom[0] = p.bSwap1 ? 1 : 0;
        take(p.bSwap1 ? 0 : 1, 1), speedFrom[1] = p.bSwap1 ? 0 : 1;
    }
    if (p.bCase2) {
        std::memcpy(group[0], rec + kBlock[0], kGroup);
        speedFrom[0] = p.bCase2Speed ? 0 : -1;
        speedFrom[1] = -1;
    }
    if (p.bCase3Groups) {
        take(0, 2), take(1, 1), take(2, 0);
        speedFrom[2] = 0, speedFrom[1] = 1, speedFrom[0] = 2;
        secondPlaced = true;
    }
    for (int s = 0; s < 3; s++)
        if (speedFrom[s] >= 0) disp->SetEthPrama(rec + kSpeedAt[speedFrom[s]]);  // a failure is ignored

    if (disp->SetSystemParam(2, net.data(), kNetItemLen) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    // The second adapter's addresses are written only when the record held them (never as
    // zeros over what the NVR has).
    if (version >= kSecondAdapterVersion && p.bSecondAdapter && secondPlaced &&
        disp->SetSystemParam(18, second, sizeof(second)) != 0)
        return Fail(SDK_ERR_INVALID_PARAM);
    SetState(TASK_DONE);
}

}  // namespace recsdk
