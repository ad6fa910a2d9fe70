// A row of the running-task table.
#include "client/summary/summary_task_element.h"

#include <cstring>

#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"

namespace {

// Left and right of each icon from the column's left edge plus 20.
constexpr int kIconSpans[CSummaryTaskListElementUI::kIcons][2] = {{0, 15}, {21, 37}, {43, 59}, {65, 81}};
constexpr int kIconSize = 16;
// The tooltips of the icons after the first: delete, move up, move down.
const char* (*const kIconTips[CSummaryTaskListElementUI::kIcons - 1])() = {
    [] { return LangStr(60073); },
    [] { return LangStr(68); },
    [] { return LangStr(69); },
};
constexpr char kStopImage[] = "res='552'";

bool Inside(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

}  // namespace

std::array<RECT, CSummaryTaskListElementUI::kIcons> CSummaryTaskListElementUI::IconRects(int columnLeft, int top,
                                                                                         int bottom) {
    std::array<RECT, kIcons> rects{};
    for (int i = 0; i < kIcons; ++i)
        rects[size_t(i)] = {columnLeft + 20 + kIconSpans[i][0], top, columnLeft + 20 + kIconSpans[i][1], bottom};
    return rects;
}

void CSummaryTaskListElementUI::SetPos(RECT rc, bool needInvalidate) {
    CListTextElementUI::SetPos(rc, needInvalidate);
    const CControlUI* header = m_pManager ? m_pManager->FindControl(kOperationHeader) : nullptr;
    if (!header) return;
    const int top = rc.top + (rc.bottom - rc.top - kIconSize) / 2;
    m_rcIcons = IconRects(header->GetPos().left, top, top + kIconSize);
}

int CSummaryTaskListElementUI::IconAt(POINT pt) const {
    for (int i = 0; i < kIcons; ++i)
        if (Inside(m_rcIcons[size_t(i)], pt)) return i;
    return -1;
}

CDuiString CSummaryTaskListElementUI::GetToolTip() const {
    if (!m_pManager) return CListTextElementUI::GetToolTip();
    const int icon = IconAt(m_pManager->GetMousePos());
    if (icon < 0) return CListTextElementUI::GetToolTip();
    if (icon > 0) return kIconTips[icon - 1]();
    // The first icon starts a task that does not run and stops one that does.
    const char* cell = GetText(5);
    const bool running = cell && std::strstr(cell, kStopImage) != nullptr;
    return running ? LangStr(60069) : LangStr(60070);
}

void CSummaryTaskListElementUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SETCURSOR) {
        ::SetCursor(::LoadCursor(nullptr, IconAt(event.ptMouse) >= 0 ? IDC_HAND : IDC_ARROW));
        return;
    }
    if (event.Type == UIEVENT_DBLCLICK && IsEnabled()) {
        if (GetOwner() && GetOwner()->GetListInfo() && GetOwner()->GetListInfo()->bCheckBox) SetChecked(!IsChecked());
    }
    CListTextElementUI::DoEvent(event);
}
