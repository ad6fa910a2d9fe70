// What a pane's controls show, worked out from the pane's state: which commands are offered
// (playing or paused, and not restricted by synchronous mode or reverse play), which toggles
// are lit, the range and lock commands of the pane's selection mode, and the modes that a
// pane leaves when it stops playing.
#include "client/playback/playback_tab.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"

namespace {

// The thresholds are compared as plain integers and rise in the order 12818, 12823, 12829. An NVR
// at 12820 whose type lies outside the late ranges is therefore offered the lock but not reverse
// play.
constexpr uint16_t kLockVersion = 12818, kLockGroupEVersion = 12829, kBackPlayVersion = 12823;

// Both ends belong to the range, so a single type is written with equal ends, as {68, 68}.
struct TTypeRange {
    int lo, hi;
};
// The device types of the NVR families that lock records only from a later version (the
// four groups together), those of them that do from version 12829, and the two types that
// never lock.
constexpr TTypeRange kLateLockTypes[] = {{50, 64}, {68, 68}, {81, 81}, {95, 114}, {118, 130}, {135, 180}, {185, 205}};
// These ranges lie inside those of kLateLockTypes, and the lock rules rely on that: a type listed
// here but not there would pass as an ordinary type from 12818 on. Types 169 to 174 are late types
// outside this group.
constexpr TTypeRange kGroupETypes[] = {{135, 168}, {175, 180}, {185, 205}};
constexpr TTypeRange kLocklessTypes[] = {{93, 94}};

// The array goes by reference so that its length N is deduced; a table can grow without a count to
// keep in step.
template <size_t N>
bool InRanges(const TTypeRange (&ranges)[N], int type) {
    for (const TTypeRange& r : ranges)
        if (type >= r.lo && type <= r.hi) return true;
    return false;
}

}  // namespace

// Only the first pane qualifies. The late lock ranges serve here as an exclusion list too, so
// adding a type to them also takes reverse play away from it.
bool BackPlayOfferedFor(int index, uint16_t version, int deviceType) {
    return index == 0 && version >= kBackPlayVersion && !InRanges(kLateLockTypes, deviceType);
}

// An ordinary type such as 10 qualifies from 12818. Type 140 is in a late range and in a group
// range, so it is refused at 12828 and offered at 12829. Type 93 is refused at every version.
bool LockOfferedFor(uint16_t version, int deviceType) {
    if (version < kLockVersion || InRanges(kLocklessTypes, deviceType)) return false;
    return !InRanges(kLateLockTypes, deviceType) ||
           (version >= kLockGroupEVersion && InRanges(kGroupETypes, deviceType));
}

// Unlike LockOfferedFor, this has no second version threshold for the group types: type 140 at
// 12818 gives true here and false there.
bool FloatLockOfferedFor(uint16_t version, int deviceType) {
    if (version < kLockVersion || LocklessType(deviceType)) return false;
    return !InRanges(kLateLockTypes, deviceType) || InRanges(kGroupETypes, deviceType);
}

bool LocklessType(int deviceType) { return InRanges(kLocklessTypes, deviceType); }

// Gives a text number, not the text. A speedStep of 30 picks entry 2 of the table, 51404; a step
// that is no multiple of ten or lies outside 10 to 90, such as 35 or 100, falls back to 51406, the
// text of ordinary play. Play types 12 and 24 in state 3 share the text of state 4.
CTextNo PaneStateTextNumber(uint8_t state, uint8_t playType, uint8_t speedStep) {
    // Speed steps 10..90 in tens.
    static constexpr CTextNo kSpeedText[] = {TextNo(51411), TextNo(51409), TextNo(51404), TextNo(51405), TextNo(51406),
                                             TextNo(51407), TextNo(51408), TextNo(51410), TextNo(51412)};
    switch (state) {
        case 1: return TextNo(51403);
        case 2: return TextNo(51414);
        case 4: return TextNo(51413);
        case 3:
            if (playType == 11 || playType == 13 || playType == 14)
                return speedStep % 10 == 0 && speedStep >= 10 && speedStep <= 90 ? kSpeedText[speedStep / 10 - 1]
                                                                                 : TextNo(51406);
            return playType == 12 || playType == 24 ? TextNo(51413) : TextNo(51406);
        default: return CTextNo();
    }
}

// The result tells whether the label is to be used. State 0 gives true with an empty label, while
// a bad index or an NVR without a record gives false and leaves the caller's string untouched.
bool CPlaybackTab::PaneCameraLabel(int index, std::string* label) {
    if (index < 0 || index >= kPanes) return false;
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    if (v.byState == 0) {
        label->clear();
        return true;
    }
    // The wide id is tested as well as the narrowed one, because the cast keeps only the low byte:
    // 257 would otherwise pass as NVR 1.
    if (v.wInsId > 128 || !ValidNvr(nvr) || !m_pEnv->Record(nvr)) return false;
    const CTextNo text = PaneStateTextNumber(v.byState, PlayType(index), SpeedStep(index));
    *label = m_pEnv->CameraName(nvr, v.byChnType, v.byChn) + "(" + LangStrOf(text) + ")";
    return true;
}

// The index is not checked here, so callers must pass one from 0 to kPanes - 1.
bool CPlaybackTab::PaneRestricted(int index) const {
    return m_tCore.byMode == 1 || m_apDecoder[index]->m_bReversePlay != 0;
}

