// The synopsis selection of a pane's scale and the info panel's setting area: the operator
// marks a range on one pane's scale (or types it into the setting area), then either asks
// the NVR to make a synopsis task of the pane's record segments in it, or queues it as a
// record download. The two synopsis information buttons switch the scales' synopsis marks.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/byte_order.h"
#include "client/playback/playback_tab.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr uint16_t kSynopsisRight = 16;
constexpr int kNoSegmentText = 60113, kCreatedText = 60074, kRangeOrderText = 50224, kPaneNotReadyText = 391,
              kNoSynopsisText = 50086, kDownloadNotReadyText = 390, kSizeWordText = 50068;
// The value of m_tSetting.tag that turns the setting area into a download form. The two scale
// buttons set the tag before the selection starts, and the size line is kept up only under this
// value.
constexpr int kDownloadSubMode = 1;

// Offsets in the create request: the task record, its parameter block, the segments.
constexpr size_t kTaskInfoSize = 721, kParamAt = 5, kSegmentsAt = 725;
// Ten rectangles of 8 bytes end at offset 111 of the parameter block, well inside the task record.
constexpr int kMaxAreas = 10;
// The extended event query: its size and the two kinds asked for.
constexpr size_t kExtQuerySize = 30;
constexpr uint32_t kExtKindSpans = 1, kExtKindObjects = 16;

// State 2 is left out: ApplyScaleDay gives it to a pane whose shown day has no records to take.
bool Ready(int state) { return state == 1 || state == 3 || state == 4; }

}  // namespace

// The range sits inside 95 to 114 and 118 to 130's gap, so these three types are not late lock
// types.
bool SynopsisOfferedFor(int deviceType) { return deviceType >= 115 && deviceType <= 117; }

