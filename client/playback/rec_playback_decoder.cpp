/*
 * Runs one decoder adapter for a playback window and paints the overlays into its pictures. Setup
 * creates the adapter, StartDecoding raises m_bPlaying, and StopDecoding lowers it and destroys
 * the adapter; rate changes, statistics and draw registration do nothing unless it is raised.
 * Window-side setters store what the overlays show, and the draw callback reads it back in
 * OnVideoDraw, with m_drawLock guarding both sides. Receive parameters can also be parked by
 * SetRecvParam and put into effect later by ApplyRecvParam.
 */
#include "client/playback/rec_playback_decoder.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// COLORREF (0x00BBGGRR) to the surface's 0xAARRGGBB.
uint32_t Argb(uint32_t colorref) {
    // Red and blue swap places and alpha becomes opaque: 0x967D7D gives 0xFF7D7D96. The colour
    // arguments in the drawing code below are therefore blue first, so 0xFF0000 is blue.
    return 0xFF000000u | (colorref & 0xFF) << 16 | (colorref & 0xFF00) | (colorref >> 16 & 0xFF);
}

// Drops points outside the surface, which lets Frame accept rectangles that reach past it. The
// pitch counts pixels, not bytes.
void Pixel(corvane::draw::DrawContext* dc, int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < dc->width && y < dc->height) dc->pixels[y * dc->pitch + x] = argb;
}

// A one-pixel frame; every second pixel only when dotted.
void Frame(corvane::draw::DrawContext* dc, int l, int t, int r, int b, uint32_t argb, bool dotted = false) {
    // Right and bottom are drawn too, so a caller with an exclusive edge passes it less 1. Dots
    // follow the absolute coordinate, not the distance from the corner, so frames sharing a line
    // put their dots on the same pixels.
    for (int x = l; x <= r; ++x)
        if (!dotted || (x & 1) == 0) {
            Pixel(dc, x, t, argb);
            Pixel(dc, x, b, argb);
        }
    for (int y = t; y <= b; ++y)
        if (!dotted || (y & 1) == 0) {
            Pixel(dc, l, y, argb);
            Pixel(dc, r, y, argb);
        }
}

// R2_NOTXORPEN with a solid brush: the pixel becomes NOT(pixel XOR colour).
void NotXorFill(corvane::draw::DrawContext* dc, int l, int t, int r, int b, uint32_t argb) {
    // Right and bottom are excluded, unlike in Frame. With green, a black pixel turns magenta and
    // a white one green; a second fill with the same colour would restore the original, so
    // neighbouring fills must not overlap.
    for (int y = std::max(t, 0); y < std::min(b, dc->height); ++y)
        for (int x = std::max(l, 0); x < std::min(r, dc->width); ++x) {
            uint32_t& p = dc->pixels[y * dc->pitch + x];
            p = 0xFF000000u | (~(p ^ argb) & 0x00FFFFFFu);
        }
}

}  // namespace

CRecPlaybackDecoder::CRecPlaybackDecoder() { m_tRcvAddr.dwStreamKind = 1; }

CRecPlaybackDecoder::~CRecPlaybackDecoder() { ReleaseAdapter(); }

// Clearing the pointer is what makes a repeated call harmless and lets the other methods test for
// an adapter.
void CRecPlaybackDecoder::ReleaseAdapter() {
    if (!m_pAdapter) return;
    m_pAdapter->Release();
    delete m_pAdapter;
    m_pAdapter = nullptr;
}

