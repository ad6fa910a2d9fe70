// The view's side of the record scale: the record playback moves it, and the seek to the
// marker's time once the operator let the marker or the scale go.
#include "client/summary/summary_rec_play.h"
#include "client/summary/summary_rec_scale_ui.h"
#include "client/summary/video_summary_ui.h"

CSummaryRecPlayScaleUI* CVideoSummaryUI::RecScale() const {
    return SubCtl<CSummaryRecPlayScaleUI>(this, CSummaryRecPlayScaleUI::kName);
}

void CVideoSummaryUI::BindRecScale() {
    if (!m_pRecPlay || !RecScale()) return;
    // Each call finds the scale again: the hooks never outlive the page's controls.
    auto with = [this](auto fn) {
        return [this, fn](auto... args) {
            if (CSummaryRecPlayScaleUI* s = RecScale()) fn(s, args...);
        };
    };
    // The records are cut to the stretch of the task whose recording plays.
    RecScale()->SetSynopsisRange([this] {
        const TSummaryRecRange* r = m_pRecPlay ? &m_pRecPlay->Range() : nullptr;
        return r ? std::make_pair(r->dwStart, r->dwEnd) : std::make_pair(0u, 0u);
    });
    TSummaryRecScaleHooks& hooks = m_pRecPlay->Scale();
    hooks.setPlayTime = with([](CSummaryRecPlayScaleUI* s, uint32_t now) { s->SetPlayTime(now, false); });
    hooks.setTimeRange =
        with([](CSummaryRecPlayScaleUI* s, uint32_t end, uint32_t start) { s->SetTimeRange(end, start); });
    hooks.setStart = with([](CSummaryRecPlayScaleUI* s, uint32_t left) { s->SetSummaryScaleStart(left); });
    hooks.resetCache = with([](CSummaryRecPlayScaleUI* s) { s->ResetPaintCache(); });
    hooks.barTime = [this]() -> uint32_t {
        CSummaryRecPlayScaleUI* s = RecScale();
        return s ? s->GetBarTime() : 0;
    };
}

void CVideoSummaryUI::OnRecordScaleChanged() {
    if (!m_pRecPlay || !m_pRecPlay->Scale().barTime) return;
    // No marker, no time to go to.
    if (const uint32_t t = m_pRecPlay->Scale().barTime(); t != 0) m_pRecPlay->Seek(t);
}
