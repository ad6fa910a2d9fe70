// The item controls of the TV-wall tree's rows. A device row (an output group, a camera
// group or a decoder) shows its expand icon, its picture and its name and reports a click on
// the expand icon; a channel row (a decoder output or a camera) shows its picture, a state
// icon and its name and reports a double click. Both test the cursor against their parts for
// tooltips and the pointer shape.
#pragma once

#include <string>

#include "client/uikit/list_item_label.h"

// The part a device row's expand-icon click names (the item's click part).
extern const char kTvWallDevItemExpand[];

class CTvWallListDevItemUI : public CMonitorListItemUI {
public:
    static constexpr char kTag[] = "TvWallTreeListDevItem";
    const char* GetClass() const override { return "TvWallListDevItemUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Activate() override;
    CDuiString GetToolTip() const override;
    void DoEvent(TEventUI& event) override;
    void LayoutParts() override;
    void ReloadLangText() override;

    // The expand or fold icon (empty: none), the picture and the name.
    void SetLabelIconText(const std::string& image, bool repaint) { SetExpandIcon(image, repaint); }
    void SetStateIconText(const std::string& image) { SetPicture(image, false); }
    void SetDevItemText(const std::string& name) { SetDisplayName(name); }

protected:
    void PaintParts(CUiCanvas* dc, DWORD color) override;

private:
    bool OnExpandIcon() { return !m_sExpandIcon.empty() && CursorIn(m_rcExpand); }
};

class CTvWallListChnItemUI : public CMonitorListItemUI {
public:
    static constexpr char kTag[] = "TvWallTreeListChnItem";
    const char* GetClass() const override { return "TvWallListChnItemUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Activate() override;
    CDuiString GetToolTip() const override;
    void DoEvent(TEventUI& event) override;
    void LayoutParts() override;

    // The picture, the state icon and the name.
    void SetChnIconText(const std::string& image) { SetPicture(image, false); }
    void SetStateIconText(const std::string& image) { m_sState = image; }
    void SetChnItemText(const std::string& name) { SetDisplayName(name); }
    const std::string& GetStateIcon() const { return m_sState; }
    const RECT& GetStateRect() const { return m_rcState; }

    bool IsCursorOnFirstIcon() override { return !m_sPicture.empty() && CursorIn(m_rcPicture); }
    bool IsCursorOnSecondIcon() override { return !m_sState.empty() && CursorIn(m_rcState); }

protected:
    void PaintParts(CUiCanvas* dc, DWORD color) override;

private:
    bool OnAnyPart() { return IsCursorOnFirstIcon() || IsCursorOnSecondIcon() || CursorIn(m_rcText); }
    std::string m_sState;
    RECT m_rcState{};
};
