// CEnvGlobal: the one process-wide environment of osbase (hooks, print mask, debug command
// table, library lock, print history ring and the log file "osbase.log").
#ifndef OSBASE_ENV_GLOBAL_H
#define OSBASE_ENV_GLOBAL_H

#include <atomic>
#include <cstdio>
#include <map>
#include <string>

#include "osbase/osbase.h"

namespace osbase {

struct TAVCmd {
    TAVCmdFunc pfCmd;
    std::string strHelp;
};

// Holds the library lock for one scope; a missing lock makes the scope unlocked.
class CEnvLock {
public:
    explicit CEnvLock(void* pvLock) : m_pvLock(pvLock) { OSLockCritiSec(m_pvLock); }
    ~CEnvLock() { OSUnlockCritiSec(m_pvLock); }
    CEnvLock(const CEnvLock&) = delete;
    CEnvLock& operator=(const CEnvLock&) = delete;

private:
    void* m_pvLock;
};

class CEnvGlobal final : public IEnvGlobal {
public:
    CEnvGlobal();
    ~CEnvGlobal();
    CEnvGlobal(const CEnvGlobal&) = delete;
    CEnvGlobal& operator=(const CEnvGlobal&) = delete;

    // IEnvGlobal
    TAVCmdFunc GetCmdFunc(const char* pchName) override;
    void* GetLock() override { return m_pvLock; }
    TAVPrintFunc GetPrintFunc() override { return m_pfPrint.load(); }
    void SetPrintFunc(TAVPrintFunc pfPrint) override { m_pfPrint.store(pfPrint); }
    char* GetPrintRing() override { return &m_achRing[0][0]; }
    s32 GetRingIndex() override { return m_l32RingIndex; }
    void SetRingIndex(s32 l32Index) override { m_l32RingIndex = l32Index; }
    s32 GetRingCount() override { return m_l32RingCount; }
    void SetRingCount(s32 l32Count) override { m_l32RingCount = l32Count; }

    void SetHooks(const TAVEnv& tEnv);
    TAVMallocFunc MallocHook() const { return m_pfMalloc.load(); }
    TAVFreeFunc FreeHook() const { return m_pfFree.load(); }

    u32 PrintMask() const { return m_u32PrintMask.load(); }
    void SetPrintMask(u32 u32Mask) { m_u32PrintMask.store(u32Mask); }

    // Inserts a command unless the name exists; the first entry stays.
    void RegCmd(const char* pchName, TAVCmdFunc pfCmd, const char* pchHelp);
    // Calls fn(name, entry) for every command in table order, under the lock.
    template <typename Fn>
    void ForEachCmd(Fn fn) {
        CEnvLock tLock(m_pvLock);
        for (const auto& [strName, tCmd] : m_mapCmds) fn(strName, tCmd);
    }

    // The ring print hook's work: stores one line and returns its length, at most 1022.
    s32 RingStore(const char* pchText);
    // Appends one line to "osbase.log" (opening it on first use); call under the lock.
    void WriteLog(const char* pchLine);

private:
    std::atomic<TAVMallocFunc> m_pfMalloc;
    std::atomic<TAVFreeFunc> m_pfFree;
    std::atomic<TAVPrintFunc> m_pfPrint;
    std::atomic<u32> m_u32PrintMask{0xFFFFFFFFu};
    std::map<std::string, TAVCmd> m_mapCmds;  // byte-wise, case-sensitive order
    void* m_pvLock = nullptr;
    char m_achRing[AV_PRINT_RING_LINES][AV_PRINT_RING_LINE_SIZE] = {};
    s32 m_l32RingIndex = 0;
    s32 m_l32RingCount = 0;
    std::FILE* m_pLogFile = nullptr;
    s32 m_l32LogLines = 0;
};

CEnvGlobal& Env();

// Default hooks installed at load.
void* DefaultMalloc(u32 u32Size, u32 u32Align);
void DefaultFree(void* pvBuf);
s32 RingPrint(const char* pchText);

// Built-in debug commands.
s32 HelpCmd(s32 l32Argc, char* apchArgv[]);
s32 PrintLevelCmd(s32 l32Argc, char* apchArgv[]);
extern const char kHelpCmdHelp[];
extern const char kPrintLevelCmdHelp[];

}  // namespace osbase

#endif  // OSBASE_ENV_GLOBAL_H
