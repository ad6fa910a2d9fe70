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
    bool looped;              // the looped exchange instead of the one-shot one
    const char* buildLine;    // the operation's failure lines (standard form)
    const char* sendLine;
    const char* analyseLine;  // also the status line of the first form
};

using TBuildFn = std::function<bool(char* pBlock, size_t cap, const std::string& auc)>;
using TAnalyseFn = std::function<void(const char* szReply)>;

// 1 on success, 0 on failure with the error code written once (never for an unknown handle).
int RunRequestCycle(CAucManager* pMgr, const TIpcHandle* pHandle, int32_t* pErr, const TCycleOp& op,
                    const TBuildFn& build, const TAnalyseFn& analyse);

}  // namespace camsdk

#endif