// The unit changes at 1024: 1023 gives "1023MB" after the word, and 1536 gives "1.50GB". The cast
// to int cannot lose anything, as only values below 1024 reach it.
std::string RangeSizeText(uint64_t mb) {
    const std::string word = LangStr(kSizeWordText);
    char text[96];
    if (mb >= 1024)
        std::snprintf(text, sizeof text, "%s:%.2fGB", word.c_str(), static_cast<double>(mb) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%s:%dMB", word.c_str(), static_cast<int>(mb));
    return text;
}

// Builds a 721-byte task record, a four-byte segment count and then 8 bytes for each segment: two
// segments make 725 + 16 = 741 bytes. The buffer starts zeroed, so whatever is not written below
// goes out as 0.
std::vector<uint8_t> BuildSummaryCreateRequest(uint8_t chnType, uint8_t chn, uint32_t start, uint32_t end,
                                               int resolution, const std::vector<TAreaRect>& areas,
                                               const TSegmentList& segments) {
    std::vector<uint8_t> out(kSegmentsAt + 8 * segments.size(), 0);
    // Offsets from here on count from the parameter block, not the buffer: param + 17 is byte 22
    // of the request.
    uint8_t* param = out.data() + kParamAt;
    param[1] = chnType;
    param[6] = chn;
    StoreLe32(param + 17, start);
    StoreLe32(param + 21, end);
    param[25] = static_cast<uint8_t>(resolution);
    // Areas after the tenth are dropped, and the stored count is the reduced one, so it matches
    // the rectangles that follow.
    const size_t count = std::min<size_t>(areas.size(), kMaxAreas);
    param[30] = static_cast<uint8_t>(count);
    for (size_t k = 0; k < count; ++k) {
        const TAreaRect& a = areas[k];
        uint8_t* at = param + 31 + 8 * k;
        StoreLe16(at, static_cast<uint16_t>(a.left));
        StoreLe16(at + 2, static_cast<uint16_t>(a.top));
        // Position and size are sent instead of two corners: left 10, top 20, right 110, bottom 80
        // becomes 10, 20, 100, 60.
        StoreLe16(at + 4, static_cast<uint16_t>(a.right - a.left));
        StoreLe16(at + 6, static_cast<uint16_t>(a.bottom - a.top));
    }
    // The count takes bytes 721 to 724, right before the first segment at 725.
    StoreLe32(out.data() + kTaskInfoSize, static_cast<uint32_t>(segments.size()));
    // Each segment is a pair of 32-bit values, first then second, in the order
    // BuildSummarySegments left them.
    for (size_t k = 0; k < segments.size(); ++k) {
        StoreLe32(out.data() + kSegmentsAt + 8 * k, segments[k].first);
        StoreLe32(out.data() + kSegmentsAt + 8 * k + 4, segments[k].second);
    }
    return out;
}

// ---- the selection mode

void CPlaybackTab::ToggleSummarySelection(int index) {
    // Turns the selection of one pane on or off. m_tSetting.tag must be set before the call, as it
    // decides between a synopsis and a download selection. The check also catches the -1 that
    // OnSummarySettingBack passes when the setting area has pane 0.
    if (index < 0 || index >= kPanes) return;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    CRecPlaybackDecoder& dec = *m_apDecoder[index];
    // The other modes of the pane end first. A range left active would win in PaneCtrlStates,
    // which tests m_bRangeActive before m_bSummarySelect.
    p.m_bRangeActive = 0;
    p.m_nRangeKind = 0;
    dec.SetZoomMode(0);
    if (dec.m_bSearchGrid) dec.SetSearchGrid(0);
    dec.SetDrawContext(nullptr);
    // Taken before SetSummaryMode changes the flag; the rest of the method goes by this old value.
    const int wasOn = p.m_bSummarySelect;
    p.SetSummaryMode(!wasOn, m_tSetting.tag == kDownloadSubMode ? 0 : 1);
    // The client core ends the selection of a pane whose playback stops.
    m_tCore.aPanes[index].bSummaryMode = !wasOn;
    if (!wasOn) {
        // Only one pane selects at a time.
        for (int j = 0; j < kPanes; ++j) {
            TPlaybackPlayerInfo& o = m_tCtx.m_atPane[j];
            if (j == index || !o.m_bSummarySelect) continue;
            // The core's flag and the tab's selection are two records of the same fact, so both
            // are cleared for the pane that loses it.
            m_tCore.aPanes[j].bSummaryMode = false;
            o.ClearSummarySelection();
            o.m_nRangeKind = 0;
            m_apScale[j]->SetSummaryRectShown(false);
            UpdatePlaybackPaneCtrls(j);
            if (m_fnClearSummaryAreas) m_fnClearSummaryAreas(j);
            m_apDecoder[j]->SetDrawContext(nullptr);
        }
        if (m_fnClearSummaryAreas) m_fnClearSummaryAreas(index);
        // Set again after the reset above, so the decoder has a draw context only while its pane
        // selects.
        dec.SetDrawContext(&dec);
    }
    UpdatePlaybackPaneCtrls(index);
    // Switching off ends here; the range and pane in the setting area keep their last values.
    if (wasOn) return;
    CPlaybackScaleUI& scale = *m_apScale[index];
    // The rectangle is reset before its times are read below, otherwise the setting area would
    // start with those of an earlier selection.
    scale.ResetSummaryRect();
    scale.SetSummaryRectShown(true);
    RedrawPlaybackScale(index + 1);
    SetSummarySetting(index + 1, scale.GetSummarySelStart(), scale.GetSummarySelEnd(),
                      static_cast<uint8_t>(m_tCore.aPanes[index].wInsId));
}

// A missing right or record ends this silently, while an unsuitable device type or pane state gets
// a tip. The device is tested before the state, so an unsupported NVR is reported as such even
// when its pane is not ready.
void CPlaybackTab::OnScaleSummaryBtn() {
    const int pane = m_tCtx.m_nCurPane;
    if (pane < 1 || pane > kPanes) return;
    const TNcRecPlayView& v = m_tCore.aPanes[pane - 1];
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    if (!ValidNvr(nvr) || !m_pEnv->CheckNvrRight(nvr, kSynopsisRight) || !m_pEnv->Record(nvr)) return;
    if (!SynopsisOfferedFor(m_pEnv->NvrDeviceType(nvr))) {
        ShowPlaybackTaskInfoTips(LangStr(kNoSynopsisText), 1);
        return;
    }
    if (!Ready(v.byState)) {
        ShowPlaybackTaskInfoTips(LangStr(kPaneNotReadyText), 1);
        return;
    }
    m_tSetting.tag = 0;
    ToggleSummarySelection(pane - 1);
}

void CPlaybackTab::OnSummarySettingBack() { ToggleSummarySelection(m_tSetting.pane - 1); }

// Turns a time of the setting area back into the NVR's time, the reverse of the conversion in
// SetSummarySetting. std::tm counts years from 1900 and months from 0, hence the additions.
uint32_t CPlaybackTab::SettingNvrTime(int64_t local) const {
    const std::tm t = TimeGetLocalTm(local);
    auto* self = const_cast<CPlaybackTab*>(this);
    return self->MakeNvrTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, m_tSetting.nvr);
}

