// Exports of live video, talk and recordings on the camera.
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "camsdk/auc_manager.h"
#include "camsdk/camsdk_export.h"
#include "camsdk/camsdk_ops.h"
#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi_version.h"
#include "camsdk/lib_state.h"
#include "camsdk/op_forms.h"
#include "camsdk/rtsp/rtsp_wrapper.h"

using namespace camsdk;
using namespace camsdk::cgivideo;
using namespace camsdk::cgirec;

namespace {

const char kSourceList[] = "//vxsapi//audio//enc//sourcelist";

#define AUC_BUILD(Builder, ...) \
    [&](char* b, size_t c, const std::string& auc) { return Builder(__VA_ARGS__, b, c, auc); }

// The year of the latest `month` that has begun by now.
uint32_t YearOfMonth(uint32_t month) {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    const uint32_t year = uint32_t(local.tm_year + 1900);
    return month > uint32_t(local.tm_mon + 1) && month <= 12 ? year - 1 : year;
}

std::string Text(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// The code of an RTSP session that does not start (no connection, or the stack refused it):
// that of a failed exchange, as a failure never carries 0.
constexpr int32_t kErrRtspStart = 9;

// An RTSP wrapper that forwards the camera's tracks to the record's ports: 1 with the session
// handle, 0 when it does not start, -1 for an unknown handle.
int StartWrapper(TIpcHandle* pHandle, const TIpcRealPlayParam* pParam, bool meta, bool media, uint32_t* pSession) {
    TIpcDevInfo dev{};
    if (!Auc() || !pHandle || !Auc()->FindDev(*pHandle, &dev)) return -1;
    if (!pParam) return 0;
    TIpcRealPlayParam p;
    memcpy(&p, pParam, sizeof p);
    TRtspStartArgs a;
    a.dwCameraIp = dev.dwIp;
    a.wRtspPort = p.wRtspPort;
    a.dwLocalIp = p.localip;
    a.wAudioRtp = p.rtpaudioport, a.wAudioRtcp = p.rtcpaudioport;
    a.wAudio2Rtp = p.rtpaudioport2, a.wAudio2Rtcp = p.rtcpaudioport2;
    a.wVideoRtp = p.rtpvideoport, a.wVideoRtcp = p.rtcpvideoport;
    a.user = Text(p.szRtspUser, sizeof p.szRtspUser);
    a.password = Text(p.szRtspPwd, sizeof p.szRtspPwd);
    a.url = Text(p.szRtspUrl, sizeof p.szRtspUrl);
    a.bMeta = meta;
    a.bMedia = media;
    if (!rtspwrap::Start(a, pSession)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return 1;
}

// Live view over RTSP; the id is the session handle plus one.
uint32_t StartRtspPlay(TIpcHandle* pHandle, const TIpcRealPlayParam* pParam, int32_t* pnError) {
    uint32_t handle = 0;
    const int rc = StartWrapper(pHandle, pParam, false, true, &handle);
    if (rc == 0 && pnError) *pnError = kErrRtspStart;
    return rc == 1 ? handle + 1 : 0;
}

// The failure lines of the live, talk and playback requests.
constexpr char kExchangeLine[] = "CAucManager::Analvze_AucId failed";
constexpr TStepLines kSourceListLines{"CAucManager::Build Prepare Call Rtcp failed", kExchangeLine, nullptr};
constexpr TStepLines kStartPlayLines{"CAucManager::Build Start Video Rtcp failed",
                                     "CAucManager::Send Play Video Rtcp failed",
                                     "CAucManager::Analyze Start Video Rtcp failed"};
constexpr TStepLines kStopPlayLines{"CAucManager::Build Stop Video failed", kExchangeLine,
                                    "CAucManager::Analyze Stop Video failed"};
constexpr TStepLines kRtspUrlLines{"CAucManager::Build Get rtsp url failed", "CAucManager::Send Get rtsp url failed",
                                   "CAucManager::analyze rtsp url failed"};
constexpr TStepLines kVideoInfoLines{"CAucManager::Build Get rtsp url failed", "CAucManager::Send Get rtsp url failed",
                                     "CAucManager::Analyze Get rtsp url failed"};
constexpr TStepLines kStartCallLines{"CAucManager::Build Start Call Rtcp failed", kExchangeLine,
                                     "CAucManager::Analyze Start Call Rtcp failed"};
constexpr TStepLines kCallStateLines{"CAucManager::Build Get Call State Rtcp failed",
                                     "CAucManager::Send Get Call State Rtcp failed",
                                     "CAucManager::Analyze Get Call State Rtcp failed"};
constexpr TStepLines kStopCallLines{"CAucManager::Build Stop Call Rtcp failed", kExchangeLine,
                                    "CAucManager::analyze Stop Call Rtcp failed"};
constexpr TStepLines kRecPlayLines{"CAucManager::Build Get start record play failed",
                                   "CAucManager::Send Get start record play failed",
                                   "CAucManager::Analyze Get start record play failed"};
constexpr TStepLines kStartStreamLines{"CAucManager::Build Get start stream failed",
                                       "CAucManager::Send Get start stream failed",
                                       "CAucManager::Analyze Get start stream failed"};

}  // namespace

CAMSDK_API uint32_t IPC_StartRealPlay(TIpcHandle* pHandle, uint32_t dwMode, const TIpcRealPlayParam* pParam, uint32_t,
                                      TIpcRealPlayResult* pResult, uint32_t* pdwSize, int32_t* pnError) {
    if (!EnsureInterface()) return 0;
    if (dwMode == 1) return StartRtspPlay(pHandle, pParam, pnError);
    if (dwMode != 0) return 0;
    uint32_t playId = 0;
    const int rc = RunRequestSequence(Auc(), pHandle, pnError, 1, "Start Video Rtcp", [&](TCycleCtx& ctx) {
        int step = ctx.Step(GetNoBody(kSourceList), kSourceListLines, false, false);
        if (step != 1) return step;
        const std::string sources = ctx.rcv;
        int count = 0;
        step = ctx.Step(
            [&](char* b, size_t c, const std::string& auc) {
                return Build_SendXml_StartRealPlay(pParam, sources.c_str(), b, c, auc, &count);
            },
            kStartPlayLines);
        if (step != 1) return step;
        if (!Analvze_StartRealPlay(ctx.rcv, pResult, count, &playId, pdwSize) || playId == 0) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return 1;
    });
    return rc == 1 ? playId : 0;
}

CAMSDK_API int32_t IPC_StopRealPlay(TIpcHandle* pHandle, uint32_t dwMode, uint32_t dwPlayId, int32_t* pnError) {
    if (dwMode == 1) {
        // The id is the RTSP session handle plus one (0 is the failure result of the start).
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (dwPlayId) rtspwrap::Stop(dwPlayId - 1);
        return 1;
    }
    if (dwMode != 0) return 1;
    return RunOpLines(pHandle, pnError, 3, kStopPlayLines, AUC_BUILD(Build_SendXml_StopRealPlay, dwPlayId));
}

CAMSDK_API int32_t IPC_SendKeyFrame(TIpcHandle* pHandle, uint32_t dwPlayId, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "Key Frame", AUC_BUILD(Build_SendXml_SendKeyFrame, dwPlayId));
}

CAMSDK_API int32_t IPC_GetRtspUrl(TIpcHandle* pHandle, uint32_t, const TIpcStreamId* pId, uint32_t, TIpcRtspInfo* pInfo,
                                  uint32_t* pdwSize, int32_t* pnError, uint32_t dwShortPath) {
    return RunOpLines(
        pHandle, pnError, 3, kRtspUrlLines, AUC_BUILD(Build_SendXml_GetRtspUrl, pId, dwShortPath != 0),
        [&](const char* r) { return Analvze_GetRtspUrl(r, pInfo, 0, pdwSize); }, true);
}

CAMSDK_API int32_t IPC_GetVideoInfo(TIpcHandle* pHandle, uint32_t dwMode, const TIpcStreamId* pId, uint32_t,
                                    TIpcRtspInfo* pInfo, uint32_t* pdwSize, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    const bool newCgi = pHandle && CgiVersionCheck(Auc(), *pHandle);
    return RunRequestSequence(Auc(), pHandle, pnError, 3, "Get rtsp url", [&](TCycleCtx& ctx) {
        int step = ctx.Step(GetNoBody(kSourceList), kSourceListLines, false, false);
        if (step != 1) return step;
        const std::string sources = ctx.rcv;
        uint8_t second = 0;
        if (dwMode != 1) return 8;  // only mode 1 asks the camera for anything
        step = ctx.Step(
            [&](char* b, size_t c, const std::string& auc) {
                return Build_SendXml_GetVideoInfo(pId, dwMode, sources.c_str(), newCgi, &second, b, c, auc);
            },
            kVideoInfoLines);
        if (step != 1) return step;
        Analvze_GetRtspUrl(ctx.rcv, pInfo, second, pdwSize);
        return 1;
    });
}

CAMSDK_API int32_t IPC_GetVideoVolume_RTCP(TIpcHandle* pHandle, TIpcVolume* pRec, uint32_t, int32_t* pnError) {
    return ReadOp(pHandle, pnError, 3, "Video Volume", "//vxsapi//video//volume",
                  [&](const char* r) { return Analvze_GetVideoVolume(r, pRec, nullptr); });
}

CAMSDK_API int32_t IPC_SetVideoVolume_RTCP(TIpcHandle* pHandle, const TIpcVolume* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "Set Video Volume", pRec, Build_SendXml_SetVideoVolume);
}

