// The automatic search of a pane: search mode lays the motion grid over the picture and the
// bars A and B on the scale; the start asks the NVR to look for motion in the marked cells
// between the two bar times, and its hits become the pane's search results.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "client/playback/playback_tab.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr uint16_t kSearchVersion = 12813;
constexpr int kVersionRefusedText = 9313;
constexpr uint32_t kMinSearchSpan = 5;
constexpr int kMarkBytes = 1600;

bool Playing(const TNcRecPlayView& v) { return v.byState == 3 || v.byState == 4; }

}  // namespace

void BuildIntelligentQuery(uint8_t out[kIntelligentQuerySize], int paneNo, uint32_t a, uint32_t b,
                           const CRecPlaybackDecoder& dec, uint8_t chnType, uint8_t chn) {
    std::memset(out, 0, kIntelligentQuerySize);
    const uint32_t start = std::min(a, b);
    uint32_t end = std::max(a, b);
    if (start + kMinSearchSpan > end) end = start + kMinSearchSpan;
    StoreLe32(out, static_cast<uint32_t>(paneNo));
    StoreLe32(out + 4, start);
    StoreLe32(out + 8, end);
    const int rows = dec.m_nGridRows, cols = dec.m_nGridCols;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int at = r * cols + c;
            if (at >= 0 && at < kMarkBytes) out[12 + at] = static_cast<uint8_t>(dec.Mark(r, c));
        }
    out[1612] = static_cast<uint8_t>(cols);
    out[1613] = static_cast<uint8_t>(rows);
    out[1614] = 2;
    out[1615] = chnType;
    out[1616] = chn;
}

void CPlaybackTab::ToggleAutoSearchBars(int index) {
    if (index < 0 || index >= kPanes || !Playing(m_tCore.aPanes[index])) return;
    CRecPlaybackDecoder& dec = *m_apDecoder[index];
    dec.SetZoomMode(0);
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    p.ClearSummarySelection();
    p.m_nRangeKind = 0;
    // The areas drawn for a synopsis go with the selection.
    if (m_fnClearSummaryAreas) m_fnClearSummaryAreas(index);
    dec.SetSearchGrid(dec.m_bSearchGrid ? 0 : 1);
    m_apScale[index]->SetSearchBarsShown(dec.m_bSearchGrid != 0);
    UpdatePlaybackPaneCtrls(index);
    // Switching off keeps the marks and the results; switching on places the bars anew.
    if (!dec.m_bSearchGrid) return;
    m_apScale[index]->PlaceSearchBars();
    RedrawPlaybackScale(index + 1);
    if (m_fnFlyIn)
        m_fnFlyIn(index + 1, {"playbackctrlsearchstart%d", "playbackctrlsearchclear%d", "playbackscalerecsearchstart%d",
                              "playbackscalerecsearchclear%d", "playbackautosearchbara%d", "playbackautosearchbarb%d"});
    RedrawPlaybackScale(index + 1);
}

void CPlaybackTab::StartPaneAutoSearch(int index) {
    if (index < 0 || index >= kPanes) return;
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    if (!Playing(v) || v.wInsId > 128 || !ValidNvr(nvr)) return;
    INVRRecord* rec = m_pEnv->Record(nvr);
    if (!rec) return;
    if (m_pEnv->NvrVersion(nvr) < kSearchVersion) {
        char line[256] = "";
        std::snprintf(line, sizeof line, LangStr(kVersionRefusedText), index + 1);
        ShowPlaybackTaskInfoTips(line, 1);
        return;
    }
    const CPlaybackScaleUI& scale = *m_apScale[index];
    uint8_t req[kIntelligentQuerySize];
    BuildIntelligentQuery(req, index + 1, scale.GetSearchBarATime(), scale.GetSearchBarBTime(), *m_apDecoder[index],
                          v.byChnType, v.byChn);
    rec->IntelligentQueryRecord(req, 0);
}

void CPlaybackTab::SetSearchResults(int pane, const uint8_t* hits, uint32_t count) {
    if (pane < 1 || pane > kPanes) return;
    std::vector<TRecSearchResult> items(hits ? count : 0);
    if (!items.empty()) std::memcpy(items.data(), hits, items.size() * sizeof(TRecSearchResult));
    m_tCtx.m_atPane[pane - 1].SetSearchResults(items.data(), static_cast<int>(items.size()));
}
