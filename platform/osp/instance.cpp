// Instances: state, aliases, state history and the instance log.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/osp/osp_internal.h"

using namespace osp;

namespace {
// The state histories: written by each instance's task, read by the shows of other tasks.
std::mutex& StateHistoryLock() {
    // The mutex is built on first use, which the language makes thread-safe, and all instances
    // share it.
    static std::mutex m;
    return m;
}
}  // namespace

// With m_maxAliasLen at 0, SetAlias refuses every alias until that limit is raised.
CInstance::CInstance()
    : m_appId(0),
      m_insId(0),
      m_alias{},
      m_aliasLen(0),
      m_maxAliasLen(0),
      m_curState(0),
      m_lastState(0),
      m_stateHisPos(0),
      m_stateChangeNo(0),
      m_stateHis{},
      m_timerLock(nullptr),
      m_timerList(nullptr) {}

void CInstance::DaemonInstanceEntry(CMessage* msg, CApp* app) {
    (void)msg;
    log(0, "Osp: message received in default daemon instance of app %d.\nCheck your daemon implementation, please!\n",
        app ? app->appId : 0);
}

// Records the change in a ring of ten under the lock, then traces it with the lock released, so
// readers of the history never wait for trace output.
void CInstance::NextState(u32 state, const char* statename) {
    {
        std::lock_guard<std::mutex> lk(StateHistoryLock());
        m_stateChangeNo++;
        m_lastState = m_curState.load();
        m_curState = state;
        // The position is wrapped just before use: the tenth change leaves it at 10, and the
        // eleventh goes to slot 0 over the oldest entry.
        if (m_stateHisPos > 9) m_stateHisPos = 0;
        m_stateHis[m_stateHisPos] = {m_stateChangeNo, state};
        m_stateHisPos++;
    }
    CApp* app = AppGet(m_appId);
    if (!app) return;
    BOOL32 scr = (app->scrnTraceFlag & TRCSTATE) != 0, fil = (app->fileTraceFlag & TRCSTATE) != 0;
    if (!scr && !fil) return;
    if (statename)
        OspTrcPrintf(scr, fil, "Osp: app %d, ins %d, goto state '%s'\n", m_appId, m_insId, statename);
    else
        OspTrcPrintf(scr, fil, "Osp: app %d, ins %d, goto state %d\n", m_appId, m_insId, state);
}

// Returns 0 on success, 5 when another instance of the app holds the alias, and 1 for any other
// refusal. Setting the instance's own alias again is not a conflict.
int CInstance::SetAlias(const char* alias, u8 len) {
    if (!alias || len == 0 || len > m_maxAliasLen) return 1;
    CApp* app = AppGet(m_appId);
    if (!app) return 1;
    CInstance* other = app->FindInstByAlias(alias, len);
    if (other && other != this) return 5;
    if (!app->SetInstAlias(m_insId, alias, len)) return 1;
    return 0;
}

void CInstance::DeleteAlias() {
    if (m_aliasLen == 0) return;
    CApp* app = AppGet(m_appId);
    if (!app) return;
    // The app needs the old alias text and length to remove its entry, so they are wiped only
    // afterwards.
    app->ClearInstAlias(m_insId, m_alias, m_aliasLen);
    memset(m_alias, 0, sizeof m_alias);
    m_aliasLen = 0;
}

// Returns 1 on success and 0 when there is no alias or `buf` is too small. The copy gets no
// terminator, so callers need `outlen` to know where it ends.
int CInstance::GetAlias(char* buf, u8 buflen, u8* outlen) {
    if (!buf || m_aliasLen == 0 || buflen < m_aliasLen) return 0;
    memcpy(buf, m_alias, m_aliasLen);
    if (outlen) *outlen = m_aliasLen;
    return 1;
}

void CInstance::InstStateInfoShow(u16 insid) {
    TStateHistory his[10];
    {
        std::lock_guard<std::mutex> lk(StateHistoryLock());
        memcpy(his, m_stateHis, sizeof his);
    }
    for (int i = 0; i < 10; i++) {
        // Change numbers start at 1, so 0 marks a slot not yet used. Output follows slot order,
        // not time: after 12 changes it shows 11, 12, then 3 to 10.
        if (his[i].changeNo == 0) break;
        if (i == 0) {
            OspPrintf(1, 0, "print instance[%d] state history:\n", insid);
            OspPrintf(1, 0, "--------------------------------------\n");
        }
        OspPrintf(1, 0, "index=%d, state=%d\n", his[i].changeNo, his[i].state);
    }
}

void CInstance::log(u8 level, const char* format, ...) {
    CApp* app = AppGet(m_appId);
    if (!app || !format) return;
    // A lower level is more urgent: with a threshold of 5, levels 0 to 5 pass and 6 does not.
    BOOL32 scr = level <= app->scrnLogLevel, fil = level <= app->fileLogLevel;
    if (!scr && !fil) return;
    char buf[MAX_LOG_MSG_LEN + 1];
    va_list ap;
    va_start(ap, format);
    int n = FormatText(buf, "CInstance::log()", format, ap);
    va_end(ap);
    if (n > 0) EnqueueText(0, scr, fil, buf, static_cast<u32>(n));
}
