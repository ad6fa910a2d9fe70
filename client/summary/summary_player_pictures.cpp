// The synopsis player's picture mode: the best picture of every object of the pass, nine
// to a page, each labelled with the time the object was seen.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "client/summary/summary_overlay.h"
#include "client/summary/summary_player.h"
#include "compat/uitk/label.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// The label of a picture: four seconds before the time it was taken.
constexpr int64_t kLabelLeadSeconds = 4;

std::string Numbered(const char* stem, int n) { return stem + std::to_string(n); }

}  // namespace

CControlUI* CWndVideoSummaryShow::CreateControl(const char* pstrClass) {
    if (std::strcmp(pstrClass, "SummaryPaneImage") == 0) return new CSummaryPaneImage;
    return nullptr;
}

void CWndVideoSummaryShow::Notify(TNotifyUI& msg) {
    if (strcasecmp(msg.sType.GetData(), uinotify::kSetfocus) == 0) SelectPane(msg);
}

void CWndVideoSummaryShow::ShowPicturePane(bool on) {
    if (CControlUI* c = m_PaintManager.FindControl("SummarySnapshotPane"); c && c->IsVisible() != on) c->SetVisible(on);
}

bool CWndVideoSummaryShow::SetShowMode(int mode) {
    if ((mode != 0 && mode != 1) || m_bOpening) return false;
    if (mode == m_nShowMode) return true;
    StopFeeding();
    LeaveEditModes();
    m_nShowMode = mode;
    if (mode == 1) {
        BlankWindow();
    } else {
        ClearPanes();
        FreeSnapshots();
    }
    ShowPicturePane(mode == 1);
    ShowNotice(false);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return m_pSession && PlaySummary(DefaultTerms());
}

bool CWndVideoSummaryShow::CollectPictures(int32_t objects) {
    TOAGetFilterObjIn in{};
    in.u32StructSize = sizeof in;
    in.l32ObjInfoStartNo = 0;
    in.l32ObjInfoNum = objects;
    in.eSortKeyWord = 0;
    TOAGetFilterObjOut out{};
    out.u32StructSize = sizeof out;
    const int32_t r = OASynopGetFilterObj(m_pSession, &in, &out);
    if (r != 0) {
        NcLogError("OASynopGetFilterObj failed, return value = 0x%x\n", unsigned(r));
        return false;
    }
    ClearPanes();
    FreeSnapshots();
    CControlUI* grid = m_PaintManager.FindControl("summary_snapshot_child_area");
    CControlUI* none = m_PaintManager.FindControl("summary_snapshot_no_object");
    if (out.l32ObjNum <= 0 || !out.ptObjInfo) {
        NcLogError("OASynopGetFilterObj no object output\n");
        if (grid) grid->SetVisible(false);
        if (none) none->SetVisible(true);
        return false;
    }
    NcLogInfo("synopsis pictures: %d objects\n", out.l32ObjNum);
    const auto* entries = static_cast<const TOASynopFilterObjInfo*>(out.ptObjInfo);
    for (int32_t k = 0; k < out.l32ObjNum; ++k) {
        TOASavePicIn pin{sizeof pin, entries[k].l32DirNo, entries[k].l32ObjID};
        auto snap = std::make_unique<SnapshotImage>();
        snap->tSavePicOut.u32StructSize = sizeof snap->tSavePicOut;
        const int32_t rs = OASynopSavePic(m_pSession, &pin, &snap->tSavePicOut);
        if (rs != 0) {
            NcLogError("OASynopSavePic failed, return value = 0x%x, ObjID = %d\n", unsigned(rs), entries[k].l32ObjID);
            continue;
        }
        // The picture is the window's own from here on: the composer's may change.
        if (!snap->tSavePicOut.ptPicFrame || !snap->CopyFrame(*snap->tSavePicOut.ptPicFrame)) {
            NcLogError("synopsis pictures: object %d has no picture\n", entries[k].l32ObjID);
            continue;
        }
        snap->tSavePicOut.ptPicFrame = &snap->tFrame;
        m_vecSnapshots.push_back(std::move(snap));
    }
    if (none) none->SetVisible(m_vecSnapshots.empty());
    if (grid) grid->SetVisible(!m_vecSnapshots.empty());
    m_nPage = 0;
    if (!m_vecSnapshots.empty()) FillPage();
    return !m_vecSnapshots.empty();
}

