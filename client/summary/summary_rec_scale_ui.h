// The time scale under the synopsis record pane and its play marker. The scale draws the
// records, events and tags of the synopsis pane's days as a band (drawn once into a bitmap
// of the drawable size and copied on every paint), hour and minute ticks under it, and lets
// the operator drag the time axis, zoom with the wheel and click a new play position. The
// marker floats over the scale in the same layout; the operator drags it to seek. Both tell
// the view what happened by the five "recscale_recSummary..." notifications.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "client/playback/playback_records.h"
#include "client/playback/rec_drag_bar.h"
#include "client/summary/summary_rec_scale.h"
#include "compat/uitk/button.h"
#include "compat/uitk/container.h"
#include "compat/uitk/render_engine.h"

class CPlaybackSummaryBarUI;

// Local date and time to seconds since 1970-01-01 00:00:00 UTC (the high half is 0).
uint64_t LocalSystemTimeToTime(const SYSTEMTIME& local);

// What the scale shows: the synopsis pane, whose day groups it draws and into which the play
// time is stored, and the synopsis range (start and end of the task's recording) the records
// are cut to. Without a range function the records are drawn whole. The pane files its
// records by the NVR's calendar: the date of a time and the first second of a date there
// (the local calendar without them).
struct TSummaryRecScaleSource {
    TSummaryRecScaleSource(TPlaybackPlayerInfo* p = nullptr, std::function<std::pair<uint32_t, uint32_t>()> r = {})
        : pane(p), range(std::move(r)) {}
    TPlaybackPlayerInfo* pane = nullptr;
    std::function<std::pair<uint32_t, uint32_t>()> range;
    std::function<void(uint32_t t, int* year, int* month, int* day)> dateOf;
    std::function<uint32_t(int year, int month, int day)> dayStart;
};

class CSummaryRecPlayScaleUI : public CContainerUI {
public:
    static constexpr char kTag[] = "SummaryRecPlayScale";
    static constexpr char kName[] = "video_summary_recscale_ctrl";
    // Band colours: background, records, events, tag marks, frames and the bottom line.
    static constexpr uint32_t kBandColour = 0xFF131419, kRecordColour = 0xFF519ECA, kEventColour = 0xFFF04A3E,
                              kTagColour = 0xFFF58300, kBlack = 0xFF000000;
    // Ticks, time labels and the date over a local midnight.
    static constexpr uint32_t kTickColour = 0xFFC9D4F4, kLabelColour = 0xFF878995, kDateColour = 0xFF2979B7;
    // A record is drawn this many seconds longer than its end.
    static constexpr uint32_t kRecordTail = 3;

    CSummaryRecPlayScaleUI();
    ~CSummaryRecPlayScaleUI() override;
    const char* GetClass() const override { return "SummaryRecPlayScaleUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    // A new size drops the band: it was drawn for the old width.
    void SetPos(RECT rc, bool needInvalidate = true) override;

    void SetSource(TSummaryRecScaleSource source);
    // The synopsis range the records are cut to (start and end of the task's recording).
    void SetSynopsisRange(std::function<std::pair<uint32_t, uint32_t>()> range);
    // Shows a recording from start to end: the zoom that fits it, start at the left end.
    void SetTimeRange(uint32_t end, uint32_t start);
    // The left end of the scale moved to time (the band is drawn again when it changed).
    void SetSummaryScaleStart(uint32_t time);
    // Drops the band bitmap (records, events or tags changed) and repaints.
    void ResetPaintCache();
    // The time under the marker's centre; 0 without a marker.
    uint32_t GetBarTime() const;
    // Stores the play time in the synopsis pane and moves the marker to it, unless the marker
    // or the scale is being dragged; a time outside the view puts the marker at the left end
    // at once with atLeftWhenOutside, else at the end it lies beyond.
    void SetPlayTime(uint32_t time, bool atLeftWhenOutside);

    int Zoom() const { return m_tView.zoom; }
    uint32_t LeftTime() const { return m_tView.left; }
    bool IsDragging() const { return m_bDragging; }
    bool HasPaintCache() const { return m_pBand != nullptr; }

private:
    // The record band, the drawable width by the control's height.
    struct TBand {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        CUiCanvas canvas;
    };
    CPlaybackSummaryBarUI* Bar() const;
    void Changed(const char* notification);
    void OnButtonDown(const POINT& pt);
    void OnButtonUp(const POINT& pt);
    void OnMouseMove(const POINT& pt);
    bool OnWheel(const POINT& pt, int delta);
    void DrawBand();
    void DrawDay(const TRecDayInfo& day);
    void FillBand(int x0, int y0, int x1, int y1, uint32_t colour);
    void CopyBand(CUiCanvas* dc) const;

    synscale::TScaleView m_tView;
    bool m_bDragging = false;
    POINT m_ptDown{}, m_ptLast{};
    std::unique_ptr<TBand> m_pBand;
    TSummaryRecScaleSource m_tSource;
};

// The play marker: 12 pixels wide, its centre marks the time, dragged along the layout that
// holds it and the scale with its centre kept on the scale's drawable part.
class CPlaybackSummaryBarUI : public CRecDragBarUI {
public:
    static constexpr char kTag[] = "PlaybackSummaryBar";
    static constexpr char kName[] = "video_summary_progress_bar";

    CPlaybackSummaryBarUI();
    ~CPlaybackSummaryBarUI() override;
    const char* GetClass() const override { return "PlaybackSummaryBarUI"; }
    LPVOID GetInterface(const char* name) override;
    // Moves the marker; its layout keeps the new place (it floats in its layout).
    void Place(RECT rc);

private:
    void DragTo(int x) override;
};

// The controls of the scale by their class names in a skin; null for other names.
CControlUI* CreateSummaryRecScaleControl(const char* cls);
