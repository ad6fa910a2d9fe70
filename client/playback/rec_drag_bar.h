// A marker of a record scale that the mouse drags along its row: it tells each step and the
// drop by its two notifications.
#pragma once

#include "compat/uitk/button.h"

class CRecDragBarUI : public CButtonUI {
public:
    void DoEvent(TEventUI& event) override;
    bool IsDragging() const { return m_bDragging; }

protected:
    CRecDragBarUI(const char* moved, const char* dropped) : m_pszMoved(moved), m_pszDropped(dropped) {}
    // One drag step to the mouse's `x`.
    virtual void DragTo(int x) = 0;

    // Where the mouse was pressed, then where the last step left it.
    POINT m_ptLast{};

private:
    const char* m_pszMoved;
    const char* m_pszDropped;
    bool m_bDragging = false;
};
