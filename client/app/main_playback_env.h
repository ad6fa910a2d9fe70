// What the playback tab of the main window needs of the NVRs and the window: the record
// dispatcher, version, clock bias, playback right and play channels of an NVR instance,
// and the tips and boxes of the main window.
#pragma once

#include "client/playback/playback_tab.h"

class CMainFrame;

class CMainPlaybackEnv : public IPlaybackTabEnv {
public:
    explicit CMainPlaybackEnv(CMainFrame* frame) : m_pFrame(frame) {}
    INVRRecord* Record(uint8_t nvr) override;
    uint16_t NvrVersion(uint8_t nvr) override;
    int TimeZoneBias(uint8_t nvr) override;
    bool CheckChnRight(uint8_t nvr, uint8_t dev, uint8_t chn) override;
    bool PlayChnRecord(uint8_t nvr, int playChn, uint8_t out[16]) override;
    void ShowTaskTip(const std::string& text) override;
    void ShowMessage(const std::string& text) override;

private:
    class CNCLibData* Lib(uint8_t nvr);
    CMainFrame* m_pFrame;
};
