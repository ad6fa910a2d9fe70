#include "client/tvwall/tv_wall_roll_plan.h"

#include <cstring>

std::vector<TRollRow> RollPlanRows(const TTwProjCyclePlan& plan) {
    std::vector<TRollRow> rows;
    for (bool taking : {true, false})
        for (int s = 0; s < kRollSlots; ++s)
            if ((plan.awDwell[s] != 0) == taking) rows.push_back({plan.abyScheme[s], taking});
    return rows;
}

int RollPlanSlot(const TTwProjCyclePlan& plan, uint8_t scheme) {
    for (int s = 0; s < kRollSlots; ++s)
        if (plan.abyScheme[s] == scheme) return s;
    return -1;
}

TTwProjCyclePlan RollPlanFromRows(const TTwProjCyclePlan& plan, const std::vector<TRollRow>& rows) {
    TTwProjCyclePlan out = plan;
    std::memset(out.awDwell, 0, sizeof out.awDwell);
    std::memset(out.abyScheme, 0, sizeof out.abyScheme);
    int k = 0;
    for (bool checked : {true, false})
        for (const TRollRow& r : rows) {
            if (r.bChecked != checked || k >= kRollSlots) continue;
            const int s = RollPlanSlot(plan, r.byScheme);
            if (s < 0) continue;
            out.abyScheme[k] = r.byScheme;
            out.awDwell[k] = checked ? plan.awDwell[s] : 0;
            ++k;
        }
    return out;
}

int ParseRollPlans(const uint8_t* reply, size_t len, TTwProjCyclePlan (&plans)[kMaxRollPlans]) {
    std::memset(plans, 0, sizeof plans);
    if (!reply || len < 1) return 0;
    const int n = reply[0];
    if (n < 1 || n > kMaxRollPlans || len < 1 + size_t(n) * sizeof(TTwProjCyclePlan)) return 0;
    std::memcpy(plans, reply + 1, size_t(n) * sizeof(TTwProjCyclePlan));
    return n;
}
