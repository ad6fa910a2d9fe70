/*
 * Carries requests from the dispatchers to the connection, and answers back to a waiting caller or
 * to the windows. Request sends and returns, while Sync claims m_bSynBusy, arms m_cReply, sends,
 * and blocks until SynReply, SynDeliver or SynResult delivers the answer from a handler. Under
 * m_synLock lie the awaited events and a small table of late answers, which keeps the answer to a
 * call that gave up from completing the next one. Result, Outcome and SendList shape answers for
 * the windows.
 */
#include "nvrlink/dispatch/disp_base.h"

#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/data/nclib_settings.h"
#include "platform/osp/osp.h"

namespace {
// The innermost event being routed on this thread, or null outside routing.
thread_local CDispRouting* t_pRouting = nullptr;
}  // namespace

// Routings nest like a stack: each remembers the outer one and its destructor restores it. They
// must end on the same thread in reverse order, as scoped objects do.
CDispRouting::CDispRouting(uint16_t event) : m_wEvent(event), m_pOuter(t_pRouting) { t_pRouting = this; }
CDispRouting::~CDispRouting() { t_pRouting = m_pOuter; }
CDispRouting* CDispRouting::Current() { return t_pRouting; }

void NcDispReportMissingOp(EDispOpId op) {
    NcLogError("dispatch: no operation \"%s\" (%u) in the table\n", NcLibDispOpName(op), static_cast<unsigned>(op));
}

bool TDispMsg::IsTimeout() const { return wEvent == EV_NCLIB_RSPMSG_TIMER_TIMEOUT; }

uint32_t TDispMsg::U32(uint32_t off) const {
    uint32_t v = 0;
    for (uint32_t i = 0; i < 4; i++) v |= (uint32_t)Byte(off + i) << (8 * i);
    return v;
}

// A missing configuration counts as closing, so code that has passed this check goes on to use
// Cfg().
bool CDispCore::Closing() const { return !Cfg() || Cfg()->IsClosing(); }

int CDispCore::Posted(uint16_t event, const void* body, uint32_t len, uint16_t value) {
    if (Closing()) return NCLIB_NOT_CONNECTED;
    return Cfg()->PostNvrMsg(len, event, body, value);
}

int CDispCore::Awaited(const TDispOpDef& op, const void* body, uint32_t len, uint16_t value) {
    if (Closing()) return NCLIB_NOT_CONNECTED;
    const uint16_t awaited[3] = {op.awWait[0], op.awWait[1], 0};
    // The number of awaited events, not a flag: {A, 0} gives 1, {A, B} gives 2 and {0, 0} gives 0.
    uint16_t count = awaited[1] ? 2 : awaited[0] ? 1 : 0;
    return Cfg()->PostRequest(count, awaited, op.wReq, len, body, value);
}

int CDispCore::Request(const TDispOpDef& op, const void* body, uint32_t len, uint16_t value) {
    switch (op.eMode) {
        case DISP_OP_POSTS:
        // Sent this way, a flag operation is a plain post; only Sync waits for its answer.
        case DISP_OP_FLAG: return Posted(op.wReq, body, len, value);
        case DISP_OP_TRACKED: return Awaited(op, body, len, value);
        default:
            // A synchronous operation goes through Sync; an unknown one sends nothing.
            NcLogError("dispatch: operation \"%s\" cannot be sent as a request\n", op.Name());
            return NCLIB_FAIL;
    }
}