// Shared start of both actions of the setting area. Only on true are all three outputs set; a bad
// pane number leaves start and end unwritten.
bool CPlaybackTab::SettingRange(int* index, uint32_t* start, uint32_t* end) {
    // Equal times are refused too, as they make an empty range.
    if (m_tSetting.start >= m_tSetting.end) {
        ShowSummarySettingErrTip(LangStr(kRangeOrderText), true);
        return false;
    }
    *index = m_tSetting.pane - 1;
    if (*index < 0 || *index >= kPanes) return false;
    *start = SettingNvrTime(m_tSetting.start);
    *end = SettingNvrTime(m_tSetting.end);
    return true;
}

void CPlaybackTab::OnSummarySettingStart() {
    int index = 0;
    uint32_t start = 0, end = 0;
    if (!SettingRange(&index, &start, &end)) return;
    TSegmentList segments;
    // Any result but 0 means there is nothing to send, and the selection stays on for another try.
    if (m_tCtx.m_atPane[index].BuildSummarySegments(start, end, &segments) != 0) {
        m_pEnv->ShowErrorBox(LangStr(kNoSegmentText));
        return;
    }
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    INVRRecord* rec =
        ValidNvr(static_cast<uint8_t>(v.wInsId)) ? m_pEnv->Record(static_cast<uint8_t>(v.wInsId)) : nullptr;
    if (!rec) return;
    // Without the hook the request carries no areas and an area count of 0.
    const std::vector<TAreaRect> areas = m_fnSummaryAreas ? m_fnSummaryAreas(index) : std::vector<TAreaRect>{};
    const std::vector<uint8_t> req =
        BuildSummaryCreateRequest(v.byChnType, v.byChn, start, end, m_tSetting.resolution, areas, segments);
    const int rc = rec->CreateSummaryTask(req.data(), static_cast<uint32_t>(req.size()));
    if (rc != 0) {
        // The selection stays so that the range can be corrected.
        m_pEnv->ShowErrorBox(m_pEnv->ResultText(static_cast<uint32_t>(rc)));
        return;
    }
    // The toggle works as an off switch here, because this action is reached from a pane that is
    // selecting. It comes only after the NVR has accepted the task.
    ToggleSummarySelection(index);
    ShowPlaybackTaskInfoTips(LangStr(kCreatedText), kTaskTipNotice);
    ArmScaleSummaryStart(index);
}

// Two NVR numbers are in play: the right is checked on the pane's NVR, while the task is looked up
// on the one passed in.
void CPlaybackTab::OnSummaryTaskBtn(int index, uint8_t nvr, uint32_t key) {
    if (index < 0 || index >= kPanes) return;
    const uint8_t paneNvr = static_cast<uint8_t>(m_tCore.aPanes[index].wInsId);
    if (paneNvr == 0 || paneNvr == 255 || !m_pEnv->CheckNvrRight(paneNvr, kSynopsisRight)) return;
    if (nvr >= 1 && nvr <= 254)
        if (INVRRecord* rec = m_pEnv->Record(nvr)) {
            TSummaryTaskInfo task;
            task.dwTaskId = key;
            // The filled task is not used afterwards; the call serves as a test that the NVR still
            // gives the task, and a failure keeps the view closed. With nvr 0 or 255, or without a
            // record, the test is skipped and the view opens.
            const int rc = rec->GetSingleSummaryTask(task);
            if (rc != 0) {
                NcLogInfo("GetSingleSummaryTask Falied, ret = %d\n", rc);
                return;
            }
        }
    // The synopsis view takes over: the panes' sound pauses while the page is away.
    for (auto& d : m_apDecoder) d->PauseAudio();
    if (m_fnOpenSummaryView) m_fnOpenSummaryView();
}

