#include "media/codec/video_out.h"

#include "compat/win32/win32.h"

s32 CVxvVideoOut::SetPlayHwnd(HWND hwnd, BOOL32 bKeepLastFrame) {
    std::lock_guard<std::mutex> g(m_lock);
    m_bKeepLastFrame = bKeepLastFrame;
    m_painter.SetWindow(hwnd);
    m_painter.SetKeepLastPicture(bKeepLastFrame != 0);
    return hwnd && IsWindow(hwnd) ? 1 : 0;
}

s32 CVxvVideoOut::SetFormat(TDecoderParam* ptParam, TDecoderState*, s32 nWidth, s32 nHeight) {
    std::lock_guard<std::mutex> g(m_lock);
    if (nWidth < 2 || nHeight < 2 || nWidth > 8192 || nHeight > 8192) return 0;
    m_ptParam = ptParam;
    m_nWidth = nWidth & ~1;
    m_nHeight = nHeight & ~1;
    return 1;
}

s32 CVxvVideoOut::Draw(const u8* pbyPic, s32 nLen) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!pbyPic || nLen < m_nWidth * m_nHeight * 3 / 2 || m_nWidth == 0) return 0;
    if (m_bKeepLastFrame) m_last.assign(pbyPic, pbyPic + size_t(m_nWidth) * m_nHeight * 3 / 2);
    return m_painter.Draw(pbyPic, m_nWidth, m_nHeight) == corvane::draw::kDrawOk ? 1 : 0;
}

s32 CVxvVideoOut::ClearWindow() {
    std::lock_guard<std::mutex> g(m_lock);
    // The kept picture is blackened: luma 16, chroma 128.
    if (!m_last.empty()) {
        const size_t y = size_t(m_nWidth) * m_nHeight;
        std::fill(m_last.begin(), m_last.begin() + y, u8(16));
        std::fill(m_last.begin() + y, m_last.end(), u8(128));
    }
    if (m_painter.Clear() != corvane::draw::kDrawOk) {
        if (m_ptParam) m_ptParam->dwErrorId = DEC_ERR_NO_PLAY_WINDOW;
        return 0;
    }
    return 1;
}

s32 CVxvVideoOut::RedrawLastFrame() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_last.empty()) return 0;
    return m_painter.Draw(m_last.data(), m_nWidth, m_nHeight) == corvane::draw::kDrawOk ? 1 : 0;
}

bool CVxvVideoOut::GetLastFrame(std::vector<u8>* pOut, s32* pnWidth, s32* pnHeight) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_last.empty() || !pOut) return false;
    *pOut = m_last;
    *pnWidth = m_nWidth;
    *pnHeight = m_nHeight;
    return true;
}
