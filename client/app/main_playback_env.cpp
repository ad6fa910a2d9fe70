/*
 * Supplies playback with an NVR's library values, record interface, play right and receive
 * address, and shows its texts through the main window. Each query walks again from the window's
 * data centre to the NVR, so no pointer is kept between calls. A missing step gives null, 0 or
 * false, and the display calls do nothing without a window.
 */
#include "client/app/main_playback_env.h"

#include <cstring>

#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/disp_event.h"
#include "nvrlink/core/nclib_data.h"

namespace {

constexpr uint16_t kPlaybackRight = 4;

// A port-table entry of the connection (the client's receive address and first port for
// one play channel) as the target half of a play request.
TDevChnNo ChnPortAddress(const TNcChnPort& port) {
    TDevChnNo out{};
    out.tDevNo.byDevId = port.byConnByte;
    out.tDevNo.byDevType = port.byFour;
    out.tDevNo.byModelIdx = port.byThree;
    out.bValid = 1;
    out.ChnIdx = port.byChannel;
    out.dwReserved8 = port.dwLocalIp;
    out.wReserved12 = port.wFirstPort;
    return out;
}

}  // namespace

CNCLibData* CMainPlaybackEnv::Lib(uint8_t nvr) {
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    CNcNvrData* data = dc ? dc->GetNvrData(nvr) : nullptr;
    return data ? data->GetLibData() : nullptr;
}

INVRRecord* CMainPlaybackEnv::Record(uint8_t nvr) {
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    CNcNvrData* data = dc ? dc->GetNvrData(nvr) : nullptr;
    // Library data is required first, so Record gives null whenever Lib does.
    IManagerDisp* m = data && data->GetLibData() ? data->GetManagerDisp() : nullptr;
    return m ? m->GetNVRRecord() : nullptr;
}

uint16_t CMainPlaybackEnv::NvrVersion(uint8_t nvr) {
    CNCLibData* lib = Lib(nvr);
    return lib ? lib->GetNvrVersion() : 0;
}

int CMainPlaybackEnv::TimeZoneBias(uint8_t nvr) {
    CNCLibData* lib = Lib(nvr);
    // A 0 can mean no bias or no library data.
    return lib ? lib->GetTimeZoneBias() : 0;
}

bool CMainPlaybackEnv::CheckChnRight(uint8_t nvr, uint8_t dev, uint8_t chn) {
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    return dc && dc->CheckNvrChnPri(nvr, dev, chn, kPlaybackRight, true);
}

bool CMainPlaybackEnv::PlayChnRecord(uint8_t nvr, int playChn, uint8_t out[16]) {
    CNCLibData* lib = Lib(nvr);
    TNcChnPort port{};
    // A negative channel is refused before the cast would turn it into a huge index; out is then
    // left unchanged.
    if (!lib || playChn < 0 || !lib->GetChnMediaAddr(uint32_t(playChn), &port)) return false;
    const TDevChnNo rec = ChnPortAddress(port);
    // The caller gets raw bytes in TDevChnNo's layout, with the address at byte 8 and the port at
    // byte 12, so a change to that type changes this record too.
    std::memcpy(out, &rec, 16);
    return true;
}

void CMainPlaybackEnv::ShowTaskTip(const std::string& text) {
    if (m_pFrame) m_pFrame->ShowInfoTips(text, true);
}

void CMainPlaybackEnv::ShowMessage(const std::string& text) {
    if (!m_pFrame) return;
    const char* caption = CPaintManagerUI::GetLangString(168);
    // A missing caption text is replaced by an empty one, so the box is never given null.
    ShowNvrMessageBox(m_pFrame->GetHWND(), 255, text.c_str(), caption ? caption : "", MB_TASKMODAL);
}