int CDispCore::Sync(const char* who, const TDispOpDef& op, const void* body, uint32_t len, void* out, uint32_t outSize,
                    uint16_t value, const TSynBusyLines& busy, uint32_t expect, const TSynHooks* hooks) {
    if (op.eMode != DISP_OP_WAITS && op.eMode != DISP_OP_FLAG) {
        NcLogError("dispatch: operation \"%s\" is not synchronous\n", op.Name());
        return NCLIB_FAIL;
    }
    if (Closing()) return NCLIB_NOT_CONNECTED;
    bool idle = false;
    // Admits one synchronous caller at a time. A second one is refused at once rather than queued,
    // since the buffer, sizes and reply below exist once per dispatcher.
    if (!m_bSynBusy.compare_exchange_strong(idle, true)) {
        ReportBusy(who, busy);
        return NCLIB_ERROR;
    }
    m_pStructBuf = out;
    m_dwStructSize = out ? outSize : 0;
    m_dwExpectLen = expect;
    m_wSynResult = NCLIB_ERROR;
    if (hooks && hooks->fnHold) hooks->fnHold();
    // Arm the reply and name the awaited events before sending: the answer may arrive on another
    // thread before this one starts to wait, and would otherwise find no caller.
    m_cReply.Arm(out, out ? outSize : 0);
    SetWaiting(op.awWait);
    const CNcSynWho named(who);
    // A flag operation waits for its reply without the wait slot and the response timer.
    int rc = op.eMode == DISP_OP_FLAG ? Posted(op.wReq, body, len, value) : Awaited(op, body, len, value);
    if (rc == 0) {
        // A flag operation's request did not take the wait slot: another request may hold it.
        if (!m_pSelf->SemApplySyn(&m_cReply, op.eMode != DISP_OP_FLAG)) {
            rc = NCLIB_WAIT_FAILED;
            // Taking the reply ends the wait, so a later delivery no longer finds this caller,
            // whose buffer may be gone after the return.
            m_cReply.Take(nullptr, nullptr);
            // The connection drops the late answer of a request that held the wait slot; the
            // answer of one sent without it is dropped here when it comes.
            if (op.eMode == DISP_OP_FLAG) NoteLate(op);
        } else {
            // Being released does not prove that an answer came; without a delivered one Take
            // fails and the caller gets NCLIB_WAIT_FAILED.
            uint16_t result = NCLIB_WAIT_FAILED;
            rc = m_cReply.Take(nullptr, &result) ? result : NCLIB_WAIT_FAILED;
        }
    } else {
        m_cReply.Take(nullptr, nullptr);
    }
    if (hooks && hooks->fnDone) hooks->fnDone();
    SetWaiting(nullptr);
    m_pStructBuf = nullptr;
    m_dwStructSize = 0;
    // Must stay last: once it is clear, another thread may claim the slot and set the members
    // reset above.
    m_bSynBusy = false;
    return rc;
}

void CDispCore::SetWaiting(const uint16_t* events) {
    std::lock_guard<std::mutex> g(m_synLock);
    m_awSynWait[0] = events ? events[0] : 0;
    m_awSynWait[1] = events ? events[1] : 0;
    if (events) m_bLateTookWaited = false;
}

// Remembers that an answer without a caller may still come, so that TakeLate can drop it. The note
// lapses after the response time-out or with a new connection.
void CDispCore::NoteLate(const TDispOpDef& op) {
    CNCInsCfg* cfg = Cfg();
    // A connection that is closed or lost sends no more answers.
    if (!cfg || cfg->IsClosing() || cfg->GetState() != NCSTATE_NORMAL || (!op.awWait[0] && !op.awWait[1])) return;
    const uint64_t until = OspTickGet64() + NcLibGetTimings().dwRspTimeoutMs;
    std::lock_guard<std::mutex> g(m_synLock);
    // An answer dropped as late during this wait may have been this call's own. Another note could
    // then swallow the next call's answer, and so on down the line.
    if (m_bLateTookWaited) return;
    // Takes the first free slot, or, when the table is full, the one that lapses soonest: of 500,
    // 300 and 900 the entry with 300 is replaced.
    TLateAnswer* slot = &m_atLate[0];
    for (TLateAnswer& l : m_atLate) {
        if (!l.awEvent[0] && !l.awEvent[1]) {
            slot = &l;
            break;
        }
        if (l.qwUntil < slot->qwUntil) slot = &l;
    }
    *slot = TLateAnswer{{op.awWait[0], op.awWait[1]}, until, cfg->ConnectGeneration()};
}

// The caller must hold m_synLock, also while using the returned pointer. Lapsed entries and those
// of an earlier connection are cleared on the way.
CDispCore::TLateAnswer* CDispCore::FindLate(uint16_t event) {
    // Zero marks an unused event field, so it must never match.
    if (!event) return nullptr;
    const uint64_t now = OspTickGet64();
    const uint32_t connect = Cfg() ? Cfg()->ConnectGeneration() : 0;
    for (TLateAnswer& l : m_atLate) {
        if (!l.awEvent[0] && !l.awEvent[1]) continue;
        if (l.qwUntil <= now || l.dwConnect != connect) {
            l = {};
            continue;
        }
        if (l.awEvent[0] == event || l.awEvent[1] == event) return &l;
    }
    return nullptr;
}