int CRecPlaybackDecoder::CreateAdapter(int bigBuffer, int bigFrame) {
    if (m_pAdapter) {
        NcLogDebug("解码器已被创建!\n");
        return 1;
    }
    // The nothrow form returns null on failure, where plain new would throw and never reach the
    // test below.
    m_pAdapter = new (std::nothrow) CVxmDecAdapter();
    if (!m_pAdapter) {
        NcLogDebug("创建解码器失败!\n");
        return 0;
    }
    if (!m_hPlayWnd) {
        NcLogDebug("当前窗口句柄无效，无法绑定到解码器!\n");
        return 0;
    }
    m_pAdapter->CreateDecoder(bigBuffer, m_hPlayWnd, bigFrame);
    // Lost video packets are asked for again as the library's resend switch says.
    m_pAdapter->ResetVideoRSFlag(TRSParam{200, 500, 800, 2000}, g_bNcNetRetrans);
    m_pAdapter->ResetAudioRSFlag(TRSParam{40, 40, 40, 80}, 1);
    // The new decoder has no picture yet: the window shows its own black and its tip in
    // place of an earlier one. The decoder's clear is not used here: it paints the window
    // black later, from the decoder's thread, and may land after the window painted its tip.
    ::InvalidateRect(m_hPlayWnd, nullptr, TRUE);
    return 1;
}

int CRecPlaybackDecoder::Setup(const TNcRecRcvParam& r, int bigBuffer, int bigFrame) {
    // Compared before m_tRcvAddr is overwritten, since afterwards the two values would always
    // match. A changed dwReserved selects the other branch below, so the adapter made for the old
    // one is dropped.
    if (m_pAdapter && r.dwReserved != m_tRcvAddr.dwReserved) {
        NcLogDebug("删除原来的解码器\n");
        ReleaseAdapter();
    }
    m_tRcvAddr = r;
    // With a non-zero dwReserved the adapter only has to exist: bigFrame is replaced by 0 and no
    // receive address is set.
    if (r.dwReserved != 0) return m_pAdapter || CreateAdapter(bigBuffer, 0) ? 1 : 0;
    if (!m_pAdapter) {
        NcLogDebug("创建新的岚沃解码器\n");
        if (!CreateAdapter(bigBuffer, bigFrame)) {
            NcLogDebug("创建岚沃解码器失败\n");
            return 0;
        }
        if (!m_hPlayWnd) return 0;
        if (m_pAdapter->SetPlayHwnd(m_hPlayWnd, 1) != 0) {
            NcLogDebug("绑定解码器和窗口口失败\n");
            return 0;
        }
    }
    // Reached for a new and an existing adapter alike, so a changed address does not need a new
    // decoder.
    m_pAdapter->SetRcvParam(r.tAddr);
    return 1;
}

// Only the stream kind takes effect now, for the next StartDecoding. The rest waits, and
// m_tRcvAddr keeps its old dwReserved so that Setup can still see a change when ApplyRecvParam
// passes the new one.
void CRecPlaybackDecoder::SetRecvParam(const TNcRecRcvParam& param, int flag1, int flag2) {
    m_tRcvAddr.dwStreamKind = param.dwStreamKind;
    m_nPendFlag1 = flag1;
    m_nPendFlag2 = flag2;
    m_tPending = param;
}

void CRecPlaybackDecoder::ApplyRecvParam() { Setup(m_tPending, m_nPendFlag1, m_nPendFlag2); }

int CRecPlaybackDecoder::StartDecoding() {
    if (!m_pAdapter) {
        NcLogDebug("当前解码器无效，无法正常播放!\n");
        return 0;
    }
    const uint32_t kind = m_tRcvAddr.dwStreamKind;
    // The kind is a pair of bits: 1 sets the first argument of Play, 2 the second, and 3 both. Any
    // other kind reports success without starting, and m_bPlaying is not raised.
    if (kind < 1 || kind > 3) return 1;
    m_pAdapter->SetFastPlayMode(0);
    if (!m_pAdapter->Play(kind & 1, kind & 2)) {
        NcLogWarning("录像回放开始解码播放失败\n");
        return 0;
    }
    // Must come before RegisterDraw, which returns at once while nothing plays. That call also
    // picks up a zoom mode or search grid switched on before the start.
    m_bPlaying = 1;
    // The counts of the decoder-status window run from this start.
    ResetStatistics();
    RegisterDraw(m_bZoomMode || m_bSearchGrid);
    return 1;
}

