// Exports of the image settings, colorize and the hot point switch.
#include "camsdk/camsdk_export.h"
#include "camsdk/camsdk_ops.h"
#include "camsdk/cgi/rec_fields.h"
#include "camsdk/op_forms.h"
#include "camsdk/op_runner.h"

using namespace camsdk;
using namespace camsdk::cgiimage;

namespace {

template <typename Rec, typename Build, typename Analyse>
int32_t ImageGet(TIpcHandle* h, int32_t* err, const char* name, uint32_t chn, Rec* rec, char* tag, uint32_t* tagLen,
                 Build build, Analyse analyse) {
    return RunOp(
        h, err, 3, name,
        [&](char* block, size_t cap, const std::string& auc) { return build(block, cap, auc, uint8_t(chn)); },
        [&](const char* reply) { return analyse(reply, rec, nullptr, tag, tag ? kTagTextCap : 0, tagLen); });
}

template <typename Rec, typename Build>
int32_t ImageSet(TIpcHandle* h, int32_t* err, const char* name, int sizeClass, const Rec* rec, Build build) {
    return RunOp(h, err, sizeClass, name,
                 [&](char* block, size_t cap, const std::string& auc) { return build(rec, block, cap, auc); });
}

}  // namespace

#define PLAIN_GET(Thing, Rec)                                                                         \
    CAMSDK_API int32_t IPC_Get##Thing(TIpcHandle* pHandle, uint32_t dwChn, TIpc##Rec* pRec, uint32_t, \
                                      int32_t* pnError) {                                             \
        return ImageGet(pHandle, pnError, "image Get " #Thing, dwChn, pRec, nullptr, nullptr,         \
                        Build_SendXml_Get##Thing, Analvze_Get##Thing);                                \
    }
#define TAG_GET(Thing, Rec)                                                                                        \
    CAMSDK_API int32_t IPC_Get##Thing(TIpcHandle* pHandle, uint32_t dwChn, TIpc##Rec* pRec, uint32_t, char* szTag, \
                                      uint32_t* pdwTagLen, int32_t* pnError) {                                     \
        return ImageGet(pHandle, pnError, "image Get " #Thing, dwChn, pRec, szTag, pdwTagLen,                      \
                        Build_SendXml_Get##Thing, Analvze_Get##Thing);                                             \
    }
#define VALUE_GET(Thing)                                                                                     \
    CAMSDK_API int32_t IPC_Get##Thing(TIpcHandle* pHandle, uint32_t dwChn, TIpcDynamicMode* pRec, uint32_t*, \
                                      int32_t* pnError) {                                                    \
        return ImageGet(pHandle, pnError, "image Get " #Thing, dwChn, pRec, nullptr, nullptr,                \
                        Build_SendXml_Get##Thing, Analvze_Get##Thing);                                       \
    }

PLAIN_GET(Color, Color)
TAG_GET(Focus, Focus)
TAG_GET(IrcutFilter, IrcutFilter)
PLAIN_GET(Iris, Iris)
TAG_GET(Shutter, Shutter)
PLAIN_GET(Gain, Gain)
TAG_GET(Infrared, Infrared)
TAG_GET(Laser, Laser)
TAG_GET(CorridorMode, CorridorMode)
TAG_GET(ImageMode, ImageMode)
TAG_GET(2DDenoise, NoiseReduce)
TAG_GET(3DDenoise, NoiseReduce)
TAG_GET(LocalEcho, LocalEcho)
TAG_GET(PowerLineFrequency, PowerLineFrequency)
VALUE_GET(WDR)
PLAIN_GET(HLC, DynamicMode)
VALUE_GET(FogThrough)
VALUE_GET(Gamma)
VALUE_GET(SmartIR)

CAMSDK_API int32_t IPC_GetWhiteBlance(TIpcHandle* pHandle, uint32_t dwChn, TIpcWhiteBlance* pRec, uint32_t, char* szTag,
                                      uint32_t, int32_t* pnError) {
    return ImageGet(pHandle, pnError, "image Get WhiteBlance", dwChn, pRec, szTag, nullptr,
                    Build_SendXml_GetWhiteBlance, Analvze_GetWhiteBlance);
}

CAMSDK_API int32_t IPC_GetBLC(TIpcHandle* pHandle, uint32_t dwChn, TIpcDynamicMode* pRec, uint32_t*, char* szTag,
                              uint32_t* pdwTagLen, int32_t* pnError) {
    return ImageGet(pHandle, pnError, "image Get BLC", dwChn, pRec, szTag, pdwTagLen, Build_SendXml_GetBLC,
                    Analvze_GetBLC);
}

#define IMAGE_SET(Thing, Rec)                                                                                      \
    CAMSDK_API int32_t IPC_Set##Thing(TIpcHandle* pHandle, const TIpcChn##Rec* pRec, uint32_t, int32_t* pnError) { \
        return ImageSet(pHandle, pnError, "image Set " #Thing, 3, pRec, Build_SendXml_Set##Thing);                 \
    }
IMAGE_SET(Color, Color)
IMAGE_SET(Focus, Focus)
IMAGE_SET(WhiteBlance, WhiteBlance)
IMAGE_SET(Iris, Iris)
IMAGE_SET(Shutter, Shutter)
IMAGE_SET(Gain, Gain)
IMAGE_SET(Infrared, Infrared)
IMAGE_SET(Laser, Laser)
IMAGE_SET(CorridorMode, CorridorMode)
IMAGE_SET(ImageMode, ImageMode)
IMAGE_SET(2DDenoise, NoiseReduce)
IMAGE_SET(3DDenoise, NoiseReduce)
IMAGE_SET(LocalEcho, LocalEcho)
IMAGE_SET(PowerLineFrequency, PowerLineFrequency)
IMAGE_SET(WDR, DynamicMode)
IMAGE_SET(HLC, DynamicMode)
IMAGE_SET(FogThrough, DynamicMode)
IMAGE_SET(Gamma, DynamicMode)
IMAGE_SET(SmartIR, DynamicMode)
IMAGE_SET(BLC, DynamicMode)

// The IR-cut filter's schedule makes the larger request.
CAMSDK_API int32_t IPC_SetIrcutFilter(TIpcHandle* pHandle, const TIpcChnIrcutFilter* pRec, uint32_t, int32_t* pnError) {
    return ImageSet(pHandle, pnError, "image Set IrcutFilter", 2, pRec, Build_SendXml_SetIrcutFilter);
}

CAMSDK_API int32_t IPC_Img_Def(TIpcHandle* pHandle, const TIpcImgDef* pRec, uint32_t, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "image Def", [&](char* block, size_t cap, const std::string& auc) {
        return Build_SendXml_Img_Def(block, cap, auc, pRec);
    });
}

