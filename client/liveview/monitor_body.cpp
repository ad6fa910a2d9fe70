/*
 * Arranges the panes of a monitor body and keeps their streams in step with what is visible.
 * AttachRange ties the panes to the play windows and browse records of a global range, and
 * SetLayout makes the first layout possible. Layout and page changes share one order:
 * RememberVisibility notes what was showing, LayoutPanes shows and hides, then ApplyStreams pauses
 * or resumes by comparing the two. Maximising and restoring a pane do their own pausing and
 * resuming. Profile switches, float windows, timers and scheme loading are all reached through the
 * owner.
 */
#include "client/liveview/monitor_body.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "client/liveview/pane_layout.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kFirstScheme = 1;
constexpr int kLastScheme = 64;

// Shrinks a rectangle by one pixel on each side: {0, 0, 100, 80} becomes {1, 1, 99, 79}.
RECT Inset1(const RECT& r) { return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; }

}  // namespace

void IMonitorBodyOwner::ToggleVoiceCall(CMonitorBodyPaneUI* pane) {
    if (pane) pane->ToggleVoiceCall();
}

// The panes are created once, hidden, and later only shown, moved and hidden. Each is handed to
// the container by Add, while m_vecPanes keeps the same pointers in index order, so a position
// there is the pane's index in the body.
CMonitorBodyUI::CMonitorBodyUI(IMonitorBodyOwner* owner, IPaneEnv* env) : m_pOwner(owner) {
    SetName("MonitorBody");
    for (int i = 0; i < MONITOR_BODY_PANES; i++) {
        auto* pane = new CMonitorBodyPaneUI(env);
        char name[32];
        snprintf(name, sizeof name, "MonitorBodyPane_%02d", i + 1);
        pane->SetName(name);
        pane->SetInset(RECT{2, 2, 2, 2});
        pane->SetBorderSize(1);
        pane->SetBorderColor(PANE_BORDER_NORMAL);
        pane->SetBody(this);
        pane->BuildChildren();
        pane->SetVisible(false);
        Add(pane);
        m_vecPanes.push_back(pane);
    }
    m_vecWasVisible.assign(MONITOR_BODY_PANES, false);
}

// The owner may be gone already when the toolkit deletes its controls: only the panes are
// touched here (the control base kills the body's timers).
CMonitorBodyUI::~CMonitorBodyUI() {
    for (CMonitorBodyPaneUI* p : m_vecPanes) p->DetachPlayWnd();
}

LPVOID CMonitorBodyUI::GetInterface(const char* name) {
    if (name && strcmp(name, "MonitorBody") == 0) return this;
    return CContainerUI::GetInterface(name);
}

// Out-of-range indexes give null, so callers can pass a focus of -1 and test the result.
CMonitorBodyPaneUI* CMonitorBodyUI::Pane(int i) const {
    return i >= 0 && i < (int)m_vecPanes.size() ? m_vecPanes[i] : nullptr;
}

// Both arrays are indexed by global pane number, not by position in the body. With first = 16 and
// last = 31, pane 0 takes plays[16], pane 15 takes plays[31], and panes 16 to 63 are left
// detached. A negative first or a null plays detaches them all.
void CMonitorBodyUI::AttachRange(int first, int last, IPanePlayWnd* const* plays, TPaneBrowseInfo* infos) {
    m_nFirstPane = first;
    m_nLastPane = last;
    for (int k = 0; k < MONITOR_BODY_PANES; k++) {
        CMonitorBodyPaneUI* pane = m_vecPanes[k];
        pane->DetachPlayWnd();
        const int g = first + k;
        if (first >= 0 && g <= last && plays && plays[g]) pane->AttachPlayWnd(plays[g], infos ? &infos[g] : nullptr);
    }
    // A focus index beyond the new range would name a pane that shows nothing, so it is dropped:
    // with 16 panes in range, 15 is kept and 20 becomes -1.
    if (m_nFocus >= RangeSize()) m_nFocus = -1;
    if (m_nScheme >= 0) LayoutPanes();
}

void CMonitorBodyUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    LayoutPanes();
}

void CMonitorBodyUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == TIMER_ID_SCHEME_ROLL) {
        SchemeRollToNext();
        return;
    }
    CContainerUI::DoEvent(event);
}

