// Base of the domain dispatchers of one NVR. A dispatcher describes itself by two tables,
// both generated from the tables in nvrlink/core/tables: its operations (request event, how
// the request waits, which replies end the wait) and the events it handles (reply kind,
// window message, handler; disp_events.txt). The base implements the request modes once,
// routes events to the handlers, registers them with the manager, and carries the common
// result handler and the count-prefixed list record.
#ifndef NVRLINK_DISPATCH_DISP_BASE_H
#define NVRLINK_DISPATCH_DISP_BASE_H

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/disp_ops.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/msg/nvr_msg.h"

// Result codes of dispatcher operations beyond those of the library core.
constexpr int NCLIB_SUC = 0;
constexpr int NCLIB_FAIL = 10;

// One operation: its id in the interfaces' operation tables, how it waits, its request
// event and the replies that end its wait (ACK, NACK; 0 for none).
struct TDispOpDef {
    EDispOpId eOp;
    EDispOpMode eMode;
    uint16_t wReq;
    uint16_t awWait[2];
    const char* Name() const { return NcLibDispOpName(eOp); }
};

// Steps of a synchronous call that must run only while it holds its dispatcher's
// synchronous slot: the members its reply handler reads are set once the slot is held
// (before the request goes out) and read or cleared before it is given up, so that a call
// refused as busy never touches those of the call that waits.
struct TSynHooks {
    std::function<void()> fnHold;
    std::function<void()> fnDone;
};

enum EDispEvKind : uint8_t { DISP_EV_ACK, DISP_EV_NACK, DISP_EV_NTY };

// A received message as the handlers see it, in the short or the long format.
struct TDispMsg {
    uint16_t wEvent;   // the message's own event (45004 for a response time-out)
    uint16_t wValue;   // caller value echoed by the NVR
    uint16_t wResult;  // result word (the NVR's error code in a NACK)
    const uint8_t* pBody;
    uint32_t dwLen;
    bool bExt = false;  // arrived in the long format
    bool IsTimeout() const;
    // Body byte `off`, 0 past the end.
    uint8_t Byte(uint32_t off) const { return off < dwLen ? pBody[off] : 0; }
    uint32_t U32(uint32_t off) const;
};

// Message forms a row takes: the short one (HandleEvent), the long one (HandleEventEx), both.
enum EDispForm : uint8_t { DISP_SHORT, DISP_LONG, DISP_BOTH };

// One handled event. A row without a handler goes to the common result handler with its
// window message.
template <class D>
struct TDispEvDef {
    uint16_t wEvent;
    EDispEvKind eKind;
    uint16_t wWm;
    void (D::*pfn)(const TDispEvDef<D>& row, const TDispMsg& msg);
    EDispForm eForm = DISP_SHORT;
};

// Logs a request for an operation the dispatcher's table does not have.
void NcDispReportMissingOp(EDispOpId op);

// The second line a refused synchronous call reports by default.
inline constexpr const char kSynBusyNote[] = "同步接口内存检测失败";

// What a synchronous call reports when it is refused because another one of its dispatcher
// runs: by default "<who> failed: m_pStructBuf NOT NULL!" and the common second line.
struct TSynBusyLines {
    const char* pszFirst = nullptr;        // the whole first line; null: the default one, "": none
    const char* pszSecond = kSynBusyNote;  // null: no second line
    bool bQuiet = false;                   // refused without a line
};

// Marks, on the handling thread, the event under which the message handled now was routed
// (for a response time-out, the first awaited event of the request that timed out), and
// whether the message was found to be the late answer of a synchronous call that gave up.
class CDispRouting {
public:
    explicit CDispRouting(uint16_t event);
    ~CDispRouting();
    CDispRouting(const CDispRouting&) = delete;
    CDispRouting& operator=(const CDispRouting&) = delete;
    static CDispRouting* Current();
    uint16_t m_wEvent;
    bool m_bLate = false;

private:
    CDispRouting* m_pOuter;
};

// The request modes and the synchronous-call members, independent of the interface.
class CDispCore {
public:
    explicit CDispCore(IDispEvent* self) : m_pSelf(self) {}

