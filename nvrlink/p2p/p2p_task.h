// Ending the module's OSP tasks: a stop waits for the task to leave its body before the
// handle goes, so that nothing of the module runs on once its stop has returned.
#ifndef NVRLINK_P2P_P2P_TASK_H
#define NVRLINK_P2P_P2P_TASK_H

#include <cstdio>

#include "platform/osp/osp.h"

// Waits up to ms for the task to end, then closes its handle; false when it still ran.
inline bool P2PJoinTask(TASKHANDLE* task, const char* name, u32 ms = 5000) {
    if (!task || !*task) return true;
    bool ended = OspSemTakeByTime(*task, ms) != 0;
    if (!ended) printf("P2P: task %s did not end in %u ms\n", name, (unsigned)ms);
    OspTaskHandleClose(*task);
    *task = nullptr;
    return ended;
}

#endif
