// The container of up to five environment charts (skin tag "ChartLayout"): the charts named
// by the show mask are made visible and laid out in one row of one or two, or in two rows.
#pragma once

#include <cstdint>
#include <vector>

#include "compat/uitk/uitk.h"

class CUIChartLayout : public CContainerUI {
public:
    explicit CUIChartLayout(uint8_t showMask = 0) : m_dwShowMask(showMask) {}
    ~CUIChartLayout() override = default;
    const char* GetClass() const override { return "UIChartLayout"; }
    void SetPos(RECT rc, bool needInvalidate = true) override;

    // The places of `count` shown charts (0 to 5) in the rectangle, in show-bit order.
    static std::vector<RECT> Places(const RECT& rc, int count);
    // The child container of each show bit, 0x01 to 0x10.
    static const char* const kContainers[5];

    uint8_t m_dwShowMask;
};
