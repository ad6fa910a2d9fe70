#include "client/app/nclib_msg_handles.h"

#include "client/app/main_frame.h"

CNclibMsgWndBaseHandle::CNclibMsgWndBaseHandle(CMainFrame* frame) : CNclibMsgHandleBase(frame), m_pFrame(frame) {}

int CNclibMsgWndBaseHandle::Handle(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return int(m_pFrame->CallWndBase(uMsg, wParam, lParam));
}

int NclibHandlerSlotOf(UINT uMsg) {
    static const struct {
        UINT first, last;
        int slot;
    } kRanges[] = {
        {5050, 5099, NCH_BASE},      {5100, 5149, NCH_DEVICE}, {5150, 5299, NCH_NVR},    {5300, 5349, NCH_VIEW},
        {5350, 5399, NCH_AUDIO},     {5400, 5449, NCH_TV},     {5450, 5499, NCH_NCVIEW}, {5500, 5599, NCH_NVRRECORD},
        {5600, 5649, NCH_PUIRECORD}, {5650, 5699, NCH_CAMERA}, {5700, 5749, NCH_USER},   {5750, 5799, NCH_LOG},
        {5800, 5849, NCH_PICTURE},
    };
    for (const auto& r : kRanges)
        if (uMsg >= r.first && uMsg <= r.last) return r.slot;
    return -1;
}

bool PagesTakeRecordResult(int slot, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (slot < 0) return false;
    if (INcPlaybackSink* playback = NcPlaybackSinkSlot::Get())
        if (playback->OnRecordQueryMsg(uMsg, wParam, lParam)) return true;
    if (slot != NCH_NVRRECORD) return false;
    INcTvWallSink* tvWall = NcTvWallSinkSlot::Get();
    return tvWall && tvWall->OnTvWallRecordMsg(uMsg, wParam, lParam);
}