// Uses up one note per answer: two calls that gave up need two answers dropped.
bool CDispCore::TakeLate(uint16_t event) {
    std::lock_guard<std::mutex> g(m_synLock);
    TLateAnswer* late = FindLate(event);
    if (!late) return false;
    *late = {};
    if (m_awSynWait[0] == event || m_awSynWait[1] == event) m_bLateTookWaited = true;
    return true;
}

bool CDispCore::DropLate() {
    CDispRouting* routed = CDispRouting::Current();
    if (!routed) return false;
    // The verdict is kept on the routing, because the note is already used up when a second
    // handler of the same message asks; without it that handler would deliver the late answer.
    if (!routed->m_bLate) {
        if (!TakeLate(routed->m_wEvent)) return false;
        routed->m_bLate = true;
        NcLogInfo("%s(%d): answer of a synchronous call that gave up, dropped.\n", NcLibEventName(routed->m_wEvent),
                  routed->m_wEvent);
    }
    return true;
}

// True for a late answer as well as for one a caller waits for now, so both count as belonging to
// the synchronous path.
bool CDispCore::SynOwns(uint16_t event) {
    if (!event) return false;
    {
        std::lock_guard<std::mutex> g(m_synLock);
        if (FindLate(event)) return true;
        if (m_awSynWait[0] != event && m_awSynWait[1] != event) return false;
    }
    return m_cReply.Pending();
}

void CDispCore::ReportBusy(const char* who, const TSynBusyLines& busy) {
    if (busy.bQuiet) return;
    // A null first line selects the standard text, an empty one prints no first line; the second
    // line is independent of both.
    if (!busy.pszFirst)
        NcLogError("%s failed: m_pStructBuf NOT NULL!\n", who);
    else if (*busy.pszFirst)
        NcLogError("%s\n", busy.pszFirst);
    if (busy.pszSecond) NcLogError("%s\n", busy.pszSecond);
}

int CDispCore::SyncMarked(std::atomic<uint32_t>& mark, const char* who, const TDispOpDef& op, const void* body,
                          uint32_t len, void* out, uint32_t outSize, uint16_t value, const TSynBusyLines& busy,
                          uint32_t expect, const TSynHooks* hooks) {
    if (Closing()) return NCLIB_NOT_CONNECTED;
    uint32_t free = 0;
    // The mark refuses a repeat of the same operation before the shared slot is tried. It is
    // cleared whatever Sync returns, even when Sync itself was refused as busy.
    if (!mark.compare_exchange_strong(free, 1)) {
        ReportBusy(who, busy);
        return NCLIB_ERROR;
    }
    const int rc = Sync(who, op, body, len, out, outSize, value, busy, expect, hooks);
    mark = 0;
    return rc;
}

// Waits like Sync, but sends nothing and names no awaited events; the answer must be set off
// elsewhere.
int CDispCore::WaitOnly(const char* who, void* out, uint32_t outSize) {
    if (Closing()) return NCLIB_NOT_CONNECTED;
    bool idle = false;
    if (!m_bSynBusy.compare_exchange_strong(idle, true)) {
        NcLogError("%s failed: m_pStructBuf NOT NULL!\n", who);
        return NCLIB_ERROR;
    }
    m_pStructBuf = out;
    m_dwStructSize = out ? outSize : 0;
    m_cReply.Arm(out, out ? outSize : 0);
    const CNcSynWho named(who);
    uint16_t result = NCLIB_WAIT_FAILED;
    int rc = NCLIB_WAIT_FAILED;
    if (m_pSelf->SemApplySyn(&m_cReply) && m_cReply.Take(nullptr, &result))
        rc = result;
    else
        m_cReply.Take(nullptr, nullptr);
    m_pStructBuf = nullptr;
    m_dwStructSize = 0;
    m_bSynBusy = false;
    return rc;
}

void CDispCore::SynResult(uint16_t result) {
    if (DropLate()) return;
    m_wSynResult = result;
    // Only a caller that still waits is woken; a late reply finds nobody and is dropped
    // without holding the NVR's task in the release.
    if (Cfg() && m_cReply.Deliver(nullptr, 0, result)) m_pSelf->SemReleaseSyn();
}

