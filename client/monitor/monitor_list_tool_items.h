// Tool bars of device-tree rows: a row of function icons for a device or an NVR that lights
// up together with the row's item and reports the clicked function by command.
#pragma once

#include <string>
#include <vector>

#include "client/monitor/monitor_list_items.h"

class CMonitorListToolItemUI : public CLabelUI {
public:
    struct TIcon {
        std::vector<std::string> activeImages;  // the images that make the icon clickable
        const char* command;
    };
    CMonitorListToolItemUI(std::vector<TIcon> icons, bool rightToLeft, const char* clickEvent);

    const char* GetClass() const override { return "MonitorListNvrToolItemUI"; }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override { return UIFLAG_SETCURSOR; }
    bool Activate() override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void PaintText(CUiCanvas* dc) override;

    // Icon images in table order (an empty text leaves the icon out).
    void SetIconImage(size_t index, const std::string& image);
    const RECT& GetIconRect(size_t index) const { return m_vecRects[index]; }
    bool IsIconActive(size_t index) const;
    void SetRow(CControlUI* row) { m_pRow = row; }
    void SetLinkedItem(CMonitorListItemUI* item) { m_pLinked = item; }
    void SetHot(bool hot);
    bool IsHot() const { return m_bHot; }
    const std::string& GetCommand() const { return m_sCommand; }
    void LayoutIcons();

private:
    SIZE ImageSize(const std::string& image) const;
    std::vector<TIcon> m_vecIcons;
    std::vector<std::string> m_vecImages;
    std::vector<RECT> m_vecRects;
    bool m_bRightToLeft;
    const char* m_szClickEvent;
    bool m_bHot = false;
    int m_nGap = 4;
    std::string m_sCommand;
    CControlUI* m_pRow = nullptr;
    CMonitorListItemUI* m_pLinked = nullptr;
};

// The eight functions of a device ("monitor_enc_tool_item_click") and the twelve of an NVR
// ("monitor_nvr_tool_item_click").
CMonitorListToolItemUI* NewEncToolItem();
CMonitorListToolItemUI* NewNvrToolItem();
