#include "client/tvwall/tv_wall_scheme_list_item.h"

#include <cstring>

#include "compat/uitk/paint_manager.h"
#include "client/uikit/client_notify.h"

namespace {

bool IsMouseEvent(int type) { return type >= UIEVENT_MOUSEMOVE && type <= UIEVENT_SCROLLWHEEL; }

}  // namespace

LPVOID CTvWallSchemeListItemUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CTvWallSchemeListItemUI::DoEvent(TEventUI& event) {
    if (IsMouseEvent(event.Type) && !IsMouseEnabled()) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CHorizontalLayoutUI::DoEvent(event);
        return;
    }
    if (event.Type == UIEVENT_DBLCLICK) {
        if (m_pManager && IsVisible() && IsEnabled())
            m_pManager->SendNotify(this, uinotify::kTvwallSchemeListItemDoubleClick);
        return;
    }
    CHorizontalLayoutUI::DoEvent(event);
}
