// The channels of a TV-wall pane: taking its source or its output off, with the change sent to
// the wall when the scheme runs there and put back when that fails.
#include <cstring>
#include <string>

#include "client/tvwall/tv_wall_auto_size_label.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_pane_parts.h"
#include "compat/uitk/paint_manager.h"

namespace {

constexpr size_t kPanesAt = 42, kPaneSize = 36, kRefSize = 16, kDecRefAt = 16;
constexpr size_t kRemoteRecordsAt = 64, kRemoteSize = 143;

// What a change of a pane's channels may have to put back.
struct TPaneBackup {
    uint8_t ref[kRefSize];
    uint8_t remoteFlag;
    uint8_t remote[kRemoteSize];
    std::string label;
    TTvWallPaneItem item;
};

}  // namespace

int CTVWallBodyUI::PaneIndexOf(CControlUI* control) const {
    for (CControlUI* c = control; c; c = c->GetParent()) {
        int index = -1;
        if (FindPaneIndex(c, &index)) return index;
    }
    return -1;
}

void CTVWallBodyUI::OnPaneButtonClick(CControlUI* button) {
    const std::string name = button ? button->GetName().GetData() : "";
    if (name == "EncClose") return CloseEncoder(button);
    if (name == "DecClose") return CloseDecoder(button);
    if (name == "StopPlay") return StopPanePlayback(PaneIndexOf(button));
    if (name == "TvPaneClose") return ClosePane(button);
}

void CTVWallBodyUI::CloseEncoder(CControlUI* button) {
    const int i = PaneIndexOf(button);
    TNcTvWallTables* t = i >= 0 ? Blocks(m_nScheme) : nullptr;
    if (!t) return;
    TTvWallPaneItem& item = *m_vecItems[i];
    CTVWallAutoSizeLabelUI* enc = TvWallPaneLabel(item.pPane, "AutoSizeLabelEnc");
    uint8_t* ref = t->abyStyle + kPanesAt + size_t(i) * kPaneSize;
    uint8_t* remote = t->abyDetail + kRemoteRecordsAt + size_t(i) * kRemoteSize;
    TPaneBackup b;
    std::memcpy(b.ref, ref, kRefSize);
    b.remoteFlag = t->abyDetail[i];
    std::memcpy(b.remote, remote, kRemoteSize);
    b.label = enc ? enc->GetLabelText() : "";
    b.item = item;

    std::memset(ref, 0, kRefSize);
    t->abyDetail[i] = 0;
    std::memset(remote, 0, kRemoteSize);
    item.nRemote = 0;
    HideErrText(item.pPane);
    if (enc) enc->SetLabelText("");
    item.byRollAllowed = 0;
    if (CControlUI* roll = TvWallPanePart(item.pPane, "TvChnRoll")) roll->SetEnabled(false);
    if (m_pEnv->IsCurTvWallScheme(m_nScheme) && !m_pEnv->ApplyTvWallScheme(m_nScheme)) {
        std::memcpy(ref, b.ref, kRefSize);
        t->abyDetail[i] = b.remoteFlag;
        std::memcpy(remote, b.remote, kRemoteSize);
        item.nRemote = b.item.nRemote;
        item.byRollAllowed = b.item.byRollAllowed;
        if (enc) enc->SetLabelText(b.label);
        if (CControlUI* roll = TvWallPanePart(item.pPane, "TvChnRoll")) roll->SetEnabled(item.byRollAllowed == 1);
        return;
    }
    m_pEnv->SetTvWallSchemeSaved(true, m_nScheme);
}

void CTVWallBodyUI::CloseDecoder(CControlUI* button) {
    const int i = PaneIndexOf(button);
    TNcTvWallTables* t = i >= 0 ? Blocks(m_nScheme) : nullptr;
    if (!t) return;
    StopPanePlayback(i);
    TTvWallPaneItem& item = *m_vecItems[i];
    CTVWallAutoSizeLabelUI* dec = TvWallPaneLabel(item.pPane, "AutoSizeLabelDec");
    uint8_t* ref = t->abyStyle + kPanesAt + size_t(i) * kPaneSize + kDecRefAt;
    TPaneBackup b;
    std::memcpy(b.ref, ref, kRefSize);
    b.label = dec ? dec->GetLabelText() : "";
    b.item = item;

    auto buttons = [&] {
        if (CControlUI* roll = TvWallPanePart(item.pPane, "TvChnRoll")) roll->SetEnabled(item.byRollAllowed == 1);
        if (CControlUI* play = TvWallPanePart(item.pPane, "TvChnPlayback"))
            play->SetEnabled(item.byPlaybackAllowed == 1);
    };
    std::memset(ref, 0, kRefSize);
    if (dec) dec->SetLabelText("");
    item.byRollAllowed = item.byPlaybackAllowed = 0;
    buttons();
    HideErrText(item.pPane);
    if (m_pEnv->IsCurTvWallScheme(m_nScheme) && !m_pEnv->ApplyTvWallScheme(m_nScheme)) {
        std::memcpy(ref, b.ref, kRefSize);
        if (dec) dec->SetLabelText(b.label);
        item.byRollAllowed = b.item.byRollAllowed;
        item.byPlaybackAllowed = b.item.byPlaybackAllowed;
        buttons();
        return;
    }
    m_pEnv->SetTvWallSchemeSaved(true, m_nScheme);
}
