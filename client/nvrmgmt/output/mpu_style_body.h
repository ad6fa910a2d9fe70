// The pane body of the output layout window: it places its 70 panes for the shown style and
// screen whenever it is laid out.
#pragma once

#include <cstdint>

#include "compat/uitk/container.h"

class CNVRMpuStyleBodyUI : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "NVRMpuStyleBodyUI"; }
    LPVOID GetInterface(const char* name) override;
    // Takes its rectangle as a plain control and places the panes in it.
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void LayoutPanes(const RECT& body);

    uint8_t m_byStyle = 0;
    bool m_bSecondScreen = false;
};

class CNVRMpuStylePaneUI : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "NVRMpuStylePaneUI"; }
    LPVOID GetInterface(const char* name) override;
};
