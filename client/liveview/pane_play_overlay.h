// What a play window draws over every decoded frame: the rectangle of a mouse PTZ drag, the
// digital zoom's mini map and zoom rectangle, and the local-record mark. The decoder draws on its own thread, so the state it reads is
// handed over under a lock; the decoder's drawing is switched off when nothing is to draw.
#pragma once

#include <mutex>

#include "client/liveview/pane_digital_zoom.h"
#include "compat/draw/draw.h"
#include "compat/win32/win32_types.h"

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
};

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
