// The caption preview of the caption page: a 485 x 195 area holding one label per caption,
// which the operator drags with the mouse; the page hears where a caption was left.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "compat/uitk/uitk.h"

constexpr int kOsdPreviewWidth = 485, kOsdPreviewHeight = 195;

// One caption of the preview. Its box is relative to the container.
class COsdCaptionUI : public CLabelUI {
public:
    const char* GetClass() const override { return "OsdCaptionUI"; }
    LPVOID GetInterface(const char* name) override;
    // The text measured line by line: the box's right and bottom follow it.
    void SetCaptionText(const std::string& text, int leftAligned);
    void SetBox(const RECT& box);
    void MoveTo(int x, int y);
    const RECT& Box() const { return m_rcBox; }
    int Alignment() const { return m_nAlign; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void PaintText(CUiCanvas* dc) override;
    void SetAttribute(const char* name, const char* value) override;

    std::function<void(COsdCaptionUI*)> onMoved;

private:
    RECT ContainerPos() const;
    bool m_bDragging = false;
    bool m_bLocked = false;
    POINT m_ptLast{};
    RECT m_rcBox{};
    RECT m_rcBounds{};
    int m_nAlign = 1;
    std::string m_sEditMode;
};

class COsdContainer : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "OsdContainerUI"; }
    LPVOID GetInterface(const char* name) override;
    // Where a caption was left by a drag: its index (0 to 3) and its left and top.
    void SetMovedHandler(std::function<void(int index, POINT at)> handler) { m_fnMoved = std::move(handler); }
    void HideAllCaptions();
    void SetCaptionAlign(int index, int leftAligned);
    void SetCaptionText(const std::string& text, int index, int leftAligned);
    void SetCaptionBounds(int index, const RECT& bounds);
    void PlaceCaption(int index, const std::string& text, const RECT& box);
    COsdCaptionUI* Caption(int index);

private:
    void FindCaptions();
    std::array<COsdCaptionUI*, 4> m_apCaptions{};
    bool m_bFound = false;
    std::function<void(int, POINT)> m_fnMoved;
};

// An edit of caption text that keeps the text given to it as three lines (split at its first
// two line feeds); what the edit itself shows is not changed by it.
class COsdEditUI : public CEditUI {
public:
    static constexpr int kLines = 3;
    const char* GetClass() const override { return "OsdEditUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetText(const char* text) override;
    const std::string& Line(int index) const { return m_asLines[size_t(index)]; }

private:
    std::array<std::string, kLines> m_asLines;
};