void CPlaybackTab::OnDisplaySummaryInfoBtn(bool checked) {
    // Must be set before AskAllSummaryInfo, since AskSummaryInfo returns at once while the mode is
    // 0.
    m_tCtx.m_bMotionObjMode = checked ? 1 : 0;
    // The playbacks keep to the motion spans (the record handler's jump between them).
    m_tCore.bSegMerge = checked;
    // The second button's setting depends on this mode, so it goes off with it.
    if (!checked) m_tCtx.m_bShowSummaryInfo = 0;
    // The marks come from the NVRs: each pane with a camera asks for its shown day.
    if (checked) AskAllSummaryInfo();
    NotifyInfoPanel();
    for (int pane = 1; pane <= kPanes; ++pane) RedrawPlaybackScale(pane);
}

void CPlaybackTab::OnRefreshSummaryInfoBtn(bool checked) {
    m_tCtx.m_bShowSummaryInfo = checked ? 1 : 0;
    // Asks again whichever way the button went, as long as the marks are shown at all.
    if (m_tCtx.m_bMotionObjMode) AskAllSummaryInfo();
    NotifyInfoPanel();
}

// The shown days of the panes of a camera (of every camera without one), each day once.
// Asking drops what the scales held of the camera, so a camera is asked for all its days or
// not at all; unless forced (the buttons), a camera whose days were all asked for in this
// second is not asked again (one placement or day change passes several places that ask).
void CPlaybackTab::AskSummaryInfo(const TNcRecPlayView* camera, bool force) {
    if (!m_tCtx.m_bMotionObjMode) return;
    const uint32_t now = m_pEnv->Now();
    auto& recent = m_vecMarksAsked;
    // Entries from an earlier time are dropped on each call, so the list holds only what was asked
    // at the present value of Now().
    recent.erase(std::remove_if(recent.begin(), recent.end(), [now](const TMarksAsked& a) { return a.at != now; }),
                 recent.end());
    // Every pane's camera and day, once.
    std::vector<TMarksAsked> wanted;
    for (int i = 0; i < kPanes; ++i) {
        const TNcRecPlayView& v = m_tCore.aPanes[i];
        const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
        const TNcRecDate& d = v.tShownDate;
        if (v.byState == 0 || !ValidNvr(nvr) || d.wYear == 0) continue;  // an empty pane
        // Id, channel type and channel together make a camera; a null camera matches every pane.
        if (camera && (camera->wInsId != v.wInsId || camera->byChnType != v.byChnType || camera->byChn != v.byChn))
            continue;
        // The whole shown day, from 0:00:00 to 23:59:59 in the NVR's time.
        const TMarksAsked key{nvr,
                              v.byChnType,
                              v.byChn,
                              MakeNvrTime(d.wYear, d.byMonth, d.byDay, 0, 0, 0, nvr),
                              MakeNvrTime(d.wYear, d.byMonth, d.byDay, 23, 59, 59, nvr),
                              now};
        // Two panes showing the same camera on the same day give one query.
        if (std::none_of(wanted.begin(), wanted.end(), [&key](const TMarksAsked& a) { return a.SameAs(key); }))
            wanted.push_back(key);
    }
    auto sameCamera = [](const TMarksAsked& a, const TMarksAsked& b) {
        return a.nvr == b.nvr && a.chnType == b.chnType && a.chn == b.chn;
    };
    auto askedNow = [&](const TMarksAsked& k) {
        return std::any_of(recent.begin(), recent.end(), [&k](const TMarksAsked& a) { return a.SameAs(k); });
    };
    std::vector<TMarksAsked> asked;
    for (const TMarksAsked& k : wanted) {
        // The test covers all wanted days of the camera, not just this one. If the 4th was asked
        // for and the 5th was not, both go out again, because the query for the 5th drops the
        // marks of the 4th.
        const bool allAsked = std::all_of(wanted.begin(), wanted.end(),
                                          [&](const TMarksAsked& o) { return !sameCamera(o, k) || askedNow(o); });
        if (!force && allAsked) continue;
        QueryNvrExtEvents(k.nvr, k.chnType, k.chn, k.day, k.dayEnd);
        // Kept apart from recent until the loop ends. Say the 5th was already asked for and the
        // 4th was not: noting the 4th at once would make the 5th look done, though the new query
        // has just dropped its marks.
        asked.push_back(k);
    }
    recent.insert(recent.end(), asked.begin(), asked.end());
}

void CPlaybackTab::AskAllSummaryInfo() { AskSummaryInfo(nullptr, true); }