    // Posted request: 56 while the connection closes, else the post's code.
    int Posted(uint16_t event, const void* body, uint32_t len, uint16_t value);
    // Request that awaits `op`'s replies; the outcome reaches the windows later.
    int Awaited(const TDispOpDef& op, const void* body, uint32_t len, uint16_t value);
    // Request by the operation's mode: posted or awaited. A flag operation is posted here;
    // its waiting form goes through Sync.
    int Request(const TDispOpDef& op, const void* body, uint32_t len, uint16_t value);
    // Synchronous request: waits for the reply handler. With `out`, an ACK of exactly
    // `outSize` body bytes is copied into it. 51 while another synchronous call of this
    // dispatcher runs, 13 when the wait fails, else the handler's result.
    // `expect`: a length the reply handler compares the reply with (m_dwExpectLen), set only
    // once the call holds the dispatcher's synchronous slot.
    int Sync(const char* who, const TDispOpDef& op, const void* body, uint32_t len, void* out, uint32_t outSize,
             uint16_t value = 0, const TSynBusyLines& busy = {}, uint32_t expect = 0, const TSynHooks* hooks = nullptr);
    // Sync for an operation whose replies its handler tells apart by `mark`: the mark is
    // taken for the call (1) and given back after it (0). A call that finds it taken is
    // refused as busy and leaves it to the call that waits.
    int SyncMarked(std::atomic<uint32_t>& mark, const char* who, const TDispOpDef& op, const void* body, uint32_t len,
                   void* out, uint32_t outSize, uint16_t value = 0, const TSynBusyLines& busy = {}, uint32_t expect = 0,
                   const TSynHooks* hooks = nullptr);
    // A synchronous call that sends nothing: registers `out` and waits for whatever reply
    // releases it (13 when none does within the wait).
    int WaitOnly(const char* who, void* out, uint32_t outSize);
    // The reply side of a synchronous request: ACK copies (size checked; with `atMost` a
    // body of any size, cut to the output), NACK gives `nackResult` (0: the NVR's error
    // code), time-out 1; then wakes the caller.
    void SynReply(const TDispMsg& msg, EDispEvKind kind, uint16_t nackResult = 0, bool atMost = false);
    // Sets the result of the running synchronous call and wakes it (no copy).
    void SynResult(uint16_t result);
    // Sets the result, hands the waiting caller `len` bytes of `data` (cut to its buffer)
    // and wakes it; a caller that no longer waits gets nothing.
    void SynDeliver(const void* data, uint32_t len, uint16_t result);
    bool SynRunning() const { return m_bSynBusy.load(); }
    // True when a reply of `event` belongs to a synchronous call of this dispatcher: the one
    // that waits now, when its operation awaits that reply and it has none yet, or one that
    // gave up before its answer came (that answer is dropped when it arrives). An operation
    // that can be asked with or without waiting tells its replies apart by this, call by call.
    bool SynOwns(uint16_t event);

    // The common result handler for a row's window message.
    void Result(EDispEvKind kind, uint16_t wm, const TDispMsg& msg);
    // A reply's outcome without its body: time-out 1, NACK `nackResult` with the NVR's code
    // as the parameter, else 0.
    void Outcome(EDispEvKind kind, uint16_t wm, const TDispMsg& msg, uint32_t nackResult = NCLIB_ERROR);
    // Sends a record of `len` bytes (cut to what the result queue carries).
    int Send(uint16_t wm, uint32_t result, const void* rec, uint32_t len, const TDispMsg& msg);
    int Post(uint16_t wm, uint32_t result, uintptr_t lParam, const TDispMsg& msg);
    // Count-prefixed list: u32 count of the entries after a `head`-byte head, then the
    // body, cut to `maxRec` bytes of record.
    int SendList(uint16_t wm, uint32_t result, const TDispMsg& msg, uint32_t head, uint32_t entry, uint32_t maxRec);

    CNCLibData* Data() const { return m_pSelf->m_pLibData; }
    CNCInsCfg* Cfg() const { return m_pSelf->m_pInsCfg; }
    bool Closing() const;

