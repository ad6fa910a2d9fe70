#include "client/app/alarm_rec_play_hooks.h"

#include <memory>

#include "client/playback/playback_tab.h"
#include "client/playback/rec_media_wnd.h"

namespace {

constexpr int kAlarmPaneNo = 17;
constexpr uint8_t kNormalStep = 50;

// The play task the play window last stopped, so that its end does not stop it twice.
struct TStopped {
    uint32_t taskId = 0;
};

void StopAlarmPane(CPlaybackTab& tab, TStopped& stopped) {
    stopped.taskId = tab.Context().tAlarm.TaskId();
    tab.StopAlarmRecPlayback();
}

// The alarm pane's picture window: a child of the play window, gone with it. While it
// exists the pane's decoder draws into it; a play window that goes without its close button
// (its alarm window closing) leaves nothing playing.
class CAlarmPaneMediaWnd : public CRecMediaWnd {
public:
    CAlarmPaneMediaWnd(std::function<CPlaybackTab*()> tab, std::shared_ptr<TStopped> stopped)
        : CRecMediaWnd(kAlarmPaneNo), m_fnTab(std::move(tab)), m_pStopped(std::move(stopped)) {}
    void OnFinalMessage(HWND hWnd) override {
        if (CPlaybackTab* tab = m_fnTab()) {
            if (tab->Context().tAlarm.TaskId() != m_pStopped->taskId) StopAlarmPane(*tab, *m_pStopped);
            tab->AttachAlarmMediaWnd(nullptr, nullptr);
        }
        CRecMediaWnd::OnFinalMessage(hWnd);
        delete this;
    }

private:
    std::function<CPlaybackTab*()> m_fnTab;
    std::shared_ptr<TStopped> m_pStopped;
};

TAlarmRecPaneView PaneView(CPlaybackTab& tab) {
    const TNcRecPlayView& v = tab.Context().tAlarm;
    CRecPlaybackDecoder& dec = tab.AlarmDecoder();
    TAlarmRecPaneView out;
    out.byState = v.byState;
    out.nPlayType = int(v.adwProgress[0] & 0xFF);
    const uint8_t step = uint8_t(v.adwProgress[0] >> 16);
    out.nStep = step ? step : kNormalStep;
    out.bMute = dec.m_bMute != 0;
    out.byVolume = dec.m_byVolume;
    out.bSharpen = dec.GetSharpen() != 0;
    out.nVideoW = dec.PicWidth();
    out.nVideoH = dec.PicHeight();
    const TNvrAlarmInfo& alarm = tab.AlarmPaneAlarm();
    uint32_t from = 0, to = 0;
    out.bInWindow = tab.GetAlarmPaneRecordRange(alarm, &from, &to);
    if (out.bInWindow) {
        out.dwTotal = tab.CountAlarmPaneRecordSeconds(alarm);
        out.dwPosition = tab.CountAlarmPaneSecondsUntil(alarm, v.adwProgress[1]);
    }
    return out;
}

// The play window's buttons on the alarm pane.
struct TPaneCommand {
    EAlarmPaneCmd cmd;
    void (*run)(CPlaybackTab&);
};
constexpr TPaneCommand kPaneCommands[] = {
    {EAlarmPaneCmd::Play, [](CPlaybackTab& t) { t.PlaybackStartAlarmPlay(); }},
    {EAlarmPaneCmd::Slower, [](CPlaybackTab& t) { t.SlowAlarmRecPlayback(); }},
    {EAlarmPaneCmd::Faster, [](CPlaybackTab& t) { t.FastAlarmRecPlayback(); }},
    {EAlarmPaneCmd::Snapshot, [](CPlaybackTab& t) { t.SnapshotAlarmPane(); }},
    {EAlarmPaneCmd::Sharpen, [](CPlaybackTab& t) { t.ToggleAlarmRecSharpen(); }},
    {EAlarmPaneCmd::Mute, [](CPlaybackTab& t) { t.ToggleAlarmRecMute(); }},
};

void RunCommand(CPlaybackTab& tab, EAlarmPaneCmd cmd) {
    for (const TPaneCommand& c : kPaneCommands)
        if (c.cmd == cmd) return c.run(tab);
}

}  // namespace

TNvrAlarmRecPlayEnv AlarmRecPlayHooks(std::function<CPlaybackTab*()> tabOf) {
    TNvrAlarmRecPlayEnv env;
    auto stopped = std::make_shared<TStopped>();
    env.pane = [tabOf] {
        CPlaybackTab* tab = tabOf();
        return tab ? PaneView(*tab) : TAlarmRecPaneView{};
    };
    env.playCamera = [tabOf](uint8_t ins, uint8_t dev, uint8_t chn, const uint8_t* alarm) {
        if (CPlaybackTab* tab = tabOf())
            tab->AlarmPaneSwitchCamera(ins, dev, chn, alarm, CNVRAlarmRecPlayWnd::kAlarmLen);
    };
    env.command = [tabOf, stopped](EAlarmPaneCmd cmd) {
        CPlaybackTab* tab = tabOf();
        if (!tab) return;
        if (cmd == EAlarmPaneCmd::Stop) return StopAlarmPane(*tab, *stopped);
        RunCommand(*tab, cmd);
    };
    env.seek = [tabOf](uint32_t seconds) {
        CPlaybackTab* tab = tabOf();
        if (tab) tab->SeekAlarmRecPlayback(tab->AlarmPaneTimeAtSeconds(tab->AlarmPaneAlarm(), seconds));
    };
    env.setVolume = [tabOf](uint8_t volume) {
        if (CPlaybackTab* tab = tabOf()) tab->AlarmDecoder().SetVolumeByte(volume);
    };
    env.attachMedia = [tabOf, stopped](HWND parent, std::function<void()> relayout) -> HWND {
        CPlaybackTab* tab = tabOf();
        if (!tab) return nullptr;
        auto* media = new CAlarmPaneMediaWnd(tabOf, stopped);
        if (!media->Create(parent, "RecMediaWnd", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                           0)) {
            delete media;
            return nullptr;
        }
        media->Bind(&tab->AlarmDecoder(), &tab->Records().m_tAlarmPane, &tab->Context().tAlarm);
        media->m_fnRelayout = [relayout](int) {
            if (relayout) relayout();
        };
        tab->AttachAlarmMediaWnd(media, media->GetHWND());
        return media->GetHWND();
    };
    return env;
}
