// Audio and video encoding settings, privacy masks, region of interest, encoding cut and the
// on-screen display of a channel.
#ifndef CAMSDK_CGI_CGI_VIDEO_H
#define CAMSDK_CGI_CGI_VIDEO_H

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TIpcAudioDec {
    uint8_t volume;
    uint8_t mixerrec;
    uint8_t outputflag;
    char outputattr[64];
    char audoutputmode[17];
};
struct TIpcAudioDecSet {
    uint8_t channel;
    uint8_t index;
    TIpcAudioDec tInfo;
};
struct TIpcAudioEnc {
    uint8_t volume;
    uint8_t aec;
    char type[17];
    char inputmode[17];
    char samprate[17];
};
struct TIpcAudioEncSet {
    uint8_t channel;
    uint8_t index;
    TIpcAudioEnc tInfo;
};
struct TIpcVideoEncParam {
    char resolution[17];
    char dataratetype[17];
    uint16_t maxdatarate;
    char quality[17];
    uint8_t framerate;
    char videocodetype[17];
    char encordercomplexity[17];
    uint16_t iframespeed;
};
struct TIpcFrameRateCap {
    char text[64];
    uint8_t min, max, def;
};
struct TIpcVideoEncCap {
    uint8_t streamtype;
    uint8_t streamid;
    char resolutioncap[128];
    char encordercomplexitycap[64];
    TIpcFrameRateCap framerate[5];
};
struct TIpcVideoEnc {
    TIpcVideoEncCap cap[10];
    TIpcVideoEncParam param;
};
struct TIpcVideoEncSet {
    uint8_t channel;
    uint8_t index;
    TIpcVideoEncParam param;
};
struct TIpcMultiVideo {
    char multivideo[17];
};
struct TIpcMultiVideoSet {
    uint8_t channel;
    char multivideo[17];
};
struct TIpcRegionHead {
    uint8_t enabled;
    uint16_t vgawidth, vgaheight, widthmin, heightmin;
};
struct TIpcShieldArea {
    char name[17];
    char color[17];
    char type[17];
    uint8_t count;
    uint16_t x[8];
    uint16_t y[8];
};
struct TIpcVideoShield {
    TIpcRegionHead head;
    char allcolor[17];
    uint8_t areacount;
    TIpcShieldArea areas[4];
};
struct TIpcVideoShieldSet {
    uint8_t channel;
    TIpcVideoShield tInfo;
};
struct TIpcVideoRoi {
    TIpcRegionHead head;
    char codelevel[17];
    char type[17];
    uint8_t count;
    uint16_t x[4];
    uint16_t y[4];
};
struct TIpcVideoRoiSet {
    uint8_t channel;
    TIpcVideoRoi tInfo;
};
struct TIpcVideoEncCut {
    TIpcRegionHead head;
    uint16_t x, y, width, height;
};
struct TIpcVideoEncCutSet {
    uint8_t channel;
    TIpcVideoEncCut tInfo;
};
struct TIpcOsdCap {
    char timeformat[33];
    char fontname[33];
    char fontcolor[33];
    char fontbkcolor[17];
    char caps[65];
};
struct TIpcOsd {
    uint8_t isuploadosdpic;
    uint16_t resolutionwidth, resolutionheight;
    char timeformat[33];
    uint8_t singlerow;
    char fontname[17];
    char fontcolor[17];
    char fontbkcolor[17];
    uint8_t transparent, edge;
    uint8_t top, bottom, left, right;
};
struct TIpcOsdSet {
    uint8_t channel;
    char timeformat[33];
    uint8_t singlerow;
    char fontname[17];
    char fontcolor[17];
    char fontbkcolor[17];
    uint8_t transparent, edge;
    uint8_t top, bottom, left, right;
};
struct TIpcOsdItem {
    char type[17];
    uint8_t visiable;
    uint8_t sn;
    uint16_t x, y, width, height;
    uint8_t dynindex;
    char context[65];
};
struct TIpcOsdList {
    TIpcOsdItem items[16];
};
struct TIpcOsdListSet {
    uint8_t channel;
    uint8_t count;
    TIpcOsdItem items[16];
};
struct TIpcOsdUploadState {
    char state[17];
    uint8_t progress;
};
struct TIpcOsdPrepare {
    uint8_t channel;
    char picid[17];
    uint8_t isalarmin;
    uint8_t sn;
    uint16_t filelength;
    uint16_t sendlenmax;
};
struct TIpcOsdUploadFile {
    uint8_t channel;
    uint16_t startpos;
    uint16_t datalen;
    const char* data;  // the piece as text
};
#pragma pack(pop)
static_assert(sizeof(TIpcAudioDec) == 84 && sizeof(TIpcAudioEnc) == 53 && sizeof(TIpcVideoEncParam) == 90 &&
                  sizeof(TIpcVideoEncCap) == 529 && sizeof(TIpcVideoEnc) == 5380 && sizeof(TIpcShieldArea) == 84 &&
                  sizeof(TIpcVideoShield) == 363 && sizeof(TIpcVideoRoi) == 60 && sizeof(TIpcVideoEncCut) == 17 &&
                  sizeof(TIpcOsdCap) == 181 && sizeof(TIpcOsd) == 96 && sizeof(TIpcOsdSet) == 92 &&
                  sizeof(TIpcOsdItem) == 93 && sizeof(TIpcOsdListSet) == 1490 && sizeof(TIpcOsdPrepare) == 24,
              "video and audio records are part of the interface");

