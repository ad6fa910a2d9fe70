/*
 * Draws one of five measured quantities as a curve over the last 5 to 60 minutes. DoPaint has
 * Render draw the whole chart at a fixed size into an off-screen buffer, then blends that onto the
 * control. Render picks the samples inside the span first, because their largest value sets the
 * scale that the labels, reference marks and curve share. Sample lists are stored oldest first and
 * read from the back.
 */
#include "client/intelligent/chart/chart_ctrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace {

constexpr DWORD kBackColour = 0xFF121419;
constexpr DWORD kAxisColour = 0xFF435061;
constexpr DWORD kLabelColour = 0xFF888888;
// Time axis at y 184..185 up to x 300, value axis from y 10 down to it.
constexpr int kAxisY = 185, kAxisTop = 10, kAxisRight = 300, kPlotWidth = 240;

// Per quantity: value axis position, scale intervals, pixels per interval, curve colour.
struct TSeriesLook {
    int x0, intervals, pixels;
    DWORD curve;
};
constexpr TSeriesLook kLooks[5] = {
    {30, 6, 28, 0xFF009EE7},  {30, 10, 16, 0xFFFFF45C}, {40, 10, 16, 0xFF22AC38},
    {40, 10, 16, 0xFF7A0EB6}, {40, 10, 16, 0xFFF8B551},
};
// These three tables share the span index. 240 pixels divide evenly by each minute count, labels
// end up 40 or 48 pixels apart, and the sample caps allow twelve samples a minute.
constexpr int kSpanMinutes[4] = {5, 10, 30, 60};
constexpr int kSpanLabelStep[4] = {1, 2, 5, 10};
constexpr int kSpanSamples[4] = {60, 120, 360, 720};

// Limits of the scale tops: the first limit the largest value stays below gives the top.
struct TTopStep {
    double below, top;
};
// The comparison is strict, so a largest value of exactly 200 already gives the top 400. Values
// from 800 to below 1100 share the top 1000 and may rise above the highest grid line.
constexpr TTopStep kTopsPm[] = {{200, 200}, {400, 400}, {800, 800}, {1100, 1000}};
// The last limit lies just above 5 so that a reading of exactly 5 still gets the top 5.
constexpr TTopStep kTopsHcho[] = {{0.5, 0.5}, {1, 1},     {1.5, 1.5}, {2, 2},     {2.5, 2.5},
                                  {3, 3},     {3.5, 3.5}, {4, 4},     {4.5, 4.5}, {5.0000001, 5}};

struct TRefMark {
    int series;
    double level;
    DWORD colour;
};
constexpr TRefMark kRefMarks[] = {
    {kChartPm25, 35, 0xFF00FF00},  {kChartPm25, 75, 0xFFC5B464},  {kChartPm25, 115, 0xFFBD8B56},
    {kChartPm25, 150, 0xFFA2422C}, {kChartPm25, 250, 0xFF7E2C80}, {kChartCo, 15.4, 0xFF00FF00},
    {kChartHcho, 0.1, 0xFF00FF00},
};
// Marks at or above the top are left out (the first PM2.5 marks always fit, any top is 200 or more).
bool MarkFits(const TRefMark& m, double top) { return m.level < top || (m.series == kChartPm25 && m.level < 250); }

// Indexed by scale interval from 0 to R, so the temperature look must keep its 6 intervals for
// these 7 labels.
const char* const kTemperatureLabels[] = {"-10", "0", "10", "20", "30", "40", "50"};

void Fill(CUiCanvas* c, int l, int t, int r, int b, DWORD colour) { UiFillRect(c, RECT{l, t, r, b}, colour); }

// A one-pixel line without its end point, as a pen drawing from one point to another.
void Line(CUiCanvas* c, int x1, int y1, int x2, int y2, DWORD colour, bool dotted) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, step = 0;
    while (x1 != x2 || y1 != y2) {
        // Dotted lines draw two pixels and skip two.
        if (!dotted || (step++ / 2) % 2 == 0) UiBlendPixel(c, x1, y1, colour);
        // Both tests use the error from before either update, so one step can move in x and y
        // together.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
    }
}

void Text(CUiCanvas* c, CPaintManagerUI* pm, RECT rc, const char* text, DWORD colour, UINT align) {
    if (pm) CRenderEngine::DrawText(c, pm, rc, text, colour, 0, align | DT_SINGLELINE);
}