int CRecPlaybackDecoder::StopDecoding() {
    if (!m_pAdapter) return 1;
    int rc = 1;
    if (m_bPlaying) {
        // The window has to be cleared while the adapter still exists, as it is deleted at the end
        // of this method.
        if (m_tRcvAddr.dwReserved == 0) m_pAdapter->ClearWindow();
        rc = m_pAdapter->Stop();
        if (rc)
            m_bPlaying = 0;
        else
            NcLogWarning("录像回放停止解码播放失败\n");
    }
    // The adapter goes even when Stop fails; the failure shows only in the log and the return
    // value.
    m_bPlaying = 0;
    ReleaseAdapter();
    return rc;
}

void CRecPlaybackDecoder::ResetStatistics() {
    // Both records start out equal, and the tick restarts so that the next copy comes a full
    // kStatisCopyMs later.
    if (m_pAdapter) m_pAdapter->GetDecoderStatis(&m_tStatis);
    m_tStatisCopy = m_tStatis;
    m_nStatisTick = 0;
}

int CRecPlaybackDecoder::GetStatistics(TDecoderStatis* out) {
    if (!m_pAdapter || !m_bPlaying || !out) return 0;
    // The adapter reports success as 0, this class as 1, so the result is turned round here and in
    // the volume, mute and picture methods.
    return m_pAdapter->GetDecoderStatis(out) == 0 ? 1 : 0;
}

void CRecPlaybackDecoder::RedrawIfVisible() {
    if (m_pAdapter && m_bPlaying && m_hPlayWnd && IsWindowVisible(m_hPlayWnd)) m_pAdapter->RedrawLastFrame();
}

void CRecPlaybackDecoder::OnRefreshTick(bool paused) {
    if (paused) RedrawIfVisible();
    // Time is counted in calls, not read from a clock, so the copy interval holds only if the
    // caller ticks every kRefreshStepMs.
    m_nStatisTick += kRefreshStepMs;
    if (m_nStatisTick >= kStatisCopyMs) {
        m_nStatisTick = 0;
        m_tStatisCopy = m_tStatis;
    }
}

int CRecPlaybackDecoder::SetPlayRate(int mode, float speed) {
    if (!m_pAdapter || !m_bPlaying) return 0;
    m_pAdapter->SetDecodeMode(mode, speed);
    return 1;
}

int CRecPlaybackDecoder::SetVolumeByte(uint8_t volume) {
    // The value is kept even without an adapter, although the call then returns 0.
    m_byVolume = volume;
    return m_pAdapter && m_pAdapter->SetAudioVolume(volume) == 0 ? 1 : 0;
}

int CRecPlaybackDecoder::SetMuteFlag(int mute) {
    m_bMute = mute;
    return m_pAdapter && m_pAdapter->SetAudioMute(mute) == 0 ? 1 : 0;
}

void CRecPlaybackDecoder::PlayAudio() {
    if (m_pAdapter) m_pAdapter->ResumeAudio();
}

void CRecPlaybackDecoder::PauseAudio() {
    if (m_pAdapter) m_pAdapter->PauseAudio();
}

int CRecPlaybackDecoder::SetPaneMargins(int left, int top, int right, int bottom) {
    m_anMargins[0] = left, m_anMargins[1] = top, m_anMargins[2] = right, m_anMargins[3] = bottom;
    return m_pAdapter ? m_pAdapter->SetShowMargins(left, top, right, bottom, 0) : 0;
}

// Reads exactly four values, so the caller's array must hold at least that many.
void CRecPlaybackDecoder::SetDecParam(const uint32_t param[4]) { std::copy(param, param + 4, m_adwDecParam); }

void CRecPlaybackDecoder::SetPicSize(int width, int height) {
    // One lock covers both values, so a draw never scales the areas with a new width and an old
    // height.
    std::lock_guard<std::mutex> g(m_drawLock);
    m_nPicWidth = width;
    m_nPicHeight = height;
}

void CRecPlaybackDecoder::ToggleIntelligentInfo() {
    if (!m_pAdapter) return;
    m_pAdapter->m_bIntelligentShow = !m_pAdapter->m_bIntelligentShow;
    if (m_pAdapter->m_bIntelligentShow)
        m_pAdapter->SetIntelligentCallBack(
            &CVxmDecAdapter::ForwardIntelligentData,
            reinterpret_cast<uintptr_t>(static_cast<IPlaybackIntelligentCallBack*>(this)));
    else
        m_pAdapter->SetIntelligentCallBack(nullptr, 0);
}

