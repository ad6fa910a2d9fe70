// The label of a list row made of parts: an expand icon, a picture, a name and tool icons at
// the right. It keeps the hot state, the gap between parts and the row it sits in, lays out
// and draws the parts (their HTML forms are made when drawing) and tests the cursor against
// them. The device tree's items and the typed lists of the tool windows build on it.
#pragma once

#include <string>

#include "compat/uitk/label.h"

// The image text of a numbered PNG resource: "res='N' restype='png'".
std::string ResImageText(int res);

// True when the system cursor lies in `rc` (client coordinates of the control's window),
// edges included. False without a paint manager.
bool IsCursorInItemRect(CControlUI* control, const RECT& rc);

// What the three items share: hot state, the gap between parts, the expand icon, the picture,
// the name and the row the item sits in. Image texts are kept as given; their HTML forms are
// made when drawing.
class CMonitorListItemUI : public CLabelUI {
public:
    UINT GetControlFlags() const override { return UIFLAG_SETCURSOR; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void PaintText(CUiCanvas* dc) override;

    void SetPicture(const std::string& image, bool repaint = true);
    void SetExpandIcon(const std::string& image, bool repaint = true);
    void SetDisplayName(const std::string& name);
    void SetChildGap(int gap) { m_nGap = gap; }
    void SetRow(CControlUI* row) { m_pRow = row; }
    void SetHot(bool hot);
    const std::string& GetPicture() const { return m_sPicture; }
    const std::string& GetExpandIcon() const { return m_sExpandIcon; }
    const std::string& GetDisplayName() const { return m_sName; }
    int GetChildGap() const { return m_nGap; }
    bool IsHot() const { return m_bHot; }
    // The command of the click being reported; empty outside a click notification.
    const std::string& GetCommand() const { return m_sCommand; }
    const RECT& GetPictureRect() const { return m_rcPicture; }
    const RECT& GetTextRect() const { return m_rcText; }
    const RECT& GetExpandRect() const { return m_rcExpand; }

    // The HTML forms of the parts: "<i %s>", "<x 0><i %s><x 0>" and "<x 0><i %s>".
    static std::string ExpandHtml(const std::string& image);
    static std::string PictureHtml(const std::string& image);
    static std::string ToolHtml(const std::string& image);

    // Recomputes the part rectangles from the item's rectangle.
    virtual void LayoutParts() = 0;
    // Whether the cursor is over the first or second picture of a channel row; rows without
    // such pictures say no.
    virtual bool IsCursorOnFirstIcon() { return false; }
    virtual bool IsCursorOnSecondIcon() { return false; }

protected:
    // The size of an image text ("file.png" or "res='N' restype='T'"); 0 x 0 when it cannot be
    // loaded (the part then gets no rectangle worth hitting).
    SIZE ImageSize(const std::string& image) const;
    // A part of an image placed from the left at x, or to the left of x (a gap between);
    // centred vertically, or raised two pixels above centre.
    RECT FromLeft(int x, const std::string& image, bool raised) const;
    RECT LeftOf(int x, const std::string& image, bool raised) const;
    bool CursorIn(const RECT& rc) { return IsCursorInItemRect(this, rc); }
    // Lays out expand icon, picture (raised or centred) as area and NVR rows share them.
    void LayoutLeadingParts(bool raisedPicture);
    void DrawPart(CUiCanvas* dc, const RECT& rc, const std::string& html, DWORD color);
    virtual void PaintParts(CUiCanvas* dc, DWORD color) = 0;
    void Notify(const char* type, WPARAM wParam = 0);
    // Sends the icon command of the click being handled (m_sCommand) as `type` when there is
    // one, and forgets it.
    void ReportCommand(const char* type);
    // A mouse event of an item that takes no mouse input goes to the item's parent (the label
    // without one); true when it went.
    bool PassOnUnwantedMouse(TEventUI& event);
    // Enter and leave as all three treat them; true when the hot state changed.
    bool HandleHover(TEventUI& event);

    bool m_bHot = false;
    int m_nGap = 5;
    std::string m_sCommand;
    std::string m_sExpandIcon, m_sPicture, m_sName;
    RECT m_rcExpand{}, m_rcPicture{}, m_rcText{};
    CControlUI* m_pRow = nullptr;
};
