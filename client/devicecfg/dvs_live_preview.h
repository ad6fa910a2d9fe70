// The live picture behind the motion detection and privacy mask pages: the NVR is asked to
// send the page's camera to the client's preview destination, one decoder draws it into the
// area editor shown, the marked cells are painted over each frame, and the stream is stopped
// when the editor is hidden, another device is chosen or the page closes. It runs on the
// dialog's 200 ms timer and on the live-view results the dialog hands to its pages; the
// state is one for the whole client, shared by the two pages.
#pragma once

#include <cstdint>

#include "compat/uitk/uitk.h"

class CDvsVideoPage;
class CWndAreasEdit;
class CNcVxvDecoderAdapter;
struct TBrowseParam;

class CDlgDvsCfgMain {
public:
    // The client's monitor destination the preview is sent to.
    static constexpr uint32_t kPreviewDst = 2;
    static constexpr UINT kPreviewTimer = 1, kStopTimer = 2;
    static constexpr UINT kStopWaitMs = 300000;

    // Everything forgotten (a video page is made): no window, decoder, device or stop.
    static void Reset();
    // The editor the picture goes to: that of the page shown.
    static void SetPreviewWindow(CWndAreasEdit* wnd);
    // The preview's share of a page's notifications (timers 1 and 2, the live-view results);
    // always false, the notification goes on to the page.
    static bool OnPreviewMessage(CDvsVideoPage* page, const TNotifyUI& msg);
    // The page closes: timers off, the stream stopped, the decoder gone.
    static void ClosePreview(CDvsVideoPage* page);
    static bool StartLiveViewReq(CWndAreasEdit* wnd, CDvsVideoPage* page);
    static bool StopLiveViewReq(CDvsVideoPage* page);

    static uint8_t PreviewedDevice();
    static bool StopPending();
    static CNcVxvDecoderAdapter* Decoder();
    // The port a stream comes from: relayed by the NVR (transfer 1, by NVR version, `relayBase`
    // its relay port base from version 7680) or sent by the device itself (transfer 2);
    // `dev` and `chn` are the source device and channel.
    static uint16_t BackPort(uint8_t transfer, uint32_t version, uint16_t relayBase, uint8_t dev, uint8_t chn);

private:
    static void OnPreviewTimer(CDvsVideoPage* page);
    static void OnBeginViewRes(uint32_t result, uintptr_t user);
    static void OnBeginViewNty(const TBrowseParam* rec, uint32_t result, CDvsVideoPage* page);
    static void OnEndViewRes(uint32_t result, uintptr_t user, CDvsVideoPage* page);
    static bool CreatePreviewDecoder(CWndAreasEdit* wnd);
    static void StartReceive(const TBrowseParam& rec, CDvsVideoPage* page);
    static void StopPreviewDecoder(CDvsVideoPage* page);
};
