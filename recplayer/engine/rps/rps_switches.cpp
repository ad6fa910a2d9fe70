// The switch commands of the debug shell: each toggles a bit of the service's switch word
// or a setting and selects the recorder, player or backuper it is about. The receiving
// side of the recorders reads none of its switches (rpsigr, rpsref, ...); they only keep
// an operator's settings and can be shown.
#include "platform/osapi/osapi.h"
#include "rps_bp2file.h"
#include "rps_print.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
// One mark for each bit of the 64-bit qwRefuse, so a recorder number is also a shift count and
// must stay below 64.
constexpr uint32_t REFUSE_MARKS = 64;

// Guards g_t alone. The switch bits are changed through rps_switch_toggle and rps_switch_set,
// which the commands here call with this lock released.
std::mutex g_mtx;
TRpsSwitches g_t;

const char* OnOff(bool b) { return b ? "on" : "off"; }

// Tells which selection field of g_t a command's number goes to; with SEL_NONE the number is
// ignored and the earlier selections stay.
enum ESelect { SEL_NONE, SEL_REC, SEL_PLY, SEL_BAK };

// A command that toggles one bit, selecting what its number argument names.
struct TToggle {
    const char* szName;
    uint32_t dwBit;
    ESelect eSel;
    const char* szHelp;
};
// The position of a row is its template index in CmdToggle. rpsbuf must stay the first row,
// because index 0 is the one that restarts the frame count; other rows can be added behind it
// without touching the registration.
const TToggle g_atToggles[] = {
    {"rpsbuf", 0x20, SEL_REC, "rpsbuf(recorder): frames taken from a recorder's buffer"},
    {"rpsbuf2", 0x40, SEL_REC, "rpsbuf2(recorder, 255 all): every unit taken from a recorder's buffer"},
    {"rpsbuf3", 0x8000, SEL_REC, "rpsbuf3(recorder): the units taken from a recorder's buffer"},
    {"rpssem", 0x10000, SEL_REC, "rpssem(recorder): semaphore prints of a recorder's buffer"},
    {"rpsplyprg", 0x4000, SEL_PLY, "rpsplyprg(player): play progress of one player"},
    {"rpsplycb", 0x80000, SEL_PLY, "rpsplycb(player): frames handed to one player's send callback"},
    {"rpsbakprg", 0x20000, SEL_BAK, "rpsbakprg(backuper): backup progress of one backuper"},
    {"rpsbakspeed", 0x200000, SEL_BAK, "rpsbakspeed(backuper): speed of one backuper"},
    {"rpssrc", 0x80, SEL_NONE, "rpssrc: print SSRC changes"},
    {"rpslostpacket", 0x8000000, SEL_NONE, "rpslostpacket: print lost packets"},
    {"rpsbakfile", 0x1000000, SEL_NONE, "rpsbakfile: every sample the backup converter writes"},
    {"rpsflush", 0x2000000, SEL_NONE, "rpsflush: flushes per recorder-manager round"},
    {"rpsbfuse", 0x4000000, SEL_NONE, "rpsbfuse: RTP buffer usage"},
};

// A command function gets just its six numbers and nothing that says which command was typed. The
// table index is therefore a template argument, which gives every row a function of its own.
template <size_t N>
void CmdToggle(intptr_t n, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    const TToggle& t = g_atToggles[N];
    const bool bOn = rps_switch_toggle(t.dwBit);
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        // Stays null for SEL_NONE, so a command without a selection leaves all three fields alone.
        uint32_t* pdwSel = t.eSel == SEL_REC   ? &g_t.dwSelectedRec
                           : t.eSel == SEL_PLY ? &g_t.dwSelectedPly
                           : t.eSel == SEL_BAK ? &g_t.dwSelectedBak
                                               : nullptr;
        // Stored whether the bit went on or off. The toggle does not look at the number: starting
        // from off, rpsbuf(3) and then rpsbuf(5) turns the bit on and off again and leaves 5
        // selected.
        if (pdwSel) *pdwSel = uint32_t(n);
        if (N == 0) g_t.dwBufFrames = 0;  // rpsbuf starts its count anew
    }
    if (t.eSel == SEL_REC)
        OsApi_Printf(1, 0, "[RPS REC %u] %s() %s.\n", uint32_t(n), t.szName, OnOff(bOn));
    else
        OsApi_Printf(1, 0, "[RPS] %s() %s.\n", t.szName, OnOff(bOn));
}

