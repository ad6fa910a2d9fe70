// The view's side of the record scale: the seek to the marker's time once the operator let
// the marker or the scale go.
#include "client/synopsis/summary_rec_scale_ui.h"
#include "client/synopsis/video_summary_ui.h"

CSummaryRecPlayScaleUI* CVideoSummaryUI::RecScale() const {
    return Ctl<CSummaryRecPlayScaleUI>(CSummaryRecPlayScaleUI::kName);
}

void CVideoSummaryUI::OnRecordScaleChanged() {
    CSummaryRecPlayScaleUI* scale = RecScale();
    if (!scale || !m_env.seekRecord) return;
    m_env.seekRecord(scale->GetBarTime());
}
