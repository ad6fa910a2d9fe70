// Byte helpers and type tests shared by the network page's files.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "base/byte_order.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_plan.h"
#include "nvrlink/core/msg/nvr_type_tests.h"

namespace sysmgr_net {

inline bool InAny(int type, std::initializer_list<ESysMgrGroup> groups) {
    for (ESysMgrGroup g : groups)
        if (IsTypeInGroup(g, type)) return true;
    return false;
}

// The versions and type sets the page decides by.
constexpr uint16_t kV5120 = 5120, kV7680 = 7680, kV7683 = 7683, kV10240 = 10240, kV10241 = 10241;
constexpr uint16_t kV10242 = 10242, kV12801 = 12801, kV12810 = 12810, kV12811 = 12811, kV12812 = 12812;
constexpr uint16_t kV12816 = 12816, kV12817 = 12817, kV12818 = 12818, kV12819 = 12819, kV12820 = 12820;
constexpr uint16_t kV12827 = 12827, kV12830 = 12830, kV12840 = 12840;

using G = ESysMgrGroup;

// Group M: the NVR cache's combined test of those codes from version 12830.
inline bool InM(int type, uint16_t v) { return NvrTypeTest(kNvrTest_IsNvrClass66, type, v) != 0; }
inline bool ThreeInterfaces(int type, uint16_t v) { return v >= kV10242 && InAny(type, {G::W, G::J}); }
inline bool UNotV(int type) { return IsTypeInGroup(G::U, type) && !IsTypeInGroup(G::V, type); }
inline bool SecondInterface(int type) {
    const bool u = IsTypeInGroup(G::U, type) && !InAny(type, {G::V, G::R, G::G});
    return u || IsTypeInGroup(G::AQ, type) || (IsTypeInGroup(G::A2, type) && !IsTypeInGroup(G::L, type));
}
// A, B, K or A2: the newer families, whose DDNS and mobile-port rows begin earlier.
inline bool NewFamily(int type) { return InAny(type, {G::A, G::B, G::K, G::A2}); }

}  // namespace sysmgr_net