    // Members of the synchronous call in progress.
    std::atomic<void*> m_pStructBuf{nullptr};
    std::atomic<uint32_t> m_dwStructSize{0};
    std::atomic<uint16_t> m_wSynResult{0};
    std::atomic<uint32_t> m_dwExpectLen{0};

private:
    static void ReportBusy(const char* who, const TSynBusyLines& busy);
    // The answer a synchronous call sent without the wait slot still owes after its caller
    // gave up: the replies that end it, until when it may still come, and on which connect.
    struct TLateAnswer {
        uint16_t awEvent[2];
        uint64_t qwUntil;
        uint32_t dwConnect;
    };
    // The late answer a reply of `event` would be (expired ones cleared; under m_synLock).
    TLateAnswer* FindLate(uint16_t event);
    // Consumes the late answer that a reply of `event` is, if it is one.
    bool TakeLate(uint16_t event);
    // True (and the reply dropped) when the message handled now is a late answer.
    bool DropLate();
    void NoteLate(const TDispOpDef& op);
    void SetWaiting(const uint16_t* events);
    IDispEvent* m_pSelf;
    std::atomic<bool> m_bSynBusy{false};
    // Where the reply of this dispatcher's synchronous call goes.
    CNcSynReply m_cReply;
    // The replies the waiting call's operation awaits, and the late answers still owed.
    std::mutex m_synLock;
    uint16_t m_awSynWait[2] = {};
    TLateAnswer m_atLate[4] = {};
    // A late answer was taken while a call of the same replies waited: when that call gives
    // up too, the answer taken was more likely its own, and it leaves none owed.
    bool m_bLateTookWaited = false;
};

// Event routing and registration from the dispatcher's own tables. `D` provides
// `static std::span<const TDispOpDef> Ops()` and `static std::span<const TDispEvDef<D>> Events()`.
template <class I, class D>
class CDispBase : public I {
public:
    CDispBase() : m_cCore(this) {}

    int HandleEvent(uint16_t event, CNvrMsg* msg) override {
        return Route(event, msg->GetEvent(), msg->GetValue(), msg->GetResult(), msg->GetMsgBody(), msg->GetMsgLen(),
                     false);
    }
    int HandleEventEx(uint16_t event, CNvrMsgExt* msg) override {
        return Route(event, msg->GetEvent(), msg->GetValue(), msg->GetResult(), msg->GetMsgBody(), msg->GetMsgLen(),
                     true);
    }
    void RegAllEvent() override {
        std::span<const TDispEvDef<D>> rows = D::Events();
        for (size_t i = 0; i < rows.size(); i++) {
            bool seen = false;  // an event with a short and a long row is registered once
            for (size_t j = 0; j < i && !seen; j++) seen = rows[j].wEvent == rows[i].wEvent;
            if (!seen) this->RegEnvent2Disp(rows[i].wEvent, this);
        }
    }

    // The row of an operation, found through an index by id built once from the table (the
    // first row of an id wins); a row with kOpNone when the table has none.
    static const TDispOpDef& Op(EDispOpId id) {
        static const std::array<uint16_t, kOpCount> index = [] {
            std::array<uint16_t, kOpCount> at;
            at.fill(kNoRow);
            std::span<const TDispOpDef> ops = D::Ops();
            for (size_t i = ops.size(); i-- > 0;)
                if (ops[i].eOp < kOpCount) at[ops[i].eOp] = static_cast<uint16_t>(i);
            return at;
        }();
        if (id < kOpCount && id != kOpNone && index[id] != kNoRow) return D::Ops()[index[id]];
        NcDispReportMissingOp(id);
        return s_tMissing;
    }

protected:
    int Request(EDispOpId op, const void* body, uint32_t len, uint16_t value = 0) {
        return m_cCore.Request(Op(op), body, len, value);
    }
    int Sync(const char* who, EDispOpId op, const void* body, uint32_t len, void* out = nullptr, uint32_t outSize = 0,
             const TSynBusyLines& busy = {}) {
        return m_cCore.Sync(who, Op(op), body, len, out, outSize, 0, busy);
    }
    int Posted(uint16_t event, const void* body, uint32_t len, uint16_t value = 0) {
        return m_cCore.Posted(event, body, len, value);
    }
    // Common handling of a row: the result handler for its message.
    void Common(const TDispEvDef<D>& row, const TDispMsg& msg) { m_cCore.Result(row.eKind, row.wWm, msg); }

    CDispCore m_cCore;

private:
    int Route(uint16_t event, uint16_t wEvent, uint16_t value, uint16_t result, const uint8_t* body, uint32_t len,
              bool ext) {
        for (const TDispEvDef<D>& row : D::Events()) {
            if (row.wEvent != event || row.eForm == (ext ? DISP_SHORT : DISP_LONG)) continue;
            TDispMsg m{wEvent, value, result, body, len, ext};
            const CDispRouting routed(row.wEvent);
            if (row.pfn)
                (static_cast<D*>(this)->*row.pfn)(row, m);
            else
                Common(row, m);
            return 1;
        }
        return 0;
    }
    static constexpr uint16_t kNoRow = 0xFFFF;
    static inline const TDispOpDef s_tMissing{kOpNone, DISP_OP_NONE, 0, {0, 0}};
};

#endif
