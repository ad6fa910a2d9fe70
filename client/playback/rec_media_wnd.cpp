#include "client/playback/rec_media_wnd.h"

void CRecMediaWnd::ShowTextTip(const std::string& text) {
    CControlUI* tip = m_PaintManager.FindControl("recmediatexttip");
    if (!tip) return;
    tip->SetText(text.c_str());
    tip->SetVisible(!text.empty());
}
