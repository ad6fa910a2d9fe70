#include "client/nvrmgmt/sysmgr/sys_mgr_plan.h"

#include <algorithm>

#include "client/nvrmgmt/sysmgr/sys_mgr_code_group.h"

namespace {

using G = ESysMgrGroup;

// Each group letter of the pages is one of the NVR cache's model sets or type tests.
const TSysMgrCodeGroup kGroupSets[static_cast<size_t>(G::Count)] = {
    BySet(kNvrSet_IsModelSetA),       // A
    BySet(kNvrSet_IsModelSetC),       // A2
    BySet(kNvrSet_IsModelSetB),       // B
    BySet(kNvrSet_IsModelSetY),       // C
    BySet(kNvrSet_IsModelSetZL),      // E
    BySet(kNvrSet_IsModelSetH),       // F
    BySet(kNvrSet_IsModelSetJ),       // G
    BySet(kNvrSet_IsModelSetZK),      // H
    BySet(kNvrSet_IsModelSetZA),      // I
    BySet(kNvrSet_IsModelSetD),       // J
    BySet(kNvrSet_IsModelSetZC),      // N
    BySet(kNvrSet_IsModelSetZM),      // P
    ByTest(kNvrTest_IsNvrClass39),    // Q
    BySet(kNvrSet_IsModelSetI),       // R
    BySet(kNvrSet_IsModelSetW),       // S
    ByTest(kNvrTest_IsNvrClass56),    // T
    ByTest(kNvrTest_IsNvrClass49),    // K
    BySet(kNvrSet_IsModelSetZQ),      // L
    BySet(kNvrSet_IsModelSetF),       // U
    BySet(kNvrSet_IsModelSetG),       // V
    BySet(kNvrSet_IsModelSetZ),       // W
    BySet(kNvrSet_IsModelSetZP),      // AO
    ByTest(kNvrTest_IsChnNoByDevId),  // AP
    ByTest(kNvrTest_IsNvrClass44),    // AQ
    ByTest(kNvrTest_IsNvrClass10),    // D
};

constexpr uint16_t kSecondScreenVersion = 12825;
constexpr uint16_t kMailFirst = 12815, kMailLast = 12828, kMailAlways = 12829;
constexpr uint16_t k3gVersion = 12816;
constexpr uint16_t kStandbyJ = 12827, kStandbyA2 = 12833;
constexpr uint16_t k4gVersion = 12834;

}  // namespace

const TSysMgrPageName kSysMgrPages[SYSMGR_PAGE_COUNT] = {
    {"basemgrfunc", "baseparam"},
    {"netmgrfunc", "netparam"},
    {"recsnapfunc", "recsnapparam"},
    {"serialportmgrfunc", "serialportparam"},
    {"screenmgrfunc", "screenparam"},
    {"systimemgrfunc", "systimeparam"},
    {"sysinfomgrfunc", "sysinfoparam"},
    {"natmgrfunc", "natparam"},
    {"imagemgrfunc", "imageparam"},
    {"platformmgrfunc", "platformparam"},
    {"maintenancemgrfunc", "maintenanceparam"},
    {"mailmgrfunc", "mailparam"},
    {"gbmgrfunc", "gbparam"},
    {"3gmgrfunc", "3gparam"},
    {"hotstandbyfunc", "hotstandbyparam"},
    {"4gfunc", "hor4gparam"},
};

bool IsTypeInGroup(ESysMgrGroup group, int typeCode) {
    return group < G::Count && kGroupSets[static_cast<size_t>(group)].Holds(typeCode);
}

bool TSysMgrPlan::Hides(const std::string& option) const {
    return std::find(hidden.begin(), hidden.end(), option) != hidden.end();
}

TSysMgrPlan SysMgrPagePlan(const TSysMgrNvrKind& kind) {
    TSysMgrPlan plan;
    const auto in = [&](G g) { return IsTypeInGroup(g, kind.typeCode); };
    const auto hide = [&](ESysMgrPage p) { plan.hidden.push_back(kSysMgrPages[p].option); };
    const uint16_t v = kind.version;
    const bool ab = in(G::A) || in(G::B);

    plan.pages.set(SYSMGR_BASE).set(SYSMGR_NET).set(SYSMGR_RECSNAP);
    if (ab) {
        if (!in(G::A2)) hide(SYSMGR_SERIAL);
        plan.recSnapText310 = true;
    }
    if (in(G::P)) {
        hide(SYSMGR_SERIAL);
        hide(SYSMGR_SCREEN);
        hide(SYSMGR_IMAGE);
    } else {
        if ((in(G::C) || in(G::B) || in(G::A)) && !in(G::A2))
            hide(SYSMGR_SERIAL);
        else
            plan.pages.set(SYSMGR_SERIAL);
        if (in(G::E) || in(G::Q)) {
            hide(SYSMGR_SCREEN);
            hide(SYSMGR_IMAGE);
        } else {
            plan.pages.set(SYSMGR_SCREEN);
            plan.secondScreenPage = !(v < kSecondScreenVersion || ab);
            if (in(G::J) || in(G::S) || in(G::H) || in(G::I) || in(G::N) || in(G::A2))
                hide(SYSMGR_IMAGE);
            else
                plan.pages.set(SYSMGR_IMAGE);
        }
    }
    hide(SYSMGR_IMAGE);  // the image page's option is never shown
    plan.pages.set(SYSMGR_SYSINFO);
    if (in(G::C))
        hide(SYSMGR_NAT);
    else
        plan.pages.set(SYSMGR_NAT);
    plan.pages.set(SYSMGR_PLATFORM);
    if (in(G::C))
        hide(SYSMGR_MAINTENANCE);
    else
        plan.pages.set(SYSMGR_MAINTENANCE);
    plan.pages.set(SYSMGR_SYSTIME);
    if (!kind.nvrFound) return plan;

    if (v >= kMailFirst && v <= kMailLast && !in(G::C)) {
        plan.pages.set(SYSMGR_MAIL);
        if (in(G::F) || in(G::G) || in(G::R) || in(G::S))
            hide(SYSMGR_GB);
        else
            plan.pages.set(SYSMGR_GB);
    } else if (v >= kMailAlways) {
        plan.pages.set(SYSMGR_MAIL);
        if (kind.hosted)
            hide(SYSMGR_GB);
        else
            plan.pages.set(SYSMGR_GB);
    } else {
        if (in(G::C)) {
            plan.shown.push_back(kSysMgrPages[SYSMGR_GB].option);
            plan.pages.set(SYSMGR_GB);
        } else {
            hide(SYSMGR_GB);
        }
        hide(SYSMGR_MAIL);
    }
    if (v >= k3gVersion && in(G::C))
        plan.pages.set(SYSMGR_3G);
    else
        hide(SYSMGR_3G);
    if ((v >= kStandbyJ && in(G::J)) || (v >= kStandbyA2 && in(G::A2)))
        plan.pages.set(SYSMGR_STANDBY);
    else
        hide(SYSMGR_STANDBY);
    if (v >= k4gVersion && in(G::T))
        plan.pages.set(SYSMGR_4G);
    else
        hide(SYSMGR_4G);
    return plan;
}
