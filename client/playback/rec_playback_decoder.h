// The playback end of one pane: owns the pane's decoder adapter, keeps the receive addresses
// of the current playback, the play window and the pane's sound settings, and draws the
// pane's overlays (digital-zoom map, motion-search grid) over every decoded picture.
//
// The overlay fields are read on the media library's drawing thread while the UI thread
// changes them; one lock serialises the two sides.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <memory>
#include <vector>

#include "client/core/nclib_msg_record.h"
#include "client/playback/rec_media_zoom.h"
#include "client/playback/rec_overlay_text.h"
#include "client/playback/vxm_dec_adapter.h"

class CRecPlaybackDecoder : public IVideoAddDraw, public IPlaybackIntelligentCallBack, public INcRecDecoder {
public:
    static constexpr int kMaxMarks = 1600;

    CRecPlaybackDecoder();
    ~CRecPlaybackDecoder() override;
    CRecPlaybackDecoder(const CRecPlaybackDecoder&) = delete;
    CRecPlaybackDecoder& operator=(const CRecPlaybackDecoder&) = delete;

    void SetPlayWnd(HWND wnd) { m_hPlayWnd = wnd; }
    HWND PlayWnd() const { return m_hPlayWnd; }
    int Setup(const TNcRecRcvParam& addr, int bigBuffer, int bigFrame);
    int CreateAdapter(int bigBuffer, int bigFrame);
    // The start and stop with their results (the client core's calls below ignore them).
    int StartDecoding();
    int StopDecoding();
    void ResetStatistics();
    int GetStatistics(TDecoderStatis* out);
    void RedrawIfVisible();
    // One tick of the pane's 100 ms refresh: a paused pane's last picture is drawn again,
    // and every 60 s the statistics are copied for the status window's rates.
    static constexpr int kRefreshStepMs = 100, kStatisCopyMs = 60000;
    void OnRefreshTick(bool paused);
    int StatisTick() const { return m_nStatisTick; }
    int SetPlayRate(int mode, float speed);
    int SetVolumeByte(uint8_t volume);
    int SetMuteFlag(int mute);
    int SetPaneMargins(int left, int top, int right, int bottom);
    // The margins last handed to the video decoder {left, top, right, bottom}.
    void GetPaneMargins(int out[4]) const { std::copy(m_anMargins, m_anMargins + 4, out); }
    void ToggleIntelligentInfo();
    int GetSharpen() const { return m_pAdapter ? m_pAdapter->m_bSharpen : 0; }
    int GetIntelligentInfo() const { return m_pAdapter ? m_pAdapter->m_bIntelligentShow : 0; }
    int SavePicture(const std::string& path);
    void SetZoomMode(int on);
    void SetSearchGrid(int on);
    int SetDrawContext(IVideoAddDraw* context);
    // The pending grid selection: press and current point (client pixels).
    void BeginGridDrag(int x, int y);
    void MoveGridDrag(int x, int y);
    // Applies the pending grid selection to the marks of a w x h window.
    void ApplySearchGridDrag(int w, int h);
    int Mark(int row, int col) const;
    void ClearSearchMarks();
    void StopReversePlay();

    // IVideoAddDraw / IPlaybackIntelligentCallBack: the media library's drawing thread.
    void OnVideoDraw(uintptr_t value) override;
    void OnIntelligentData(corvane::draw::DrawContext* dc, TFrameHdr* meta) override;

