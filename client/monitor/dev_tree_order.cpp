/*
 * Holds the ordering and decision rules of the device tree, free of any window or data centre, so
 * callers pass in records and get back indexes, texts or names. The name comparison here is shared
 * by the planner and the row insertion code, which keeps both in the same order.
 */
#include "client/monitor/dev_tree_order.h"

#include <algorithm>
#include <cstring>

#include "compat/win32/win32_codepage.h"

namespace {

constexpr char kDefaultArea[] = "default";

// Sorts indexes and leaves the records where they are; equal names keep their table order. The
// list must not hold the index of a null record.
void SortByNvrName(std::vector<int>* list, const TNvrInfo* const* nvrs) {
    std::stable_sort(list->begin(), list->end(),
                     [nvrs](int a, int b) { return TreeItemNameLess(nvrs[a]->NvrName, nvrs[b]->NvrName); });
}

}  // namespace

bool TreeItemNameLess(const char* a, const char* b) { return MbcsCompare(a, b) < 0; }

TDevTreePlan PlanDevTree(const TNcUserInfo& user, const TNvrInfo* const* nvrs, int count) {
    TDevTreePlan plan;
    bool defaultDone = false;
    for (const auto& area : user.Area) {
        // The length is bounded by the slot, so a slot filled to its end without a terminator is
        // still read correctly.
        std::string name(area, strnlen(area, sizeof(area)));
        if (name.empty()) continue;
        if (name == kDefaultArea) {
            // A repeated "default" would list its NVRs twice at the top level.
            if (defaultDone) continue;
            defaultDone = true;
            for (int i = 0; i < count; ++i)
                if (nvrs[i] && std::strcmp(nvrs[i]->AreaName, kDefaultArea) == 0) plan.topLevel.push_back(i);
            continue;
        }
        TDevTreeArea item{name, {}};
        // NVRs are matched by area name alone; one whose area the user does not have appears
        // nowhere in the plan.
        for (int i = 0; i < count; ++i)
            if (nvrs[i] && name == nvrs[i]->AreaName) item.nvrs.push_back(i);
        plan.areas.push_back(std::move(item));
    }
    std::stable_sort(plan.areas.begin(), plan.areas.end(), [](const TDevTreeArea& a, const TDevTreeArea& b) {
        return TreeItemNameLess(a.name.c_str(), b.name.c_str());
    });
    for (auto& area : plan.areas) SortByNvrName(&area.nvrs, nvrs);
    SortByNvrName(&plan.topLevel, nvrs);
    return plan;
}

const char* NvrDisconnectedIcon(int loginMode) {
    return loginMode == 0 || loginMode == 1 ? "monitor_icon_nvr_login_disconnect.png" : "";
}

std::string WebModeAddress(const std::string& hostText, uint32_t ipv4) {
    if (!hostText.empty()) return hostText;
    if (!ipv4) return {};
    // Shifts bind tighter than the mask, so each byte is moved down first: 0x0A000005 becomes 10,
    // 0, 0 and 5.
    return std::to_string(ipv4 >> 24) + "." + std::to_string(ipv4 >> 16 & 0xFF) + "." +
           std::to_string(ipv4 >> 8 & 0xFF) + "." + std::to_string(ipv4 & 0xFF);
}

int FindWebModeNvr(const TNvrInfo* const* nvrs, int count, const std::string& address) {
    for (int i = 0; i < count; ++i) {
        if (!nvrs[i]) continue;
        const std::string remote(nvrs[i]->NvrAddrRemote,
                                 strnlen(nvrs[i]->NvrAddrRemote, sizeof(nvrs[i]->NvrAddrRemote)));
        // Only a record that logs in by its remote address can match, and the comparison is on
        // text, so a host name and its number are different targets.
        if (!remote.empty() && remote != "0.0.0.0" && nvrs[i]->DefaultLoginMode == 1 && remote == address) return i;
    }
    return -1;
}

std::string WebModeNvrName(const std::string& address, const std::function<bool(const std::string&)>& nameExists) {
    std::string name = address;
    // If the plain address and the one with "(1)" are taken, the result ends in "(2)".
    for (int n = 1; nameExists(name); ++n) name = address + "(" + std::to_string(n) + ")";
    return name;
}

CTextNo AreaDeleteText(const std::vector<int>& nvrStates) {
    if (nvrStates.empty()) return AREA_DELETE_ASK_EMPTY_STR;
    // States {0, 0, 2} refuse the delete, {0, 0} ask first.
    for (int state : nvrStates)
        if (state != 0) return AREA_DELETE_REFUSED_STR;
    return AREA_DELETE_ASK_STR;
}
