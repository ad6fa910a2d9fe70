/*
 * Passes pictures, window changes and drawing settings on to a single renderer. SetFormat prepares
 * it for a picture size, and Draw or DrawPicture then hands over the pictures, with the marker
 * from SetFreshPicture set beforehand. A change of rotation or draw mode does not rebuild anything
 * itself; the next SetFormat notices it and does so. If the renderer could not be allocated, the
 * calls report failure or do nothing.
 */
#include "media/codec/video_out.h"

#include <cstring>
#include <new>

#include "compat/draw/surface.h"
#include "compat/win32/win32.h"
#include "media/codec/codec_log.h"

// A failed allocation leaves a null pointer instead of throwing, which is why the methods test
// m_pcDraw before they use it.
CVxvVideoOut::CVxvVideoOut() : m_pcDraw(new (std::nothrow) CDShowDraw) {}

CVxvVideoOut::~CVxvVideoOut() { delete m_pcDraw; }

s32 CVxvVideoOut::SetFormat(TDecoderParam* ptParam, TDecoderState* ptState, s32 nWidth, s32 nHeight) {
    if (!ptParam || !ptState || !m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    // With the same size, an existing surface and no pending change there is nothing to do, so
    // this can be called before each picture. This path does not look at ptParam or its window; a
    // new window reaches the renderer through SetPlayHwnd.
    if (nWidth == m_nWidth && nHeight == m_nHeight && m_pcDraw->IsCreated() && !m_bRecreate &&
        m_pcDraw->DrawMode() == m_pcDraw->LastDrawMode())
        return 1;
    m_ptParam = ptParam;
    m_ptState = ptState;
    m_tOutHeader = BITMAPINFOHEADER{};
    m_tOutHeader.biSize = 40;
    m_tOutHeader.biWidth = nWidth;
    m_tOutHeader.biHeight = nHeight;
    m_tOutHeader.biPlanes = 1;
    m_tOutHeader.biBitCount = 32;
    m_tOutHeader.biCompression = 0;
    // This is the size in bytes of a 32-bit picture: 704 x 576 gives 704 * 32 * 576 / 8 =
    // 1,622,016.
    m_tOutHeader.biSizeImage = DWORD(nWidth) * 32 * DWORD(nHeight) / 8;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    const HWND hwnd = ptParam->m_hwPlayVideo;
    // The steps run in order and stop at the first failure. SetPlayWnd reports success as 0,
    // unlike the two calls before it. m_bRecreate is cleared only after all three succeed, so a
    // pending rebuild survives a failure.
    if (m_pcDraw->Create(nWidth, nHeight, hwnd) && m_pcDraw->SetMediaFormat(&m_tOutHeader) &&
        m_pcDraw->SetPlayWnd(hwnd, m_bKeepLastFrame) == 0) {
        m_bRecreate = 0;
        return 1;
    }
    return 0;
}

s32 CVxvVideoOut::Draw(u8* pbyPic, s32 nLen) {
    if (!m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    return m_pcDraw->Draw(pbyPic, nLen, 0) ? 1 : 0;
}

s32 CVxvVideoOut::DrawPicture(const TVideoPicture& tPic) {
    if (!m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    return m_pcDraw->DrawPicture(tPic, 0) ? 1 : 0;
}

s32 CVxvVideoOut::ClearWindow() {
    std::lock_guard<std::mutex> g(m_lock);
    // The parameter record is known only after SetFormat has stored it. Before that the call
    // returns 0 and has nowhere to put the error code; later, a missing window is reported in
    // dwErrorId.
    const HWND hwnd = m_ptParam ? m_ptParam->m_hwPlayVideo : nullptr;
    if (!hwnd) {
        if (m_ptParam) m_ptParam->dwErrorId = DEC_ERR_NO_PLAY_WINDOW;
        return 0;
    }
    GetClientRect(hwnd, &m_rcClient);
    InvalidateRect(hwnd, nullptr, TRUE);
    // The window layer paints no background of its own: the erase is the play window's
    // black, drawn here.
    corvane::draw::FillWindow(hwnd, 0x000000);
    // The renderer is tested only here, because the window itself can be cleared without one.
    if (m_pcDraw) m_pcDraw->ClearLastFrame();
    return 1;
}

s32 CVxvVideoOut::SetPlayHwnd(HWND hwnd, BOOL32 bKeepLastFrame) {
    if (!m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    const s32 rc = m_pcDraw->SetPlayWnd(hwnd, bKeepLastFrame);
    // The choice is kept even when the renderer refuses the window, and the next full SetFormat
    // passes it on again.
    m_bKeepLastFrame = bKeepLastFrame;
    if (rc != 0) {
        if (g_nDecDebugLevel) DecPrintf(0, "<CVxvVideoOut::SetPlayHwnd> error%d\n", rc);
        return 0;
    }
    return 1;
}

void CVxvVideoOut::SetParamWindow(TDecoderParam* ptParam, HWND hwnd) {
    if (!ptParam) return;
    std::lock_guard<std::mutex> g(m_lock);
    ptParam->m_hwPlayVideo = hwnd;
}

s32 CVxvVideoOut::SetShowMargins(s32 nLeft, s32 nTop, s32 nRight, s32 nBottom, BOOL32 bCifUnits) {
    if (!m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    m_pcDraw->SetShowMargins(nLeft, nTop, nRight, nBottom, bCifUnits);
    return 1;
}

u32 CVxvVideoOut::DrawnFrames() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pcDraw ? m_pcDraw->IntervalStat().dwCount : 0;
}

s32 CVxvVideoOut::RedrawLastFrame() {
    if (!m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    return m_pcDraw->RedrawLastFrame();
}

bool CVxvVideoOut::GetLastFrame(std::vector<u8>* pOut, s32* pnWidth, s32* pnHeight) {
    if (!m_pcDraw || !pOut) return false;
    std::lock_guard<std::mutex> g(m_lock);
    // Only a picture that was kept is handed out, never the empty or blackened buffer.
    if (!m_pcDraw->HasSavedPicture() || !m_pcDraw->GetLastFrame(pOut)) return false;
    // The size is read under the same lock as the copy, so the two belong together. When false is
    // returned, the width and height are left as they were.
    if (pnWidth) *pnWidth = m_pcDraw->Width();
    if (pnHeight) *pnHeight = m_pcDraw->Height();
    return true;
}

BOOL32 CVxvVideoOut::IsSaveLastFrame() {
    if (!m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    return m_pcDraw->IsSaveLastFrame();
}

s32 CVxvVideoOut::SetDrawCallBack(PDRAWCALLBACK pfn, uintptr_t dwContext) {
    if (!m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    m_pcDraw->SetDrawCallBack(pfn, dwContext);
    return 1;
}

s32 CVxvVideoOut::SetIntelligentCallBack(PINTELLIGENTCALLBACK pfn, uintptr_t dwContext) {
    if (!m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    m_pcDraw->SetIntelligentCallBack(pfn, dwContext);
    // This flag decides whether GetMetaRecord hands out a record; setting a null callback turns it
    // off again.
    m_bHasIntelligent = pfn != nullptr;
    return 1;
}

s32 CVxvVideoOut::SetRects(const TDrawRect* ptRects, u8 byCount) {
    if (!m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    return m_pcDraw->SetRects(ptRects, byCount);
}

s32 CVxvVideoOut::SetRectColor(u32 dwColor) {
    if (!m_pcDraw) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    m_pcDraw->SetRectColor(dwColor);
    return 1;
}

s32 CVxvVideoOut::SetChgYuv(BOOL32 bPlain) {
    if (!m_pcDraw) return 0;
    m_pcDraw->SetPlainConversion(bPlain);
    return 1;
}

void CVxvVideoOut::SetErrorCallBack(PDRAWERRORCALLBACK pfn, uintptr_t dwContext) {
    if (m_pcDraw) m_pcDraw->SetErrorCallBack(pfn, dwContext);
}

void CVxvVideoOut::SetRotationAngle(s32 nCode) {
    if (!m_pcDraw) return;
    m_pcDraw->SetRotationAngle(nCode);
    // The picture size stays the same after a rotation, so without this flag SetFormat would take
    // its early return and not rebuild.
    m_bRecreate = 1;
}

s32 CVxvVideoOut::SetZoomLevel(u8 byLevel) {
    if (!m_pcDraw) return 0;
    m_pcDraw->SetZoomLevel(byLevel);
    return 1;
}

void CVxvVideoOut::SetDrawMode(s32 nMode) {
    if (!m_pcDraw) return;
    std::lock_guard<std::mutex> g(m_lock);
    // No rebuild flag is needed here, because SetFormat compares the draw mode with the last one
    // used.
    m_pcDraw->SetDrawMode(nMode);
}

void CVxvVideoOut::SetVerticalSync(BOOL32 bOn) {
    if (!m_pcDraw) return;
    std::lock_guard<std::mutex> g(m_lock);
    m_pcDraw->SetVerticalSync(bOn);
}

void CVxvVideoOut::SetFreshPicture(BOOL32 bFresh) {
    if (!m_pcDraw) return;
    std::lock_guard<std::mutex> g(m_lock);
    m_pcDraw->SetFreshPicture(bFresh);
}

TFrameHdr* CVxvVideoOut::GetMetaRecord() {
    if (!m_pcDraw) return nullptr;
    std::lock_guard<std::mutex> g(m_lock);
    return m_bHasIntelligent ? m_pcDraw->MetaRecord() : nullptr;
}