CAMSDK_API uint32_t IPC_StartVoiceCall(TIpcHandle* pHandle, uint32_t dwStreamKind, TIpcCallPort* pPort,
                                       uint32_t* pdwSize, int32_t* pnError) {
    if (!EnsureInterface()) return 0;
    uint32_t callId = 0;
    const int rc = RunRequestSequence(Auc(), pHandle, pnError, 3, "Start Voice Call", [&](TCycleCtx& ctx) {
        int step = ctx.Step(GetNoBody("//vxsapi//video//call//prepare"), kSourceListLines);
        if (step != 1) return step;
        const std::string prepare = ctx.rcv;
        step = ctx.Step(
            [&](char* b, size_t c, const std::string& auc) {
                callId = Build_SendXml_StartVoiceCall(prepare.c_str(), dwStreamKind, pPort, pdwSize, b, c, auc);
                return callId != 0;
            },
            kStartCallLines, true);
        return step;
    });
    return rc == 1 ? callId : 0;
}

CAMSDK_API int32_t IPC_StopVoiceCall(TIpcHandle* pHandle, uint32_t dwCallId, int32_t* pnError) {
    return RunOpLines(pHandle, pnError, 3, kStopCallLines, AUC_BUILD(Build_SendXml_StopVoiceCall, dwCallId));
}