void CMonitorBodyUI::PlacePlayWnds() {
    // Every play window is first placed with no rectangle, and only then do the visible panes
    // place theirs. Windows of hidden panes therefore do not keep their old position, and none is
    // placed while another still stands on its former area.
    for (CMonitorBodyPaneUI* p : m_vecPanes)
        if (p->PlayWnd()) p->PlayWnd()->Place(nullptr, false);
    for (CMonitorBodyPaneUI* p : m_vecPanes)
        if (p->PlayWnd() && p->IsVisible()) {
            RECT rc = p->PlayRegion();
            p->PlayWnd()->Place(&rc, FourPaneLayout());
        }
}

void CMonitorBodyUI::LayoutPanes() {
    if (m_nScheme < 0) return;  // not laid out yet: the window's loading tip stands over the body
    const RECT body = m_rcItem;
    const int total = RangeSize();
    // A maximised pane overrides both layout and paging. m_nMaxPane must therefore be cleared
    // before calling here to bring the normal layout back.
    if (m_nMaxPane >= 0 && m_nMaxPane < total) {
        for (int i = MONITOR_BODY_PANES - 1; i >= 0; i--)
            if (i != m_nMaxPane) m_vecPanes[i]->SetVisible(false);
        m_vecPanes[m_nMaxPane]->SetPos(Inset1(body));
        m_vecPanes[m_nMaxPane]->SetVisible(true);
        PlacePlayWnds();
        return;
    }
    const int n = m_nCount > 0 ? m_nCount : 1;
    const std::vector<RECT> rects = GetPaneRects(body, m_nVariant, n);
    for (int i = MONITOR_BODY_PANES - 1; i >= 0; i--) {
        CMonitorBodyPaneUI* pane = m_vecPanes[i];
        int slot = -1;
        if (m_bBrowsePage) {
            // The last page may be short. With 16 panes, 9 to a page and m_nPage = 1, lo is 9 and
            // hi is 16, so panes 9 to 15 take slots 0 to 6 and all others are hidden.
            const int lo = m_nPage * n, hi = std::min(total, (m_nPage + 1) * n);
            if (i >= lo && i < hi) slot = i - lo;
        } else if (i < n && i < total) {
            slot = i;
        }
        if (slot < 0 || slot >= (int)rects.size()) {
            // The floats are taken away only on the change from visible to hidden, so the test has
            // to come before SetVisible(false).
            if (pane->IsVisible()) m_pOwner->DetachPaneFloats(pane);
            pane->SetVisible(false);
            continue;
        }
        pane->SetPos(rects[slot]);
        pane->SetVisible(true);
        m_pOwner->PlacePaneFloats(pane);
    }
    PlacePlayWnds();
}

// Must run before LayoutPanes, because ApplyStreams compares this snapshot with the visibility the
// layout leaves behind.
void CMonitorBodyUI::RememberVisibility() {
    for (int i = 0; i < MONITOR_BODY_PANES; i++) m_vecWasVisible[i] = m_vecPanes[i]->IsVisible();
}

void CMonitorBodyUI::ApplyStreamSelect() {
    if (m_pOwner->ProfileSetInt("StreamSelect") == 0) return;
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) {
        CMonitorBodyPaneUI* pane = m_vecPanes[i];
        if (!pane->IsVisible() || !pane->BrowseInfo()) continue;
        // A byMinor of zero means the major stream is playing. SelectStreamMode receives the flag
        // by address, so the value passed on to SwitchStreamType is the one it leaves there.
        bool major = pane->BrowseInfo()->byMinor == 0;
        pane->SelectStreamMode(&major);
        pane->SwitchStreamType(major, false, true);
    }
}

// With "StreamSelect" on, every pane of the range is handled again, whether or not its visibility
// changed. With it off, only panes that differ from the remembered visibility are touched, so a
// view that stays on screen runs on undisturbed.
void CMonitorBodyUI::ApplyStreams(bool pagedSwitch) {
    const bool select = m_pOwner->ProfileSetInt("StreamSelect") != 0;
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) {
        CMonitorBodyPaneUI* pane = m_vecPanes[i];
        const bool was = m_vecWasVisible[i];
        // A layout change also hides and brings back the panes' intelligent-alarm overlays
        // (noted before the pause releases the decoder that carries it); paging leaves them.
        if (!pane->IsVisible()) {
            if (select || was) {
                if (!pagedSwitch) pane->SuspendIntelligentAlarm();
                pane->PauseBrowse();
            }
            continue;
        }
        if (select) {
            bool major = pane->BrowseInfo() && pane->BrowseInfo()->byMinor == 0;
            pane->SelectStreamMode(&major);
            pane->ResumeBrowse();
            pane->SwitchStreamType(major, false, true);
            if (!pagedSwitch) pane->RestoreIntelligentAlarm();
        } else if (!was) {
            pane->ResumeBrowse();
            if (pagedSwitch)
                pane->SwitchStreamType(true, true, true);
            else
                pane->RestoreIntelligentAlarm();
        }
    }
}

