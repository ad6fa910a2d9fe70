// Popup menus: CMenuWnd (a menu window), CMenuUI (its list) and CMenuElementUI (an item,
// holding its sub-items). Menu windows hear one broadcast; root menus pass item commands
// on to the menu owner as UIMSG_MENU_COMMAND and UIMSG_MENU_NOTIFY.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/list.h"
#include "compat/uitk/window_wnd.h"

#define UIMSG_MENU_COMMAND 2000
#define UIMSG_MENU_NOTIFY 2003

class CMenuElementUI;

struct ContextMenuParam {
    HWND hWnd = nullptr;
    WPARAM wParam = 0;  // 1 close all, 2 close below hWnd, 3 item clicked, 4 item laid out
    char szItemName[100] = {0};
    CMenuElementUI* pSender = nullptr;
};

// The window that receives the root menus' commands, and the value passed with them.
extern HWND g_hMenuOwner;
extern LPARAM g_lMenuOwnerParam;

class CMenuUI : public CListUI {
public:
    CMenuUI();
    const char* GetClass() const override { return "MenuUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    SIZE EstimateSize(SIZE available) override;
};

class CMenuWnd : public CWindowWnd {
public:
    explicit CMenuWnd(HWND parent = nullptr) : m_hParent(parent) {}
    void AddStringItem(const char* name) {
        if (name) m_hidden.push_back(name);
    }
    // The menu XML is a file name, XML text or a resource number (MAKEINTRESOURCE) of the type.
    void Init(const char* type, CMenuElementUI* owner, const char* xml, int x, int y);
    const char* GetWindowClassName() const override { return "MenuWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    bool Receive(const ContextMenuParam& param);
    CPaintManagerUI* GetManager() { return m_pm.get(); }

    // Sends a broadcast to every open menu, the most recently opened first.
    static void Broadcast(const ContextMenuParam& param);
    // Open menu windows, for tests and the focus rule.
    static std::vector<CMenuWnd*> OpenMenus();

private:
    HWND m_hParent;
    POINT m_ptBase{0, 0};
    std::string m_xml, m_type;
    WORD m_xmlResource = 0;  // the menu's "xml" resource number when it was given as one
    std::unique_ptr<CPaintManagerUI> m_pm;
    CMenuElementUI* m_pOwner = nullptr;
    CMenuUI* m_pLayout = nullptr;
    std::vector<std::string> m_hidden;
};

class CMenuElementUI : public CListContainerElementUI {
    friend class CMenuWnd;

public:
    CMenuElementUI();
    const char* GetClass() const override { return "MenuElementUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    void DrawItemText(CUiCanvas* dc, const RECT& rcItem) override;
    void SetAttribute(const char* name, const char* value) override;
    CMenuWnd* GetMenuWnd() const { return m_pWindow; }
    bool HasSubItems() const;

private:
    void CreateMenuWnd();
    void SetSubItemsVisible(bool visible);
    CMenuWnd* m_pWindow = nullptr;
};

class CMenuBuilderCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const char* className) override;
};
