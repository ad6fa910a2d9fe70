// CVideoDragMosaic: a small child window that shows the live video of one NVR channel. It
// is the picture of a source in the mosaic editor's containers and of the virtual channel's
// preview. It owns its decoder, asks the NVR for the stream with its play-window number and
// starts decoding when the NVR announces the stream.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/uikit/dialog_base.h"
#include "nvrlink/core/msg/dev_records.h"

// What the pane asks of the client core and the NVR, by NVR instance.
struct TDragMosaicEnv {
    std::function<bool(uint8_t ins)> nvrKnown;
    // The NVR object forbids live view over a thin link.
    std::function<bool(uint8_t ins)> lowBandwidth;
    std::function<bool(uint8_t ins, uint8_t dev, TDevInfo* out)> devRecord;
    std::function<bool(uint8_t ins, uint8_t dev)> devOnline;
    // The 16-byte channel record of (channel index, device).
    std::function<bool(uint8_t ins, uint8_t dev, uint8_t chn, uint8_t out[16])> chnRecord;
    // The client's play-window record (its address and first media port).
    std::function<bool(uint8_t ins, uint8_t playIndex, TDevChnNo* out)> playWndRecord;
    std::function<void(uint8_t ins, uint16_t port)> tryNat;
    std::function<int(uint8_t ins, const TBrowseParam& param)> startMonitor;
    std::function<int(uint8_t ins, const TBrowseParam& param)> stopMonitor;
    std::function<int(uint8_t ins, const TDevChnNo& chn)> sendKeyFrame;
    std::function<uint16_t(uint8_t ins)> nvrVersion;
    // The NVR's connection-port base (NVRs from version 7680 on).
    std::function<bool(uint8_t ins, uint16_t* base)> conPortBase;
    // The NVR's address (network order) the stream comes from.
    std::function<uint32_t(uint8_t ins)> nvrAddress;
    // Registers the window with the NVR's manager, front-end device and live-view
    // dispatchers, or ends that.
    std::function<void(uint8_t ins, HWND wnd, bool on)> registerWnd;
    // The client's switch for re-requesting lost packets.
    std::function<bool()> resendOn;
};

// The largest rectangle of the picture's aspect ratio centred in a client area of w x h.
RECT FitPictureRect(int w, int h, int picW, int picH);

class CVideoDragMosaic : public CDialogBase, public IVideoAddDraw {
public:
    static constexpr uint8_t kPreviewPlayIndex = 127;

    CVideoDragMosaic(uint32_t key, TDragMosaicEnv env);
    ~CVideoDragMosaic() override;

    const char* GetWindowClassName() const override { return "videodragmosaic"; }
    LPCSTR GetSkinFile() override { return "videodragmosaic.xml"; }
    void Notify(TNotifyUI&) override {}
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnVideoDraw(uintptr_t) override {}  // no owner: a source pane draws nothing over its video

    // Asks the NVR for the stream; nothing while a start is pending.
    void StartLiveView();
    void StopLiveView();

    uint32_t Key() const { return m_dwKey; }
    bool StartPending() const { return m_bStartPending; }
    bool Decoding() const { return m_pAdapter && m_pAdapter->m_bVideoPlay; }
    CNcVxvDecoderAdapter* Adapter() const { return m_pAdapter.get(); }

    // Set by the creator before the window is made.
    uint8_t byPlayIndex = 0;
    bool bFitVideo = false;

private:
    uint8_t Ins() const { return uint8_t(m_dwKey >> 16); }
    uint8_t Dev() const { return uint8_t(m_dwKey >> 8); }
    uint8_t Chn() const { return uint8_t(m_dwKey); }
    bool CreateDecoder();
    void ReleaseDecoder();
    void OnBeginViewNty(uint32_t result, const TBrowseParam* nty);
    void FitToPicture(LPARAM size);
    void PaintBlack();

    uint32_t m_dwKey;
    TDragMosaicEnv m_env;
    std::unique_ptr<CNcVxvDecoderAdapter> m_pAdapter;
    bool m_bStartPending = false;
    bool m_bRegistered = false;
};