void CMonitorBodyUI::SetLayout(int variant, int count, bool force, bool applyStreams) {
    // Asking for the current layout does nothing unless a pane is maximised, in which case the
    // same request restores the normal layout.
    if (variant == m_nVariant && count == m_nCount && m_nMaxPane < 0 && !force) return;
    NcLogInfo("CMonitorBodyUI::SetLayout variant = %d, count = %d\n", variant, count);
    if (m_bBrowsePage) m_nPage = 0;
    if (applyStreams) RememberVisibility();
    m_nVariant = variant;
    m_nCount = count;
    // Any value from zero up marks the body as laid out. While this is negative LayoutPanes
    // returns at once, so it has to be set before the call below.
    m_nScheme = 0;
    m_nMaxPane = -1;
    for (CMonitorBodyPaneUI* p : m_vecPanes) p->RefreshLocalId();
    LayoutPanes();
    m_pOwner->ShowPaneTitleBars();
    if (applyStreams) ApplyStreams(false);
    if (m_pOwner->ProfileSetInt("BrowsePage")) m_pOwner->UpdatePageLabel();
}

// An index of -1 clears the focus, since Pane then returns null and no new pane is lit. The old
// pane's audio stops before the new one's starts, so that only the focus pane is heard. The PTZ
// refresh is posted even when the focus stays the same.
void CMonitorBodyUI::SetFocusPane(int index) {
    if (m_pOwner->IsSingleFullScreen()) index = 0;
    if (index != m_nFocus) {
        if (CMonitorBodyPaneUI* old = Pane(m_nFocus)) {
            old->StopAudioDec();
            old->SetFocusPane(false);
            old->SetBorderColor(PANE_BORDER_NORMAL);
        }
        m_nFocus = index;
        if (CMonitorBodyPaneUI* now = Pane(index)) {
            now->SetFocusPane(true);
            now->StartAudioDec();
            now->SetBorderColor(PANE_BORDER_FOCUS);
        }
    }
    m_pOwner->PostPtzRefresh();
}

CMonitorBodyPaneUI* CMonitorBodyUI::GetFocusPane() const {
    return m_nFocus >= 0 && m_nFocus < RangeSize() ? Pane(m_nFocus) : nullptr;
}

int CMonitorBodyUI::PageCount() const {
    // A body not laid out yet has no pane count; it shows a single page.
    if (m_nCount <= 0) return 1;
    // Rounds up, so a partly filled last page counts: 16 panes at 9 to a page give (16 + 8) / 9 =
    // 2. An empty range gives 0, and NextPage then refuses to move.
    return (RangeSize() + m_nCount - 1) / m_nCount;
}

bool CMonitorBodyUI::NextPage() {
    if (m_nPage >= PageCount() - 1) return false;
    // The maximised pane has to go first, as LayoutPanes would otherwise keep showing it whatever
    // the page. The snapshot is taken after that and before the new layout, so it holds the panes
    // of the page being left.
    RestoreMaxPane();
    m_nPage++;
    m_pOwner->UpdatePageLabel();
    RememberVisibility();
    LayoutPanes();
    ApplyStreams(true);
    return true;
}

bool CMonitorBodyUI::PrevPage() {
    if (m_nPage <= 0) return false;
    RestoreMaxPane();
    m_nPage--;
    m_pOwner->UpdatePageLabel();
    RememberVisibility();
    LayoutPanes();
    ApplyStreams(true);
    return true;
}

bool CMonitorBodyUI::IsPageViewStarting() const {
    for (const CMonitorBodyPaneUI* pane : m_vecPanes)
        if (pane && pane->IsVisible() && pane->BrowseInfo() && pane->BrowseInfo()->nState == PANE_REQUESTED)
            return true;
    return false;
}

