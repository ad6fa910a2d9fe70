// What the tab does with its time scales' notifications: the pane's calendar day follows
// the day the scale shows, neighbouring days are asked for, drags end in a seek, and the
// tips line names the tag or event under the mouse.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/playback/playback_tab.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// States 1 and 2 do not count: there the pane has a camera but no running playback.
bool Playing(const TNcRecPlayView& v) { return v.byState == 3 || v.byState == 4; }

// The motion object of a pane's camera whose span holds a time, or null.
const TSummaryMotionObj* MotionObjectAt(const TPlaybackContext& ctx, const TNcRecPlayView& pane, uint32_t t) {
    // Both ends of the span count. Where objects overlap, the first in the vector wins, not the
    // nearest or shortest.
    for (const TSummaryMotionObj& o : ctx.m_vecMotionObj)
        if (o.m_byNvrId == pane.wInsId && o.m_byChnType == pane.byChnType && o.m_byChnId == pane.byChn &&
            o.m_dwStartTime <= t && t <= o.m_dwEndTime)
            return &o;
    return nullptr;
}

}  // namespace

// Moves one pane's shown day and works out what must be fetched for it. The branches depend on
// three facts: whether the month's mask is held, whether it marks the day, and whether the day's
// records are held. A pane in state 1 or 2 also switches between those two; a playing pane keeps
// its state.
void CPlaybackTab::ApplyScaleDay(uint32_t t, int pane) {
    if (pane < 1 || pane > kPanes) return;
    // Panes count from 1 in the scale notifications and from 0 in the arrays.
    const int index = pane - 1;
    // The scales are centred on the play time: the day is that of the centre line.
    if (const uint32_t c = m_apScale[index]->GetCentreTime()) t = c;
    TNcRecPlayView& v = m_tCore.aPanes[index];
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    int y, m, d;
    SplitNvrTime(t, nvr, &y, &m, &d, nullptr, nullptr, nullptr);
    const TNcRecDate was = v.tShownDate;
    // A drag within one day ends here, so it causes no queries or control updates.
    if (was == TNcRecDate{static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)}) return;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    uint32_t mask = 0;
    const bool monthHeld = p.GetMonthDays(y, m, &mask) != 0;
    // Bit d - 1 stands for day d: the 1st is bit 0 and the 31st bit 30.
    const bool dayBit = monthHeld && (mask >> (d - 1) & 1);
    const bool dayHeld = p.HasDayInfo(y, m, d) != 0;
    const bool hasNvr = ValidNvr(nvr) && m_pEnv->Record(nvr);
    const uint32_t dayStart = MakeNvrTime(y, m, d, 0, 0, 0, nvr);
    // The date moves under the scale: the view stays where the drag left it, so that the
    // drag's end seeks to the time it was let go at.
    auto move = [&] {
        CPlaybackScaleUI& scale = *m_apScale[index];
        // View and level must be read before SetPaneDate, or there would be nothing left to
        // restore.
        const uint32_t view = scale.ViewStart();
        const int level = scale.Level();
        SetPaneDate(index, y, m, d);
        scale.SetView(view, level);
        // The calendar shows the current pane's day (every pane's in synchronous mode).
        if (m_tCore.byMode == 1) {
            // The synchronous date is held twice, in the tab and in the core, and both must change
            // together.
            m_nSyncYear = y, m_nSyncMonth = m, m_nSyncDay = d;
            m_tCore.tSync.tShownDate = {static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)};
        }
        if (m_tCore.byMode == 1 || pane == m_tCtx.m_nCurPane) UpdatePlaybackDateIndex(index);
    };
    // The date moves first, so a pane whose NVR has no record still follows the scale; it just
    // asks for nothing.
    auto askMonth = [&] {
        move();
        if (!hasNvr) return;
        GetMonthList(v, static_cast<uint16_t>(pane));
    };
    if (v.byState == 0) {
        move();
        UpdatePlaybackPaneCtrls(index);
    } else if (v.byState == 1 || v.byState == 2) {
        if (dayBit && dayHeld) {
            move();
            v.byState = 1;
            UpdatePlaybackPaneCtrls(index);
            RedrawPlaybackScale(pane);
        } else if (dayBit) {
            // Returning before the move leaves the old date in place. The next notification then
            // still finds a different day and tries again, whereas moving first would make the
            // early return above swallow the query.
            if (v.byPending != 0) return;
            move();
            if (!hasNvr) return;
            // The state becomes 1 before the records arrive, as the mask already says that the day
            // has some.
            v.byState = 1;
            UpdatePlaybackPaneCtrls(index);
            SendDayQuery(index, dayStart, static_cast<uint16_t>(pane));
        } else if (monthHeld || m == was.byMonth) {
            move();
            v.byState = 2;
            UpdatePlaybackPaneCtrls(index);
        } else {
            askMonth();
        }
    } else if (Playing(v)) {
        // The same three cases as for a stopped pane, but byState is not written, so the running
        // playback goes on while the scale shows another day.
        if (dayBit && dayHeld) {
            move();
            RedrawPlaybackScale(pane);
        } else if (dayBit) {
            if (v.byPending != 0) return;
            move();
            if (!hasNvr) return;
            UpdatePlaybackPaneCtrls(index);
            SendDayQuery(index, dayStart, static_cast<uint16_t>(pane));
        } else if (monthHeld || m == was.byMonth) {
            move();
        } else {
            askMonth();
        }
    }
}

