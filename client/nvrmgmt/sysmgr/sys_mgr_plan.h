// Which pages the system management dialog makes for an NVR, and which of its options it
// hides, by the NVR's device-type code and protocol version.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

// The device-type groups: each a fixed set of type codes.
enum class ESysMgrGroup { A, A2, B, C, E, F, G, H, I, J, N, P, Q, R, S, T, K, L, U, V, W, AO, AP, AQ, D, Count };
bool IsTypeInGroup(ESysMgrGroup group, int typeCode);

// The dialog's pages, by index, with their option and container names.
enum ESysMgrPage {
    SYSMGR_BASE,
    SYSMGR_NET,
    SYSMGR_RECSNAP,
    SYSMGR_SERIAL,
    SYSMGR_SCREEN,
    SYSMGR_SYSTIME,
    SYSMGR_SYSINFO,
    SYSMGR_NAT,
    SYSMGR_IMAGE,
    SYSMGR_PLATFORM,
    SYSMGR_MAINTENANCE,
    SYSMGR_MAIL,
    SYSMGR_GB,
    SYSMGR_3G,
    SYSMGR_STANDBY,
    SYSMGR_4G,
    SYSMGR_PAGE_COUNT
};
struct TSysMgrPageName {
    const char* option;
    const char* container;
};
extern const TSysMgrPageName kSysMgrPages[SYSMGR_PAGE_COUNT];

struct TSysMgrNvrKind {
    int typeCode = 0;
    uint16_t version = 0;
    bool hosted = false;   // the client runs for a hosting page
    bool nvrFound = true;  // the NVR's record is still there when the later pages are made
};

struct TSysMgrPlan {
    std::bitset<SYSMGR_PAGE_COUNT> pages;  // the pages made, in index order
    std::vector<std::string> hidden;       // options hidden
    std::vector<std::string> shown;        // options made visible
    bool secondScreenPage = false;         // the video output page of the newer NVRs ("screenparam1")
    bool recSnapText310 = false;           // "recsnapfunc" takes text 310
    bool Hides(const std::string& option) const;
};

TSysMgrPlan SysMgrPagePlan(const TSysMgrNvrKind& kind);
