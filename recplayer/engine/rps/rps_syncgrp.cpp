// Sync-group bookkeeping: progress reports, leads, due times, gap skips and ends.
#include "rps_syncgrp.h"

#include "rps.h"
#include "rps_print.h"

// Clears all slots, not just those in use, and every status bit. The mutex is left alone, since
// the caller is holding it.
void CSyncGrp::Reset(int32_t nIndex) {
    nNumber = nIndex;
    dwMembers = 0;
    dwStat = 0;
    qwMinProgress = GRP_NONE;
    for (auto& m : at) m = TMember{};
}

uint16_t CSyncGrp::SetMembers(const uint32_t* pdwPlayers, uint32_t dwNum) {
    // Checked before Reset, so a refused list leaves the present members and their state as they
    // were.
    if (!pdwPlayers || dwNum > GRP_MAX_MEMBERS) return RPS_ERR_NULL;
    Reset(nNumber);
    // The ids must differ: Find stops at the first match, so a second slot with the same id would
    // never report and CheckAvail would wait for it.
    for (uint32_t i = 0; i < dwNum; ++i) at[i].dwPlayer = pdwPlayers[i];
    dwMembers = dwNum;
    return 0;
}

bool CSyncGrp::RemoveMember(uint32_t dwPlayer) {
    for (uint32_t i = 0; i < dwMembers; ++i) {
        if (at[i].dwPlayer != dwPlayer) continue;
        // Moving the rest down changes their slot numbers, so an index from Find must not be kept
        // across a removal.
        for (uint32_t j = i + 1; j < dwMembers; ++j) at[j - 1] = at[j];
        at[--dwMembers] = TMember{};
        // The one that left may have been the last report or end the others waited for.
        CheckAvail();
        return true;
    }
    return false;
}

int CSyncGrp::Find(uint32_t dwPlayer, const char* szOp) const {
    for (uint32_t i = 0; i < dwMembers; ++i)
        if (at[i].dwPlayer == dwPlayer) return int(i);
    RPS_PRINT(RPS_LVL_ERR, "[RPS GRP] %s() fail. Couldn't find player %d.\n", szOp, int(dwPlayer));
    return -1;
}

uint16_t CSyncGrp::UpdateProgress(uint32_t dwPlayer, uint64_t qwTime, bool& bTaken) {
    bTaken = false;
    int i = Find(dwPlayer, "grp_update_player_progress");
    if (i < 0) return RPS_ERR_NOT_MEMBER;
    // Not an error: the first report of a round counts, and later ones return 0 with bTaken false
    // until OnSyncFinish opens the next round.
    if (Is(GRP_STAT_SYNC_AVAIL) || at[i].bUpdated) return 0;
    at[i].qwProgress = qwTime;
    at[i].bUpdated = true;
    bTaken = true;
    RPS_PRINT(RPS_LVL_INFO, "set hSyncGrp->m_abPlyProgUpdated[%d]=TRUE, plyId:%d\n", i, int(dwPlayer));
    CheckAvail();
    return 0;
}

// Runs after each change that can complete the round: a report, an end or a removal.
void CSyncGrp::CheckAvail() {
    if (Is(GRP_STAT_SYNC_AVAIL) || Is(GRP_STAT_SYNC_DONE)) return;
    bool bAny = false;
    for (uint32_t k = 0; k < dwMembers; ++k) {
        if (!at[k].bUpdated && !at[k].bEnded) return;
        bAny = bAny || !at[k].bEnded;
    }
    // With no live member left, or no member at all, there is nothing to measure and the round
    // stays open.
    if (!bAny) return;
    dwStat |= GRP_STAT_SYNC_AVAIL;
    RPS_PRINT(RPS_LVL_INFO, "set hSyncGrp->m_dwGrpStat |= GRP_STAT_SYNC_AVAIL;\n");
    // Ended members do not count. Live progresses of 5000, 5400 and 5100 give 5000.
    for (uint32_t k = 0; k < dwMembers; ++k)
        if (!at[k].bEnded && at[k].qwProgress < qwMinProgress) qwMinProgress = at[k].qwProgress;
    RPS_PRINT(RPS_LVL_INFO, "set hSyncGrp->m_qwMinPlayProgress:%llu\n", (unsigned long long)qwMinProgress);
}

uint16_t CSyncGrp::SyncNeeded(uint32_t dwPlayer, bool& bNeeded) {
    bNeeded = false;
    int i = Find(dwPlayer, "grp_player_sync_needed");
    if (i < 0) return RPS_ERR_NOT_MEMBER;
    bNeeded = Is(GRP_STAT_SYNC_AVAIL) && !at[i].bSynced;
    return 0;
}

