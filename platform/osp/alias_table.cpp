// The alias table of an application: a main entry per hash slot and an overflow array
// chained behind it. Slot = hash AND (N - 1); walks longer than N steps stop as cycles.
#include <cstring>

#include "platform/osp/osp_internal.h"

namespace {
// Finds, adds and removes instances by alias without keeping the text in the table: an entry holds
// an instance id, and a match is decided by the alias the instance itself holds. The caller owns
// both arrays, their size n and the count of overflow entries in use, and passes them to every
// call. Init has to run first, since Set tells an empty entry by its free mark. Removal keeps
// chains gapless, so a lookup can follow the links from the main entry to the end mark.
constexpr u32 kFree = 0xffff;
constexpr u32 kEnd = 0xffff;

void FreeEntry(TAliasEntry& e) { e = {static_cast<u16>(kFree), 0, kEnd}; }

bool SameAlias(CInstance* ins, const char* alias, u8 len, u8 maxlen) {
    if (!ins) return false;
    char buf[MAX_ALIAS_LEN] = {};
    u8 got = 0;
    if (!ins->GetAlias(buf, maxlen, &got)) return false;
    return got == len && memcmp(buf, alias, len) == 0;
}

// Moves the entries after `from` one place forward along the chain and frees the last.
// Returns 0 when the walk exceeds N steps.
int ShiftChain(TAliasEntry* main, TAliasEntry* overflow, u32 n, u32* count, TAliasEntry* from, int which) {
    TAliasEntry* prev = from;
    u32 steps = 0;
    while (prev->next != kEnd) {
        if (prev->next >= n || ++steps > n) {
            OspPrintf(1, 0, "ClearInstAlias(%d) return Cycle as dwCycTime=%d\n", which, steps);
            return 0;
        }
        // For a chain A, B, C cleared at A, the main entry becomes B, the first overflow entry
        // becomes C and the last one is freed. Contents move but links stay, so the main entry
        // remains the head.
        TAliasEntry* cur = &overflow[prev->next];
        prev->insid = cur->insid;
        prev->slot = cur->slot;
        if (cur->next == kEnd) {
            FreeEntry(*cur);
            prev->next = kEnd;
            // Counts overflow entries only, and the test keeps it from wrapping below 0.
            if (*count) (*count)--;
            return 1;
        }
        prev = cur;
    }
    (void)main;
    return 1;
}
}  // namespace

// Arithmetic is modulo 256: "ab" gives 97, then 97 * 33 + 98 = 3299, which is 227. With n = 16 the
// callers' mask makes that slot 3; n must be a power of two for the mask to reach every slot.
u8 COspAliasTable::Hash(const char* alias, u8 len) {
    u8 h = 0;
    for (u8 i = 0; i < len; i++) h = static_cast<u8>(h * 33 + static_cast<u8>(alias[i]));
    return h;
}

void COspAliasTable::Init(TAliasEntry* main, TAliasEntry* overflow, u32 n, u32* count) {
    for (u32 i = 0; i < n; i++) {
        FreeEntry(main[i]);
        FreeEntry(overflow[i]);
    }
    *count = 0;
}

int COspAliasTable::Set(CApp* app, TAliasEntry* main, TAliasEntry* overflow, u32 n, u32* count, u16 insid,
                        const char* alias, u8 len, u8 maxlen) {
    // The daemon instance gets no entry; Find compares its alias directly before it looks at the
    // table.
    if (insid != CInstance::DAEMON) {
        u32 slot = Hash(alias, len) & (n - 1);
        if (main[slot].insid == kFree) {
            main[slot] = {insid, slot, kEnd};
        } else {
            u32 idx = 0;
            while (idx < n && overflow[idx].insid != kFree) idx++;
            // A full overflow array fails the call before any link is changed.
            if (idx >= n) return 0;
            TAliasEntry* e = &main[slot];
            u32 steps = 0;
            while (e->next != kEnd) {
                if (e->next >= n) return 0;
                if (++steps > n) {
                    OspPrintf(1, 0, "SetInstAlias() return Cycle as dwCycTime=%d\n", steps);
                    return 0;
                }
                e = &overflow[e->next];
            }
            // The entry is filled, end mark included, before the chain's last entry points to it.
            overflow[idx] = {insid, slot, kEnd};
            e->next = idx;
            (*count)++;
        }
    }
    CInstance* ins = app->GetInstance(insid);
    if (!ins || len > maxlen) return 1;
    CInstance* other = Find(app, main, overflow, n, alias, len, maxlen);
    // An alias held by another instance is refused before the copy; setting an instance's own
    // alias again is accepted.
    if (other && other != ins) return 0;
    memcpy(ins->m_alias, alias, len);
    ins->m_aliasLen = len;
    return 1;
}

CInstance* COspAliasTable::Find(CApp* app, TAliasEntry* main, TAliasEntry* overflow, u32 n, const char* alias, u8 len,
                                u8 maxlen) {
    if (len > maxlen || !alias || len == 0) return nullptr;
    CInstance* d = app->GetInstance(CInstance::DAEMON);
    if (SameAlias(d, alias, len, maxlen)) return d;
    u32 slot = Hash(alias, len) & (n - 1);
    TAliasEntry* e = &main[slot];
    if (e->insid != kFree && SameAlias(app->GetInstance(e->insid), alias, len, maxlen))
        return app->GetInstance(e->insid);
    u32 steps = 0;
    // The end mark also stops this loop, being no valid index below n.
    while (e->next < n) {
        if (++steps > n) {
            OspPrintf(1, 0, "FindInstByAlias() return Cycle as dwCycTime=%d\n", steps);
            return nullptr;
        }
        e = &overflow[e->next];
        if (e->insid != kFree && SameAlias(app->GetInstance(e->insid), alias, len, maxlen))
            return app->GetInstance(e->insid);
    }
    return nullptr;
}

int COspAliasTable::Clear(TAliasEntry* main, TAliasEntry* overflow, u32 n, u32* count, u16 insid, const char* alias,
                          u8 len, u8 maxlen) {
    if (len > maxlen || insid == CInstance::DAEMON) return 0;
    // The alias picks the chain to search, so it must be the one the instance was entered under;
    // the entry itself is matched by id.
    u32 slot = Hash(alias, len) & (n - 1);
    TAliasEntry* m = &main[slot];
    if (m->insid == insid) {
        if (m->next == kEnd) {
            FreeEntry(*m);
            return 1;
        }
        return ShiftChain(main, overflow, n, count, m, 1);
    }
    TAliasEntry* prev = m;
    u32 steps = 0;
    for (;;) {
        if (prev->next == kEnd || prev->next >= n) return 0;
        if (++steps > n) {
            OspPrintf(1, 0, "ClearInstAlias(2) return Cycle as dwCycTime=%d\n", steps);
            return 0;
        }
        TAliasEntry* cur = &overflow[prev->next];
        if (cur->insid == insid) {
            if (cur->next == kEnd) {
                // The last entry of a chain has nothing behind it to move up, so it is unlinked
                // and freed directly.
                prev->next = kEnd;
                FreeEntry(*cur);
                if (*count) (*count)--;
                return 1;
            }
            return ShiftChain(main, overflow, n, count, cur, 3);
        }
        prev = cur;
    }
}