// The fold over the comma operator makes one registration call per index, in table order.
template <size_t... I>
void RegisterToggles(std::index_sequence<I...>) {
    (OsApi_RegCommand(g_atToggles[I].szName, CmdToggle<I>, g_atToggles[I].szHelp), ...);
}

void CmdStat(intptr_t nRec, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    bool bOn;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        // The new state is copied to bOn while the lock is held, so the print below can run
        // without it and still show what this call set.
        bOn = g_t.bBufStatus = !g_t.bBufStatus;
        g_t.dwSelectedRec = uint32_t(nRec);
    }
    OsApi_Printf(1, 0, "[RPS REC %u] rpstat() %s.\n", uint32_t(nRec), OnOff(bOn));
}

void CmdIgr(intptr_t nRec, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    bool bOn;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        // Flips the setting like rpstat does; both commands share dwSelectedRec with the recorder
        // toggles, so the last of them to run decides the selection.
        bOn = g_t.bIgnoreWrite = !g_t.bIgnoreWrite;
        g_t.dwSelectedRec = uint32_t(nRec);
    }
    OsApi_Printf(1, 0, "[RPS REC %u] rpsigr() %s.\n", uint32_t(nRec), OnOff(bOn));
}

// rpsseq and rpsintell toggle their bit and keep the value given.
void ValueToggle(const char* szName, uint32_t dwBit, uint32_t dwValue, uint32_t TRpsSwitches::*pValue) {
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        // Stored before the bit is flipped below, so when the bit goes on the new value is already
        // in place. The value is also replaced when the call turns the bit off.
        g_t.*pValue = dwValue;
    }
    OsApi_Printf(1, 0, "[RPS] %s(%u) %s.\n", szName, dwValue, OnOff(rps_switch_toggle(dwBit)));
}
void CmdSeq(intptr_t v, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    ValueToggle("rpsseq", 0x400000, uint32_t(v), &TRpsSwitches::dwSeqValue);
}
void CmdIntell(intptr_t v, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    ValueToggle("rpsintell", 0x800000, uint32_t(v), &TRpsSwitches::dwIntellValue);
}

// Type bits 4, 2 and 1 set the TS, PKT and READ prints of a player (-1: every player).
void CmdPlyFrm(intptr_t nPly, intptr_t nType, intptr_t, intptr_t, intptr_t, intptr_t) {
    const uint32_t t = uint32_t(nType);
    // These bits are set, not toggled, so repeating a command changes nothing. Type 5 gives TS on,
    // PKT off and READ on; type 0 turns all three off.
    rps_switch_set(0x800, t & 4);
    rps_switch_set(0x1000, t & 2);
    rps_switch_set(0x2000, t & 1);
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        // A player of -1 is kept as 0xFFFFFFFF by the conversion.
        g_t.dwSelectedPly = uint32_t(nPly);
    }
    OsApi_Printf(1, 0, "[RPS] rpsplyfrm(%u, %u). (TS-%s PKT-%s READ-%s)\n", uint32_t(nPly), t, OnOff(t & 4),
                 OnOff(t & 2), OnOff(t & 1));
}

// The refuse marks of recorders 0 to 63; bit 0x100 is set while any mark is.
void CmdRef(intptr_t nRec, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    // Must come before the shifts below: a shift of a 64-bit value by a negative count or by 64
    // and more is undefined.
    if (nRec < 0 || uint64_t(nRec) >= REFUSE_MARKS) {
        OsApi_Printf(1, 0, "[RPS REC] rpsref() illegal record ID: %u.\n", uint32_t(nRec));
        return;
    }
    bool bOn;
    uint64_t qwMarks;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        g_t.qwRefuse ^= 1ull << nRec;
        bOn = (g_t.qwRefuse >> nRec) & 1;
        // Copied under the lock, because bit 0x100 depends on all marks and not just on the one
        // flipped here.
        qwMarks = g_t.qwRefuse;
    }
    // With recorders 3 and 5 marked (0x28), rpsref(3) leaves 0x20 and the bit stays set; rpsref(5)
    // then leaves 0 and clears it.
    rps_switch_set(0x100, qwMarks != 0);
    OsApi_Printf(1, 0, "[RPS REC %u] rpsref() %s.\n", uint32_t(nRec), OnOff(bOn));
}

// The new state of bit 0x100 decides for all 64 marks at once, and single marks are overwritten.
// If rpsref(3) has already set the bit, the next rpsrefall turns it off and clears every mark.
void CmdRefAll(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    const bool bOn = rps_switch_toggle(0x100);
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        g_t.qwRefuse = bOn ? ~0ull : 0;
    }
    OsApi_Printf(1, 0, "[RPS REC] rpsrefall() %s.\n", OnOff(bOn));
}

