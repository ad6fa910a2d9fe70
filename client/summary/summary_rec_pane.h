// The record pane of the synopsis page and the record full screen: the layout controls over
// which the synopsis record playback's media window floats at the picture's ratio, and the
// popup that shows that window over the whole monitor.
#pragma once

#include "client/uikit/wnd_base.h"
#include "compat/uitk/container.h"

class CSummaryRecPlay;

// The picture of a video of w x h fitted into a rectangle, centred; the rectangle itself
// when the video has no size.
RECT FitRecPicture(const RECT& area, int w, int h);

// "video_summary_recplay_ctrl": holds the media window over its rectangle less a pixel on
// each side; the screen's play button and error tip are its children in the skin.
class CSummaryRecPlayPaneUI : public CHorizontalLayoutUI {
public:
    static constexpr const char* kTag = "SummaryRecPlayPane";
    ~CSummaryRecPlayPaneUI() override;
    const char* GetClass() const override { return "SummaryRecPlayPaneUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;

    // The record playback whose state places the window, and its media window.
    void SetRecPlay(CSummaryRecPlay* play) { m_pPlay = play; }
    void SetMediaWnd(HWND wnd) { m_hMedia = wnd; }
    HWND MediaWnd() const { return m_hMedia; }
    void PlaceMediaWnd();

private:
    CSummaryRecPlay* m_pPlay = nullptr;
    HWND m_hMedia = nullptr;
};

// The body of the record full screen: its pane takes the body's rectangle.
class CSummaryRecFullScreenBodyUI : public CHorizontalLayoutUI {
public:
    static constexpr const char* kTag = "SummaryRecFullScreenBody";
    const char* GetClass() const override { return "SummaryRecFullScreenBodyUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

// "video_summary_rec_fullscreenpane": the record window hosted at the picture's ratio; a
// double click leaves the full screen.
class CSummaryRecFullScreenPaneUI : public CHorizontalLayoutUI {
public:
    static constexpr const char* kTag = "SummaryRecFullScreenPane";
    const char* GetClass() const override { return "SummaryRecFullScreenPaneUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;

    void SetRecPlay(CSummaryRecPlay* play) { m_pPlay = play; }
    void SetHosted(HWND wnd) { m_hHosted = wnd; }
    HWND Hosted() const { return m_hHosted; }
    void LayoutHosted(const RECT& rc);

private:
    CSummaryRecPlay* m_pPlay = nullptr;
    HWND m_hHosted = nullptr;
};

class CSummaryRecFullScreenWnd : public CWndBase {
public:
    static constexpr const char* kPaneName = "video_summary_rec_fullscreenpane";
    explicit CSummaryRecFullScreenWnd(CSummaryRecPlay* play) : m_pPlay(play) {}
    const char* GetWindowClassName() const override { return "SummaryRecFullScreenWnd"; }
    LPCSTR GetSkinFile() override { return "SummaryRecFullScreenWnd.xml"; }
    CControlUI* CreateControl(const char* cls) override;
    void Notify(TNotifyUI&) override {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    CSummaryRecFullScreenPaneUI* Pane();
    // The record window goes back into the page.
    void ExitFullScreen();

private:
    CSummaryRecPlay* m_pPlay;
    bool m_bLeaving = false;
};