void Image(CUiCanvas* c, const TImageInfo* img, int left, int top) {
    if (!img) return;
    for (int y = 0; y < img->nY; ++y)
        for (int x = 0; x < img->nX; ++x) UiBlendPixel(c, left + x, top + y, img->pixels[size_t(y) * img->nX + x]);
}

}  // namespace

CUIChartCtrl::~CUIChartCtrl() = default;

LPVOID CUIChartCtrl::GetInterface(const char* name) {
    if (name && std::strcmp(name, "ChartControl") == 0) return this;
    return CControlUI::GetInterface(name);
}

// The series runs from 1 to 5 and is used directly as an index. The list must have its newest
// sample last.
void CUIChartCtrl::SetData(int series, const std::vector<TEnvSample>& list) {
    m_aLists[series - 1] = list;
    Invalidate();
}

void CUIChartCtrl::LoadImages() {
    // Set before loading, so an image that fails to load is not tried again at every paint.
    m_bImagesLoaded = true;
    m_pTimeArrow = CRenderEngine::LoadImage("667", "png");
    m_pValueArrow = CRenderEngine::LoadImage("668", "png");
    m_pSpare = CRenderEngine::LoadImage("669", "png");
}

double CUIChartCtrl::ScaleTop(int series, double largest) {
    if (series == kChartPm25 || series == kChartCo) {
        for (const TTopStep& s : kTopsPm)
            if (largest < s.below) return s.top;
        return 200;
    }
    if (series == kChartHcho) {
        for (const TTopStep& s : kTopsHcho)
            if (largest < s.below) return s.top;
        return 0.5;
    }
    // Temperature and humidity have fixed scales and never divide by the top.
    return 0;
}