// The argument counts from 1 while m_nPage counts from 0. The jump walks through the pages
// between, each step pausing and resuming panes as a normal page turn does, and the calling thread
// sleeps 20 ms after each step.
void CMonitorBodyUI::JumpToPage(int page) {
    if (page < 1 || page > PageCount()) return;
    while (m_nPage + 1 != page) {
        if (!(m_nPage + 1 < page ? NextPage() : PrevPage())) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void CMonitorBodyUI::RestorePage() {
    if (!m_bBrowsePage) return;
    // Returns to the page noted by the last GetPageRange call. Only the layout is redone; no
    // stream is paused or resumed here.
    m_nPage = m_nPrevPage;
    LayoutPanes();
}

void CMonitorBodyUI::GetPageRange(int* first, int* last) {
    const int n = m_nCount > 0 ? m_nCount : 1;
    *first = m_nPage * n;
    *last = std::min(RangeSize(), (m_nPage + 1) * n) - 1;
    // Besides reporting the range, the call records the current layout and page, and RestorePage
    // relies on that page.
    m_nPrevVariant = m_nVariant;
    m_nPrevCount = m_nCount;
    m_nPrevPage = m_nPage;
}

void CMonitorBodyUI::SetBrowsePageMode(bool on) {
    if (on) {
        StopSchemeRoll();
        StopAllChnRoll();
        // Layouts of 1, 4, 9 or 16 panes in variant 1 are kept for paging; any other is replaced
        // by four panes. ChangeLayout takes the count first, the reverse of SetLayout.
        const bool kept = m_nVariant == 1 && (m_nCount == 1 || m_nCount == 4 || m_nCount == 9 || m_nCount == 16);
        if (!kept) m_pOwner->ChangeLayout(4, 1);
        m_bBrowsePage = true;
        m_nPage = 0;
        m_pOwner->UpdatePageLabel();
        LayoutPanes();
        return;
    }
    RememberVisibility();
    // The jump needs paging mode still on, because LayoutPanes ignores m_nPage without it. Page 1
    // holds panes 0 to n - 1, the same ones the unpaged layout shows, so switching the mode off
    // afterwards keeps them in place.
    JumpToPage(1);
    m_bBrowsePage = false;
    LayoutPanes();
    ApplyStreams(true);
}

// Does nothing when no pane is maximised, so the paging methods can call it unconditionally. The
// pane that was maximised has its stream switched, other visible panes resume, and panes still
// hidden by the layout are paused.
void CMonitorBodyUI::RestoreMaxPane() {
    if (m_nMaxPane < 0) return;
    const int was = m_nMaxPane;
    m_nMaxPane = -1;
    LayoutPanes();
    const bool select = m_pOwner->ProfileSetInt("StreamSelect") != 0;
    for (int i = std::min(RangeSize(), MONITOR_BODY_PANES) - 1; i >= 0; i--) {
        CMonitorBodyPaneUI* pane = m_vecPanes[i];
        if (!pane->IsVisible()) {
            pane->PauseBrowse();
        } else if (i == was) {
            bool major = pane->BrowseInfo() && pane->BrowseInfo()->byMinor == 0;
            if (select) {
                pane->SelectStreamMode(&major);
                pane->SwitchStreamType(major, false, false);
            } else {
                pane->SwitchStreamType(true, true, false);
            }
        } else {
            pane->ResumeBrowse();
        }
    }
}

void CMonitorBodyUI::ToggleMaxPane(int index) {
    // In a one-pane layout the pane already fills the body, so there is nothing to toggle.
    if (index < 0 || index >= RangeSize() || m_nCount == 1) return;
    const bool select = m_pOwner->ProfileSetInt("StreamSelect") != 0;
    const bool autoSwitch = m_pOwner->ProfileSetInt("AutoDbClickSwitch") != 0;
    if (index == m_nMaxPane) {
        m_nMaxPane = -1;
        LayoutPanes();
        for (int i = std::min(RangeSize(), MONITOR_BODY_PANES) - 1; i >= 0; i--) {
            CMonitorBodyPaneUI* pane = m_vecPanes[i];
            if (!pane->IsVisible()) {
                pane->PauseBrowse();
                continue;
            }
            if (i == index) {
                if (select) {
                    bool major = pane->BrowseInfo() && pane->BrowseInfo()->byMinor == 0;
                    pane->SelectStreamMode(&major);
                    if (autoSwitch) pane->SwitchStreamType(major, false, false);
                } else if (m_bModified) {
                    // The flag skips the stream switch for one restore only, and is consulted only
                    // while "StreamSelect" is off.
                    m_bModified = false;  // a channel was dropped onto the maximised pane
                } else if (autoSwitch) {
                    pane->SwitchStreamType(true, true, false);
                }
                continue;
            }
            pane->ResumeBrowse();
            // Resumed panes other than the focus pane are silenced, which keeps a single pane
            // audible.
            if (i != m_nFocus) pane->StopAudioDec();
            pane->RestoreIntelligentAlarm();
        }
        return;
    }
    m_nMaxPane = index;
    for (int i = MONITOR_BODY_PANES - 1; i >= 0; i--) {
        CMonitorBodyPaneUI* pane = m_vecPanes[i];
        pane->SetVisible(false);
        // All panes are hidden, but only those in the range are paused. The alarm overlay is
        // suspended before the pause, because pausing releases the decoder that carries it.
        if (i != index && i < RangeSize()) {
            pane->SuspendIntelligentAlarm();
            pane->PauseBrowse();
            if (pane->PlayWnd()) pane->PlayWnd()->LeavePtzAndZoom();
        }
    }
    CMonitorBodyPaneUI* pane = m_vecPanes[index];
    pane->SetPos(Inset1(m_rcItem));
    pane->SetVisible(true);
    if (autoSwitch) pane->SwitchStreamType(true, false, false);
    PlacePlayWnds();
}

// Refused while a scheme roll is already running or while any pane of the range rolls through
// channels; in the second case a message lists those panes.
bool CMonitorBodyUI::StartSchemeRoll(int seconds) {
    if (m_pOwner->SchemeRollFlag()) return false;
    std::string rolling;
    int listed = 0;
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) {
        if (!m_vecPanes[i]->IsChnRolling()) continue;
        char num[16];
        // Panes are listed by global number counted from 1: with m_nFirstPane = 16, pane 2 of the
        // body appears as 19. A line break follows every fifth entry.
        snprintf(num, sizeof num, "%d, ", m_nFirstPane + i + 1);
        rolling += num;
        if (++listed % 5 == 0) rolling += "\n";
    }
    if (listed) {
        for (char& c : rolling)
            if (c == ',') c = ' ';
        m_pOwner->ShowMessage(m_pOwner->LangText(TextNo(185)) + rolling + m_pOwner->LangText(TextNo(186)));
        return false;
    }
    m_pOwner->SetBodyTimer(TIMER_ID_SCHEME_ROLL, (UINT)seconds * 1000);
    m_pOwner->SetSchemeRollFlag(true);
    // Starting from 0 makes the call below search from slot 1. That call also selects the first
    // scheme at once instead of waiting for the timer's first period.
    m_nCurCycleIndex = 0;
    SchemeRollToNext();
    return true;
}

bool CMonitorBodyUI::StopSchemeRoll() {
    if (!m_pOwner->SchemeRollFlag()) return false;
    m_pOwner->KillBodyTimer(TIMER_ID_SCHEME_ROLL);
    m_pOwner->SetSchemeRollFlag(false);
    return true;
}

// Searches in a circle from the slot after the last one. With slots 3 and 10 marked and 10
// current, 11 to 64 yield nothing and the second loop finds 3. If 10 alone is marked, it is
// selected again. After slot 64 the cursor wraps to 1.
void CMonitorBodyUI::SchemeRollToNext() {
    int cursor = m_nCurCycleIndex + 1;
    if (cursor > kLastScheme || cursor < kFirstScheme) cursor = kFirstScheme;
    m_nCurCycleIndex = cursor;
    int found = -1;
    for (int s = cursor; s <= kLastScheme && found < 0; s++)
        if (m_pOwner->IsRollScheme(s)) found = s;
    for (int s = kFirstScheme; s < cursor && found < 0; s++)
        if (m_pOwner->IsRollScheme(s)) found = s;
    // With no slot marked nothing is selected, but the cursor has already moved on by one.
    if (found < 0) return;
    m_nCurCycleIndex = found;
    m_pOwner->SelectScheme(found);
}

void CMonitorBodyUI::StopAllChnRoll() {
    for (CMonitorBodyPaneUI* p : m_vecPanes) p->StopChnRoll();
}

void CMonitorBodyUI::UpdateAllPaneTitles() {
    for (CMonitorBodyPaneUI* p : m_vecPanes) p->RefreshTitle();
}

// Each pane is stopped before its browse is cleared. Both flags go to StopBrowse unchanged, and
// ClearBrowse follows even when pauseOnly is set.
void CMonitorBodyUI::StopAllBrowse(bool pauseOnly, bool keepDecoder) {
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) {
        m_vecPanes[i]->StopBrowse(pauseOnly, keepDecoder);
        m_vecPanes[i]->ClearBrowse();
    }
}