int CRecPlaybackDecoder::SavePicture(const std::string& path) {
    if (!m_pAdapter) return 0;
    // The picture is grabbed before the save is asked for, but only the result of the save decides
    // what is returned.
    m_pAdapter->GrabPic(0, 0);
    return m_pAdapter->SaveLastFrameAsJpeg(path.c_str(), 1) == 0 ? 1 : 0;
}

namespace {
// The context must be an IVideoAddDraw pointer, since it is cast back to exactly that type. A zero
// context draws nothing, which is how RegisterDraw(false) silences the overlays while leaving the
// callback installed.
void DrawTrampoline(corvane::draw::DrawContext* dc, uintptr_t context) {
    if (auto* sink = reinterpret_cast<IVideoAddDraw*>(context)) sink->OnVideoDraw(reinterpret_cast<uintptr_t>(dc));
}
}  // namespace

void CRecPlaybackDecoder::RegisterDraw(bool withContext) {
    if (!m_pAdapter || !m_bPlaying) return;
    m_pAdapter->SetDrawCallBack(&DrawTrampoline,
                                withContext ? reinterpret_cast<uintptr_t>(static_cast<IVideoAddDraw*>(this)) : 0);
}

int CRecPlaybackDecoder::SetDrawContext(IVideoAddDraw* context) {
    if (!m_pAdapter || !m_bPlaying) return 0;
    m_pAdapter->SetDrawCallBack(&DrawTrampoline, reinterpret_cast<uintptr_t>(context));
    return 1;
}

void CRecPlaybackDecoder::SetZoomMode(int on) {
    {
        // The lock ends with this block, before the adapter is called. OnVideoDraw takes the same
        // lock, so holding it across a call that waited for a draw would deadlock.
        std::lock_guard<std::mutex> g(m_drawLock);
        m_bZoomMode = on;
        m_nZoomTool = 1;
        m_fViewLeft = 0, m_fViewRight = 1, m_fViewTop = 0, m_fViewBottom = 1;
    }
    // Switching either way shows the whole picture again.
    SetPaneMargins(0, 0, 0, 0);
    RegisterDraw(on != 0);
}

void CRecPlaybackDecoder::SetZoomView(float left, float right, float top, float bottom) {
    std::lock_guard<std::mutex> g(m_drawLock);
    m_fViewLeft = left, m_fViewRight = right, m_fViewTop = top, m_fViewBottom = bottom;
}

void CRecPlaybackDecoder::GetZoomView(float* left, float* right, float* top, float* bottom) const {
    // All four edges are read under one lock, so the result never mixes two views.
    std::lock_guard<std::mutex> g(m_drawLock);
    *left = m_fViewLeft, *right = m_fViewRight, *top = m_fViewTop, *bottom = m_fViewBottom;
}

int CRecPlaybackDecoder::PicWidth() const {
    std::lock_guard<std::mutex> g(m_drawLock);
    return m_nPicWidth;
}

int CRecPlaybackDecoder::PicHeight() const {
    std::lock_guard<std::mutex> g(m_drawLock);
    return m_nPicHeight;
}

void CRecPlaybackDecoder::SetSearchGrid(int on) {
    {
        std::lock_guard<std::mutex> g(m_drawLock);
        m_bSearchGrid = on;
    }
    RegisterDraw(on != 0);
}

void CRecPlaybackDecoder::BeginGridDrag(int x, int y) {
    std::lock_guard<std::mutex> g(m_drawLock);
    // Both ends start on the same point, so a release without movement is read as a click by
    // ApplySearchGridDrag.
    m_nDragX0 = m_nDragX1 = x;
    m_nDragY0 = m_nDragY1 = y;
}

void CRecPlaybackDecoder::MoveGridDrag(int x, int y) {
    std::lock_guard<std::mutex> g(m_drawLock);
    m_nDragX1 = x;
    m_nDragY1 = y;
}