uint16_t CSyncGrp::DeltaProgress(uint32_t dwPlayer, uint64_t& qwDelta) {
    qwDelta = 0;
    int i = Find(dwPlayer, "grp_get_delta_progress");
    if (i < 0) return RPS_ERR_NOT_MEMBER;
    // Zero stands for no report in this round, so a lead cannot be worked out and the member is
    // not marked as synced.
    if (at[i].qwProgress == 0) {
        RPS_PRINT(RPS_LVL_ERR, "hSyncGrp->m_aqwPlayProgress[%d]==0, dwPlyrId:%d\n", i, int(dwPlayer));
        return RPS_ERR_NO_PROGRESS;
    }
    // With a minimum of 5000, a member at 5400 gets 400 and the slowest gets 0. The test for
    // GRP_NONE covers a call before the minimum is known.
    qwDelta = qwMinProgress != GRP_NONE && at[i].qwProgress > qwMinProgress ? at[i].qwProgress - qwMinProgress : 0;
    at[i].bSynced = true;
    return 0;
}

// Each member may call this; the round closes with the call that finds every live member synced.
void CSyncGrp::OnSyncFinish() {
    for (uint32_t k = 0; k < dwMembers; ++k)
        if (!at[k].bSynced && !at[k].bEnded) {
            RPS_PRINT(RPS_LVL_DEBUG, "hSyncGrp->m_abPlayerSynchronized[%d] == FALSE\n", int(k));
            return;
        }
    dwStat = (dwStat & ~uint32_t(GRP_STAT_SYNC_AVAIL)) | GRP_STAT_SYNC_DONE;
    // Reports and leads start anew, while due times and ended marks outlive the round.
    for (uint32_t k = 0; k < dwMembers; ++k) at[k].bUpdated = at[k].bSynced = false, at[k].qwProgress = 0;
    qwMinProgress = GRP_NONE;
    ClearEnd();
    RPS_PRINT(RPS_LVL_INFO, "[grp_update_on_sync_finish] sync done! playerNum:%d\n", int(dwMembers));
}

uint16_t CSyncGrp::UpdateDue(uint32_t dwPlayer, uint64_t qwDue) {
    int i = Find(dwPlayer, "grp_update_snd_exp_time");
    if (i < 0) return RPS_ERR_NOT_MEMBER;
    if (qwDue == GRP_NONE) {
        // An ended member no longer holds the others back: the reports of the rest may now
        // be complete.
        at[i].bEnded = true;
        at[i].qwDue = GRP_NONE;
        // A due time moves forward only: with 900 stored, 850 is ignored and 950 taken. During a
        // skip, stored times stay fixed.
        CheckAvail();
    } else if (!Is(GRP_STAT_SKIPPING) && (at[i].qwDue == GRP_NONE || qwDue > at[i].qwDue)) {
        at[i].qwDue = qwDue;
    }
    return 0;
}

uint64_t CSyncGrp::MinDue() const {
    uint64_t m = GRP_NONE;
    // Zero means no time stored yet and is passed over; with none stored the result is GRP_NONE.
    for (uint32_t k = 0; k < dwMembers; ++k)
        if (at[k].qwDue && at[k].qwDue < m) m = at[k].qwDue;
    return m;
}

bool CSyncGrp::SkipDone(uint32_t dwPlayer) const {
    int i = Find(dwPlayer, "grp_player_skip_done");
    // A player that is no member counts as done, so it has no skip to wait for.
    return i < 0 || at[i].bSkipped || at[i].bEnded;
}

uint16_t CSyncGrp::OnSkipDone(uint32_t dwPlayer) {
    int i = Find(dwPlayer, "grp_update_on_skip_done");
    if (i < 0) return RPS_ERR_NOT_MEMBER;
    at[i].bSkipped = true;
    for (uint32_t k = 0; k < dwMembers; ++k)
        if (!at[k].bSkipped && !at[k].bEnded) return 0;
    dwStat &= ~uint32_t(GRP_STAT_SKIPPING);
    for (uint32_t k = 0; k < dwMembers; ++k) {
        at[k].bSkipped = false;
        // Back to "none stored", so the first due time after the skip is taken whatever it was
        // before.
        if (!at[k].bEnded) at[k].qwDue = 0;
    }
    return 0;
}

uint16_t CSyncGrp::ReachEnd(uint32_t dwPlayer) {
    int i = Find(dwPlayer, "grp_update_player_progress");
    if (i < 0) return RPS_ERR_NOT_MEMBER;
    at[i].bAtEnd = true;
    for (uint32_t k = 0; k < dwMembers; ++k)
        if (!at[k].bAtEnd && !at[k].bEnded) return 0;
    dwStat |= GRP_STAT_ALL_END;
    return 0;
}

void CSyncGrp::ClearEnd() {
    for (uint32_t k = 0; k < dwMembers; ++k) at[k].bAtEnd = false;
    dwStat &= ~uint32_t(GRP_STAT_ALL_END);
}

bool CSyncGrp::AllDueAtLeast(uint64_t qwTime) const {
    // Unlike in MinDue, a missing time (0) counts here and fails any qwTime above 0. A group
    // without live members passes.
    for (uint32_t k = 0; k < dwMembers; ++k)
        if (!at[k].bEnded && at[k].qwDue < qwTime) return false;
    return true;
}
