/*
 * Makes the alarm window for a monitor window and registers that maker as the factory of the
 * AlarmMgr tool. The window gets its data through callbacks that look up the owner's library by
 * instance id at the time of each call, so it holds no library pointer that could go stale. The
 * callbacks keep the plain owner pointer, so the owner has to outlive the window. Playback is
 * optional: without a provider its functions are empty and are tested before they are called.
 */
#include "client/nvrmgmt/alarm/alarm_tools.h"

#include "client/monitor/tool_factory.h"
#include "client/nvrmgmt/alarm/nvr_alarm_env.h"
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"

namespace {

// One for the program, kept by the main monitor window; it forgets its slot when its window
// goes.
CWindowWnd* MakeAlarmMgr(const TAlarmPlaybackOf& playbackOf, CMonitorWndBase* owner, const TToolTarget& target) {
    TNvrAlarmEnv env;
    auto libOf = [owner](uint8_t insId) -> CNCLibData* { return NvrLibOf(owner, insId); };
    env.model = [libOf](uint8_t insId) { return AlarmModelOf(libOf(insId)); };
    env.channels = [libOf](uint8_t insId) { return AlarmChannelsOf(libOf(insId)); };
    env.decoders = [libOf](uint8_t insId) { return AlarmDecodersOf(libOf(insId)); };
    env.decoderChannels = [libOf](uint8_t insId) { return AlarmDecoderChannelsOf(libOf(insId)); };
    env.decoderChannelName = [libOf](uint8_t insId, uint8_t dev, uint8_t chn) {
        return AlarmDecoderChannelNameOf(libOf(insId), dev, chn);
    };
    env.timeZone = [libOf](uint8_t insId) { return AlarmTimeZoneOf(libOf(insId)); };
    env.deviceName = [libOf](uint8_t insId, uint8_t devId) { return AlarmDeviceNameOf(libOf(insId), devId); };
    env.alarmInputs = [libOf](uint8_t insId, uint8_t devId) { return AlarmInputCountOf(libOf(insId), devId); };
    env.nvrDisp = [owner](uint8_t insId) { return NvrDispatcherOf(owner, insId); };
    env.enableMain = [owner](bool enable) { ::EnableWindow(owner->GetHWND(), enable); };
    // The record play window plays in the playback tab's alarm pane, which reports back to
    // the alarm window while it is open.
    TAlarmPlayback playback = playbackOf ? playbackOf(owner) : TAlarmPlayback{};
    env.recPlay = playback.recPlay;
    // `closing` is copied into the callback because `playback` ends with this function. The
    // playback side hears of the end first, then the owner's slot is freed.
    env.closed = [owner, closing = playback.closing](CNVRAlarmManagerWnd* wnd) {
        if (closing) closing(wnd);
        ForgetTool(owner, EMonitorTool::AlarmMgr, wnd);
    };
    auto* wnd = new CNVRAlarmManagerWnd(std::move(env));
    // Set before the window is opened, because its fill methods pass this id to the callbacks
    // above.
    wnd->m_byNvrInsId = uint8_t(target.insId);
    if (!OpenTool(wnd, owner, target, "NVRAlarmManagerWnd")) return nullptr;
    // Told only after a successful opening, so the playback side never learns of a window that did
    // not open.
    if (playback.opened) playback.opened(wnd);
    return wnd;
}

}  // namespace

void RegisterAlarmTools(TAlarmPlaybackOf playbackOf) {
    // The factory keeps its own copy of playbackOf, since it is called long after this function
    // has returned.
    SetMonitorToolFactories({
        {EMonitorTool::AlarmMgr,
         [playbackOf](CMonitorWndBase* owner, const TToolTarget& target) {
             return MakeAlarmMgr(playbackOf, owner, target);
         }},
    });
}