int CRecPlaybackDecoder::Mark(int row, int col) const {
    std::lock_guard<std::mutex> g(m_drawLock);
    // Marks lie row by row: with 8 columns, row 2 and column 3 is index 19. An index outside the
    // array reads as unmarked.
    const int i = row * m_nGridCols + col;
    return i >= 0 && i < kMaxMarks ? m_anSearchMark[i] : 0;
}

void CRecPlaybackDecoder::ClearSearchMarks() {
    std::lock_guard<std::mutex> g(m_drawLock);
    std::fill(std::begin(m_anSearchMark), std::end(m_anSearchMark), 0);
}

void CRecPlaybackDecoder::CellEdges(int w, int h, int lastPad, int* xs, int* ys) const {
    // The last edge takes the remainder of the division: 100 pixels in 8 columns give cells 12
    // wide, with edges 0, 12 .. 84 and 100, so the last is 16. Takes no lock, because both callers
    // already hold it.
    const int cw = w / m_nGridCols, ch = h / m_nGridRows;
    for (int c = 0; c <= m_nGridCols; ++c) xs[c] = c == m_nGridCols ? w - lastPad : c * cw;
    for (int r = 0; r <= m_nGridRows; ++r) ys[r] = r == m_nGridRows ? h - lastPad : r * ch;
}

void CRecPlaybackDecoder::ApplySearchGridDrag(int w, int h) {
    std::lock_guard<std::mutex> g(m_drawLock);
    const int rows = std::min(m_nGridRows, 6), cols = std::min(m_nGridCols, 8);  // at most 48 cells
    if (rows <= 0 || cols <= 0 || w <= 0 || h <= 0) return;
    int xs[9], ys[7];
    CellEdges(w, h, 0, xs, ys);
    // Clamped so that a drag released outside the picture still counts up to its border.
    const int left = std::clamp(std::min(m_nDragX0, m_nDragX1), 0, w),
              right = std::clamp(std::max(m_nDragX0, m_nDragX1), 0, w);
    const int top = std::clamp(std::min(m_nDragY0, m_nDragY1), 0, h),
              bottom = std::clamp(std::max(m_nDragY0, m_nDragY1), 0, h);
    // The horizontal direction alone picks the action: rightwards marks, leftwards clears, and an
    // unchanged x toggles one cell. With 8 columns over 800 pixels, a drag from 150 to 320 marks
    // columns 1 to 3, because a partly covered cell counts.
    const bool click = m_nDragX1 == m_nDragX0, clear = m_nDragX1 < m_nDragX0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // A click has no width: the cell under the point is hit.
            const bool hit = click ? (xs[c] <= left && left < xs[c + 1] && ys[r] <= top && top < ys[r + 1])
                                   : (xs[c + 1] > left && xs[c] < right && ys[r + 1] > top && ys[r] < bottom);
            if (!hit) continue;
            int& m = m_anSearchMark[r * m_nGridCols + c];
            m = click ? !m : clear ? 0 : 1;
        }
    // Equal ends also make DrawSearchGrid stop drawing the drag rectangle.
    m_nDragX0 = m_nDragY0 = m_nDragX1 = m_nDragY1 = 0;
}

void CRecPlaybackDecoder::StopReversePlay() {
    if (!m_bReversePlay) return;
    // Lowered first, so the state is right even without an adapter and a second call does nothing.
    m_bReversePlay = 0;
    if (!m_pAdapter) return;
    m_pAdapter->ResetPlayBuffer(1);
    m_pAdapter->SetPlayTimeCallBack(nullptr, reinterpret_cast<uintptr_t>(this));
    u32 t = 0;
    m_pAdapter->SetReversePlay(0, &t, 1);
    m_pAdapter->SetReverseDataEnd();
}

void CRecPlaybackDecoder::OnVideoDraw(uintptr_t value) {
    auto* dc = reinterpret_cast<corvane::draw::DrawContext*>(value);
    if (!dc || !dc->pixels) return;
    // Held for the whole draw. The Draw methods below rely on it and read the members directly;
    // calling PicWidth or Mark from them would lock the same mutex twice and hang.
    std::lock_guard<std::mutex> g(m_drawLock);
    if (m_bZoomMode) DrawZoom(dc);
    if (m_bSearchGrid) DrawSearchGrid(dc);
    if (m_nPaneNo >= 0 && m_nPaneNo < 16 && m_bSummaryShown) DrawSummaryAreas(dc);
}

