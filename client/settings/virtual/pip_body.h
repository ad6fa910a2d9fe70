// The little-picture panes of the picture-in-picture window: a square grid of panes, each
// with a source combo, laid over the body's own rectangle for the chosen layout.
#pragma once

#include <cstdint>

#include "compat/uitk/container.h"

class CPipBodyUI : public CContainerUI {
public:
    static constexpr int kPanes = 16;

    const char* GetClass() const override { return "PIPBody"; }
    LPVOID GetInterface(const char* name) override;
    // The body is placed as a plain control; its panes follow the pane count.
    void SetPos(RECT rc, bool needInvalidate = true) override;

    void SetPaneCount(uint8_t n) { m_byPaneCount = n; }
    uint8_t GetPaneCount() const { return m_byPaneCount; }
    // Shows panes 1 to the pane count on the cells of the grid over `rc`, hides the others,
    // and centres each source combo on its picture area.
    void LayoutPanes(RECT rc);

private:
    uint8_t m_byPaneCount = 0;
};

class CPipBodyPaneUI : public CContainerUI {
public:
    const char* GetClass() const override { return "PIPBodyPane"; }
    LPVOID GetInterface(const char* name) override;
    // The picture area takes the pane above a strip at its bottom, the source combo the
    // strip (the body then narrows and centres the combo).
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

// The width of the source combo of a pane for a layout: 0 for a count no layout offers.
int PipComboWidth(int paneCount);
