// The request layer between the exports and the task engine.
#pragma once

#include "sdk/nvr_data.h"
#include "sdk/task_info.h"

namespace recsdk {

// Calls that address an NVR and may pass a serialised record: 0 or an error code.
int SubmitRequest(const TTaskRequest* req, TNVRInstID* nvr);
// Calls that pass only raw parameters.
int SubmitRawRequest(const TTaskRequest* req, TNVRInstID* nvr);
// The checks of a call that names a logged-in NVR: 0 and its instance, 60001 for an NvrID
// outside 1..128, 60176 when no NVR of that id is logged in.
int FindLoggedInNvr(int nvrId, TNVRInstID** inst);
// Calls that address no NVR.
int SubmitGlobalRequest(const TTaskRequest* req);

}  // namespace recsdk
