// The alarm pane's camera: the alarm window plays one camera of an alarm at a time around the
// alarm's time. A switch shows the alarm's day, stops what plays and asks for the month list;
// the client core's reply handling goes on with the day's records and the start.
#include <algorithm>
#include <cstring>

#include "client/playback/playback_tab.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr uint16_t kAlarmOwner = 2003;
constexpr uint32_t kAlarmLead = 33;
constexpr size_t kAlarmStartAt = 13;
// The pane's request states: the month list asked, and a stop that a new camera follows.
constexpr uint8_t kAskedMonth = 1, kStopForCamera = 4;

}  // namespace

void CPlaybackTab::AttachAlarmMediaWnd(INcRecMediaWnd* wnd, HWND hwnd) {
    m_tCore.tAlarm.pMedia = wnd;
    m_pAlarmDecoder->SetPlayWnd(hwnd);
}

void CPlaybackTab::AlarmPaneSwitchCamera(uint8_t nvr, uint8_t dev, uint8_t chn, const uint8_t* alarm, size_t len) {
    if (!alarm || len < kAlarmStartAt + 4) return;
    TNcRecPlayView& v = m_tCore.tAlarm;
    TPlaybackPlayerInfo& p = m_tCtx.m_tAlarmPane;
    TNvrAlarmInfo record{};
    std::memcpy(&record, alarm, std::min(len, sizeof record));
    uint32_t start;
    std::memcpy(&start, alarm + kAlarmStartAt, 4);
    int y = 0, mo = 0, d = 0;
    SplitNvrTime(start - kAlarmLead, nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
    const TNcRecDate day{static_cast<uint16_t>(y), static_cast<uint8_t>(mo), static_cast<uint8_t>(d)};
    v.tShownDate = day;
    if (v.byPending != 0) return;
    auto storeCamera = [&] {
        v.wInsId = nvr, v.byChnType = dev, v.byChn = chn;
        p.m_byNvrId = nvr, p.m_byChnType = dev, p.m_byChnId = chn;
        v.tShownDate = day;
        m_tAlarmPaneAlarm = record;
    };
    const bool playing = v.byState == 3 || v.byState == 4;
    if (playing && v.TaskId() != 0) {
        INVRRecord* rec = PlaceRecord(v);
        if (!rec) return;
        // The records of the camera before go; the stop's reply asks for the new month.
        p.Reset();
        storeCamera();
        v.byPending = kStopForCamera;
        rec->StopPlayRec30(v.TaskId(), kAlarmOwner);
        return;
    }
    v.Reset();
    p.Reset();
    storeCamera();
    if (!PlaceRecord(v)) return;
    v.byPending = kAskedMonth;
    GetMonthList(v, kAlarmOwner);
}
