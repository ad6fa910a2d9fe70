#include "client/nvrmgmt/sysmgr/sys_mgr_plan.h"

#include <algorithm>
#include <utility>

namespace {

using G = ESysMgrGroup;
using Range = std::pair<int, int>;

// The type codes of each group, as closed ranges.
const std::vector<Range> kGroups[static_cast<size_t>(G::Count)] = {
    /*A*/ {{95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 205}},
    /*A2*/ {{135, 168}, {175, 180}, {185, 205}},
    /*B*/ {{103, 110}, {112, 114}, {118, 124}, {169, 174}},
    /*C*/ {{93, 94}},
    /*E*/ {{46, 46}},
    /*F*/ {{47, 49}, {67, 67}},
    /*G*/ {{50, 58}, {68, 68}, {95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 205}},
    /*H*/ {{71, 80}, {82, 83}},
    /*I*/ {{89, 92}},
    /*J*/ {{86, 88}, {115, 117}},
    /*N*/ {{131, 134}},
    /*P*/ {{20, 20}, {33, 33}},
    /*Q*/ {{51, 51}},
    /*R*/ {{59, 64}, {81, 81}, {103, 110}, {112, 114}, {118, 124}, {169, 174}},
    /*S*/ {{77, 80}, {82, 83}},
    /*T*/ {{169, 180}, {185, 205}},
    /*K*/ {{111, 114}},
    /*L*/ {{185, 187}, {194, 205}},
    /*U*/ {{6, 19}, {21, 66}, {69, 205}},
    /*V*/ {{10, 19}, {21, 28}, {34, 36}, {38, 42}, {46, 46}},
    /*W*/ {{29, 32}, {84, 85}},
    /*AO*/ {{157, 159}, {166, 168}},
    /*AP*/ {{12, 19}, {21, 28}},
    /*AQ*/ {{61, 62}, {64, 64}},
    /*D*/ {{33, 33}},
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
    if (group >= G::Count) return false;
    for (const Range& r : kGroups[static_cast<size_t>(group)])
        if (typeCode >= r.first && typeCode <= r.second) return true;
    return false;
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
