// Animation jobs of a window. A job takes a rectangle of the painted window and plays it in:
// over its duration the rectangle's picture moves from an offset back to its place, shrinks
// from a zoom back to its size, turns back from an angle and fades in to its alpha. The
// paint manager draws every running job over each paint and repaints the window until the
// last job has ended (the jobs run on the window layer's clock, so tests advance them).
#pragma once

#include <vector>

#include "compat/uitk/render_engine.h"
#include "compat/win32/win32_types.h"

enum EAnimTypeUI { UIANIMTYPE_FLAT = 0 };
enum EAnimInterpolationUI { UIANIMINTERP_LINEAR = 0, UIANIMINTERP_COSINE = 1 };

struct TAnimJobUI {
    int type = UIANIMTYPE_FLAT;
    DWORD duration = 0;  // ms
    RECT rc{0, 0, 0, 0};
    // Start offsets: pixels right and down, depth (each step 10 % larger at the start).
    int xOffset = 0, yOffset = 0, zOffset = 0;
    int alpha = 255;        // opacity reached at the end
    double rotation = 0.0;  // radians at the start
    int interpolation = UIANIMINTERP_LINEAR;
    DWORD start = 0;  // tick the job began (set when it is added)
};

class CAnimationSpooler {
public:
    void Add(TAnimJobUI job, DWORD now);
    // Drops the jobs that have ended; true while some still run.
    bool Prune(DWORD now);
    bool IsEmpty() const { return m_jobs.empty(); }
    const std::vector<TAnimJobUI>& Jobs() const { return m_jobs; }
    void Clear() { m_jobs.clear(); }
    // Draws the frame of every running job over the canvas.
    void Render(CUiCanvas* canvas, DWORD now) const;
    // How far a job has come, 0 at its start to 1 at its end, after its interpolation.
    static double Progress(const TAnimJobUI& job, DWORD now);

private:
    std::vector<TAnimJobUI> m_jobs;
};