// Passes the data on without the length check that SynReply makes.
void CDispCore::SynDeliver(const void* data, uint32_t len, uint16_t result) {
    if (DropLate()) return;
    m_wSynResult = result;
    if (Cfg() && m_cReply.Deliver(data, len, result)) m_pSelf->SemReleaseSyn();
}

void CDispCore::SynReply(const TDispMsg& msg, EDispEvKind kind, uint16_t nackResult, bool atMost) {
    if (!Cfg() || DropLate()) return;
    uint16_t result = NCLIB_ERROR;
    const void* data = nullptr;
    uint32_t len = 0;
    if (msg.IsTimeout()) {
        result = NCLIB_TIMEOUT;
    } else if (kind == DISP_EV_NACK) {
        // A nonzero nackResult hides the NVR's own code; with zero, a NACK of 77 reaches the
        // caller as 77.
        result = nackResult ? nackResult : msg.wResult;
    } else if (kind == DISP_EV_ACK) {
        // With a buffer of 400 an answer of 396 bytes is an error and carries no data, unless
        // atMost is set. Without a buffer the length does not matter.
        uint32_t want = m_dwStructSize;
        if (!m_pStructBuf) {
            result = NCLIB_OK;
        } else if (msg.dwLen == want || atMost) {
            result = NCLIB_OK;
            data = msg.pBody;
            len = msg.dwLen;
        } else {
            NcLogError("m_dwStructSize is %u\n", want);
            NcLogError("Receive message length is %u\n", msg.dwLen);
            NcLogError("%s, Received pack size error!\n", NcLibEventName(msg.wEvent));
        }
    } else {
        // Other kinds of event leave the caller waiting.
        return;
    }
    m_wSynResult = result;
    // Deliver first, release second: the woken caller takes the result straight away.
    if (m_cReply.Deliver(data, len, result)) m_pSelf->SemReleaseSyn();
}

int CDispCore::Send(uint16_t wm, uint32_t result, const void* rec, uint32_t len, const TDispMsg& msg) {
    // SendToGui takes a 16-bit length; without the limit 0x10000 would become 0.
    if (len > 0xFFFF) len = 0xFFFF;
    return m_pSelf->SendToGui(wm, result, rec, (uint16_t)len, msg.wValue, msg.wResult);
}

int CDispCore::Post(uint16_t wm, uint32_t result, uintptr_t lParam, const TDispMsg& msg) {
    return m_pSelf->PostToGui(wm, result, lParam, msg.wValue, msg.wResult);
}

// Success carries the answer's body to the window, unlike Outcome, which reports success without
// data and lets its caller choose the NACK code.
void CDispCore::Result(EDispEvKind kind, uint16_t wm, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        Post(wm, NCLIB_TIMEOUT, 0, msg);
    } else if (kind == DISP_EV_NACK) {
        Post(wm, NCLIB_ERROR, msg.wResult, msg);
    } else {
        Send(wm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
    }
}

void CDispCore::Outcome(EDispEvKind kind, uint16_t wm, const TDispMsg& msg, uint32_t nackResult) {
    if (msg.IsTimeout())
        Post(wm, NCLIB_TIMEOUT, 0, msg);
    else if (kind == DISP_EV_NACK)
        Post(wm, nackResult, msg.wResult, msg);
    else
        Post(wm, NCLIB_OK, 0, msg);
}

// Builds a record of a four-byte count, low byte first, followed by the raw body. A 20-byte body
// with head 4 and entry 8 gives a count of 2 in a 24-byte record.
int CDispCore::SendList(uint16_t wm, uint32_t result, const TDispMsg& msg, uint32_t head, uint32_t entry,
                        uint32_t maxRec) {
    uint32_t len = msg.dwLen;
    // Keeps the unsigned subtraction below from wrapping round.
    if (maxRec < 4) maxRec = 4;
    // Cut before counting, so the count covers only whole entries that are in the record: with
    // maxRec 16 the same body shrinks to 12 bytes and the count to 1.
    if (len > maxRec - 4) len = maxRec - 4;
    uint32_t count = (len >= head && entry) ? (len - head) / entry : 0;
    std::vector<uint8_t> rec(4 + len);
    for (int i = 0; i < 4; i++) rec[i] = (uint8_t)(count >> (8 * i));
    if (len) std::memcpy(rec.data() + 4, msg.pBody, len);
    return Send(wm, result, rec.data(), (uint32_t)rec.size(), msg);
}
