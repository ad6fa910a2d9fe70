// The playback page of the main window: the skin's "playback" container hosts the playback
// tab's page, a native child window of the main window made at the first switch to the
// page. The container places the window over its own rectangle and shows it only while the
// container itself shows.
#pragma once

#include <memory>

#include "compat/uitk/container.h"

class CPlaybackPageWnd;
class CPlaybackTab;

class CMainPlaybackHostUI : public CVerticalLayoutUI {
public:
    CMainPlaybackHostUI();
    ~CMainPlaybackHostUI() override;
    const char* GetClass() const override { return "MainPlaybackHostUI"; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;

    // Makes the page for the tab once, as a child of `parent`; false when it cannot be made.
    bool CreatePage(HWND parent, CPlaybackTab* tab);
    CPlaybackPageWnd* Page() const { return m_pPage.get(); }

private:
    void PlacePage();

    std::unique_ptr<CPlaybackPageWnd> m_pPage;
};
