// The item controls of the device tree's rows: an area (or channel group), an NVR and a
// front-end device. Each lays out its icons and name in its row, tests the cursor against the
// icon rectangles, answers tooltips per icon and reports clicks, double clicks and context
// clicks to the window as toolkit notifications.
#pragma once

#include <string>

#include "compat/uitk/label.h"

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
    // Enter and leave as all three treat them; true when the hot state changed.
    bool HandleHover(TEventUI& event);

    bool m_bHot = false;
    int m_nGap = 5;
    std::string m_sCommand;
    std::string m_sExpandIcon, m_sPicture, m_sName;
    RECT m_rcExpand{}, m_rcPicture{}, m_rcText{};
    CControlUI* m_pRow = nullptr;
};

class CMonitorListAreaItemUI : public CMonitorListItemUI {
public:
    const char* GetClass() const override { return "MonitorListAreaItemUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Activate() override;
    CDuiString GetToolTip() const override;
    void DoEvent(TEventUI& event) override;
    void LayoutParts() override;

    void SetGroup(bool group) { m_bGroup = group; }
    bool IsGroup() const { return m_bGroup; }
    void SetRenameIcon(const std::string& image) { m_sRenameIcon = image; }
    void SetAddNvrIcon(const std::string& image) { m_sAddIcon = image; }
    void SetDeleteIcon(const std::string& image) { m_sDeleteIcon = image; }
    const RECT& GetAddRect() const { return m_rcAdd; }
    const RECT& GetRenameRect() const { return m_rcRename; }
    const RECT& GetDeleteRect() const { return m_rcDelete; }
    // The command of the icon under the cursor, empty without one.
    std::string CommandUnderCursor();
    bool IsCursorOnIcon();

protected:
    void PaintParts(CUiCanvas* dc, DWORD color) override;

private:
    bool m_bGroup = false;
    std::string m_sRenameIcon, m_sAddIcon, m_sDeleteIcon;
    RECT m_rcRename{}, m_rcAdd{}, m_rcDelete{};
};

class CMonitorListNvrItemUI : public CMonitorListItemUI {
public:
    const char* GetClass() const override { return "MonitorListNvrItemUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Activate() override;
    CDuiString GetToolTip() const override;
    void DoEvent(TEventUI& event) override;
    void LayoutParts() override;

    void SetConnectIcon(const std::string& image, bool repaint = true);
    void SetPropertyIcon(const std::string& image) { m_sPropertyIcon = image; }
    void SetAddDelDevIcon(const std::string& image) { m_sAddDelDevIcon = image; }
    void SetSysMgrIcon(const std::string& image) { m_sSysMgrIcon = image; }
    void SetDeleteIcon(const std::string& image) { m_sDeleteIcon = image; }
    const std::string& GetConnectIcon() const { return m_sConnectIcon; }
    const std::string& GetAddDelDevIcon() const { return m_sAddDelDevIcon; }
    const std::string& GetSysMgrIcon() const { return m_sSysMgrIcon; }
    const std::string& GetDeleteIcon() const { return m_sDeleteIcon; }
    bool IsAddDelDevIconShown() const;
    bool IsSysMgrIconShown() const;
    const RECT& GetConnectRect() const { return m_rcConnect; }
    const RECT& GetPropertyRect() const { return m_rcProperty; }
    const RECT& GetAddDelDevRect() const { return m_rcAddDelDev; }
    const RECT& GetSysMgrRect() const { return m_rcSysMgr; }
    const RECT& GetDeleteRect() const { return m_rcDelete; }
    // The command of the icons under the cursor (the last in command order wins).
    std::string CommandUnderCursor();
    bool IsCursorOnIcon();

    // Set by the main window while its playback function bar moves: clicks are ignored then.
    static bool s_bIgnoreClicks;
    // A tool bar that follows this item's hot state (none unless a row sets one).
    void SetToolBarItem(CLabelUI* toolBar) { m_pToolBar = toolBar; }

protected:
    void PaintParts(CUiCanvas* dc, DWORD color) override;

private:
    std::string m_sConnectIcon, m_sPropertyIcon, m_sAddDelDevIcon, m_sSysMgrIcon, m_sDeleteIcon;
    RECT m_rcConnect{}, m_rcProperty{}, m_rcAddDelDev{}, m_rcSysMgr{}, m_rcDelete{};
    CLabelUI* m_pToolBar = nullptr;
};

class CMonitorListEncItemUI : public CMonitorListItemUI {
public:
    const char* GetClass() const override { return "MonitorListEncItemUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Activate() override;
    CDuiString GetToolTip() const override;
    void DoEvent(TEventUI& event) override;
    void LayoutParts() override;

    void SetSecondPicture(const std::string& image) { m_sSecondPicture = image; }
    void SetRecordModeIcon(const std::string& image);
    void SetSettingIcon(const std::string& image) { m_sSettingIcon = image; }
    void SetOnvifIcon(const std::string& image) { m_sOnvifIcon = image; }
    const std::string& GetSecondPicture() const { return m_sSecondPicture; }
    const std::string& GetSettingIcon() const { return m_sSettingIcon; }
    const std::string& GetOnvifIcon() const { return m_sOnvifIcon; }
    // The HTML texts of the first picture and of the record-mode icon.
    std::string GetPictureText() const { return m_sPicture.empty() ? "" : PictureHtml(m_sPicture); }
    std::string GetRecordModeIconText() const { return m_sRecordModeIcon.empty() ? "" : ToolHtml(m_sRecordModeIcon); }
    const std::string& GetRecordModeIcon() const { return m_sRecordModeIcon; }
    bool IsRecordModeIconActive() const;
    bool IsSettingIconActive() const;
    bool IsOnvifIconActive() const;
    const RECT& GetSecondPictureRect() const { return m_rcSecond; }
    const RECT& GetRecordModeRect() const { return m_rcRecordMode; }
    const RECT& GetSettingRect() const { return m_rcSetting; }
    const RECT& GetOnvifRect() const { return m_rcOnvif; }
    // 1 record-mode, 2 setting, 3 ONVIF icon under the cursor (active, with an image), else 0.
    int IconUnderCursor();
    bool IsCursorOnToolIcon();

protected:
    void PaintParts(CUiCanvas* dc, DWORD color) override;

private:
    std::string m_sSecondPicture, m_sRecordModeIcon, m_sSettingIcon, m_sOnvifIcon;
    RECT m_rcSecond{}, m_rcRecordMode{}, m_rcSetting{}, m_rcOnvif{};
};

// Image files of the NVR and area tools.
extern const char kNvrConnectImage[];
extern const char kNvrDisconnectImage[];
extern const char kNvrPropertyImage[];
extern const char kNvrAddDelDevImage[];
extern const char kNvrSysMgrImage[];
extern const char kNvrDeleteImage[];
extern const char kAreaAddNvrImage[];
extern const char kAreaRenameImage[];
extern const char kAreaDeleteImage[];