void CMonitorBodyUI::SetAlarmBorders(bool blink) {
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) {
        CMonitorBodyPaneUI* pane = m_vecPanes[i];
        const TPaneBrowseInfo* info = pane->BrowseInfo();
        const bool alarm =
            blink && info && info->nState == PANE_VIEWING && m_pOwner->IsDevInAlarm(info->wNvrInsId, info->byDevId);
        // Alarm comes before focus, and focus before normal. A call with blink false therefore
        // gives the focus pane its own colour back and ends the alarm colour everywhere else.
        const DWORD colour = alarm ? PANE_BORDER_ALARM : i == m_nFocus ? PANE_BORDER_FOCUS : PANE_BORDER_NORMAL;
        // Ten blinks a second over every pane: only a changed border is repainted.
        if (pane->GetBorderColor() != colour) pane->SetBorderColor(colour);
    }
}

// A pane counts as free only if it is idle and also has no NVR instance assigned. Hidden panes are
// included, and *hidden is written only when a pane is found.
int CMonitorBodyUI::FirstIdlePane(bool* hidden) const {
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) {
        const TPaneBrowseInfo* info = m_vecPanes[i]->BrowseInfo();
        if (info && info->nState == PANE_IDLE && info->wNvrInsId == PANE_NO_INSTANCE) {
            if (hidden) *hidden = !m_vecPanes[i]->IsVisible();
            return i;
        }
    }
    return -1;
}

