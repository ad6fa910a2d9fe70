// The environment object and the environment exports (AVInitEnv, AVUninitEnv, AVRegCmd,
// AVGetGlobal).
#include "osbase/env_global.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace osbase {

namespace {

constexpr s32 kLogRewindLines = 100000;
constexpr const char kLogFileName[] = "osbase.log";

}  // namespace

CEnvGlobal::CEnvGlobal() : m_pfMalloc(DefaultMalloc), m_pfFree(DefaultFree), m_pfPrint(RingPrint) {
    // The built-in commands are registered before the lock exists.
    RegCmd("help", HelpCmd, kHelpCmdHelp);
    RegCmd("printlevel", PrintLevelCmd, kPrintLevelCmdHelp);
    m_u32PrintMask = 0xFFFFFFFFu;
    m_pvLock = OSCreateCritiSec();  // null: every locked step runs unlocked
}

CEnvGlobal::~CEnvGlobal() {
    OSCloseCritiSec(m_pvLock);
    m_pvLock = nullptr;
    if (m_pLogFile != nullptr) std::fclose(m_pLogFile);
    m_pLogFile = nullptr;
    m_mapCmds.clear();
}

TAVCmdFunc CEnvGlobal::GetCmdFunc(const char* pchName) {
    if (pchName == nullptr) return nullptr;
    // The lookup holds the (reentrant) lock so that it never walks the table while another
    // thread's registration rebalances it.
    CEnvLock tLock(m_pvLock);
    auto it = m_mapCmds.find(pchName);
    return it == m_mapCmds.end() ? nullptr : it->second.pfCmd;
}

void CEnvGlobal::SetHooks(const TAVEnv& tEnv) {
    CEnvLock tLock(m_pvLock);
    m_pfMalloc = tEnv.pfAlignedMalloc;
    m_pfFree = tEnv.pfFree;
    m_pfPrint = tEnv.pfPrint;
}

void CEnvGlobal::RegCmd(const char* pchName, TAVCmdFunc pfCmd, const char* pchHelp) {
    CEnvLock tLock(m_pvLock);
    m_mapCmds.try_emplace(pchName, TAVCmd{pfCmd, pchHelp});
}

s32 CEnvGlobal::RingStore(const char* pchText) {
    CEnvLock tLock(m_pvLock);
    size_t len = std::strlen(pchText);
    size_t stored = std::min<size_t>(len, AV_PRINT_RING_LINE_SIZE - 1);
    s32 l32Index = m_l32RingIndex;
    if (l32Index < 0 || l32Index >= AV_PRINT_RING_LINES) l32Index = 0;  // set by a tool
    std::memcpy(m_achRing[l32Index], pchText, stored);
    m_achRing[l32Index][stored] = '\0';
    m_l32RingIndex = (l32Index + 1) % AV_PRINT_RING_LINES;
    ++m_l32RingCount;
    return static_cast<s32>(std::min<size_t>(len, AV_PRINT_RING_LINE_SIZE - 2));
}

void CEnvGlobal::WriteLog(const char* pchLine) {
    if (m_pLogFile == nullptr) {
        m_pLogFile = std::fopen(kLogFileName, "w");
        if (m_pLogFile == nullptr) return;  // not logged; the next line tries again
        m_l32LogLines = 0;
    }
    if (m_l32LogLines > kLogRewindLines) {
        // Start the file over. It is emptied as well as rewound, so no stale text of the
        // previous round stays behind the new lines.
        std::fflush(m_pLogFile);
        if (ftruncate(fileno(m_pLogFile), 0) != 0) {
            // Cannot be emptied (a special file, say): overwrite it from the start.
        }
        std::rewind(m_pLogFile);
        m_l32LogLines = 0;
    }
    std::fputs(pchLine, m_pLogFile);
    std::fflush(m_pLogFile);
    ++m_l32LogLines;
}

s32 RingPrint(const char* pchText) {
    if (pchText == nullptr) return 0;
    return Env().RingStore(pchText);
}

namespace {
CEnvGlobal g_tEnvGlobal;  // created at load, destroyed at unload
}  // namespace

CEnvGlobal& Env() { return g_tEnvGlobal; }

}  // namespace osbase

using osbase::Env;

extern "C" {

OSBASE_API s32 AVInitEnv(const TAVEnv* ptEnv) {
    if (ptEnv == nullptr) {
        AVPrintf(AV_PRINT_ERR, "uti_misc", 314, "AVInitEnv", "ptEnv is null.");
        return 0;
    }
    if (ptEnv->pfAlignedMalloc == nullptr || ptEnv->pfFree == nullptr || ptEnv->pfPrint == nullptr) {
        // A partial record would pair a new allocator with an old free hook; refuse it.
        AVPrintf(AV_PRINT_ERR, "uti_misc", 314, "AVInitEnv", "ptEnv has a null member.");
        return 0;
    }
    Env().SetHooks(*ptEnv);
    return 1;
}

OSBASE_API void AVUninitEnv(void) {}

OSBASE_API s32 AVRegCmd(const char* pchName, TAVCmdFunc pfCmd, const char* pchHelp) {
    if (pchName == nullptr || pfCmd == nullptr || pchHelp == nullptr) {
        AVPrintf(AV_PRINT_ERR, "uti_misc", 515, "AVRegCmd", "input param error\n");
        return -1;
    }
    Env().RegCmd(pchName, pfCmd, pchHelp);
    return 0;
}

OSBASE_API IEnvGlobal* AVGetGlobal(void) { return &Env(); }

}  // extern "C"