void CRecPlaybackDecoder::UpdateZoomBand(int x1, int y1, int x2, int y2) {
    std::lock_guard<std::mutex> g(m_drawLock);
    // Accepts the corners in either order. Two equal points hide the band, as DrawZoom skips it
    // when both extents are zero.
    m_anBand[0] = std::min(x1, x2), m_anBand[1] = std::min(y1, y2);
    m_anBand[2] = std::max(x1, x2), m_anBand[3] = std::max(y1, y2);
}

void CRecPlaybackDecoder::SetSummaryOverlay(bool shown, const std::vector<TAreaRect>& areas, const int* drag) {
    std::lock_guard<std::mutex> g(m_drawLock);
    m_bSummaryShown = shown;
    // Areas and drag corners are copied, so the caller may change its own afterwards. The areas
    // are in picture pixels and get scaled when drawn; the drag is drawn as given.
    m_vecSummaryAreas = areas;
    m_bSummaryDrag = drag != nullptr;
    for (int i = 0; i < 4; ++i) m_anSummaryDrag[i] = drag ? drag[i] : 0;
}

void CRecPlaybackDecoder::DrawZoom(corvane::draw::DrawContext* dc) {
    const int w = dc->width, h = dc->height;
    // Too small for the map in the corner; the band is left out as well.
    if (w < 80 || h < 80) return;
    if (!(m_fViewLeft == 0 && m_fViewRight == 1 && m_fViewTop == 0 && m_fViewBottom == 1)) {
        // The map is a fifth of the surface each way. At 800 x 600 it is 160 x 120 with its corner
        // at 635, 454, and a view of 0.25..0.5 across is framed from x 675 to 715.
        const int bw = w / 5, bh = h / 5, bl = w - bw - 5, bt = h - bh - 26;
        Frame(dc, bl - 1, bt - 1, bl + bw, bt + bh, Argb(0x967D7D));
        Frame(dc, bl - 2, bt - 2, bl + bw + 1, bt + bh + 1, Argb(0xC8C8C8));
        Frame(dc, bl + static_cast<int>(bw * m_fViewLeft), bt + static_cast<int>(bh * m_fViewTop),
              bl + static_cast<int>(bw * m_fViewRight), bt + static_cast<int>(bh * m_fViewBottom), Argb(0xA05537));
    }
    // The rubber band: a dotted line whose gaps take the background colour.
    if (m_anBand[0] != m_anBand[2] || m_anBand[1] != m_anBand[3]) {
        Frame(dc, m_anBand[0], m_anBand[1], m_anBand[2], m_anBand[3], Argb(0xFFFFFF));
        Frame(dc, m_anBand[0], m_anBand[1], m_anBand[2], m_anBand[3], Argb(0xFF0000), true);
    }
}

void CRecPlaybackDecoder::DrawSummaryAreas(corvane::draw::DrawContext* dc) {
    const int W = dc->width, H = dc->height;
    // The count box in the lower right, its inner outline 2 pixels in.
    Frame(dc, W - 29, H - 23, W - 6, H - 6, Argb(0x00FF00));
    // The right and bottom of this rectangle are exclusive for the text, hence the 1 taken off for
    // Frame.
    const RECT inner{W - 27, H - 21, W - 7, H - 7};
    Frame(dc, inner.left, inner.top, inner.right - 1, inner.bottom - 1, Argb(0x0096FF));
    // Guards the divisions until a picture size is known; the count is written regardless. On a
    // 960 pixel surface, x 480 of a 1920 pixel picture is drawn at 240.
    if (m_nPicWidth > 0 && m_nPicHeight > 0)
        for (const TAreaRect& a : m_vecSummaryAreas)
            Frame(dc, a.left * W / m_nPicWidth, a.top * H / m_nPicHeight, a.right * W / m_nPicWidth - 1,
                  a.bottom * H / m_nPicHeight - 1, Argb(0x00FF00));
    if (m_bSummaryDrag)
        Frame(dc, std::min(m_anSummaryDrag[0], m_anSummaryDrag[2]), std::min(m_anSummaryDrag[1], m_anSummaryDrag[3]),
              std::max(m_anSummaryDrag[0], m_anSummaryDrag[2]) - 1,
              std::max(m_anSummaryDrag[1], m_anSummaryDrag[3]) - 1, Argb(0x00FF00));
    char count[16];
    std::snprintf(count, sizeof count, "%d", static_cast<int>(m_vecSummaryAreas.size()));
    m_cCountFont.Write(dc, inner, count, Argb(0x00FF00), true);
}

