// The item controls of the device tree's rows: an area (or channel group), an NVR and a
// front-end device. Each lays out its icons and name in its row, tests the cursor against the
// icon rectangles, answers tooltips per icon and reports clicks, double clicks and context
// clicks to the window as toolkit notifications.
#pragma once

#include <string>

#include "client/uikit/list_item_label.h"

// What the area and NVR items share: tool icons that give a command when clicked, a double
// click on the name, and the hand cursor over an icon.
class CMonitorListToolIconsItemUI : public CMonitorListItemUI {
public:
    // A click reports the command under the cursor as the item's click notification.
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    // The command of the icon under the cursor, empty without one.
    virtual std::string CommandUnderCursor() = 0;
    bool IsCursorOnIcon() { return !CommandUnderCursor().empty(); }

protected:
    virtual const char* ClickNotice() const = 0;
    virtual const char* DoubleClickNotice() const = 0;
    // A right click away from the icons: null when the item reports none.
    virtual const char* ContextNotice() const { return nullptr; }
    // Whether the cursor is on the part a double click opens.
    virtual bool IsCursorOnName() = 0;
    virtual bool TakesClicks() const { return true; }
    // After the hot state changed with the mouse entering or leaving.
    virtual void OnHotChanged() {}
};

class CMonitorListAreaItemUI : public CMonitorListToolIconsItemUI {
public:
    const char* GetClass() const override { return "MonitorListAreaItemUI"; }
    LPVOID GetInterface(const char* name) override;
    CDuiString GetToolTip() const override;
    void LayoutParts() override;

    void SetGroup(bool group) { m_bGroup = group; }
    bool IsGroup() const { return m_bGroup; }
    void SetRenameIcon(const std::string& image) { m_sRenameIcon = image; }
    void SetAddNvrIcon(const std::string& image) { m_sAddIcon = image; }
    void SetDeleteIcon(const std::string& image) { m_sDeleteIcon = image; }
    const RECT& GetAddRect() const { return m_rcAdd; }
    const RECT& GetRenameRect() const { return m_rcRename; }
    const RECT& GetDeleteRect() const { return m_rcDelete; }
    std::string CommandUnderCursor() override;

protected:
    void PaintParts(CUiCanvas* dc, DWORD color) override;
    const char* ClickNotice() const override;
    const char* DoubleClickNotice() const override;
    bool IsCursorOnName() override { return CursorIn(m_rcPicture) || CursorIn(m_rcText); }

private:
    bool m_bGroup = false;
    std::string m_sRenameIcon, m_sAddIcon, m_sDeleteIcon;
    RECT m_rcRename{}, m_rcAdd{}, m_rcDelete{};
};

class CMonitorListNvrItemUI : public CMonitorListToolIconsItemUI {
public:
    const char* GetClass() const override { return "MonitorListNvrItemUI"; }
    LPVOID GetInterface(const char* name) override;
    CDuiString GetToolTip() const override;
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
    std::string CommandUnderCursor() override;

    // Set by the main window while its playback function bar moves: clicks are ignored then.
    static bool s_bIgnoreClicks;
    // A tool bar that follows this item's hot state (none unless a row sets one).
    void SetToolBarItem(CLabelUI* toolBar) { m_pToolBar = toolBar; }

protected:
    void PaintParts(CUiCanvas* dc, DWORD color) override;
    const char* ClickNotice() const override;
    const char* DoubleClickNotice() const override;
    const char* ContextNotice() const override;
    bool IsCursorOnName() override { return (!m_sPicture.empty() && CursorIn(m_rcPicture)) || CursorIn(m_rcText); }
    bool TakesClicks() const override { return !s_bIgnoreClicks; }
    void OnHotChanged() override;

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
