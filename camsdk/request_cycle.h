// The request cycle every camera operation runs: camera by handle, authentication document
// by address, block pair, builder, exchange, status check, analyser, blocks given back.
#ifndef CAMSDK_REQUEST_CYCLE_H
#define CAMSDK_REQUEST_CYCLE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "camsdk/ipc_types.h"

namespace camsdk {

class CAucManager;

enum class ECycleForm { Standard, First, EventTimeWrite };

struct TCycleOp {
    int sizeClass;
    ECycleForm form;
    bool looped;            // the looped exchange instead of the one-shot one
    const char* buildLine;  // the operation's failure lines (standard form)
    const char* sendLine;
    const char* analyseLine;  // also the status line of the first form
};

using TBuildFn = std::function<bool(char* pBlock, size_t cap, const std::string& auc)>;
// False when the reply does not carry what the operation reads; the cycle does not test it.
using TAnalyseFn = std::function<bool(const char* szReply)>;

// The failure lines of one request: build, exchange and status (null: no line).
struct TStepLines {
    const char* build;
    const char* send;
    const char* analyse;
};

// Operations of several requests: each step builds into the call's send block, exchanges it on
// a connection of its own and checks the reply's status; the reply stays in the receive block
// for the next step to read.
struct TCycleCtx {
    char* send;
    size_t sendCap;
    char* rcv;
    size_t rcvCap;
    const std::string& auc;
    uint32_t ip;
    uint16_t port;
    // 1, or the error code: 8 not built, 9 exchange failed, else the reply's status (not
    // looked at when `checkStatus` is off).
    int Step(const TBuildFn& build, bool looped = false, bool checkStatus = true);
    // The same, tracing the step's own line when it fails; the sequence then adds none.
    int Step(const TBuildFn& build, const TStepLines& lines, bool looped = false, bool checkStatus = true);
    bool traced = false;
};
using TSequenceFn = std::function<int(TCycleCtx& ctx)>;

// 1, or 0 with the sequence's error code written (lines as RunOp's `name` makes them); a
// sequence that ends with 0 (a reply without what it needs) fails with 9.
int RunRequestSequence(CAucManager* pMgr, const TIpcHandle* pHandle, int32_t* pErr, int sizeClass, const char* name,
                       const TSequenceFn& seq);

// 1 on success, 0 on failure with the error code written once (never for an unknown handle).
int RunRequestCycle(CAucManager* pMgr, const TIpcHandle* pHandle, int32_t* pErr, const TCycleOp& op,
                    const TBuildFn& build, const TAnalyseFn& analyse);

}  // namespace camsdk

#endif
