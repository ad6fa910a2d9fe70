// Exports of the playback of recordings: start, VCR commands, stop, resume of a held
// playback, its retransmission port and its time range.
#include "base/byte_order.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/request.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"
#include "sdk/source/task_group_playback.h"
#include "sdk/source/task_playback.h"

using namespace recsdk;

namespace {

// The play form of a stream index's playback: 0 and the form, or the code to return.
int PlayOfStream(int index, TStreamInfo* info, TPlayForm* form) {
    if (index <= 0 || !FindStream(index, info)) return SDK_ERR_BAD_ARG;
    return CRecSdkGlobal::Get()->GetPlayBlock(info->m_dwTaskId, form) ? 0 : -1;
}

int StartPlay(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx, uint16_t* index, const int32_t* hold,
              uint32_t tid) {
    return SubmitFrameCall(nvrId,
                           {.nType = 51,
                            .pFrame = frame,
                            .bAsync = cb ? 1 : 0,
                            .dwOut = ReqWord(hold),
                            .pfnCallBack = cb,
                            .pParam = ReqWord(index),
                            .dwUserData = ctx,
                            .dwThreadId = tid},
                           NeedArgs(frame));
}

}  // namespace

RECSDK_API int NET_NVR_SingleRecordPlaybackAsync(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    return StartPlay(nvrId, frame, cb, ctx, nullptr, nullptr, 0);
}

RECSDK_API int NET_NVR_SingleRecordPlaybackSync(int nvrId, const char* frame, const int32_t* hold) {
    uint32_t tid = CallerThreadId();
    uint16_t index = 0;
    int rc = StartPlay(nvrId, frame, nullptr, 0, &index, hold, tid);
    if (rc != 0) {
        CRecSdkGlobal::Get()->SetLastError(tid, rc);
        return -1;
    }
    LogDebug("SinglePlayback return %d\n", (int)index);
    return index;
}

RECSDK_API int NET_NVR_GroupRecordPlayback(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx) {
    return SubmitFrameCall(nvrId, {.nType = 71, .pFrame = frame, .bAsync = 1, .pfnCallBack = cb, .dwUserData = ctx},
                           NeedArgs(frame));
}

RECSDK_API int NET_NVR_RecordPlaybackControl(int nvrId, const char* frame) { return SubmitFrame(53, nvrId, frame); }

RECSDK_API int NET_NVR_StopRecordPlayback(int nvrId, int streamIndex) {
    const TTaskRequest req{.nType = 52, .nNvrId = nvrId, .pParam = ReqWord(&streamIndex)};
    return SubmitGlobalRequest(&req);
}

RECSDK_API int NET_NVR_ResumePlayRec(int nvrId, int streamIndex) {
    TStreamInfo info{};
    TPlayForm form{};
    int rc = PlayOfStream(streamIndex, &info, &form);
    LogDebug("call NET_NVR_ResumePlayRec nTaskid=%d\n", streamIndex);
    if (rc != 0) return rc;
    if (BadNvrId(nvrId) || !CRecSdkGlobal::Get()->GetNvrData(nvrId)) return SDK_ERR_INVALID_PARAM;
    SendPlayBegin(nvrId, info.m_dwTaskId, LoadLe32(form.data() + kPlayPosAt));
    return 0;
}

RECSDK_API int NET_NVR_GetRecordRetransPort(int streamIndex, int32_t* ports, int32_t* count) {
    if (streamIndex <= 0 || !ports || !count) return SDK_ERR_BAD_ARG;
    LogDebug("call NET_NVR_GetRecordRetransPort nTaskid=%d,pnAryLen=%d\n", streamIndex, (int)*count);
    TStreamInfo info{};
    if (!FindStream(streamIndex, &info)) return SDK_ERR_BAD_ARG;
    if (*count != 1) {
        // The members' ports of a synchronised playback, in order up to the first without one.
        const int room = *count;
        *count = 0;
        TGroupBlock group{};
        if (!CRecSdkGlobal::Get()->GetGroupBlock(info.m_dwTaskId, &group)) return -1;
        for (int i = 0; i < room && i < kGroupMembers; i++) {
            const uint16_t port = GroupMemberPort(group, i);
            if (port == 0) return i == 0 ? -1 : 0;
            ports[i] = port + 1;
            ++*count;
        }
        return 0;
    }
    TPlayForm form{};
    if (!CRecSdkGlobal::Get()->GetPlayBlock(info.m_dwTaskId, &form)) return -1;
    // The RTP port of the play's destination, plus 1.
    const uint8_t* dst = form.data() + 1 + 21;
    ports[0] = static_cast<int32_t>((dst[12] | dst[13] << 8) + 1);
    *count = 1;
    return 0;
}

RECSDK_API void NET_NVR_GetRecItemTime(int streamIndex, uint32_t* start, uint32_t* end) {
    TStreamInfo info{};
    TPlayForm form{};
    if (PlayOfStream(streamIndex, &info, &form) != 0) return;
    if (start) *start = LoadLe32(form.data() + kPlayStartAt);
    if (end) *end = LoadLe32(form.data() + kPlayStartAt + 4);
}
