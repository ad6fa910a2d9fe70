// The switch commands of the debug shell for the receiving side of the recorders: each
// toggles a bit of the service's switch word or a setting and selects the recorder it is
// about. The receiving side reads none of them yet; they are kept so that an operator's
// settings survive and can be shown.
#include "recplayer/engine/osapi/osapi.h"
#include "rps_print.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
constexpr uint32_t REFUSE_MARKS = 64;

std::mutex g_mtx;
TRpsSwitches g_t;

bool Toggle(uint32_t dwBit) { return rps_switch_toggle(dwBit); }

const char* OnOff(bool b) { return b ? "on" : "off"; }

// Commands that toggle a bit and select a recorder, and those that only toggle a bit.
struct TRecToggle {
    const char* szName;
    uint32_t dwBit;
};
const TRecToggle g_atRecToggles[] = {{"rpssem", 0x10000}};
const TRecToggle g_atToggles[] = {{"rpssrc", 0x80}, {"rpslostpacket", 0x8000000}};

template <size_t N>
void RecToggle(intptr_t nRec) {
    const TRecToggle& t = g_atRecToggles[N];
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        g_t.dwSelectedRec = uint32_t(nRec);
    }
    OsApi_Printf(1, 0, "[RPS REC %u] %s() %s.\n", uint32_t(nRec), t.szName, OnOff(Toggle(t.dwBit)));
}

template <size_t N>
void PlainToggle() {
    const TRecToggle& t = g_atToggles[N];
    OsApi_Printf(1, 0, "[RPS] %s() %s.\n", t.szName, OnOff(Toggle(t.dwBit)));
}

void CmdSem(intptr_t n, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { RecToggle<0>(n); }
void CmdSrc(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { PlainToggle<0>(); }
void CmdLost(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { PlainToggle<1>(); }

void CmdIgr(intptr_t nRec, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    bool bOn;
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        g_t.bIgnoreWrite = !g_t.bIgnoreWrite;
        g_t.dwSelectedRec = uint32_t(nRec);
        bOn = g_t.bIgnoreWrite;
    }
    OsApi_Printf(1, 0, "[RPS REC %u] rpsigr() %s.\n", uint32_t(nRec), OnOff(bOn));
}

void CmdSeq(intptr_t nValue, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        g_t.dwSeqValue = uint32_t(nValue);
    }
    OsApi_Printf(1, 0, "[RPS] rpsseq(%u) %s.\n", uint32_t(nValue), OnOff(Toggle(0x400000)));
}

// The refuse marks of recorders 0 to 63; bit 0x100 is set while any mark is.
void CmdRef(intptr_t nRec, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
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
        qwMarks = g_t.qwRefuse;
    }
    rps_switch_set(0x100, qwMarks != 0);
    OsApi_Printf(1, 0, "[RPS REC %u] rpsref() %s.\n", uint32_t(nRec), OnOff(bOn));
}

void CmdRefAll(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    const bool bOn = Toggle(0x100);
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        g_t.qwRefuse = bOn ? ~0ull : 0;
    }
    OsApi_Printf(1, 0, "[RPS REC] rpsrefall() %s.\n", OnOff(bOn));
}

void CmdRefShow(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    const uint64_t qw = rps_switches().qwRefuse;
    for (uint32_t dwFrom : {0u, 32u}) {
        char szNum[32 * 3 + 2] = {}, szMark[32 * 3 + 2] = {};
        for (uint32_t i = 0; i < 32; ++i) {
            snprintf(szNum + 3 * i, 4, "%3d", int(dwFrom + i));
            snprintf(szMark + 3 * i, 4, "%s", (qw >> (dwFrom + i)) & 1 ? "  1" : "   ");
        }
        OsApi_Printf(1, 0, "%s\n%s\n", szNum, szMark);
    }
}
}  // namespace

TRpsSwitches rps_switches() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_t;
}

void rps_register_switch_commands() {
    OsApi_RegCommand("rpsigr", CmdIgr, "rpsigr(recorder): ignore writing frame data to disk");
    OsApi_RegCommand("rpssem", CmdSem, "rpssem(recorder): semaphore prints of a recorder's buffer");
    OsApi_RegCommand("rpssrc", CmdSrc, "rpssrc: print SSRC changes");
    OsApi_RegCommand("rpsref", CmdRef, "rpsref(recorder): refuse packets for one recorder (0-63)");
    OsApi_RegCommand("rpsrefall", CmdRefAll, "rpsrefall: refuse packets for all recorders");
    OsApi_RegCommand("rpsrefshow", CmdRefShow, "rpsrefshow: show the refuse marks");
    OsApi_RegCommand("rpsseq", CmdSeq, "rpsseq(value): print packet sequence numbers and times");
    OsApi_RegCommand("rpslostpacket", CmdLost, "rpslostpacket: print lost packets");
}
