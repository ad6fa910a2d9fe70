// The page's switch between the composed video and the object pictures, and the picture
// pages' buttons.
#include <cstdio>

#include "client/summary/summary_play_controls.h"
#include "client/summary/summary_player.h"
#include "client/summary/video_summary_ui.h"

void CVideoSummaryUI::UpdatePicturePageInfo() {
    if (!m_pPlayer || m_pPlayer->ShowMode() != 1) return;
    int pages = 0, current = 0;
    m_pPlayer->GetPageInfo(&pages, &current);
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", current, pages);
    if (CControlUI* c = SubCtl(this, "SnapshotPageInfo")) c->SetText(text);
}

// The mode options and the page buttons; false for any other control.
bool CVideoSummaryUI::OnShowModeClick(const std::string& name) {
    const bool video = name == "video_summary_videozip_radio", pictures = name == "video_summary_picshow_radio";
    if (!video && !pictures && name != "SummarySnapshotPrePage" && name != "SummarySnapshotNextPage") return false;
    if (!m_pPlayer) return true;
    if (video || pictures) {
        ResetFilterTerms();
        ResetRegionButtons();
        if (video) m_pPlayer->SetPlayInfoSink(m_pPlayInfo.get());
        const bool played = m_pPlayer->SetShowMode(video ? 0 : 1);
        if (CControlUI* c = SubCtl(this, "SummaryPlayControlPane"); c && c->IsVisible() != video) c->SetVisible(video);
        if (CControlUI* c = SubCtl(this, "SummarySnapshotControlPane"); c && c->IsVisible() != pictures)
            c->SetVisible(pictures);
        if (video) {
            ShowPlayStarted(played);
            ApplyShowBoxes();
        } else {
            UpdatePicturePageInfo();
        }
        return true;
    }
    const bool turned = name == "SummarySnapshotPrePage" ? m_pPlayer->PrevPage() : m_pPlayer->NextPage();
    if (turned) UpdatePicturePageInfo();
    return true;
}
