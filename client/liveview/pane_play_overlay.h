// What a play window draws over every decoded frame: the rectangle of a mouse PTZ drag, the
// digital zoom's mini map and zoom rectangle, and the local-record mark. The decoder draws on its own thread, so the state it reads is
// handed over under a lock; the decoder's drawing is switched off when nothing is to draw.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/liveview/pane_digital_zoom.h"
#include "compat/draw/draw.h"
#include "compat/win32/win32_types.h"

// Lines of text made ready for drawing over frames: straight ARGB pixels, transparent where
// there is no text, drawn with their top-left corner at (x, y) of the window.
struct TOverlayBitmap {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

struct TPaneOverlayState {
    bool bRecordMark = false;
    bool bSensor = false;
    int nMouseMode = 0;         // 0 none, 1 digital zoom, 2 mouse PTZ
    bool bRectDrawing = false;  // mouse PTZ: a rectangle is being drawn
    bool bZoomRect = false;     // digital zoom: a zoom rectangle is being drawn
    POINT ptStart{}, ptNow{};
    // Digital zoom: the visible part of the picture, shown in the mini map (empty: none).
    TZoomWindow zoom;
    RECT rcMiniFrame{};
    // The environment-sensor values (drawn while bSensor), rendered on the UI thread.
    std::shared_ptr<const TOverlayBitmap> sensorText;
};

// The sensor lines in the overlay's font (bold, 20 pixels, green), one line every 26 pixels
// from (15, 20), each 300 x 24 with its text vertically centred.
std::shared_ptr<const TOverlayBitmap> RenderSensorLines(const std::vector<std::string>& lines);

class CPaneOverlay {
public:
    TPaneOverlayState Get() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_tState;
    }
    template <class F>
    void Update(F change) {
        std::lock_guard<std::mutex> g(m_lock);
        change(m_tState);
    }
    // The keep-drawing rule: the decoder draws over frames only while one of these holds.
    static bool NeedsDrawing(const TPaneOverlayState& s) {
        return (s.nMouseMode == 2 && s.bRectDrawing) || s.nMouseMode == 1 || s.bRecordMark || s.bSensor;
    }
    // Draws the overlays into the frame's pixels (window coordinates).
    static void Draw(const TPaneOverlayState& s, corvane::draw::DrawContext* dc);

private:
    mutable std::mutex m_lock;
    TPaneOverlayState m_tState;
};
