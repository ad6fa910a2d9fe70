// Player sync groups: members measure how far each is ahead of the slowest, delay their
// due times by that lead, and then skip gaps that all of them share in one move. The group
// is passive; its operations run from the members' send procedures (and the commands that
// set it up) on the player manager's task, with the group's lock held by the caller.
#ifndef RECPLAYER_ENGINE_RPS_RPS_SYNCGRP_H
#define RECPLAYER_ENGINE_RPS_RPS_SYNCGRP_H

#include <cstdint>
#include <mutex>

enum : uint16_t { RPS_ERR_NOT_MEMBER = 2023, RPS_ERR_NO_PROGRESS = 2109 };
enum : uint32_t {
    GRP_STAT_START = 0x08,
    GRP_STAT_SYNC_AVAIL = 0x10,
    GRP_STAT_SYNC_DONE = 0x20,
    GRP_STAT_SKIPPING = 0x40,
    GRP_STAT_ALL_END = 0x100,
    GRP_MAX_MEMBERS = 64,
};
constexpr uint64_t GRP_NONE = ~0ull;

struct CSyncGrp {
    struct TMember {
        uint32_t dwPlayer = 0;
        uint64_t qwProgress = 0;
        bool bUpdated = false, bSynced = false;
        uint64_t qwDue = 0;
        bool bSkipped = false, bAtEnd = false, bEnded = false;
    };
    int32_t nNumber = -1;
    uint32_t dwMembers = 0;
    uint32_t dwStat = 0;
    uint64_t qwMinProgress = GRP_NONE;
    std::mutex mtx;
    TMember at[GRP_MAX_MEMBERS];

    void Reset(int32_t nIndex);
    // Makes the players the members (in this order); 2004 for more than 64.
    uint16_t SetMembers(const uint32_t* pdwPlayers, uint32_t dwNum);
    // Takes a player out of the member list (the others keep their order); false when it is
    // not a member.
    bool RemoveMember(uint32_t dwPlayer);
    uint16_t UpdateProgress(uint32_t dwPlayer, uint64_t qwTime, bool& bTaken);
    uint16_t SyncNeeded(uint32_t dwPlayer, bool& bNeeded);
    uint16_t DeltaProgress(uint32_t dwPlayer, uint64_t& qwDelta);
    void OnSyncFinish();
    uint16_t UpdateDue(uint32_t dwPlayer, uint64_t qwDue);
    uint64_t MinDue() const;
    bool SkipDone(uint32_t dwPlayer) const;
    uint16_t OnSkipDone(uint32_t dwPlayer);
    uint16_t ReachEnd(uint32_t dwPlayer);
    void ClearEnd();
    // Every member that is not ended has a stored due time of at least qwTime.
    bool AllDueAtLeast(uint64_t qwTime) const;
    bool Is(uint32_t dwBit) const { return (dwStat & dwBit) != 0; }

private:
    // Sets GRP_STAT_SYNC_AVAIL and the smallest progress once every live member reported.
    void CheckAvail();
    int Find(uint32_t dwPlayer, const char* szOp) const;
};

#endif