void CWndVideoSummaryShow::FillPage() {
    for (int n = 1; n <= kPicturesPerPage; ++n) {
        CControlUI* pane = m_PaintManager.FindControl(Numbered("summary_snapshot_child_pane_", n).c_str());
        if (!pane) continue;
        const size_t i = size_t(m_nPage) * kPicturesPerPage + size_t(n - 1);
        if (i >= m_vecSnapshots.size()) {
            pane->SetVisible(false);
            continue;
        }
        pane->SetVisible(true);
        auto* image = dynamic_cast<CSummaryPaneImage*>(m_PaintManager.FindControl(Numbered("pane_image_", n).c_str()));
        CControlUI* info = m_PaintManager.FindControl(Numbered("pane_info_", n).c_str());
        if (!image || !info) continue;
        image->SetSnapshotImage(m_vecSnapshots[i].get());
        image->SetSnapshot();
        image->SetSelected(false);
        image->Invalidate();
        info->SetText(synoverlay::LocalTimeText(m_vecSnapshots[i]->Seconds() - kLabelLeadSeconds).c_str());
    }
}

void CWndVideoSummaryShow::GetPageInfo(int* pages, int* current) const {
    const int n = int(m_vecSnapshots.size());
    if (pages) *pages = (n + kPicturesPerPage - 1) / kPicturesPerPage;
    if (current) *current = n > 0 ? m_nPage + 1 : 0;
}

bool CWndVideoSummaryShow::PageLoading() {
    uint32_t start = 0, end = 0;
    return m_fnTaskSpan && !m_fnTaskSpan(&start, &end);
}

bool CWndVideoSummaryShow::PrevPage() {
    if (m_nShowMode != 1 || PageLoading() || m_nPage <= 0 || m_vecSnapshots.empty()) return false;
    --m_nPage;
    FillPage();
    return true;
}

bool CWndVideoSummaryShow::NextPage() {
    int pages = 0;
    GetPageInfo(&pages, nullptr);
    if (m_nShowMode != 1 || PageLoading() || m_vecSnapshots.empty() || m_nPage + 1 >= pages) return false;
    ++m_nPage;
    FillPage();
    return true;
}

void CWndVideoSummaryShow::ClearPanes() {
    for (int n = 1; n <= kPicturesPerPage; ++n) {
        auto* image = dynamic_cast<CSummaryPaneImage*>(m_PaintManager.FindControl(Numbered("pane_image_", n).c_str()));
        if (!image) continue;
        image->SetSnapshotImage(nullptr);
        image->DropBitmap();
        image->SetSelected(false);
        image->Invalidate();
    }
}

void CWndVideoSummaryShow::FreeSnapshots() { m_vecSnapshots.clear(); }

void CWndVideoSummaryShow::SelectPane(TNotifyUI& msg) {
    if (!msg.pSender || std::strstr(msg.pSender->GetName().GetData(), "pane_image_") == nullptr) return;
    const bool loading = PageLoading();
    for (int n = 1; n <= kPicturesPerPage; ++n) {
        auto* image = dynamic_cast<CSummaryPaneImage*>(m_PaintManager.FindControl(Numbered("pane_image_", n).c_str()));
        if (!image || !image->IsVisible()) continue;
        if (!loading) image->SetSelected(image == msg.pSender);
        image->Invalidate();
    }
}

bool CWndVideoSummaryShow::PictureTimeAt(POINT pt, uint32_t* seconds) {
    for (int n = 1; n <= kPicturesPerPage; ++n) {
        CControlUI* image = m_PaintManager.FindControl(Numbered("pane_image_", n).c_str());
        if (!image || !image->IsVisible()) continue;
        const RECT r = image->GetPos();
        if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) continue;
        const size_t i = size_t(m_nPage) * kPicturesPerPage + size_t(n - 1);
        if (i >= m_vecSnapshots.size()) return false;
        *seconds = uint32_t(m_vecSnapshots[i]->Seconds());
        return true;
    }
    return false;
}
