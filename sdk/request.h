// The request layer between the exports and the task engine.
#pragma once

#include "sdk/nvr_data.h"
#include "sdk/task_info.h"

namespace recsdk {

// Calls that address an NVR and may pass a serialised record: 0 or an error code.
int SubmitRequest(const TTaskRequest* req, TNVRInstID* nvr);
// Calls that pass only raw parameters.
int SubmitRawRequest(const TTaskRequest* req, TNVRInstID* nvr);
// Calls that address no NVR.
int SubmitGlobalRequest(const TTaskRequest* req);

}  // namespace recsdk