// Unforced, so repeated calls within one change of day cost a single round of queries.
void CPlaybackTab::QueryPaneSummaryInfo(int index) {
    if (index >= 0 && index < kPanes) AskSummaryInfo(&m_tCore.aPanes[index], false);
}

// ---- downloads from the setting area and the synopsis view

TRecDownloadTask& CPlaybackTab::NewPaneTask(const TNcRecPlayView& v, uint32_t start, uint32_t end) {
    // The reference points into the vector and holds only until a task is added or removed, so
    // callers should keep the id for later use.
    TRecDownloadTask& t = m_tCtx.m_vecDownloadTask.emplace_back();
    t.m_dwTaskId = std::max(m_tCtx.m_dwNextDownloadId++, kFirstDownloadId);
    t.m_byNvrId = static_cast<uint8_t>(v.wInsId), t.m_byChnType = v.byChnType, t.m_byChnId = v.byChn;
    // The day is the one the view shows, not one worked out from start; a range reaching over
    // midnight still carries the shown day.
    t.m_nYear = v.tShownDate.wYear, t.m_nMonth = v.tShownDate.byMonth, t.m_nDay = v.tShownDate.byDay;
    t.m_dwStartTime = start;
    t.m_dwEndTime = end;
    return t;
}

// Works like OnScaleSummaryBtn, but checks the right to the channel instead of the synopsis right,
// puts no condition on the device type, and sets the other tag.
void CPlaybackTab::OnScaleDownloadBtn() {
    const int pane = m_tCtx.m_nCurPane;
    if (pane < 1 || pane > kPanes) return;
    const TNcRecPlayView& v = m_tCore.aPanes[pane - 1];
    if (!Ready(v.byState)) {
        ShowPlaybackTaskInfoTips(LangStr(kDownloadNotReadyText), 1);
        return;
    }
    if (!m_pEnv->CheckChnRight(static_cast<uint8_t>(v.wInsId), v.byChnType, v.byChn)) return;
    m_tSetting.tag = kDownloadSubMode;
    ToggleSummarySelection(pane - 1);
}

void CPlaybackTab::OnSummarySettingStartRecDownload() {
    int index = 0;
    uint32_t start = 0, end = 0;
    if (!SettingRange(&index, &start, &end)) return;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    // The question is asked only when space is short, and before a task exists, so declining
    // leaves no task behind and keeps the selection.
    if (SpaceShort(p.EstimateRangeSize(start, end)) && !m_pEnv->AskLowSpace()) return;
    // m_nRangeKind holds the task's id, by which FindDownloadTask finds it again.
    p.m_nRangeKind = NewPaneTask(m_tCore.aPanes[index], start, end).m_dwTaskId;
    // The toggle has to come last, as it sets m_nRangeKind to 0 and so cuts the pane's link to the
    // task. Any result but 1 leaves the selection on.
    if (StartPaneRecDownload(index, 0) == 1) ToggleSummarySelection(index);
}

// The synopsis view has its own pane and range in place of the setting area's, so SettingRange and
// the selection toggle play no part.
void CPlaybackTab::StartSummaryPaneRecDownload() {
    TPlaybackPlayerInfo& p = m_tCtx.m_tSummaryPane;
    const TNcRecPlayView& v = m_tCore.tSummary;
    if (!Ready(v.byState)) return;
    // The reference is used until the camera name is stored, so no task may be added to or removed
    // from the vector before then.
    TRecDownloadTask& t = NewPaneTask(v, m_dwSummaryStart, m_dwSummaryEnd);
    p.m_nRangeKind = t.m_dwTaskId;
    if (!CommitDownloadTask(&t, p, true)) return;
    // The download execution asks about the space.
    t.m_nState = 1;
    t.m_strCameraName = m_pEnv->CameraName(t.m_byNvrId, t.m_byChnType, t.m_byChnId);
    ++m_tCtx.m_nNewTaskCount;
    ShowRecDownloadCount(false);
    if (m_fnDownloadMgrCount) m_fnDownloadMgrCount();
    // Comes after the state, name and counts are set, so that the task is complete when the next
    // download is picked.
    StartNextRecDownload(0);
}

// ---- the info panel

void CPlaybackTab::ShowPlaybackSummarySetting(bool show) {
    m_tSetting.shown = show;
    NotifyInfoPanel();
}

