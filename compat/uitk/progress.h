// Progress bars, sliders and scroll bars.
#pragma once

#include "compat/uitk/label.h"

// A bar that shows a value between two limits. CSliderUI reads the protected fields and FilledRect
// directly, so a change to how the fill is computed also moves its thumb.
class CProgressUI : public CLabelUI {
public:
    CProgressUI() { m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER; }
    const char* GetClass() const override { return "ProgressUI"; }
    LPVOID GetInterface(const char* name) override;
    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool b = true) {
        m_bHorizontal = b;
        Invalidate();
    }
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int v) {
        m_nMin = v;
        Invalidate();
    }
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int v) {
        m_nMax = v;
        Invalidate();
    }
    int GetValue() const { return m_nValue; }
    void SetValue(int v);
    void SetAttribute(const char* name, const char* value) override;
    void PaintStatusImage(CUiCanvas* dc) override;

protected:
    // The filled part of the bar for the current value.
    RECT FilledRect() const;
    bool m_bHorizontal = true;
    int m_nMin = 0, m_nMax = 100, m_nValue = 0;
    CDuiString m_sForeImage;
    // Used only while no fore image is set; 0 draws no fill.
    DWORD m_dwForeColor = 0xFF3C8CDC;
};

// A progress bar whose value the mouse can set, with a thumb at the end of the fill.
class CSliderUI : public CProgressUI {
public:
    const char* GetClass() const override { return "SliderUI"; }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }
    void SetEnabled(bool enable = true) override;
    int GetChangeStep() const { return m_nStep; }
    void SetChangeStep(int step) { m_nStep = step; }
    void SetThumbSize(SIZE sz) { m_szThumb = sz; }
    RECT GetThumbRect() const;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const char* name, const char* value) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    // The value a press at this point (in window client coordinates) gives.
    int ValueAt(POINT pt) const;

private:
    SIZE m_szThumb{10, 10};
    // The wheel's step and the grid that ValueAt rounds to; at 1 or below ValueAt does not round.
    int m_nStep = 1;
    // Holds UISTATE_CAPTURED from a press until the release, or until the slider is disabled.
    UINT m_uButtonState = 0;
    CDuiString m_sThumbImage;
};

// Shows a position between 0 and the range; the class itself handles no events.
class CScrollBarUI : public CControlUI {
public:
    const char* GetClass() const override { return "ScrollBarUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetScrollRange(int range) {
        // A negative range counts as 0 and the position is pulled down to the new range, so 0 <=
        // m_nPos <= m_nRange holds: position 80 with a new range of 50 becomes 50. SetScrollPos
        // relies on this for its clamp bounds.
        m_nRange = range < 0 ? 0 : range;
        if (m_nPos > m_nRange) m_nPos = m_nRange;
        Invalidate();
    }
    int GetScrollRange() const { return m_nRange; }
    void SetScrollPos(int pos);
    int GetScrollPos() const { return m_nPos; }
    void SetAttribute(const char* name, const char* value) override;
    void PaintStatusImage(CUiCanvas* dc) override;

private:
    bool m_bHorizontal = false;
    int m_nRange = 100, m_nPos = 0;
};
