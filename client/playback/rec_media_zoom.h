// The mouse tools of a pane's picture, apart from the window that feeds them: the digital
// zoom (a rubber band that flies the view to a square around it, a drag that moves the view,
// the wheel, a double click that re-centres) and the synopsis areas drawn over the picture.
// Views are fractions 0..1 of the picture; points are client pixels of the pane's window.
#pragma once

#include <cstdint>
#include <vector>

struct TZoomView {
    float left = 0, right = 1, top = 0, bottom = 1;
    bool operator==(const TZoomView&) const = default;
};

class CPaneZoomTool {
public:
    static constexpr int kMinBand = 10;

    const TZoomView& View() const { return m_tView; }
    void SetView(const TZoomView& v) { m_tView = v; }
    bool Animating() const { return m_bAnimating; }
    // The rubber band of the rectangle tool, normalised (x1 <= x2, y1 <= y2).
    void BeginBand(int x, int y);
    void MoveBand(int x, int y);
    void GetBand(int* x1, int* y1, int* x2, int* y2) const;
    // The release of the band in a cw x ch window: true when the view changed (reset to the
    // whole picture for a band dragged up or left, else an animation towards the band
    // squared up, whose first step is taken at once).
    bool EndBand(int x, int y, int cw, int ch);
    // The drag tool: the view follows the mouse from the last point, keeping its size.
    void BeginDrag(int x, int y);
    void DragTo(int x, int y, int cw, int ch);
    // The wheel: true when the view changed (in by 0.01 each side while it stays wider and
    // higher than 0.01, out within the picture).
    bool Wheel(int delta);
    // A double click with the rectangle tool: the view flies to be centred on the point.
    void RecentreAt(int x, int y, int cl, int ct, int cr, int cb);
    // One step of the flight; false once the view has reached its target.
    bool Step();
    // Ends a flight where it is (the zoom it served was switched off).
    void StopFlight() { m_bAnimating = false; }

private:
    void StartFlight(const TZoomView& target, float sl, float sr, float st, float sb);

    TZoomView m_tView;
    TZoomView m_tTarget;
    float m_fStepLeft = 0, m_fStepRight = 0, m_fStepTop = 0, m_fStepBottom = 0;
    bool m_bAnimating = false;
    int m_nStartX = 0, m_nStartY = 0;
    int m_nBand[4] = {};
};

// The display margins that show a view of a w x h picture, on top of the NVR's own crop
// margins; a visible part narrower or lower than 10 pixels is widened back.
struct TPaneMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};
TPaneMargins ZoomMargins(const TZoomView& view, int w, int h, const TPaneMargins& crop);

// The synopsis areas drawn over a picture, at most ten, kept in picture pixels.
struct TAreaRect {
    int left, top, right, bottom;
    bool operator==(const TAreaRect&) const = default;
};
class CSummaryAreas {
public:
    static constexpr int kMaxAreas = 10;
    static constexpr int kMinSide = 5;
    enum TAddResult { kAdded, kTooSmall, kFull, kNoSize };
    // A rectangle dragged from (x1, y1) to (x2, y2) in a cw x ch window over a pw x ph
    // picture.
    TAddResult Add(int x1, int y1, int x2, int y2, int cw, int ch, int pw, int ph);
    // Removes every area whose place in the window holds the point (edges inclusive).
    void RemoveAt(int x, int y, int cw, int ch, int pw, int ph);
    const std::vector<TAreaRect>& Areas() const { return m_vecAreas; }
    void Clear() { m_vecAreas.clear(); }

private:
    std::vector<TAreaRect> m_vecAreas;
};
