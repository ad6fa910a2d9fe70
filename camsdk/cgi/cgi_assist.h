// Assist settings (telezoom and "malf"), the MTCF mode of video channel 1 and the fill-light
// plug-in: each a read of the authentication text to a fixed path and a write of one element.
#ifndef CAMSDK_CGI_CGI_ASSIST_H
#define CAMSDK_CGI_CGI_ASSIST_H

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TIpcAssTeleZoom {
    uint8_t mode;   // 1 "open", 0 "close"
    uint8_t level;  // 0 "high", 1 "middle", 2 "low", 3 "custom"
    uint32_t telezoominratio;
    uint32_t telecurlevel;
    uint32_t telemultval;
    uint32_t wideratio;
    uint32_t midwidth;
    uint32_t midheight;
    uint32_t adjhigh;
    float widescale;  // hundredths on the wire
};
struct TIpcAssMalf {
    uint8_t mode;
    int32_t param1;
    int32_t param2;
};
struct TIpcFillLight {
    char mode[7];
    uint16_t brightness;
    uint16_t threshold;
};
#pragma pack(pop)
static_assert(sizeof(TIpcAssTeleZoom) == 34 && sizeof(TIpcAssMalf) == 9 && sizeof(TIpcFillLight) == 11,
              "assist records are part of the interface");

namespace camsdk {
namespace cgiassist {
bool Build_SendXml_GetAssTeleZoomInfo(char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetAssTeleZoomInfo(const char* szReply, TIpcAssTeleZoom* pRec);
bool Build_AssTeleZoomInfo(const TIpcAssTeleZoom* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_GetAssMalfInfo(char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetAssMalfInfo(const char* szReply, TIpcAssMalf* pRec);
bool Build_AssMalfInfo(const TIpcAssMalf* pRec, char* pBlock, size_t cap, const std::string& auc);
}  // namespace cgiassist
namespace cgivideo {
bool Build_SendXml_GetMTCF(char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetMTCF(const char* szReply, uint8_t* pMode);
bool Build_SetMTCF(const uint8_t* pMode, char* pBlock, size_t cap, const std::string& auc);
}  // namespace cgivideo
namespace cgiext {
bool Build_SendXml_GetFillLight(char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetFillLight(const char* szReply, TIpcFillLight* pRec);
bool Build_SendXml_SetFillLight(const TIpcFillLight* pRec, char* pBlock, size_t cap, const std::string& auc);
}  // namespace cgiext
}  // namespace camsdk

#endif