bool CPlaybackTab::PaneBackPlayShown(int index) const {
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    if (v.byState > 4 || v.wInsId > 128 || !ValidNvr(nvr) || !m_pEnv->Record(nvr)) return false;
    if (!BackPlayOfferedFor(index, m_pEnv->NvrVersion(nvr), m_pEnv->NvrDeviceType(nvr))) return false;
    // Before playback, in states 0 to 2, the mode does not matter; once the pane is in state 3 or
    // 4 the command remains only in mode 0.
    return v.byState <= 2 || m_tCore.byMode == 0;
}

// Looks at the NVR alone, not at the pane's state; PaneCtrlStates adds that condition.
bool CPlaybackTab::PaneLockOffered(int index) const {
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    if (v.wInsId > 128 || !ValidNvr(nvr) || !m_pEnv->Record(nvr)) return false;
    return LockOfferedFor(m_pEnv->NvrVersion(nvr), m_pEnv->NvrDeviceType(nvr));
}

// Computes the rows without touching a control, and the names keep their %d unfilled. A bad index
// or a state above 4 gives an empty list, which differs from a list of hidden rows.
std::vector<TPaneCtrlState> CPlaybackTab::PaneCtrlStates(int index) const {
    std::vector<TPaneCtrlState> out;
    if (index < 0 || index >= kPanes) return out;
    const uint8_t state = m_tCore.aPanes[index].byState;
    if (state > 4) return out;
    const bool plays = state == 3 || state == 4;
    const bool free = plays && !PaneRestricted(index);
    const CRecPlaybackDecoder& dec = *m_apDecoder[index];
    const TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    const bool grid = dec.m_bSearchGrid != 0, zoom = dec.m_bZoomMode != 0;
    // A lit value of -1 means the row reports no toggle state; 0 and 1 are off and on.
    auto row = [&](const char* pattern, bool show, int lit = -1) { out.push_back({pattern, show, lit}); };
    row("playbacktoolbarcameratag%d", state >= 2);
    for (const char* n : {"playbackctrlstop%d", "playbackctrlsnap%d", "playbackctrlinfo%d"}) row(n, plays);
    for (const char* n : {"playbackctrlslow%d", "playbackctrlfast%d", "playbackctrloneframe%d",
                          "playbackctrllastevent%d", "playbackctrlnextevent%d", "playbackctrltag%d"})
        row(n, free);
    row("playbackctrlcycle%d", free, free ? p.m_bRangeSet != 0 : -1);
    row("playbackctrlautosearch%d", free, free ? grid : -1);
    for (const char* n : {"playbackctrlsearchstart%d", "playbackctrlsearchclear%d", "playbackscalerecsearchstart%d",
                          "playbackscalerecsearchclear%d"})
        row(n, free && grid);
    row("playbackctrlzoom%d", plays, plays ? zoom : -1);
    // Both zoom tools need zoom mode as well as playback. Tool 1 lights the first and 0 the
    // second, so they are not lit together.
    row("playbacktoolbareptzzoom%d", plays && zoom, plays && zoom ? dec.m_nZoomTool == 1 : -1);
    row("playbacktoolbareptzdrag%d", plays && zoom, plays && zoom ? dec.m_nZoomTool == 0 : -1);
    // This row and the next report 0 rather than -1 when the pane is not playing, since the &&
    // yields false.
    row("playbackctrlcolor%d", plays, plays && dec.GetSharpen());
    row("playbackctrlCameraSmart%d", plays, plays && dec.GetIntelligentInfo());
    row("playbackctrldownload%d", plays);
    // The selection block: the first mode set decides.
    const bool select = state == 1 || plays;
    // -1 is no selection block, 0 the active range, 1 the lock bar and 2 neither of these. The
    // order matters: with both m_bSummarySelect and m_bRangeBarShown set the result is 2, so the
    // lock rows stay hidden.
    const int mode = !select ? -1 : p.m_bRangeActive ? 0 : p.m_bSummarySelect ? 2 : p.m_bRangeBarShown ? 1 : 2;
    const bool offered = select && PaneLockOffered(index);
    row("playbackctrlfilelock%d", offered, offered ? mode == 1 : -1);
    for (const char* n :
         {"playbackctrlstartrecloading%d", "playbackscalestartrecloading%d", "playbackscalerecloadingtimeset%d"})
        row(n, mode == 0);
    for (const char* n : {"playbackscalestartrecfilelock%d", "playbackscalestartrecfileunlock%d"}) row(n, mode == 1);
    row("playbackscalestartsummary%d", false);
    return out;
}

// The modes a pane leaves with its playback, and the ones a restricted pane cannot keep.
void CPlaybackTab::ApplyRefreshResets(int index) {
    const uint8_t state = m_tCore.aPanes[index].byState;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    CRecPlaybackDecoder& dec = *m_apDecoder[index];
    // State 1 is left out because PaneCtrlStates still offers the selection block there; clearing
    // it would drop a range the operator has just marked.
    if (state == 0 || state == 2) {
        p.m_bRangeActive = 0;
        p.m_nRangeKind = 0;
        p.m_bRangeBarShown = 0;
        p.ClearSummarySelection();
    }
    // State 1 does belong here: searching, cycling and zooming need a playing pane, whereas
    // selecting does not.
    if (state <= 2) {
        p.m_bRangeSet = 0;
        if (dec.m_bSearchGrid) dec.SetSearchGrid(0);
        m_apScale[index]->SetSearchBarsShown(false);
        if (dec.m_bZoomMode) dec.SetZoomMode(0);
    } else if ((state == 3 || state == 4) && PaneRestricted(index)) {
        p.m_bRangeSet = 0;
    }
}
