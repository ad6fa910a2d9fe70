/*
 * Holds one decoded picture, handed over through SetPicture, and draws it at the size FitPicture
 * gives each time the control is painted.
 */
#include "client/nvrmgmt/status/nvr_show_pic_ctrl.h"

#include <cstring>

#include "client/nvrmgmt/status/nvr_status_records.h"

LPVOID CNvrShowPicCtrlUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "ShowPicCtrl") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CNvrShowPicCtrlUI::SetPicture(std::unique_ptr<TImageInfo> picture) {
    m_pPicture = std::move(picture);
    Invalidate();
}

void CNvrShowPicCtrlUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    RECT paint{};
    if (!::IntersectRect(&paint, &rcPaint, &m_rcItem)) return;
    CContainerUI::DoPaint(dc, rcPaint);
    // This comes after the container's own painting, so a control without a usable picture still
    // shows its background.
    if (!m_pPicture || m_pPicture->nX <= 0 || m_pPicture->nY <= 0) return;
    const RECT dest = FitPicture(m_pPicture->nX, m_pPicture->nY, m_rcItem);
    const RECT part{0, 0, m_pPicture->nX, m_pPicture->nY};
    CRenderEngine::DrawImage(dc, m_pPicture.get(), dest, paint, part, RECT{});
}