namespace camsdk {
namespace cgiaudio {
bool Build_SendXml_GetAudioDec(char* pBlock, size_t cap, const std::string& auc, uint8_t chn, uint8_t index);
bool Analvze_GetAudioDec(const char* szReply, TIpcAudioDec* pRec, uint32_t* pSize);
bool Build_SendXml_SetAudioDec(const TIpcAudioDecSet* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_GetAudioEnc(char* pBlock, size_t cap, const std::string& auc, uint8_t chn, uint8_t index);
// The start tags of "type" and "inputmode" are appended to szTag (at most tagCap bytes in all).
bool Analvze_GetAudioEnc(const char* szReply, TIpcAudioEnc* pRec, uint32_t* pSize, char* szTag, size_t tagCap,
                         uint32_t* pTagLen);
bool Build_SendXml_SetAudioEnc(const TIpcAudioEncSet* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_SetAudioEncExt(const TIpcAudioEncSet* pRec, char* pBlock, size_t cap, const std::string& auc);
}  // namespace cgiaudio

namespace cgivideo {
bool Build_SendXml_GetVideoEnc(char* pBlock, size_t cap, const std::string& auc, uint8_t chn, uint8_t index);
bool Analvze_GetVideoEnc(const char* szReply, TIpcVideoEnc* pRec, uint32_t* pSize, char* szTag, size_t tagCap,
                         uint32_t* pTagLen);
bool Build_SendXml_SetVideoEnc(const TIpcVideoEncSet* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_GetMultiVideoMode(char* pBlock, size_t cap, const std::string& auc, uint8_t chn);
bool Analvze_GetMultiVideoMode(const char* szReply, TIpcMultiVideo* pRec, uint32_t* pSize);
bool Build_SendXml_SetMultiVideoMode(const TIpcMultiVideoSet* pRec, char* pBlock, size_t cap, const std::string& auc);

bool Build_SendXml_GetVideoShield(char* pBlock, size_t cap, const std::string& auc, uint8_t chn);
bool Analvze_GetVideoShield(const char* szReply, TIpcVideoShield* pRec, uint32_t* pSize, char* szTag, size_t tagCap,
                            uint32_t* pTagLen);
bool Build_SendXml_SetVideoShield(const TIpcVideoShieldSet* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_GetVideoRoi(char* pBlock, size_t cap, const std::string& auc, uint8_t chn);
bool Analvze_GetVideoRoi(const char* szReply, TIpcVideoRoi* pRec, uint32_t* pSize);
bool Build_SendXml_SetVideoRoi(const TIpcVideoRoiSet* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_GetVideoEncCut(char* pBlock, size_t cap, const std::string& auc, uint8_t chn);
bool Analvze_GetVideoEncCut(const char* szReply, TIpcVideoEncCut* pRec, uint32_t* pSize);
bool Build_SendXml_SetVideoEncCut(const TIpcVideoEncCutSet* pRec, char* pBlock, size_t cap, const std::string& auc);

bool Build_SendXml_OsdData(char* pBlock, size_t cap, const std::string& auc, uint8_t chn);
bool Analvze_GetOsdCap(const char* szReply, TIpcOsdCap* pRec, uint32_t* pSize);
bool Analvze_GetOsd(const char* szReply, TIpcOsd* pRec, uint32_t* pSize, char* szTag, size_t tagCap, uint32_t* pTagLen);
bool Build_SendXml_SetOsd(const TIpcOsdSet* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetOsdList(const char* szReply, TIpcOsdList* pRec, uint32_t* pSize);
// Each item's context travels as a CDATA section; the caller's record is left as it is.
bool Build_SendXml_SetOsdList(const TIpcOsdListSet* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_GetOsdStateQuery(char* pBlock, size_t cap, const std::string& auc, uint8_t chn);
bool Analvze_GetOsdStateQuery(const char* szReply, TIpcOsdUploadState* pRec, uint32_t* pSize, char* szTag,
                              size_t tagCap, uint32_t* pTagLen);
bool Build_SendXml_SetOsdPrepare(const TIpcOsdPrepare* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_SetOsdUploadFile(const TIpcOsdUploadFile* pRec, char* pBlock, size_t cap, const std::string& auc);
}  // namespace cgivideo
}  // namespace camsdk

#endif
