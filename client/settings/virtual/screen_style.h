// The panes of the virtual channel window's grid: one per possible mosaic source, placed by
// the window inside "Cfg_Area". A pane shows the name of the device whose channel it holds,
// marks the focused pane with its border and reports a press. The vertical layout reports
// each new placement so that the window lays the floating panes out again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "compat/uitk/uitk.h"

class CScreenStyleUI : public CLabelUI {
public:
    static constexpr uint32_t kNone = 255;
    // The name a pane shows for a source key: "" when the device is unknown.
    using TNameOf = std::function<std::string(uint32_t key)>;

    explicit CScreenStyleUI(TNameOf nameOf) : m_fnNameOf(std::move(nameOf)) {}
    const char* GetClass() const override { return "ScreenStyle"; }
    LPVOID GetInterface(const char* name) override;
    void SetText(const char* text) override;
    void Init() override;
    void DoEvent(TEventUI& event) override;
    void PaintBorder(CUiCanvas* dc) override;

    // The source value and the key it is named by (the window passes the same value twice).
    void SetSource(uint32_t value, uint32_t key);
    // No source: value and tag 255, no text.
    void Clear();
    uint32_t GetSource() const { return m_dwSource; }
    bool IsFocused() const { return m_bFocus; }
    void SetFocused(bool on);

private:
    TNameOf m_fnNameOf;
    uint32_t m_dwSource = 0xFFFFFFFF;  // never set
    bool m_bFocus = false;
};

class CScreenStyleVerUI : public CVerticalLayoutUI {
public:
    const char* GetClass() const override { return "CScreenStyleVer"; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
};