// Takes times of the NVR and stores them as local ones for the operator to read and edit;
// SettingNvrTime turns them back on use.
void CPlaybackTab::SetSummarySetting(int paneNo, uint32_t start, uint32_t end, uint8_t nvr) {
    m_tSetting.pane = paneNo;
    // Pane and NVR are stored first because the size update below reads both.
    m_tSetting.nvr = nvr;
    auto local = [&](uint32_t t) {
        int y, mo, d, h, mi, s;
        SplitNvrTime(t, nvr, &y, &mo, &d, &h, &mi, &s);
        return MakeTime64(y, mo, d, h, mi, s);
    };
    m_tSetting.start = local(start);
    m_tSetting.end = local(end);
    // In download mode this notifies the panel itself; the call after it covers the synopsis mode,
    // where no size is worked out.
    if (m_tSetting.tag == kDownloadSubMode) UpdateSummarySettingSize();
    NotifyInfoPanel();
}

// A 0 leaves that side unchanged, so dragging one edge keeps an end that was typed in. The NVR is
// the one SetSummarySetting stored, so that call has to come first.
void CPlaybackTab::SetSummarySettingRange(uint32_t start, uint32_t end) {
    auto local = [&](uint32_t t) {
        int y, mo, d, h, mi, s;
        SplitNvrTime(t, m_tSetting.nvr, &y, &mo, &d, &h, &mi, &s);
        return MakeTime64(y, mo, d, h, mi, s);
    };
    if (start) m_tSetting.start = local(start);
    if (end) m_tSetting.end = local(end);
    if (m_tSetting.tag == kDownloadSubMode) UpdateSummarySettingSize();
    NotifyInfoPanel();
}

void CPlaybackTab::UpdateSummarySettingSize() {
    if (m_tSetting.tag != kDownloadSubMode) return;
    const int index = m_tSetting.pane - 1;
    uint64_t mb = 0;
    // A reversed or empty range, or no valid pane, keeps 0 and shows as "0MB" rather than as an
    // error; the order is refused only when an action is started.
    if (index >= 0 && index < kPanes && m_tSetting.start < m_tSetting.end)
        mb = m_tCtx.m_atPane[index].EstimateRangeSize(SettingNvrTime(m_tSetting.start), SettingNvrTime(m_tSetting.end));
    m_tSetting.sizeText = RangeSizeText(mb);
    NotifyInfoPanel();
}

// Hiding also clears the text, so an old message cannot come back with a later notification.
void CPlaybackTab::ShowSummarySettingErrTip(const std::string& text, bool show) {
    m_tSetting.errTip = show ? text : std::string();
    m_tSetting.errShown = show;
    NotifyInfoPanel();
}

// The state comes from the caller rather than from the pane, so it can be one the pane is only
// about to take.
void CPlaybackTab::ShowPaneSummarySelRect(int index, int state) {
    if (index < 0 || index >= kPanes) return;
    CPlaybackScaleUI& scale = *m_apScale[index];
    if (Ready(state) && m_tCtx.m_atPane[index].m_bSummarySelect) {
        scale.SetSummaryRectShown(true);
        RedrawPlaybackScale(index + 1);
        ShowPlaybackSummarySetting(true);
        return;
    }
    scale.SetSummaryRectShown(false);
    RedrawPlaybackScale(index + 1);
    // The setting area is shared by the panes. It closes only if it belongs to this one, otherwise
    // a stop in pane 2 would close the selection being made in pane 1.
    if (m_tSetting.pane == index + 1 && m_tSetting.shown) ShowPlaybackSummarySetting(false);
}

// ---- the size box of a pane's download range

std::string CPlaybackTab::GetPaneRangeSizeText(int pane, int store) {
    // The text is empty for a bad pane and for one without a download task. With store not 0 the
    // bar times are also written to the task, so this is more than a getter.
    if (pane < 1 || pane > kPanes) return std::string();
    const CPlaybackScaleUI& scale = *m_apScale[pane - 1];
    const uint32_t a = scale.GetDownloadBarATime(), b = scale.GetDownloadBarBTime();
    // The bars may stand in either order, so the smaller time is the start.
    const uint32_t start = std::min(a, b), end = std::max(a, b);
    const TPlaybackPlayerInfo& p = m_tCtx.m_atPane[pane - 1];
    TRecDownloadTask* task = m_tCtx.FindDownloadTask(p.m_nRangeKind);
    if (!task) return std::string();
    if (store) task->m_dwStartTime = start, task->m_dwEndTime = end;
    return RangeSizeText(p.EstimateRangeSize(start, end));
}