CAMSDK_API int32_t IPC_GetColorSize(TIpcHandle* pHandle, TIpcColorize* pRec, uint32_t, char* szChoices, uint32_t,
                                    int32_t* pnError) {
    return RunSettingOp(
        pHandle, pnError, 3, "ColorSzie", GetNoBody("//vxsapi//image//1//colorize"),
        [&](const char* reply) { return Analvze_GetColorSize(reply, pRec, szChoices, szChoices ? kTagTextCap : 0); });
}

CAMSDK_API int32_t IPC_SetColorSize(TIpcHandle* pHandle, const char* szValue, uint32_t, int32_t* pnError) {
    // The colorize write traces a refused request in the lower-case form of the reads.
    constexpr TStepLines kLines{"CAucManager::build Colorsize failed", "CAucManager::Analvze_AucId failed",
                                "CAucManager::analyze Colorsize failed"};
    return RunOpLines(pHandle, pnError, 3, kLines, [&](char* block, size_t cap, const std::string& auc) {
        return Build_SendXml_SetColorSize(szValue, block, cap, auc);
    });
}

CAMSDK_API int32_t IPC_GethotPointState(TIpcHandle* pHandle, TIpcHotPoint* pRec, uint32_t, int32_t* pnError) {
    return RunSettingOp(pHandle, pnError, 3, "HotPoint", GetNoBody("//vxsapi//image//1//hotpointswitch"),
                        [&](const char* reply) { return Analvze_GethotPointState(reply, pRec); });
}