void CmdRefShow(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    // Works on a copy, so both halves of the table show the marks of one moment and no lock is
    // held while printing.
    const uint64_t qw = rps_switches().qwRefuse;
    for (uint32_t dwFrom : {0u, 32u}) {
        // Room for 32 columns of three characters and the terminator.
        char szNum[32 * 3 + 2] = {}, szMark[32 * 3 + 2] = {};
        for (uint32_t i = 0; i < 32; ++i) {
            // The size 4 is three characters plus the terminator, which the next column
            // overwrites. Recorder 33 lands in the second table at i = 1, offset 3, with its mark
            // right below the number.
            snprintf(szNum + 3 * i, 4, "%3d", int(dwFrom + i));
            snprintf(szMark + 3 * i, 4, "%s", (qw >> (dwFrom + i)) & 1 ? "  1" : "   ");
        }
        OsApi_Printf(1, 0, "%s\n%s\n", szNum, szMark);
    }
}

void CmdConf(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    OsApi_Printf(1, 0, "UseVidTsOnly: %u\nDiscardAudio: %u\n", 0u, 0u);
}

void CmdTouch(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    RPS_PRINT(RPS_LVL_ERR, "===touch the log file==\n");
}

void CmdBakFrm(intptr_t n, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    // Zero and negative numbers leave the count unchanged and print it.
    if (n > 0)
        rps_bak_frames_set(uint32_t(n));
    else
        OsApi_Printf(1, 0, "[rpsbakfrm] current Nr: %u\n", rps_bak_frames());
}

void CmdBpTime(intptr_t v, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    // Held over both prints, so the old and new values belong to the same change even if two
    // shells use the command at once.
    std::lock_guard<std::mutex> lk(g_mtx);
    OsApi_Printf(1, 0, "old backup task sleep:%d\n", int(g_t.wBakSleep));
    // Cut to 16 bits: 70000 is kept as 4464, which the second print shows.
    g_t.wBakSleep = uint16_t(v);
    OsApi_Printf(1, 0, "new backup task sleep:%d\n", int(g_t.wBakSleep));
}

void CmdFtpDebug(intptr_t v, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_t.dwFtpDebug = uint32_t(v);
}
}  // namespace

// Returns a copy made under the lock; the caller can read it freely, but it does not follow later
// commands.
TRpsSwitches rps_switches() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_t;
}

// Returns the count after adding, so the first frame after rpsbuf gets 1.
uint32_t rps_buf_frames_add() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return ++g_t.dwBufFrames;
}

void rps_register_switch_commands() {
    // The index range comes from the size of the table, so a new row is registered without a
    // change here.
    RegisterToggles(std::make_index_sequence<sizeof(g_atToggles) / sizeof(g_atToggles[0])>());
    OsApi_RegCommand("rpstat", CmdStat, "rpstat(recorder): buffer status");
    OsApi_RegCommand("rpsigr", CmdIgr, "rpsigr(recorder): ignore writing frame data to disk");
    OsApi_RegCommand("rpsseq", CmdSeq, "rpsseq(value): print packet sequence numbers and times");
    OsApi_RegCommand("rpsintell", CmdIntell, "rpsintell(value): print the intelligent data of packets");
    OsApi_RegCommand("rpsplyfrm", CmdPlyFrm, "rpsplyfrm(player -1 all, type 4 TS 2 PKT 1 READ): frame prints");
    OsApi_RegCommand("rpsref", CmdRef, "rpsref(recorder): refuse packets for one recorder (0-63)");
    OsApi_RegCommand("rpsrefall", CmdRefAll, "rpsrefall: refuse packets for all recorders");
    OsApi_RegCommand("rpsrefshow", CmdRefShow, "rpsrefshow: show the refuse marks");
    OsApi_RegCommand("prpconf", CmdConf, "prpconf: receiving configuration");
    OsApi_RegCommand("rpstch", CmdTouch, "rpstch: try to write the error log");
    OsApi_RegCommand("rpsbakfrm", CmdBakFrm, "rpsbakfrm(count): frames per backup round, 0 prints");
    OsApi_RegCommand("bptime", CmdBpTime, "bptime(ms): backup task sleep interval");
    OsApi_RegCommand("rpftpdebug", CmdFtpDebug, "rpftpdebug(value): download debugger value");
}