int CMonitorBodyUI::VisiblePaneCount() const {
    int n = 0;
    for (CMonitorBodyPaneUI* p : m_vecPanes)
        if (p->IsVisible()) n++;
    return n;
}

bool CMonitorBodyUI::IsVisiblePaneStarting() const {
    for (CMonitorBodyPaneUI* p : m_vecPanes)
        if (p->IsVisible() && p->BrowseInfo() && p->BrowseInfo()->nState == PANE_REQUESTED) return true;
    return false;
}

void CMonitorBodyUI::OnSyncDataSucceed(uint16_t ins, const TPaneViewInfo* views, int count) {
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) m_vecPanes[i]->OnSyncDataSucceed(ins, views, count);
    m_pOwner->StartDelayBrowseTimer();
}

void CMonitorBodyUI::UpdatePanePlayStatus(const TPaneViewInfo* views, int count) {
    // Before the first layout neither the panes nor the delayed-browse timer are touched.
    if (m_nScheme < 0) return;
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) m_vecPanes[i]->UpdatePanePlayStatus(views, count);
    m_pOwner->StartDelayBrowseTimer();
}

// The fan-outs are bounded twice: with no range attached RangeSize() is 0 and nobody is told, and
// a range above 64 stops at the panes the body has.
void CMonitorBodyUI::OnUserBaseInfoChanged(uint32_t wParam) {
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) m_vecPanes[i]->OnUserBaseInfoChangedNotify(wParam);
}

void CMonitorBodyUI::OnNtyDvsReplaced(uint32_t wParam, uint8_t dev) {
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) m_vecPanes[i]->OnNtyDvsReplaced(wParam, dev);
}

void CMonitorBodyUI::RefreshShowMargins(uint32_t wParam) {
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) m_vecPanes[i]->RefreshShowMargins(wParam);
}

void CMonitorBodyUI::UpdateAllBrowser(uint16_t ins) {
    for (int i = 0; i < RangeSize() && i < MONITOR_BODY_PANES; i++) m_vecPanes[i]->UpdateBrowser(ins);
}
