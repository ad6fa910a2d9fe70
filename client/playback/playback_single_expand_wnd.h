// The detached playback window: the whole playback page in a top-level window of its own,
// over the same tab. It holds no playback logic: it borrows the page's media windows and
// floating toolbars while it is open (and gives them back when it closes), its controls run
// the same tab operations as the page's, and the page passes every refresh of the tab on to
// it, so both copies show the same panes. At most one exists; it deletes itself when it ends.
#pragma once

#include <functional>

#include "client/playback/playback_page_wnd.h"
#include "compat/uitk/drop_target.h"

class CMenuWnd;
class CPlaybackListUI;
class INCLibData;
struct TreeNode;

class CPlaybackSingleExpandWnd;

// The detached window's drop target: a camera row of a device list dropped on a pane's
// picture area of the window goes into that pane.
class CPlaybackSingleDropTarget : public CDropTarget {
public:
    CPlaybackSingleDropTarget(CPlaybackTab* tab, CPlaybackPageWnd* wnd) : m_pTab(tab), m_pWnd(wnd) {}

protected:
    HRESULT OnDrop(const char* text, IDataObject* data, POINTL pt) override;

private:
    CPlaybackTab* m_pTab;
    CPlaybackPageWnd* m_pWnd;
};

class CPlaybackSingleExpandWnd : public CPlaybackPageWnd {
public:
    CPlaybackSingleExpandWnd(CPlaybackTab* tab, CPlaybackPageWnd* main) : CPlaybackPageWnd(tab, main) {}
    const char* GetWindowClassName() const override { return "PlaybackSingleExpandWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackSingleExpandWnd.xml"; }
    CControlUI* CreateControl(const char* pstrClass) override;
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT OnMenuCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // The menu's layout notices carry a record this window deletes.
    LRESULT OnMenuNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

    // The window's device list (filled by the main window like its own) and its play
    // marks, refreshed with every pane refresh.
    CPlaybackListUI* PlaybackList();
    void RefreshListPlayMarks() override;
    CPlaybackSingleDropTarget* DropTarget() const { return m_pDropTarget; }
    // The menu of an NVR row (right button): show or hide its deleted devices, with the tick
    // while they are shown; none for other rows. The menu goes when it is left.
    CMenuWnd* OnListItemRClick(CControlUI* sender);
    // Find next in this window's list by its search field; a camera under a folded NVR
    // unfolds it and the search runs again on timer 2016 of the field.
    void OnPlaybackSearchEditExpand();
    void OnPlaybackSearchTipClick(CControlUI* tip);
    static constexpr UINT kSearchRetryTimer = 2016, kSearchRetryMs = 100;

private:
    // Gives the media windows and the toolbars back to the page, which takes its panes,
    // scales and layout again.
    void GiveBackToPage();
    // The tree node of a row of the list, or null for any other sender.
    static TreeNode* ListNode(CPlaybackListUI* list, CControlUI* sender);
    void OnListItemActivate(CControlUI* sender);
    void OnListItemClick(CControlUI* sender, POINT mouse);
    bool m_bGivenBack = false;
    CPlaybackSingleDropTarget* m_pDropTarget = nullptr;
};
