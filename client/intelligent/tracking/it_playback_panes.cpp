/*
 * Places the playback panes in their body and moves a native media window along with each pane. A
 * new body position runs the layout, which sets each pane's visibility and rectangle, and the pane
 * then fits its media window using the play state and video size from the body's hooks. Without a
 * bound media window a pane moves nothing, and without hooks it counts as not playing.
 */
#include "client/intelligent/tracking/it_playback_panes.h"

#include <cstring>

#include "client/intelligent/tracking/it_playback_layout.h"
#include "compat/win32/win32.h"

namespace {

constexpr int kPlaying = 3, kPaused = 4;
constexpr char kPaneNames[kITPlaybackPanes][17] = {"ITPlaybackPane01", "ITPlaybackPane02", "ITPlaybackPane03",
                                                   "ITPlaybackPane04"};

TITRect ToRect(const RECT& r) { return TITRect{int(r.left), int(r.top), int(r.right), int(r.bottom)}; }
RECT ToRECT(const TITRect& r) { return RECT{r.l, r.t, r.r, r.b}; }

}  // namespace

LPVOID CUIITPlaybackBody::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CContainerUI::GetInterface(name);
}

CUIITPlaybackPane* CUIITPlaybackBody::Pane(int i) const {
    if (i < 0 || i >= kITPlaybackPanes) return nullptr;
    for (int k = 0; k < GetCount(); ++k) {
        CControlUI* c = GetItemAt(k);
        if (c && c->GetName() == kPaneNames[i])
            return static_cast<CUIITPlaybackPane*>(c->GetInterface(CUIITPlaybackPane::kTag));
    }
    return nullptr;
}

void CUIITPlaybackBody::SetPos(RECT rc, bool needInvalidate) {
    // Calls the plain control's SetPos and not the container's, so the children get their places
    // from LayoutPanes alone.
    CControlUI::SetPos(rc, needInvalidate);
    if (GetCount() > 0) LayoutPanes();
}

void CUIITPlaybackBody::LayoutPanes() {
    const int cameras = m_tHooks.cameras ? m_tHooks.cameras() : 0;
    const auto places = ITPlaybackLayout(ToRect(GetPos()), m_nMaxPane, cameras);
    for (int i = 0; i < kITPlaybackPanes; ++i) {
        CUIITPlaybackPane* pane = Pane(i);
        if (!pane) continue;
        const TITPanePlace& p = places[size_t(i)];
        // Visibility is set before the position because SetPos leads to PlaceMediaWindow, which
        // reads IsVisible to decide whether to hide or show the media window.
        pane->SetVisible(p.shown);
        if (p.shown)
            pane->SetPos(ToRECT(p.rc));
        else
            pane->PlaceMediaWindow();  // hidden with its pane
    }
}

LPVOID CUIITPlaybackPane::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CUIITPlaybackPane::SetPos(RECT rc, bool needInvalidate) {
    CContainerUI::SetPos(rc, needInvalidate);
    if (m_hMedia) PlaceMediaWindow();
}

void CUIITPlaybackPane::PlaceMediaWindow() {
    if (!m_hMedia || !::IsWindow(m_hMedia)) return;
    const TITPlaybackHooks* hooks = m_pBody ? &m_pBody->Hooks() : nullptr;
    const int state = hooks && hooks->playState ? hooks->playState() : 0;
    // A paused group still shows a frame, so it keeps the video's ratio like a playing one. In any
    // other state, or when no video size is known, the window fills the pane up to the inset.
    const bool playing = state == kPlaying || state == kPaused;
    int w = 0, h = 0;
    const bool sized = playing && hooks && hooks->video && hooks->video(m_nIndex, &w, &h);
    const TITRect at = ITMediaPlace(ToRect(GetPos()), sized, w, h);
    ::MoveWindow(m_hMedia, at.l, at.t, at.r - at.l, at.b - at.t, TRUE);
    // An invisible pane hides its window in any state, but a hidden window comes back only while
    // playing or paused; otherwise it is moved and left as it is.
    if (!IsVisible())
        ::ShowWindow(m_hMedia, SW_HIDE);
    else if (playing && !::IsWindowVisible(m_hMedia))
        ::ShowWindow(m_hMedia, SW_SHOW);
}

void CUIITPlaybackPane::SetInternVisible(bool visible) {
    CContainerUI::SetInternVisible(visible);
    if (m_hMedia && ::IsWindow(m_hMedia) && !visible) ::ShowWindow(m_hMedia, SW_HIDE);
    // Showing goes through PlaceMediaWindow, so a pane that becomes visible while nothing plays
    // does not bring up its media window.
    if (m_hMedia && visible) PlaceMediaWindow();
}

void CUIITPlaybackPane::DoEvent(TEventUI& event) {
    const TITPlaybackHooks* hooks = m_pBody ? &m_pBody->Hooks() : nullptr;
    if (hooks && event.Type == UIEVENT_BUTTONDOWN && hooks->focus) hooks->focus(m_nIndex);
    if (hooks && event.Type == UIEVENT_DBLCLICK && hooks->doubleClick) hooks->doubleClick(m_nIndex);
    CContainerUI::DoEvent(event);
}
