// Exports of the video, audio and OSD operations.
#include <cstring>

#include "camsdk/camsdk_export.h"
#include "camsdk/camsdk_ops.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/op_forms.h"

using namespace camsdk;
using namespace camsdk::cgivideo;
using namespace camsdk::cgiaudio;

namespace {

// A read of a channel: the authentication text posted to the channel's path.
template <typename Build, typename Analyse>
int32_t ChannelRead(TIpcHandle* h, int32_t* err, int cls, const char* name, Build build, Analyse analyse) {
    return RunOp(h, err, cls, name, build, [&](const char* r) { return analyse(r); });
}

#define CHN_BUILD(Builder, ...) \
    [&](char* b, size_t c, const std::string& auc) { return Builder(b, c, auc, __VA_ARGS__); }

}  // namespace

CAMSDK_API int32_t IPC_GetMultiVideoMode(TIpcHandle* pHandle, uint32_t dwChn, TIpcMultiVideo* pRec, uint32_t* pdwSize,
                                         int32_t* pnError) {
    return ChannelRead(pHandle, pnError, 3, "Get MultiVideo Mode",
                       CHN_BUILD(Build_SendXml_GetMultiVideoMode, uint8_t(dwChn)),
                       [&](const char* r) { return Analvze_GetMultiVideoMode(r, pRec, pdwSize); });
}

CAMSDK_API int32_t IPC_SetMultiVideoMode(TIpcHandle* pHandle, const TIpcMultiVideoSet* pRec, uint32_t,
                                         int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "Set MultiVideo Mode", pRec, Build_SendXml_SetMultiVideoMode);
}

CAMSDK_API int32_t IPC_GetAudioDec(TIpcHandle* pHandle, uint32_t dwChn, uint32_t dwIndex, TIpcAudioDec* pRec,
                                   uint32_t* pdwSize, int32_t* pnError) {
    return ChannelRead(pHandle, pnError, 2, "Audio Dec",
                       CHN_BUILD(Build_SendXml_GetAudioDec, uint8_t(dwChn), uint8_t(dwIndex)),
                       [&](const char* r) { return Analvze_GetAudioDec(r, pRec, pdwSize); });
}

CAMSDK_API int32_t IPC_SetAudioDec(TIpcHandle* pHandle, const TIpcAudioDecSet* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 2, "Set Audio Dec", pRec, Build_SendXml_SetAudioDec);
}

// The size cell also serves as the options length, so it ends holding the record's size.
CAMSDK_API int32_t IPC_GetAudioEnc(TIpcHandle* pHandle, uint32_t dwChn, uint32_t dwIndex, TIpcAudioEnc* pRec,
                                   uint32_t* pdwSize, char* szTag, uint32_t, int32_t* pnError) {
    return ChannelRead(
        pHandle, pnError, 2, "Audio Eec", CHN_BUILD(Build_SendXml_GetAudioEnc, uint8_t(dwChn), uint8_t(dwIndex)),
        [&](const char* r) { return Analvze_GetAudioEnc(r, pRec, pdwSize, szTag, szTag ? kTagTextCap : 0, nullptr); });
}

CAMSDK_API int32_t IPC_SetAudioEnc(TIpcHandle* pHandle, const TIpcAudioEncSet* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 2, "Set Audio Enc", pRec, Build_SendXml_SetAudioEnc);
}

CAMSDK_API int32_t IPC_SetAudioEncExt(TIpcHandle* pHandle, const char* szSource, uint32_t, int32_t* pnError) {
    return RunOp(pHandle, pnError, 2, "Set Audio Enc Ext", [&](char* b, size_t c, const std::string& auc) {
        if (!szSource) return false;
        TIpcAudioEncSet rec;
        memset(&rec, 0, sizeof rec);
        snprintf(rec.tInfo.inputmode, sizeof rec.tInfo.inputmode, "%s", szSource);
        return Build_SendXml_SetAudioEncExt(&rec, b, c, auc);
    });
}

CAMSDK_API int32_t IPC_GetVideoEnc(TIpcHandle* pHandle, uint32_t dwChn, uint32_t dwIndex, TIpcVideoEnc* pRec,
                                   uint32_t* pdwSize, char* szTag, uint32_t* pdwTagLen, int32_t* pnError) {
    constexpr TStepLines kLines{"CAucManager::Build Get Video Enc failed", "CAucManager::Send Get Video Enc failed",
                                "CAucManager::Analyze Video Enc failed"};
    return RunOpLines(pHandle, pnError, 1, kLines,
                      CHN_BUILD(Build_SendXml_GetVideoEnc, uint8_t(dwChn), uint8_t(dwIndex)), [&](const char* r) {
                          return Analvze_GetVideoEnc(r, pRec, pdwSize, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
                      });
}

CAMSDK_API int32_t IPC_SetVideoEnc(TIpcHandle* pHandle, const TIpcVideoEncSet* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 1, "SetVideo Enc", pRec, Build_SendXml_SetVideoEnc);
}