// Fetches the day of t and leaves the shown date alone. It needs the month's mask already held and
// asks only for a marked day, so an unknown month causes no query here.
void CPlaybackTab::QueryScaleDayRecords(uint32_t t, int pane) {
    if (pane < 1 || pane > kPanes) return;
    const int index = pane - 1;
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byState < 1 || v.byState > 4 || v.byPending != 0) return;
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    int y, m, d;
    SplitNvrTime(t, nvr, &y, &m, &d, nullptr, nullptr, nullptr);
    const TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    uint32_t mask = 0;
    if (!p.GetMonthDays(y, m, &mask) || !(mask >> (d - 1) & 1) || p.HasDayInfo(y, m, d)) return;
    SendDayQuery(index, MakeNvrTime(y, m, d, 0, 0, 0, nvr), static_cast<uint16_t>(pane));
}

// Goes further than QueryScaleDayRecords: it can ask for a missing month, and it tests
// HasDayRecords instead of HasDayInfo.
void CPlaybackTab::PrefetchPaneDayRecords(uint32_t t, int pane) {
    if (pane < 1 || pane > kPanes) return;
    const int index = pane - 1;
    TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byState < 1 || v.byState > 4) return;
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    int y, m, d;
    SplitNvrTime(t, nvr, &y, &m, &d, nullptr, nullptr, nullptr);
    const TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    uint32_t mask = 0;
    if (!p.GetMonthDays(y, m, &mask)) {
        // A playing pane asks for the month's mask only (owner 1000 + pane).
        if (!Playing(v) || !ValidNvr(nvr)) return;
        INVRRecord* rec = m_pEnv->Record(nvr);
        if (!rec) return;
        // The request is the NVR, channel type, channel, a zero, the year in two bytes, the month
        // and a last zero.
        uint8_t req[8] = {nvr, v.byChnType, v.byChn, 0};
        // Copies the low two bytes of the int, which relies on a little-endian host: 2024 becomes
        // E8 07.
        std::memcpy(req + 4, &y, 2);
        req[6] = static_cast<uint8_t>(m);
        rec->GetRecMonthList30(req, static_cast<uint16_t>(1000 + pane));
        return;
    }
    // The pending test keeps a second day query from being sent while one is outstanding.
    if ((mask >> (d - 1) & 1) && !p.HasDayRecords(y, m, d) && v.byPending == 0)
        SendDayQuery(index, MakeNvrTime(y, m, d, 0, 0, 0, nvr), static_cast<uint16_t>(pane));
}

