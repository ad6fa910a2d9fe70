// Live video to RTP ports, stream addresses, key frames, talk and live volume; and the
// recordings kept on the camera: month view, search, playback and its control.
#ifndef CAMSDK_CGI_CGI_LIVE_H
#define CAMSDK_CGI_CGI_LIVE_H

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TIpcRealPlayParam {
    uint8_t videosource;
    char streamtype[17];
    char trastype[17];
    uint8_t videostreamchn;
    char szRtspUser[32];  // the RTSP mode's credentials
    char szRtspPwd[32];
    uint32_t localip;    // network byte order
    uint16_t wRtspPort;  // read only by the RTSP mode
    uint16_t rtpvideoport, rtcpvideoport, rtpaudioport, rtcpaudioport;
    uint16_t rtpaudioport2, rtcpaudioport2;  // the RTSP mode's second audio track (0: none)
    char szRtspUrl[128];                     // read only by the RTSP mode
};
struct TIpcRealPlayResult {
    uint16_t rtcpvideoport;
    uint16_t rtcpaudioport;
};
struct TIpcStreamId {
    uint8_t channel;
    uint16_t stream;
};
struct TIpcRtspInfo {
    char url[260];
    uint16_t port;
    uint8_t secondaudio;
};
struct TIpcCallPort {
    uint32_t id;
    uint16_t rtp;
    uint16_t rtsp;
    char streamtype[17];
};
struct TIpcVolume {
    uint8_t enableaudio;
    uint8_t volume;
};
struct TIpcRecMonth {
    uint8_t day[32];
};
struct TIpcRecQuery {
    uint32_t all, alarm, time, manual;
    uint8_t reserved[32];
    char begintime[32];
    char endtime[32];
};
struct TIpcRecItem {
    uint32_t sn;
    uint32_t id;
    int32_t rectype;  // 0 alarm, 1 scheduled, 2 manual
    char begintime[32];
    char endtime[32];
};
struct TIpcRecPlayParam {
    uint32_t id;
    uint32_t desip;  // network byte order
    uint16_t rtpvideoport, rtcpvideoport, rtpaudioport, rtcpaudioport;
    uint8_t reserved[4];
    char starttime[32];
    char endtime[32];
    char playtime[32];
};
struct TIpcRecPlayResult {
    uint32_t playid;
    uint16_t rtcpvideoport;
    uint16_t rtcpaudioport;
    uint8_t reserved[4];
};
struct TIpcRecPlayState {
    char state[10];
    char time[32];
    uint32_t timestamp;
};
#pragma pack(pop)
static_assert(sizeof(TIpcRtspInfo) == 263 && sizeof(TIpcCallPort) == 25 && sizeof(TIpcStreamId) == 3 &&
                  sizeof(TIpcRecItem) == 76 && sizeof(TIpcRecPlayResult) == 12 && sizeof(TIpcRecPlayState) == 46,
              "live and recording records are part of the interface");

namespace camsdk {
namespace cgivideo {

// The audio channels a camera's source list offers: ids and their number (0 to 2).
struct TAudioIds {
    uint32_t id1 = 0;
    uint32_t id2 = 0;
    int count() const { return (id1 != 0) + (id2 != 0); }
};
TAudioIds ReadAudioSources(const char* szSourceReply);

// Start builds from the source list reply; the channel count goes to *pCount for the analyser.
bool Build_SendXml_StartRealPlay(const TIpcRealPlayParam* pRec, const char* szSourceReply, char* pBlock, size_t cap,
                                 const std::string& auc, int* pCount);
bool Analvze_StartRealPlay(const char* szReply, TIpcRealPlayResult* pRes, int count, uint32_t* pPlayId,
                           uint32_t* pSize);
bool Build_SendXml_StopRealPlay(uint32_t playId, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_SendKeyFrame(uint32_t playId, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_GetRtspUrl(const TIpcStreamId* pId, bool shortPath, char* pBlock, size_t cap,
                              const std::string& auc);
// Mode 1 builds the request; any other mode leaves the block as it is.
bool Build_SendXml_GetVideoInfo(const TIpcStreamId* pId, uint32_t mode, const char* szSourceReply, bool newCgi,
                                uint8_t* pSecondAudio, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetRtspUrl(const char* szReply, TIpcRtspInfo* pInfo, uint8_t secondAudio, uint32_t* pSize);
// The call id from the prepare reply (0: no call), the start request into the block.
uint32_t Build_SendXml_StartVoiceCall(const char* szPrepareReply, uint32_t streamKind, TIpcCallPort* pPort,
                                      uint32_t* pSize, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_StopVoiceCall(uint32_t callId, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_VoiceCallState(const char* szReply, uint8_t* pState, uint32_t* pSize);
bool Analvze_GetVideoVolume(const char* szReply, TIpcVolume* pRec, uint32_t* pSize);
bool Build_SendXml_SetVideoVolume(const TIpcVolume* pRec, char* pBlock, size_t cap, const std::string& auc);

}  // namespace cgivideo

namespace cgirec {

// The days of `month` of `year` that hold recordings.
bool Build_SendXml_GetRecMonthInfo(uint32_t year, uint32_t month, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetRecMonthInfo(const char* szReply, TIpcRecMonth* pRec, uint32_t* pSize);
bool Build_SendXml_PreLoadRecordList(const TIpcRecQuery* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_PreLoadRecordList(const char* szReply, uint32_t* pId);
bool Build_SendXml_GetRecordNext(uint32_t id, uint32_t start, uint32_t max, char* pBlock, size_t cap,
                                 const std::string& auc);
// At most `max` items; the announced number into *pCount.
bool Analvze_GetRecordNext(const char* szReply, TIpcRecItem* pItems, uint32_t max, uint8_t* pFinished,
                           uint32_t* pCount);
bool Build_SendXml_StartRecordPlay(const TIpcRecPlayParam* pRec, uint32_t startStream, char* pBlock, size_t cap,
                                   const std::string& auc);
bool Analvze_StartRecordPlay(const char* szReply, TIpcRecPlayResult* pRes, uint32_t* pPlayId);
bool Build_SendXml_StartStream(uint32_t playId, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_StopRecordPlay(uint32_t playId, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_PauseRecordPlay(uint32_t playId, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_ResumeRecordPlay(uint32_t playId, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_MoveRecordPlay(uint32_t playId, const char* szTime, char* pBlock, size_t cap,
                                  const std::string& auc);
bool Build_SendXml_SetRecordPlayRate(uint32_t playId, uint32_t rate, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_Getrecplaystate(uint32_t playId, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_Getrecplaystate(const char* szReply, TIpcRecPlayState* pRec, uint32_t* pSize);
bool Build_SendXml_Setrecdownloadspeed(char* pBlock, size_t cap, const std::string& auc);

}  // namespace cgirec
}  // namespace camsdk

#endif