CAMSDK_API int32_t IPC_VoiceCallState(TIpcHandle* pHandle, uint8_t* pbyState, uint32_t* pdwSize, int32_t* pnError) {
    return RunOpLines(pHandle, pnError, 3, kCallStateLines, GetNoBody("//vxsapi//video//call//state"),
                      [&](const char* r) { return Analvze_VoiceCallState(r, pbyState, pdwSize); });
}

CAMSDK_API int32_t IPC_GetRecMonthInfo(TIpcHandle* pHandle, uint32_t dwMonth, TIpcRecMonth* pRec, uint32_t* pdwSize,
                                       int32_t* pnError) {
    const uint32_t year = YearOfMonth(dwMonth & 0xFFFF);
    return RunOp(pHandle, pnError, 3, "Rec Month Info", AUC_BUILD(Build_SendXml_GetRecMonthInfo, year, dwMonth),
                 [&](const char* r) { return Analvze_GetRecMonthInfo(r, pRec, pdwSize); });
}

CAMSDK_API uint32_t IPC_PreLoadRecordList(TIpcHandle* pHandle, const TIpcRecQuery* pQuery, uint32_t, int32_t* pnError) {
    uint32_t id = 0;
    const int32_t rc = RunOp(
        pHandle, pnError, 3, "PreLoad Record List",
        [&](char* b, size_t c, const std::string& auc) { return Build_SendXml_PreLoadRecordList(pQuery, b, c, auc); },
        [&](const char* r) { return Analvze_PreLoadRecordList(r, &id); });
    return rc == 1 ? id : 0;
}

CAMSDK_API uint32_t IPC_GetRecordNext(TIpcHandle* pHandle, uint32_t dwId, uint32_t dwStart, uint8_t* pbyFinished,
                                      TIpcRecItem* pItems, uint32_t dwMax, int32_t* pnError) {
    uint32_t count = 0;
    const int32_t rc = RunOp(
        pHandle, pnError, 1, "Record Next",
        [&](char* b, size_t c, const std::string& auc) {
            return Build_SendXml_GetRecordNext(dwId, dwStart, dwMax, b, c, auc);
        },
        [&](const char* r) { return Analvze_GetRecordNext(r, pItems, dwMax, pbyFinished, &count); });
    return rc == 1 ? count : 0;
}