// In synchronous mode every pane gets the same t, but ApplyScaleDay replaces it with the pane's
// own centre time when that is not 0.
void CPlaybackTab::OnScaleTimeChanged(uint32_t t, int pane) {
    if (m_tCore.byMode == 1) {
        for (int p = 1; p <= kPanes; ++p) ApplyScaleDay(t, p);
        return;
    }
    ApplyScaleDay(t, pane);
}

void CPlaybackTab::OnScaleTimeChangedQuery(uint32_t t, int pane) {
    if (m_tCore.byMode == 1) {
        for (int p = 1; p <= kPanes; ++p) QueryScaleDayRecords(t, p);
        return;
    }
    QueryScaleDayRecords(t, pane);
}

// The centre time is read before the drag is ended. Mode 1 skips EndPaneScaleDrag because
// OnScaleTimeChangedMove begins a pane drag only in mode 0.
void CPlaybackTab::OnScaleTimeChangedFinish(int pane) {
    if (pane < 1 || pane > kPanes) return;
    const uint32_t t = m_apScale[pane - 1]->GetCentreTime();
    if (m_tCore.byMode == 1) {
        SeekSyncPlayback(t);
        return;
    }
    EndPaneScaleDrag(pane - 1);
    SeekPane(pane - 1, t);
}

void CPlaybackTab::OnScaleTimeChangedMove(int pane) {
    if (pane < 1 || pane > kPanes) return;
    if (m_tCore.byMode == 0)
        BeginPaneScaleDrag(pane - 1);
    else
        SpreadScaleView(pane);
    FollowSummarySelection(pane);
}

void CPlaybackTab::OnScaleZoom(int pane) {
    if (pane < 1 || pane > kPanes) return;
    if (m_tCore.byMode == 1) SpreadScaleView(pane);
    // The times under the fixed selection rectangle changed.
    FollowSummarySelection(pane);
}

void CPlaybackTab::OnScaleSummaryRectChanged(int pane, uint32_t which) {
    if (pane < 1 || pane > kPanes || !m_tCtx.m_atPane[pane - 1].m_bSummarySelect) return;
    const CPlaybackScaleUI& s = *m_apScale[pane - 1];
    // 0 leaves that side of the setting as it stands.
    if (which == kSummaryRectMoved)
        SetSummarySettingRange(s.GetSummarySelStart(), s.GetSummarySelEnd());
    else if (which == kSummaryRectLeftEdge)
        SetSummarySettingRange(s.GetSummarySelStart(), 0);
    else if (which == kSummaryRectRightEdge)
        SetSummarySettingRange(0, s.GetSummarySelEnd());
}

// The pane number is not checked here; the callers have done so, and a new one must too.
void CPlaybackTab::FollowSummarySelection(int pane) {
    if (!m_tCtx.m_atPane[pane - 1].m_bSummarySelect) return;
    const CPlaybackScaleUI& s = *m_apScale[pane - 1];
    SetSummarySettingRange(s.GetSummarySelStart(), s.GetSummarySelEnd());
}

// In synchronous mode the scales show one time line: the others take this scale's view.
void CPlaybackTab::SpreadScaleView(int pane) {
    const CPlaybackScaleUI& from = *m_apScale[pane - 1];
    for (int i = 0; i < kPanes; ++i) {
        if (i == pane - 1) continue;
        // The start and the level go together, since the same start at another level would show a
        // different stretch of time.
        m_apScale[i]->SetView(from.ViewStart(), from.Level());
        RedrawPlaybackScale(i + 1);
    }
}

bool CPlaybackTab::AnyScaleDragging() const {
    for (const auto& s : m_apScale)
        if (s->IsDragging()) return true;
    return false;
}

