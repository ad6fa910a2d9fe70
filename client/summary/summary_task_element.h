// A row of the running-task table: a text row with a check mark whose operation cell holds
// four icons (start or stop, delete, move up, move down) at fixed places.
#pragma once

#include <array>

#include "compat/uitk/list.h"

class CSummaryTaskListElementUI : public CListTextElementUI {
public:
    static constexpr int kIcons = 4;
    // The operation column's header and where its icons lie from its left edge.
    static constexpr char kOperationHeader[] = "SummmaryOperation";

    CSummaryTaskListElementUI() = default;
    const char* GetClass() const override { return "SummaryTaskListElementUI"; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    CDuiString GetToolTip() const override;
    void DoEvent(TEventUI& event) override;

    // The icon under a point of the window, 0 to 3, or -1.
    int IconAt(POINT pt) const;
    const RECT& IconRect(int i) const { return m_rcIcons[size_t(i)]; }
    // The icon rectangles of a row whose operation column starts at x (the view hit-tests
    // the same places).
    static std::array<RECT, kIcons> IconRects(int columnLeft, int top, int bottom);

private:
    std::array<RECT, kIcons> m_rcIcons{};
};