void CPlaybackTab::ShowPaneRangeSize(int pane, bool show) {
    if (pane < 1 || pane > kPanes) return;
    // Showing passes a store of 1 and therefore also updates the task's range; hiding only blanks
    // the text.
    m_apScale[pane - 1]->SetSizeText(show ? GetPaneRangeSizeText(pane, 1) : std::string());
    RedrawPlaybackScale(pane);
}

// The NVR's synopsis stretches (kind 1) and motion objects (kind 16) of a camera; what the
// scales held of that camera goes first (the other cameras' marks stay: a pane asks again
// when its day changes, and its neighbours of the same NVR keep theirs).
void CPlaybackTab::QueryNvrExtEvents(uint8_t nvr, uint8_t chnType, uint8_t chn, uint32_t start, uint32_t end) {
    // An NVR of another type returns before anything is erased.
    if (!ValidNvr(nvr) || !SynopsisOfferedFor(m_pEnv->NvrDeviceType(nvr))) return;
    // A generic lambda, since the spans and the motion objects are different types with the same
    // three field names.
    auto ofCamera = [&](const auto& e) { return e.m_byNvrId == nvr && e.m_byChnType == chnType && e.m_byChnId == chn; };
    auto& spans = m_tCtx.m_vecSummaryExtInfo;
    spans.erase(std::remove_if(spans.begin(), spans.end(), ofCamera), spans.end());
    auto& objects = m_tCtx.m_vecMotionObj;
    objects.erase(std::remove_if(objects.begin(), objects.end(), ofCamera), objects.end());
    INVRRecord* rec = m_pEnv->Record(nvr);
    // By now the old marks are gone, so a camera whose NVR has no record ends up with none.
    if (!rec) return;
    for (uint32_t kind : {kExtKindSpans, kExtKindObjects}) {
        // The layout is type, channel, kind at 2, start at 6 and end at 10; the bytes from 14 to
        // 29 stay 0. Each kind needs a request of its own.
        uint8_t req[kExtQuerySize] = {chnType, chn};
        StoreLe32(req + 2, kind);
        StoreLe32(req + 6, start);
        StoreLe32(req + 10, end);
        rec->QueryDvsEventExt(req, 0);
    }
}

// One 14-byte stretch (channel type, channel, key, start, end), once per camera and key.
void CPlaybackTab::AddSummarySpan(uint16_t nvr, const uint8_t* item) {
    // The numbers start at offset 2 and may be unaligned, hence memcpy, which takes them in the
    // host's byte order. For a repeated key the stretch held first stays, even if the new one has
    // other times.
    TSummaryExtInfo e;
    e.m_byNvrId = static_cast<uint8_t>(nvr);
    e.m_byChnType = item[0];
    e.m_byChnId = item[1];
    std::memcpy(&e.m_dwKey, item + 2, 4);
    std::memcpy(&e.m_dwStartTime, item + 6, 4);
    std::memcpy(&e.m_dwEndTime, item + 10, 4);
    for (const TSummaryExtInfo& s : m_tCtx.m_vecSummaryExtInfo)
        if (s.m_byNvrId == e.m_byNvrId && s.m_byChnType == e.m_byChnType && s.m_byChnId == e.m_byChnId &&
            s.m_dwKey == e.m_dwKey)
            return;
    m_tCtx.m_vecSummaryExtInfo.push_back(e);
    // All panes are redrawn because more than one can show this camera.
    for (int pane = 1; pane <= kPanes; ++pane) RedrawPlaybackScale(pane);
}

void CPlaybackTab::AddSummaryObject(uint16_t nvr, const uint8_t* entry) {
    // A null entry or one that AddMotionObj turns down causes no redraw.
    if (!entry || !m_tCtx.AddMotionObj(static_cast<uint8_t>(nvr), entry)) return;
    for (int pane = 1; pane <= kPanes; ++pane) RedrawPlaybackScale(pane);
}

void CPlaybackTab::SetSummaryObject(uint16_t nvr, const uint8_t* entry) {
    // Updates an object in the context and leaves the scales as drawn, unlike AddSummaryObject.
    if (entry) m_tCtx.UpdateMotionObj(static_cast<uint8_t>(nvr), entry);
}
