// The display of the synopsis page: the player window floats over it at the display's
// ratio, fills it in picture mode, and moves into a full-screen popup on request.
#pragma once

#include "client/uikit/wnd_base.h"
#include "compat/uitk/container.h"

class CWndVideoSummaryShow;
class CRecordSummaryShowPane;

class CSummaryPlayFullScreenWnd : public CWndBase {
public:
    CSummaryPlayFullScreenWnd(CWndVideoSummaryShow* player, CRecordSummaryShowPane* pane, HWND home)
        : m_pPlayer(player), m_pPane(pane), m_hHome(home) {}
    const char* GetWindowClassName() const override { return "SummaryPlayFullScreenWnd"; }
    LPCSTR GetSkinFile() override { return "SummaryPlayFullScreenWnd.xml"; }
    void Notify(TNotifyUI&) override {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    // The player goes back into the page.
    void ExitFullScreen();

private:
    CWndVideoSummaryShow* m_pPlayer;
    CRecordSummaryShowPane* m_pPane;
    HWND m_hHome;  // the player's parent in the page
};

class CRecordSummaryShowPane : public CContainerUI {
public:
    static constexpr const char* kTag = "RecordSummaryShowPane";
    ~CRecordSummaryShowPane() override;
    const char* GetClass() const override { return "RecordSummaryShowPane"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetVisible(bool visible = true) override;

    void SetPlayer(CWndVideoSummaryShow* player);
    // A:B, 16:9 from the main window; 0 takes the video's own ratio.
    void SetDisplayRatio(int a, int b) { m_nRatioA = a, m_nRatioB = b; }
    void LayoutPlayer();
    // The pane and every control round it are shown: the player may stand over it.
    bool ShownInPage() const;
    void ExitFullScreen();
    CSummaryPlayFullScreenWnd* FullScreenWnd() const { return m_pFullScreen; }
    void FullScreenGone() { m_pFullScreen = nullptr; }

    // The player's place in a pane for a video of w x h at the ratio a:b.
    static RECT PlayerRect(const RECT& pane, int a, int b, int w, int h);

private:
    CWndVideoSummaryShow* m_pPlayer = nullptr;
    CSummaryPlayFullScreenWnd* m_pFullScreen = nullptr;  // deletes itself when its window goes
    int m_nRatioA = 16, m_nRatioB = 9;
};