// A time of 0 counts as no time and is ignored.
void CPlaybackTab::OnScaleDblClickSeek(uint32_t t, int pane) {
    if (t == 0 || pane < 1 || pane > kPanes) return;
    if (m_tCore.byMode == 1) return SeekSyncPlayback(t);
    // With the motion objects shown, a double click on one plays it from its start.
    if (m_tCtx.m_bMotionObjMode == 1)
        if (const TSummaryMotionObj* o = MotionObjectAt(m_tCtx, m_tCore.aPanes[pane - 1], t)) t = o->m_dwStartTime;
    SeekPane(pane - 1, t);
}

// The text is empty unless t falls inside a record of a day whose information is held. Tags come
// before events, and the first match in stored order wins.
std::string CPlaybackTab::BuildScaleTimeTipText(int pane, uint32_t t, uint32_t start, uint32_t end) const {
    if (pane < 1 || pane > kPanes) return std::string();
    const int index = pane - 1;
    const uint8_t nvr = static_cast<uint8_t>(m_tCore.aPanes[index].wInsId);
    int y, m, d;
    const_cast<CPlaybackTab*>(this)->SplitNvrTime(t, nvr, &y, &m, &d, nullptr, nullptr, nullptr);
    const TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    const TRecDayInfo* g = p.FindDayInfo(y, m, d);
    if (!g) return std::string();
    bool inRecord = false;
    for (const TNvrRecItem& r : g->m_vecRec) inRecord |= r.dwStart <= t && t <= r.dwEnd;
    if (!inRecord) return std::string();
    for (const TRecTagInfo& tag : g->m_vecTag) {
        const uint32_t at = TagTime(tag);
        // The tag is matched against the window start to end, not against t, so the mouse need not
        // hit its exact second. Its own time must also lie in a record.
        if (!p.IsTimeInRecord(y, m, d, at) || at < start || at > end) continue;
        int ty, tm, td, h, mi, s;
        const_cast<CPlaybackTab*>(this)->SplitNvrTime(at, nvr, &ty, &tm, &td, &h, &mi, &s);
        // The buffer is one byte longer than what is copied, so its zeroed last byte ends the
        // string. With 38 bytes of data it would have 33, of which 32 are filled from offset 6.
        char text[sizeof tag.abyData - 5] = {};
        std::memcpy(text, tag.abyData + 6, sizeof text - 1);
        char out[96];
        // The output is cut at 95 characters; a long tag text can thus cost the time part, but not
        // overrun the buffer.
        std::snprintf(out, sizeof out, "%s(%.2d:%.2d:%.2d)", text, h, mi, s);
        return out;
    }
    for (const TNvrRecEvent& e : g->m_vecEvent) {
        if (e.m_dwStartTime > t || t > e.m_dwEndTime + e.m_dwExtra) continue;
        // An event of a higher kind ends the search with no tip, even if a later event also covers
        // t.
        if (e.m_dwKind > 3) return std::string();
        return LangStrOf(TextNoIn(41155, 41158, int(e.m_dwKind)));
    }
    return std::string();
}

// Keeps the pane's download task in step with its two bars; without a task for m_nRangeKind there
// is nothing to follow.
void CPlaybackTab::OnScaleProgressBarMove(int bar, int pane) {
    if (pane < 1 || pane > kPanes) return;
    if (bar != CPlaybackScaleUI::kDownloadBarA && bar != CPlaybackScaleUI::kDownloadBarB) return;
    const CPlaybackScaleUI& scale = *m_apScale[pane - 1];
    const uint32_t a = scale.GetDownloadBarATime(), b = scale.GetDownloadBarBTime();
    TRecDownloadTask* task = m_tCtx.FindDownloadTask(m_tCtx.m_atPane[pane - 1].m_nRangeKind);
    if (!task) return;
    // The bars can be dragged past each other: A at 500 and B at 300 store 300 to 500.
    task->m_dwStartTime = std::min(a, b);
    task->m_dwEndTime = std::max(a, b);
    ShowPaneRangeSize(pane, true);
}
