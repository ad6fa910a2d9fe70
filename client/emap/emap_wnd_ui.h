// The base of the e-map views that are not controls themselves: it holds the page's paint
// manager and the control the view is built over, and forwards a few control operations.
#pragma once

#include <cstdint>

#include "compat/uitk/control.h"
#include "compat/uitk/paint_manager.h"

class CEMapWndUI {
public:
    CEMapWndUI(CPaintManagerUI* manager, CControlUI* root) : m_pPaintManager(manager), m_pRoot(root) {}
    virtual ~CEMapWndUI() = default;
    CEMapWndUI(const CEMapWndUI&) = delete;
    CEMapWndUI& operator=(const CEMapWndUI&) = delete;

    virtual int Init() { return BindControls(); }
    virtual bool Activate() { return m_pRoot && m_pRoot->Activate(); }
    virtual void SetPos(RECT rc) {
        if (m_pRoot) m_pRoot->SetPos(rc);
    }
    // no owner: default is the behaviour: the view answers for its root control
    virtual CControlUI* GetParent() { return m_pRoot ? m_pRoot->GetParent() : nullptr; }
    // no owner: default is the behaviour: the view answers for its root control
    virtual CPaintManagerUI* GetManager() { return m_pRoot ? m_pRoot->GetManager() : nullptr; }
    // no owner: default is the behaviour: the view answers for its root control
    virtual bool IsVisible() { return m_pRoot && m_pRoot->IsVisible(); }
    // Finds the view's child controls; the base only marks the view bound.
    virtual int BindControls() {
        m_bBound = 1;
        return 1;
    }
    CControlUI* Root() const { return m_pRoot; }

protected:
    CPaintManagerUI* m_pPaintManager;
    CControlUI* m_pRoot;
    uint32_t m_bBound = 0;
};
