// Image settings of a video channel: colour, focus, exposure, IR-cut filter, modes, noise
// reduction and the dynamic-range family, plus colorize and the hot point switch. A read
// fills TIpc<Thing>; a write takes TIpcChn<Thing>, the channel byte followed by the same fields.
#ifndef CAMSDK_CGI_CGI_IMAGE_H
#define CAMSDK_CGI_CGI_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "camsdk/cgi/xml_rw.h"

#pragma pack(push, 1)
struct TIpcImgDef {
    uint8_t byChn;
    char szGroup[64];
};
struct TIpcColor {
    uint8_t brightnesslevel;
    uint8_t contrastlevel;
    uint8_t saturationlevel;
    uint8_t huelevel;
};
struct TIpcFocus {
    char focusstyle[17];
    char focusmin[17];
    char focusmax[17];
};
struct TIpcWhiteBlance {
    char whiteblancestyle[17];
    uint8_t whiteblancered;
    uint8_t whiteblanceblue;
};
struct TIpcIrcutFilter {
    char ircutfiltertype[17];
    char trigger[17];
    char daytonightlevel[17];
    char daytonighttime[17];
    uint8_t photolevel;
    TIpcTimeRange tAll;
    TIpcTimeRange atDay[7];
};
struct TIpcIris {
    char irismode[17];
    uint8_t irissize;
    uint8_t irislevel;
};
struct TIpcShutter {
    char shutermode[17];
    char shutermin[17];
    char shutterlevel[17];
};
struct TIpcGain {
    char gainmode[17];
    uint8_t gainmax;
    uint8_t gainlevel;
};
struct TIpcInfrared {
    char controlmode[17];
    uint8_t level;
};
struct TIpcLaser {
    char controlmode[17];
    uint8_t level;
    char spotmode[17];
};
struct TIpcCorridorMode {
    char corridormode[17];
};
struct TIpcImageMode {
    char mode[17];
};
struct TIpcNoiseReduce {
    char mode[17];
    uint8_t level;
};
struct TIpcLocalEcho {
    char enable[17];
};
struct TIpcPowerLineFrequency {
    char mode[17];
};
struct TIpcDynamicMode {
    char mode[17];
    uint8_t level;
    char sel[17];
    uint16_t widthmin;
    uint16_t heightmin;
    uint16_t vgawidth;
    uint16_t vgaheight;
    char regiontype[17];
    uint8_t regionsize;
    uint16_t x[16];
    uint16_t y[16];
};
struct TIpcColorize {
    char colorize[64];
};
struct TIpcHotPoint {
    char enable[64];
};

#define CAMSDK_CHN_RECORD(Rec) \
    struct TIpcChn##Rec {      \
        uint8_t byChn;         \
        TIpc##Rec tInfo;       \
    };
CAMSDK_CHN_RECORD(Color)
CAMSDK_CHN_RECORD(Focus)
CAMSDK_CHN_RECORD(WhiteBlance)
CAMSDK_CHN_RECORD(IrcutFilter)
CAMSDK_CHN_RECORD(Iris)
CAMSDK_CHN_RECORD(Shutter)
CAMSDK_CHN_RECORD(Gain)
CAMSDK_CHN_RECORD(Infrared)
CAMSDK_CHN_RECORD(Laser)
CAMSDK_CHN_RECORD(CorridorMode)
CAMSDK_CHN_RECORD(ImageMode)
CAMSDK_CHN_RECORD(NoiseReduce)
CAMSDK_CHN_RECORD(LocalEcho)
CAMSDK_CHN_RECORD(PowerLineFrequency)
CAMSDK_CHN_RECORD(DynamicMode)
#undef CAMSDK_CHN_RECORD
#pragma pack(pop)
static_assert(sizeof(TIpcIrcutFilter) == 349 && sizeof(TIpcDynamicMode) == 125 && sizeof(TIpcLaser) == 35,
              "image records are part of the interface");

// The image settings: Thing, record suffix.
#define CAMSDK_IMAGE_SETTINGS(X)              \
    X(Color, Color)                           \
    X(Focus, Focus)                           \
    X(WhiteBlance, WhiteBlance)               \
    X(IrcutFilter, IrcutFilter)               \
    X(Iris, Iris)                             \
    X(Shutter, Shutter)                       \
    X(Gain, Gain)                             \
    X(Infrared, Infrared)                     \
    X(Laser, Laser)                           \
    X(CorridorMode, CorridorMode)             \
    X(ImageMode, ImageMode)                   \
    X(2DDenoise, NoiseReduce)                 \
    X(3DDenoise, NoiseReduce)                 \
    X(LocalEcho, LocalEcho)                   \
    X(PowerLineFrequency, PowerLineFrequency) \
    X(WDR, DynamicMode)                       \
    X(HLC, DynamicMode)                       \
    X(FogThrough, DynamicMode)                \
    X(Gamma, DynamicMode)                     \
    X(SmartIR, DynamicMode)                   \
    X(BLC, DynamicMode)

namespace camsdk {
namespace cgiimage {

// For each setting: the read request (POST of the authentication text to the channel's path),
// the analyser (record cleared; size, options text of at most `tagCap` bytes and its length
// as the setting has them) and the write.
#define CAMSDK_IMAGE_DECLARE(Thing, Rec)                                                                       \
    bool Build_SendXml_Get##Thing(char* pBlock, size_t cap, const std::string& auc, uint8_t byChn);            \
    bool Analvze_Get##Thing(const char* szReply, TIpc##Rec* pRec, uint32_t* pSize, char* szTag, size_t tagCap, \
                            uint32_t* pTagLen);                                                                \
    bool Build_SendXml_Set##Thing(const TIpcChn##Rec* pRec, char* pBlock, size_t cap, const std::string& auc);
CAMSDK_IMAGE_SETTINGS(CAMSDK_IMAGE_DECLARE)
#undef CAMSDK_IMAGE_DECLARE

// Restores a group of settings to its defaults; the body is the authentication text.
bool Build_SendXml_Img_Def(char* pBlock, size_t cap, const std::string& auc, const TIpcImgDef* pRec);

// Colorize and the hot point switch, on channel 1: the read analysers, and the writes of a
// caller's text. The colorize read copies the first attribute of "colorize" (the choices the
// camera offers) into szChoices, at most `choicesCap` bytes.
bool Analvze_GetColorSize(const char* szReply, TIpcColorize* pRec, char* szChoices, size_t choicesCap);
bool Build_SendXml_SetColorSize(const char* szValue, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GethotPointState(const char* szReply, TIpcHotPoint* pRec);
bool Build_SendXml_SethotPointState(const char* szValue, char* pBlock, size_t cap, const std::string& auc);

}  // namespace cgiimage
}  // namespace camsdk

#endif
