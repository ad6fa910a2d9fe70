// The request layer between the exports and the task engine: the three submission routines
// and the per-call helpers that check an export's NvrID and arguments, fill its request and
// submit it.
#pragma once

#include <cstdint>

#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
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

// How a per-call helper checks an export's NvrID and which routine submits its request.
struct TCallRoute {
    int nBadId = SDK_ERR_BAD_ARG;          // the NvrID is outside 1..128
    int nNotFound = SDK_ERR_NOT_LOGIN;     // no NVR of that id is logged in
    bool bRaw = false;                     // SubmitRawRequest in place of SubmitRequest
    bool bArgsFirst = false;               // the arguments are checked before the login
    const char* pszNotFoundLog = nullptr;  // logged ([Debug]) when no NVR is found
};

inline constexpr TCallRoute kNvrRoute{};
inline constexpr TCallRoute kRawRoute{.bRaw = true};
// An unknown NVR gives 60158 (no instance), a bad id 60001.
inline constexpr TCallRoute kSlotRoute{.nNotFound = SDK_ERR_NO_INSTANCE};
// A bad id and an unknown NVR both give 60158.
inline constexpr TCallRoute kAnySlotRoute{.nBadId = SDK_ERR_NO_INSTANCE, .nNotFound = SDK_ERR_NO_INSTANCE};
// A bad id and an unknown NVR both give 60001.
inline constexpr TCallRoute kKnownRoute{.nNotFound = SDK_ERR_BAD_ARG};

// A request word that carries a pointer, or a 32-bit value.
inline uintptr_t ReqWord(const void* p) { return reinterpret_cast<uintptr_t>(p); }
inline uintptr_t ReqWord(uint32_t v) { return static_cast<uintptr_t>(v); }
inline uintptr_t ReqWord(int32_t v) { return ReqWord(static_cast<uint32_t>(v)); }

// 60001 when an argument the export needs is missing, else 0.
inline int NeedArgs(bool present) { return present ? 0 : SDK_ERR_BAD_ARG; }

// The per-call helper of the exports that address one NVR: the NvrID's checks, the export's
// own argument check (`argError`, 0 when its arguments pass), then the request with its NvrID
// filled in, submitted by the route's routine. 0 or the error code.
int SubmitNvrCall(int nvrId, TTaskRequest req, int argError = 0, const TCallRoute& route = kNvrRoute);
// The same for a call that hands a serialised record in req.pFrame: the frame is given back
// (first byte 0) on every path.
int SubmitFrameCall(int nvrId, TTaskRequest req, int argError = 0, const TCallRoute& route = kNvrRoute);
// A synchronous read of `type` into the caller's record (word 9); a null one is 60001.
int SubmitRead(int type, int nvrId, void* out, const TCallRoute& route = kNvrRoute);
// A synchronous call of `type` with the caller's frame; a null one is 60001.
int SubmitFrame(int type, int nvrId, const char* frame, const TCallRoute& route = kNvrRoute);

}  // namespace recsdk
