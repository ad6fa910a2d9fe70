// CDragAreaUI: a label that the user drags with the left button inside its parent.
#pragma once

#include "compat/uitk/label.h"

// The window that is told when the area moves (the virtual-channel editor).
class IDragAreaOwner {
public:
    virtual ~IDragAreaOwner() = default;
    virtual int GetCurrentItem() const = 0;  // 0 when it has none
    virtual void OnAreaMoved(const int record[3]) = 0;
};

class CDragAreaUI : public CLabelUI {
public:
    const char* GetClass() const override { return "dragareaui"; }
    LPVOID GetInterface(const char* name) override;
    void SetOwner(IDragAreaOwner* owner) { m_pOwner = owner; }
    RECT GetMovedBy() const { return m_rcMovedBy; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;

private:
    // Puts a cursor that left the confinement back inside; true when it did.
    bool ConfineCursor(POINT client);
    IDragAreaOwner* m_pOwner = nullptr;
    POINT m_ptLast{0, 0};
    RECT m_rcMovedBy{0, 0, 0, 0};
    bool m_bDragging = false;
    // The screen rectangle the cursor is kept in while the button is held.
    RECT m_rcConfine{0, 0, 0, 0};
};