    // INcRecDecoder: the client core's start and stop of a playback.
    void SetRecvParam(const TNcRecRcvParam& param, int flag1, int flag2) override;
    void ApplyRecvParam() override;
    bool HasCodec() override { return m_pAdapter != nullptr; }
    void CreateDecoder(int flag1, int flag2) override { CreateAdapter(flag1, flag2); }
    // The four decode values the NVR's data cache keeps for every playback decoder.
    void SetDecParam(const uint32_t param[4]) override;
    void StartDecode() override { StartDecoding(); }
    void StopDecode() override { StopDecoding(); }
    void SetPicSize(int width, int height) override;
    // Whether the playback carries sound (a stream kind of 2 or above).
    void SetAudioFlag(int on) override { m_bAudioFlag = on ? 1 : 0; }
    void SetMute(bool mute) override { SetMuteFlag(mute ? 1 : 0); }
    void SetVolume(int volume) override { SetVolumeByte(static_cast<uint8_t>(volume)); }
    void PlayAudio() override;
    void PauseAudio() override;
    void SetNormalSpeed() override { SetPlayRate(2, 1.0f); }
    // A stopped playback ends the pane's synopsis selection: the owner clears what the
    // selection drew over the picture.
    void ResetSummaryDisplay() override {
        if (m_fnResetSummary) m_fnResetSummary();
    }
    std::function<void()> m_fnResetSummary;

    int m_nPaneNo = -1;
    TDecoderStatis m_tStatis{};
    TDecoderStatis m_tStatisCopy{};
    int m_nStatisTick = 0;
    int m_nZoomTool = 1;
    int m_bReversePlay = 0;
    CVxmDecAdapter* m_pAdapter = nullptr;
    TNcRecRcvParam m_tRcvAddr{};
    HWND m_hPlayWnd = nullptr;
    int m_bPlaying = 0;
    uint8_t m_byVolume = 255;
    int m_bMute = 0;
    int m_bAudioFlag = 0;
    uint32_t m_adwDecParam[4] = {};
    int m_nPicWidth = 352, m_nPicHeight = 288;
    int m_anMargins[4] = {};
    int m_bZoomMode = 0;
    int m_bSearchGrid = 0;
    int m_nGridRows = 6, m_nGridCols = 8;

    // The zoom view as fractions of the picture (0, 1, 0, 1 = whole picture).
    void SetZoomView(float left, float right, float top, float bottom);
    void GetZoomView(float* left, float* right, float* top, float* bottom) const;
    int PicWidth() const;
    int PicHeight() const;
    // What the pane's window holds for the overlays, copied for the drawing thread: the zoom
    // tool's rubber band (normalised, client pixels), and the synopsis areas (picture pixels)
    // with the one being dragged (client pixels, null when none) while the pane selects them.
    void UpdateZoomBand(int x1, int y1, int x2, int y2);
    void SetSummaryOverlay(bool shown, const std::vector<TAreaRect>& areas, const int* drag);

private:
    // Cell edges of the grid in a w x h window; the last column and row end at `lastEnd`.
    void CellEdges(int w, int h, int lastPad, int* xs, int* ys) const;
    void DrawZoom(corvane::draw::DrawContext* dc);
    void DrawSearchGrid(corvane::draw::DrawContext* dc);
    void DrawSummaryAreas(corvane::draw::DrawContext* dc);
    void ReleaseAdapter();
    void RegisterDraw(bool withContext);

    mutable std::mutex m_drawLock;
    float m_fViewLeft = 0, m_fViewRight = 1, m_fViewTop = 0, m_fViewBottom = 1;
    int m_anSearchMark[kMaxMarks] = {};
    int m_nDragX0 = 0, m_nDragY0 = 0, m_nDragX1 = 0, m_nDragY1 = 0;
    int m_anBand[4] = {};
    bool m_bSummaryShown = false;
    std::vector<TAreaRect> m_vecSummaryAreas;
    bool m_bSummaryDrag = false;
    int m_anSummaryDrag[4] = {};
    COverlayFont m_cCountFont{12, false};
    COverlayFont m_cClimateFont{35, true}, m_cClimateWideFont{55, true};
    int m_nPendFlag1 = 0, m_nPendFlag2 = 0;
    TNcRecRcvParam m_tPending{};
};

// The temperature and humidity texts of a stream's analysis record; false when the record
// carries none (shorter than 15 or longer than 1024 bytes).
bool IntelligentClimateTexts(const uint8_t* data, uint32_t len, std::string* temperature, std::string* humidity);
