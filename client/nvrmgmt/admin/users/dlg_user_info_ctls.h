// The user manager's controls that both of its source files name: the user list, the IP allow
// list's box and edit, and the seven system right boxes with their bits.
#pragma once

#include <cstdint>

namespace usermgrctls {

inline constexpr char kUserList[] = "IDC_LIST_SEARCH_RESULTS_LIST";
inline constexpr char kIpCheck[] = "IDC_CHECK_IP_ALLOWED";
inline constexpr char kIpEdit[] = "IDC_EDIT_IP_ALLOWED";
// A user row's tag holds the user's id from this bit on.
inline constexpr uint32_t kShiftUserId = 24;

struct TRightBox {
    const char* name;
    uint16_t bit;
};
inline constexpr TRightBox kRightBoxes[] = {
    {"IDC_CHECK_NVRPRI_RECSNAP", 1u << 0},  {"IDC_CHECK_NVRPRI_DEVMGR", 1u << 1},
    {"IDC_CHECK_NVRPRI_ALARMMGR", 1u << 2}, {"IDC_CHECK_NVRPRI_TVWALL", 1u << 3},
    {"IDC_CHECK_NVRPRI_PARAMMGR", 1u << 4}, {"IDC_CHECK_NVRPRI_USERMGR", 1u << 5},
    {"IDC_CHECK_NVRPRI_LOGMGR", 1u << 6},
};

}  // namespace usermgrctls
