#include "client/tvwall/tv_wall_auto_size_label.h"

#include <algorithm>
#include <cstring>

#include "compat/uitk/label.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"

namespace {

struct TLabelKind {
    const char* name;
    const char* button;
};
// When a label held several kinds, the last one found wins.
constexpr TLabelKind kKinds[] = {{"EncName", "EncClose"}, {"DecName", "DecClose"}, {"PlayStatus", "StopPlay"}};

CControlUI* NamedChild(CContainerUI* c, const char* name) {
    for (int i = 0; i < c->GetCount(); ++i)
        if (CControlUI* k = c->GetItemAt(i); k && std::strcmp(k->GetName().GetData(), name) == 0) return k;
    return nullptr;
}

}  // namespace

LPVOID CTVWallAutoSizeLabelUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "TVWallAutoSizeLabel") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

bool CTVWallAutoSizeLabelUI::Parts(CControlUI** name, CControlUI** button) {
    *name = *button = nullptr;
    for (const TLabelKind& k : kKinds)
        if (CControlUI* n = NamedChild(this, k.name)) {
            *name = n;
            *button = NamedChild(this, k.button);
        }
    return *name != nullptr;
}

void CTVWallAutoSizeLabelUI::SetLabelText(const std::string& text) {
    CControlUI *name = nullptr, *button = nullptr;
    if (!Parts(&name, &button)) return;
    name->SetText(text.c_str());
    if (button) {
        const bool encoder = std::strcmp(name->GetName().GetData(), "EncName") == 0;
        button->SetVisible(!text.empty() && !(encoder && m_bPlaybackName));
    }
    NeedUpdate();
}

std::string CTVWallAutoSizeLabelUI::GetLabelText() {
    CControlUI *name = nullptr, *button = nullptr;
    return Parts(&name, &button) ? std::string(name->GetText().GetData()) : std::string();
}

void CTVWallAutoSizeLabelUI::SetPos(RECT rc, bool needInvalidate) {
    CHorizontalLayoutUI::SetPos(rc, needInvalidate);
    if (!m_pManager) return;
    CControlUI *name = nullptr, *button = nullptr;
    if (!Parts(&name, &button)) return;
    // The name takes the width of its text (the room beside the button at most), 3 pixels
    // down; the button follows it 2 pixels to the right.
    const int buttonWidth = button ? button->GetWidth() : 0;
    auto* label = static_cast<CLabelUI*>(name->GetInterface("Label"));
    const SIZE text =
        CRenderEngine::GetTextSize(m_pManager, name->GetText().GetData(), label ? label->GetFont() : -1, DT_SINGLELINE);
    const RECT n = name->GetPos();
    const int width = std::max(0, std::min<int>(text.cx, GetWidth() - buttonWidth - 10));
    name->SetPos(RECT{n.left, n.top + 3, n.left + width, n.bottom + 3}, false);
    if (button) {
        const RECT b = button->GetPos();
        const int left = n.left + width + 2;
        button->SetPos(RECT{left, b.top, left + (b.right - b.left), b.bottom}, false);
    }
}

void CTVWallAutoSizeLabelUI::DoEvent(TEventUI& event) {
    // Mouse events over a label act on the pane (its fourth ancestor), so that a click or a
    // drag over the label reaches the pane.
    const bool mouse = (event.Type >= UIEVENT_MOUSEMOVE && event.Type <= UIEVENT_MOUSEHOVER) ||
                       (event.Type >= UIEVENT_BUTTONDOWN && event.Type <= UIEVENT_SCROLLWHEEL) ||
                       event.Type == UIEVENT_SETCURSOR;
    CControlUI* pane = GetParent();
    for (int i = 1; pane && i < 4; ++i) pane = pane->GetParent();
    if (mouse && pane) {
        pane->DoEvent(event);
        return;
    }
    CHorizontalLayoutUI::DoEvent(event);
}
