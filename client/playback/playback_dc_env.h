// The playback tab's view of the client's data centre: the NVRs' record dispatchers, their
// versions, clocks, rights and names, the client's receive addresses for play channels, and
// the record and snapshot folders of the client settings.
#pragma once

#include "client/playback/playback_tab.h"

class CNcLocalDataCenter;
class CNcNvrData;

class CPlaybackDataCenterEnv : public IPlaybackTabEnv {
public:
    // Play channel c receives on port portBase + 4 c (RTP and RTCP of video, then of audio),
    // a range the client claims from the shared port table.
    CPlaybackDataCenterEnv(CNcLocalDataCenter* dc, uint16_t portBase) : m_pDc(dc), m_wPortBase(portBase) {}

    INVRRecord* Record(uint8_t nvr) override;
    uint16_t NvrVersion(uint8_t nvr) override;
    int TimeZoneBias(uint8_t nvr) override;
    bool CheckChnRight(uint8_t nvr, uint8_t chnType, uint8_t chn) override;
    bool PlayChnRecord(uint8_t nvr, int playChn, uint8_t out[16]) override;
    bool DownloadNvr(uint8_t nvr, uint8_t chnType, uint8_t chn, TDownloadNvr* out) override;
    bool NvrAccount(uint8_t nvr, std::string* user, std::string* password) override;
    std::string RecPath() override;
    std::string PicPath() override;
    std::string CameraName(uint8_t nvr, uint8_t chnType, uint8_t chn) override;

private:
    CNcNvrData* Nvr(uint8_t nvr) const;
    uint32_t LocalIp(uint8_t nvr) const;

    CNcLocalDataCenter* m_pDc;
    uint16_t m_wPortBase;
};