CAMSDK_API int32_t IPC_SethotPointState(TIpcHandle* pHandle, const char* szValue, uint32_t, int32_t* pnError) {
    return RunSettingOp(pHandle, pnError, 3, "HotPoint", [&](char* block, size_t cap, const std::string& auc) {
        return Build_SendXml_SethotPointState(szValue, block, cap, auc);
    });
}

// Assist, MTCF and fill light.
CAMSDK_API int32_t IPC_GetAssTeleZoomInfo(TIpcHandle* pHandle, TIpcAssTeleZoom* pRec, uint32_t, int32_t* pnError) {
    // Its failure lines carry the words of another operation, as the camera tools know them.
    return RunOp(pHandle, pnError, 3, "Blc", cgiassist::Build_SendXml_GetAssTeleZoomInfo,
                 [&](const char* reply) { return cgiassist::Analvze_GetAssTeleZoomInfo(reply, pRec); });
}

CAMSDK_API int32_t IPC_AssTeleZoomInfo(TIpcHandle* pHandle, const TIpcAssTeleZoom* pRec, uint32_t, int32_t* pnError) {
    return ImageSet(pHandle, pnError, "AssTeleZoomInfo", 3, pRec, cgiassist::Build_AssTeleZoomInfo);
}

CAMSDK_API int32_t IPC_GetAssMalfInfo(TIpcHandle* pHandle, TIpcAssMalf* pRec, uint32_t, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "Get AssMalfInfo", cgiassist::Build_SendXml_GetAssMalfInfo,
                 [&](const char* reply) { return cgiassist::Analvze_GetAssMalfInfo(reply, pRec); });
}

CAMSDK_API int32_t IPC_AssMalfInfo(TIpcHandle* pHandle, const TIpcAssMalf* pRec, uint32_t, int32_t* pnError) {
    return ImageSet(pHandle, pnError, "AssMalfInfo", 3, pRec, cgiassist::Build_AssMalfInfo);
}

CAMSDK_API int32_t IPC_GetMTCF(TIpcHandle* pHandle, uint8_t* pbyMode, uint32_t, int32_t* pnError) {
    return RunOp(pHandle, pnError, 3, "Get MTCF", cgivideo::Build_SendXml_GetMTCF,
                 [&](const char* reply) { return cgivideo::Analvze_GetMTCF(reply, pbyMode); });
}

CAMSDK_API int32_t IPC_SetMTCF(TIpcHandle* pHandle, const uint8_t* pbyMode, uint32_t, int32_t* pnError) {
    return ImageSet(pHandle, pnError, "Set MTCF", 3, pbyMode, cgivideo::Build_SetMTCF);
}

CAMSDK_API int32_t IPC_GetFillLight(TIpcHandle* pHandle, TIpcFillLight* pRec, uint32_t, int32_t* pnError) {
    constexpr TStepLines kLines{"CAucManager::GetFillLight failed", "CAucManager::GetFillLight failed",
                                "CAucManager::Analyze FillLight failed"};
    return RunOpLines(pHandle, pnError, 3, kLines, cgiext::Build_SendXml_GetFillLight,
                      [&](const char* reply) { return cgiext::Analvze_GetFillLight(reply, pRec); });
}

CAMSDK_API int32_t IPC_SetFillLight(TIpcHandle* pHandle, const TIpcFillLight* pRec, uint32_t, int32_t* pnError) {
    return ImageSet(pHandle, pnError, "SetFillLight", 3, pRec, cgiext::Build_SendXml_SetFillLight);
}
