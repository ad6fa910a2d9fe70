// The four playback panes of the tracking view and the body that lays them out: each pane
// carries a media window of the main window, which follows the pane's place and visibility
// and, while the group plays, keeps its video's ratio.
#pragma once

#include <functional>

#include "compat/uitk/container.h"

class CUIITPlaybackPane;

// What the panes ask of the main window's tracking playback.
struct TITPlaybackHooks {
    std::function<int()> playState;                                // 1 ready, 3 playing, 4 paused, 5 stopping
    std::function<int()> cameras;                                  // tracking panes that hold a camera
    std::function<bool(int pane, int* width, int* height)> video;  // the video size of pane 0..3
    std::function<void(int pane)> focus, doubleClick;
};

class CUIITPlaybackBody : public CContainerUI {
public:
    static constexpr char kTag[] = "ITPlaybackBody";
    const char* GetClass() const override { return "UIITPlaybackBody"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;

    void SetHooks(TITPlaybackHooks hooks) { m_tHooks = std::move(hooks); }
    const TITPlaybackHooks& Hooks() const { return m_tHooks; }
    // 0 the normal layout, 1..4 that pane fills the body.
    void SetMaxPane(int pane) { m_nMaxPane = pane; }
    int MaxPane() const { return m_nMaxPane; }
    void LayoutPanes();
    CUIITPlaybackPane* Pane(int i) const;

    int m_nLayoutCount = 4;

private:
    int m_nMaxPane = 0;
    TITPlaybackHooks m_tHooks;
};

class CUIITPlaybackPane : public CContainerUI {
public:
    static constexpr char kTag[] = "ITPlaybackPane";
    const char* GetClass() const override { return "UIITPlaybackPane"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetInternVisible(bool visible = true) override;
    void DoEvent(TEventUI& event) override;

    // The pane's index (0..3) and the body whose hooks it uses.
    void Bind(HWND media, int index, CUIITPlaybackBody* body) { m_hMedia = media, m_nIndex = index, m_pBody = body; }
    HWND MediaWnd() const { return m_hMedia; }
    void PlaceMediaWindow();

private:
    HWND m_hMedia = nullptr;
    int m_nIndex = 0;
    CUIITPlaybackBody* m_pBody = nullptr;
};