CAMSDK_API int32_t IPC_GetVideoShield(TIpcHandle* pHandle, uint32_t dwChn, TIpcVideoShield* pRec, uint32_t* pdwSize,
                                      char* szTag, uint32_t* pdwTagLen, int32_t* pnError) {
    return ChannelRead(pHandle, pnError, 2, "Video Shield", CHN_BUILD(Build_SendXml_GetVideoShield, uint8_t(dwChn)),
                       [&](const char* r) {
                           return Analvze_GetVideoShield(r, pRec, pdwSize, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
                       });
}

CAMSDK_API int32_t IPC_SetVideoShield(TIpcHandle* pHandle, const TIpcVideoShieldSet* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 2, "Set Video Shield", pRec, Build_SendXml_SetVideoShield);
}

CAMSDK_API int32_t IPC_GetVideoRoi(TIpcHandle* pHandle, uint32_t dwChn, TIpcVideoRoi* pRec, uint32_t* pdwSize,
                                   int32_t* pnError) {
    return ChannelRead(pHandle, pnError, 3, "Video Roi", CHN_BUILD(Build_SendXml_GetVideoRoi, uint8_t(dwChn)),
                       [&](const char* r) { return Analvze_GetVideoRoi(r, pRec, pdwSize); });
}

CAMSDK_API int32_t IPC_SetVideoRoi(TIpcHandle* pHandle, const TIpcVideoRoiSet* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "Set Video Roi", pRec, Build_SendXml_SetVideoRoi);
}

CAMSDK_API int32_t IPC_GetVideoEncCut(TIpcHandle* pHandle, uint32_t dwChn, TIpcVideoEncCut* pRec, uint32_t* pdwSize,
                                      int32_t* pnError) {
    return ChannelRead(pHandle, pnError, 3, "Video EncCut", CHN_BUILD(Build_SendXml_GetVideoEncCut, uint8_t(dwChn)),
                       [&](const char* r) { return Analvze_GetVideoEncCut(r, pRec, pdwSize); });
}

CAMSDK_API int32_t IPC_SetVideoEncCut(TIpcHandle* pHandle, const TIpcVideoEncCutSet* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "Set Video EncCut", pRec, Build_SendXml_SetVideoEncCut);
}

CAMSDK_API int32_t IPC_GetOsdCap(TIpcHandle* pHandle, uint32_t dwChn, TIpcOsdCap* pRec, uint32_t* pdwSize,
                                 int32_t* pnError) {
    return ChannelRead(pHandle, pnError, 1, "OSD Cap", CHN_BUILD(Build_SendXml_OsdData, uint8_t(dwChn)),
                       [&](const char* r) { return Analvze_GetOsdCap(r, pRec, pdwSize); });
}

CAMSDK_API int32_t IPC_GetOsd(TIpcHandle* pHandle, uint32_t dwChn, TIpcOsd* pRec, uint32_t* pdwSize, char* szTag,
                              uint32_t* pdwTagLen, int32_t* pnError) {
    return ChannelRead(
        pHandle, pnError, 1, "OSD", CHN_BUILD(Build_SendXml_OsdData, uint8_t(dwChn)),
        [&](const char* r) { return Analvze_GetOsd(r, pRec, pdwSize, szTag, szTag ? kTagTextCap : 0, pdwTagLen); });
}

CAMSDK_API int32_t IPC_SetOsd(TIpcHandle* pHandle, const TIpcOsdSet* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 2, "Set OSD", pRec, Build_SendXml_SetOsd);
}

CAMSDK_API int32_t IPC_GetOsdList(TIpcHandle* pHandle, uint32_t dwChn, TIpcOsdList* pRec, uint32_t* pdwSize,
                                  int32_t* pnError) {
    return ChannelRead(pHandle, pnError, 1, "OSD List", CHN_BUILD(Build_SendXml_OsdData, uint8_t(dwChn)),
                       [&](const char* r) { return Analvze_GetOsdList(r, pRec, pdwSize); });
}

CAMSDK_API int32_t IPC_SetOsdList(TIpcHandle* pHandle, const TIpcOsdListSet* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 1, "Set OSD List", pRec, Build_SendXml_SetOsdList);
}

CAMSDK_API int32_t IPC_GetOsdStateQuery(TIpcHandle* pHandle, uint32_t dwChn, TIpcOsdUploadState* pRec,
                                        uint32_t* pdwSize, char* szTag, uint32_t* pdwTagLen, int32_t* pnError) {
    return ChannelRead(pHandle, pnError, 3, "Get OSD State Queryt",
                       CHN_BUILD(Build_SendXml_GetOsdStateQuery, uint8_t(dwChn)), [&](const char* r) {
                           return Analvze_GetOsdStateQuery(r, pRec, pdwSize, szTag, szTag ? kTagTextCap : 0, pdwTagLen);
                       });
}

CAMSDK_API int32_t IPC_SetOsdPrepare(TIpcHandle* pHandle, const TIpcOsdPrepare* pRec, uint32_t, int32_t* pnError) {
    return WriteOp(pHandle, pnError, 3, "Set OSD Prepare", pRec, Build_SendXml_SetOsdPrepare);
}

CAMSDK_API int32_t IPC_SetOsdUploadFile(TIpcHandle* pHandle, const TIpcOsdUploadFile* pRec, uint32_t,
                                        int32_t* pnError) {
    return WriteOp(pHandle, pnError, 1, "Set OSD Upload File", pRec, Build_SendXml_SetOsdUploadFile);
}