void CUIChartCtrl::Render(CUiCanvas* off, std::time_t now) {
    // Out-of-range settings are drawn as the nearest valid one. The series stays one-based, while
    // the span becomes a table index.
    const int series = std::clamp(m_nSeries, 1, 5), span = std::clamp(m_nTimeSpan, 1, 4) - 1;
    const TSeriesLook& look = kLooks[series - 1];
    const int x0 = look.x0, R = look.intervals, M = look.pixels;
    Fill(off, 0, 0, kWidth, kHeight, kBackColour);
    Fill(off, x0, kAxisY - 1, kAxisRight, kAxisY + 1, kAxisColour);
    Fill(off, x0, kAxisTop, x0 + 2, kAxisY, kAxisColour);
    if (m_pTimeArrow) Image(off, m_pTimeArrow.get(), kAxisRight, kAxisY - 1 - m_pTimeArrow->nY / 2);
    if (m_pValueArrow) Image(off, m_pValueArrow.get(), x0 + 1 - m_pValueArrow->nX / 2, kAxisTop - m_pValueArrow->nY);

    // Time axis: a tick, a clock label and a grid line for every labelled minute.
    const int K = kSpanMinutes[span], P = kPlotWidth / K, labelStep = kSpanLabelStep[span];
    for (int j = 0; j <= K; ++j) {
        if (j % labelStep != 0) continue;
        const int x = x0 + j * P;
        Fill(off, x, 186, x + 1, 191, kAxisColour);
        // The last tick, j = K, is the present minute; the first lies K minutes back.
        std::time_t at = now - std::time_t(K - j) * 60;
        std::tm tm{};
        localtime_r(&at, &tm);
        char label[48];
        // Printing tens and units separately keeps the leading zeros: five past nine gives
        // "09:05".
        std::snprintf(label, sizeof label, "%d%d:%d%d", tm.tm_hour / 10, tm.tm_hour % 10, tm.tm_min / 10,
                      tm.tm_min % 10);
        Text(off, m_pManager, RECT{x - 18, 187, x + 18, 203}, label, kLabelColour, DT_CENTER);
        if (j > 0) Line(off, x, kAxisTop, x, kAxisY - 1, kAxisColour, true);
        if (j < K) {
            const int half = x + labelStep * P / 2;
            Fill(off, half, 186, half + 1, 189, kAxisColour);
        }
    }

    // The newest samples inside the span, newest first.
    const std::vector<TEnvSample>& list = m_aLists[series - 1];
    const size_t count = std::min(size_t(kSpanSamples[span]), list.size());
    std::vector<const TEnvSample*> visible;
    double largest = 0;
    for (size_t i = 0; i < count; ++i) {
        const TEnvSample& s = list[list.size() - 1 - i];
        // Samples without a time and those older than the span are passed over, but still use up
        // the sample cap.
        if (s.time == 0 || now - s.time > int64_t(K) * 60) continue;
        visible.push_back(&s);
        // The first visible value replaces the initial 0. With nothing visible 0 remains, which
        // gives the smallest top and never a zero divisor for the scaled series.
        largest = visible.size() == 1 ? s.value : std::max(largest, double(s.value));
    }
    const double top = ScaleTop(series, largest);

    // Value axis: ticks, labels and grid lines.
    for (int L = 0; L <= R; ++L) {
        const int y = kAxisY - L * M;
        Fill(off, x0 - 4, y, x0, y + 1, kAxisColour);
        char label[24];
        if (series == kChartTemperature)
            std::snprintf(label, sizeof label, "%s", kTemperatureLabels[L]);
        else if (series == kChartHumidity)
            std::snprintf(label, sizeof label, "%d", L * 10);
        else if (series == kChartHcho)
            std::snprintf(label, sizeof label, "%0.2f", top * L / R);
        else
            std::snprintf(label, sizeof label, "%d", int(top * L / R));
        Text(off, m_pManager, RECT{1, y - 11, x0 - 6, y + 7}, label, kLabelColour, DT_RIGHT);
        if (L > 0) Line(off, x0 + 1, y, kAxisRight, y, kAxisColour, true);
        if (L < R) {
            const int mid = kAxisY - M / 2 - L * M;
            Fill(off, x0 - 2, mid, x0, mid + 1, kAxisColour);
        }
    }
    for (const TRefMark& m : kRefMarks) {
        if (m.series != series || !MarkFits(m, top)) continue;
        // Same scaling as the curve: level 75 under a top of 200 lies 75 * 10 * 16 / 200 = 60
        // pixels up, at y 125.
        const int y = kAxisY - int(m.level * R * M / top);
        Fill(off, x0 - 2, y, x0, y + 1, m.colour);
    }

    // The curve, newest sample first.
    bool first = true;
    int px = 0, py = 0;
    for (const TEnvSample* s : visible) {
        const int64_t age = now - s->time;
        // Age 0 falls on the right end of the plot. In the 5 minute span an age of 60 s moves 60 *
        // 240 / 300 = 48 pixels left, exactly onto the tick one minute back.
        const int x = x0 + kPlotWidth - int(age * kPlotWidth / (int64_t(K) * 60));
        double h;
        if (series == kChartTemperature)
            h = (s->value + 10.0) * M * R / 60;
        else if (series == kChartHumidity)
            h = s->value * double(M) * R / 100;
        else
            h = s->value * M * R / top;
        const int y = kAxisY - int(h);
        if (!first) Line(off, px, py, x, y, look.curve, false);
        // Line leaves out its end point, so each sample sets its own pixel; this also makes a
        // single sample visible.
        UiBlendPixel(off, x, y, look.curve);
        first = false, px = x, py = y;
    }

    // The newest value in the curve's colour at the top right.
    if (!list.empty()) {
        char value[32];
        std::snprintf(value, sizeof value, series == kChartHcho ? "%0.3f" : "%0.2f", list.back().value);
        const int left = x0 + (series <= kChartHumidity ? 220 : 210);
        Text(off, m_pManager, RECT{left, 5, left + 50, 23}, value, look.curve, DT_RIGHT);
    }
}

void CUIChartCtrl::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    RECT meet{};
    if (!IntersectRect(&meet, &rcPaint, &m_rcItem)) return;
    if (!m_bImagesLoaded) LoadImages();
    // The chart is copied in with an offset of 4 and 1 pixels and has a fixed size, so the rest of
    // the control needs its own background.
    UiFillRect(dc, m_rcItem, kBackColour);
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, kBackColour);
    CUiCanvas off;
    // The canvas only points into the vector, which must keep its size and outlive it.
    off.pixels = pixels.data();
    off.width = off.pitch = kWidth;
    off.height = kHeight;
    off.clip = RECT{0, 0, kWidth, kHeight};
    Render(&off, std::time(nullptr));
    {
        // The clip keeps a chart larger than the control inside it, and its scope ends before the
        // border is drawn.
        CRenderClip clip(dc, m_rcItem);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                UiBlendPixel(dc, m_rcItem.left + 4 + x, m_rcItem.top + 1 + y, pixels[size_t(y) * kWidth + x]);
    }
    PaintBorder(dc);
}