CAMSDK_API uint32_t IPC_StartRecordPlay(TIpcHandle* pHandle, const TIpcRecPlayParam* pParam, uint32_t,
                                        TIpcRecPlayResult* pResult, uint32_t, uint32_t dwStartStream,
                                        int32_t* pnError) {
    if (!EnsureInterface()) return 0;
    uint32_t playId = 0;
    const int rc = RunRequestSequence(Auc(), pHandle, pnError, 3, "Start Record Play", [&](TCycleCtx& ctx) {
        int step = ctx.Step(
            [&](char* b, size_t c, const std::string& auc) {
                return Build_SendXml_StartRecordPlay(pParam, dwStartStream, b, c, auc);
            },
            kRecPlayLines);
        if (step != 1) return step;
        if (!Analvze_StartRecordPlay(ctx.rcv, pResult, &playId) || playId == 0) return 0;
        return ctx.Step(AUC_BUILD(Build_SendXml_StartStream, playId), kStartStreamLines);
    });
    return rc == 1 ? playId : 0;
}

CAMSDK_API int32_t IPC_StopRecordPlay(TIpcHandle* pHandle, uint32_t dwPlayId, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "Stop Record Play", AUC_BUILD(Build_SendXml_StopRecordPlay, dwPlayId));
}

CAMSDK_API int32_t IPC_PauseRecordPlay(TIpcHandle* pHandle, uint32_t dwPlayId, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "Pause Record Play", AUC_BUILD(Build_SendXml_PauseRecordPlay, dwPlayId));
}

CAMSDK_API int32_t IPC_ResumeRecordPlay(TIpcHandle* pHandle, uint32_t dwPlayId, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "Resume Record Play", AUC_BUILD(Build_SendXml_ResumeRecordPlay, dwPlayId));
}

CAMSDK_API int32_t IPC_MoveRecordPlay(TIpcHandle* pHandle, uint32_t dwPlayId, const char* szTime, uint32_t,
                                      int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "Move Record Play", AUC_BUILD(Build_SendXml_MoveRecordPlay, dwPlayId, szTime));
}

CAMSDK_API int32_t IPC_SetRecordPlayRate(TIpcHandle* pHandle, uint32_t dwPlayId, uint32_t dwRate, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "Record Play Rate", AUC_BUILD(Build_SendXml_SetRecordPlayRate, dwPlayId, dwRate));
}

CAMSDK_API int32_t IPC_Getrecplaystate(TIpcHandle* pHandle, uint32_t dwPlayId, TIpcRecPlayState* pRec,
                                       uint32_t* pdwSize, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "rec play state", AUC_BUILD(Build_SendXml_Getrecplaystate, dwPlayId),
                 [&](const char* r) { return Analvze_Getrecplaystate(r, pRec, pdwSize); });
}

CAMSDK_API int32_t IPC_Setrecdownloadspeed(TIpcHandle* pHandle, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "rec download speed", Build_SendXml_Setrecdownloadspeed);
}

CAMSDK_API int32_t IPC_GetRecordData(TIpcHandle* pHandle, uint32_t, uint32_t, uint32_t, uint32_t, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "Get RecordData", PostAuc("//vxsapi//rec//1//getrecdata"));
}

CAMSDK_API int32_t IPC_SetRtspMetaPort(TIpcHandle* pHandle, uint32_t, uint8_t byMedia, const TIpcRealPlayParam* pParam,
                                       uint32_t, uint32_t, uint32_t, int32_t* pnError) {
    if (!EnsureInterface()) return 4;
    uint32_t handle = 0;
    const int rc = StartWrapper(pHandle, pParam, true, byMedia != 0, &handle);
    if (rc == 1) return int32_t(handle);
    if (rc == 0) {
        if (pnError) *pnError = kErrRtspStart;
        return -1;
    }
    return 0;
}

CAMSDK_API int32_t IPC_RemoveRtspMetaPort(uint32_t, int32_t nSessionId) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (nSessionId >= 0) rtspwrap::Stop(uint32_t(nSessionId));
    return 1;
}