void CRecPlaybackDecoder::DrawSearchGrid(corvane::draw::DrawContext* dc) {
    const int rows = std::min(m_nGridRows, 6), cols = std::min(m_nGridCols, 8);
    int xs[9], ys[7];
    // The pad of 1 puts the last lines on the last visible pixels: 799, not 800, on an 800 pixel
    // surface, where Pixel would drop them.
    CellEdges(dc->width, dc->height, 1, xs, ys);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // The fill goes first, since it would otherwise invert the cell's own dotted frame.
            if (m_anSearchMark[r * m_nGridCols + c]) NotXorFill(dc, xs[c], ys[r], xs[c + 1], ys[r + 1], Argb(0x00FF00));
            Frame(dc, xs[c], ys[r], xs[c + 1], ys[r + 1], Argb(0xFF0000), true);
        }
    if (m_nDragX0 != m_nDragX1 && m_nDragY0 != m_nDragY1)
        Frame(dc, std::clamp(std::min(m_nDragX0, m_nDragX1), 0, dc->width - 1),
              std::clamp(std::min(m_nDragY0, m_nDragY1), 0, dc->height - 1),
              std::clamp(std::max(m_nDragX0, m_nDragX1), 0, dc->width - 1),
              std::clamp(std::max(m_nDragY0, m_nDragY1), 0, dc->height - 1), Argb(0x0000FF));
}

bool IntelligentClimateTexts(const uint8_t* d, uint32_t len, std::string* temperature, std::string* humidity) {
    // Byte 14 is the last one read, so 15 bytes are the least that will do. On failure the two
    // output strings are left untouched.
    if (!d || len < 15 || len > 1024) return false;
    // Temperature is a high and a low byte in hundredths: 9 and 196 make 2500, shown as 25.00. The
    // sign comes separately, from the top bit of byte 6. Humidity has whole and hundredth parts in
    // two bytes, so 48 and 50 read 48.50.
    const double t = (d[11] * 256 + d[12]) / 100.0;
    const double hum = d[13] + d[14] / 100.0;
    char a[64], b[64];
    std::snprintf(a, sizeof a, (d[6] & 0x80) ? "温度: -%0.2f ℃" : "温度: %0.2f ℃", t);
    std::snprintf(b, sizeof b, "湿度: %0.2f %%RH", hum);
    *temperature = a;
    *humidity = b;
    return true;
}

void CRecPlaybackDecoder::OnIntelligentData(corvane::draw::DrawContext* dc, TFrameHdr* meta) {
    std::string t, h;
    if (!dc || !dc->pixels || !meta || !IntelligentClimateTexts(meta->m_pData, meta->m_dwDataSize, &t, &h)) return;
    // A frame header without a width falls back to the one in the draw context.
    const int picWidth = meta->m_wVideoWidth ? meta->m_wVideoWidth : dc->pictureWidth;
    const bool wide = picWidth >= 1920;
    std::lock_guard<std::mutex> g(m_drawLock);
    // Each size has its own font object, because COverlayFont fixes its height at construction.
    COverlayFont& font = wide ? m_cClimateWideFont : m_cClimateFont;
    font.Write(dc, wide ? RECT{25, 25, 475, 70} : RECT{25, 20, 325, 52}, t, Argb(0x00FF00), false);
    font.Write(dc, wide ? RECT{25, 85, 475, 130} : RECT{25, 62, 325, 94}, h, Argb(0x00FF00), false);
}
