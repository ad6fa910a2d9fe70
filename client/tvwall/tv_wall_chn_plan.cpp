#include "client/tvwall/tv_wall_chn_plan.h"

#include <cstring>

TTwChnCyclePlan ChnPlanFromRows(const TTwChnCyclePlan& plan, const std::vector<TChnRollRow>& rows,
                                const std::vector<bool>& checked, uint32_t schemeKey, int pane) {
    TTwChnCyclePlan out{};
    int k = 0;
    for (size_t i = 0; i < rows.size() && i < checked.size() && k < kMaxPlanChannels; ++i) {
        if (!checked[i]) continue;
        const TTwChnEntry& r = rows[i].tChn;
        out.atChn[k] = TTwChnEntry{r.byDev, r.byDevType, {0, 0}, r.byValid, r.byChn, {0, 0}};
        // The list's dwell times are indexed by line.
        out.awDwell[k] = i < size_t(kMaxPlanChannels) ? plan.awDwell[i] : 0;
        ++k;
    }
    out.byCount = uint8_t(k);
    out.dwPlanId = plan.dwPlanId;
    out.dwSchemeKey = schemeKey;
    out.byOutput = uint8_t(pane + 1);
    std::memcpy(out.achName, plan.achName, sizeof out.achName);
    return out;
}
