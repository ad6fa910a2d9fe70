// Editing the shown scheme in the TV-wall body: adding a pane and the square layouts.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "client/tvwall/tv_wall_auto_size_label.h"
#include "client/tvwall/tv_wall_body.h"
#include "compat/uitk/paint_manager.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr size_t kPaneCountAt = 8, kPanesAt = 42, kPaneSize = 36, kRefsSize = 32;
constexpr size_t kRemoteRecordsAt = 64, kRemoteSize = 143;
constexpr int kMaxPanes = 64;
constexpr uint16_t kNewPaneGeometry[4] = {10, 10, 277, 187};

uint16_t* Geometry(TNcTvWallTables* t, int i) { return reinterpret_cast<uint16_t*>(t->abyPane) + size_t(i) * 4; }

}  // namespace

CControlUI* CTVWallBodyUI::FreePane() const {
    for (int c = 0; c < GetCount(); ++c) {
        CControlUI* child = GetItemAt(c);
        // Only pane controls hold panes (the floating tip is a child too).
        if (child->GetInterface("TVWallBodyPane") && !FindPaneIndex(child, nullptr)) return child;
    }
    return nullptr;
}

void CTVWallBodyUI::StopPanePlayback(int index) {
    if (index < 0 || index >= PaneCount() || m_anPlayTask[index] == -1 || m_nScheme != m_nPlaybackScheme) return;
    if (m_pEnv) m_pEnv->StopTvWallPlayback(m_anPlayTask[index]);
    m_anPlayTask[index] = -1;
    CControlUI* pane = m_vecItems[index]->pPane;
    CPaintManagerUI* m = pane ? pane->GetManager() : nullptr;
    if (CControlUI* status = m ? m->FindSubControlByName(pane, "AutoSizeLabelPlayStatus") : nullptr)
        status->SetVisible(false);
    if (CControlUI* enc = m ? m->FindSubControlByName(pane, "AutoSizeLabelEnc") : nullptr)
        if (auto* label = static_cast<CTVWallAutoSizeLabelUI*>(enc->GetInterface("TVWallAutoSizeLabel")))
            label->m_bPlaybackName = false;
    RefreshPaneLabels(pane, index, m_nScheme);
}

void CTVWallBodyUI::AddPane() {
    TNcTvWallTables* t = Blocks(m_nScheme);
    if (!m_pEnv || !HasNvr()) return;
    const int n = PaneCount();
    if (n >= std::min(m_pEnv->ModelChnCapacity(m_wNvr), kMaxPanes)) {
        m_pEnv->ShowBox(LangStr(263));
        return;
    }
    CControlUI* pane = FreePane();
    if (!pane) return;
    auto item = std::make_unique<TTvWallPaneItem>();
    item->wNumber = uint16_t(n + 1);
    item->pPane = pane;
    m_vecItems.push_back(std::move(item));
    if (!t) return;
    t->abyStyle[kPaneCountAt] = uint8_t(PaneCount());
    pane->SetVisible(true);
    HideErrText(pane);
    uint8_t* entry = t->abyStyle + kPanesAt + size_t(n) * kPaneSize;
    if (entry[0] != 0 || entry[16] != 0) {
        std::memset(entry, 0, kRefsSize);
        t->abyDetail[n] = 0;
        std::memset(t->abyDetail + kRemoteRecordsAt + size_t(n) * kRemoteSize, 0, kRemoteSize);
    }
    std::memcpy(Geometry(t, n), kNewPaneGeometry, sizeof kNewPaneGeometry);
    SelectPane(pane);
    RefreshPaneLabels(pane, n, m_nScheme);
    m_pEnv->SetTvWallSchemeSaved(true, m_nScheme);
    NeedUpdate();
}

void CTVWallBodyUI::SetLayoutStyle(int count) {
    int k = 1;
    while (k * k < count) ++k;
    if (k * k != count || count > kMaxPanes) return;
    if (PaneCount() > count) {
        for (int i = PaneCount() - 1; i >= count; --i) {
            StopPanePlayback(i);
            if (m_vecItems[i]->pPane) m_vecItems[i]->pPane->SetVisible(false);
        }
        m_vecItems.resize(size_t(count));
    }
    for (int i = PaneCount(); i < count; ++i) {
        auto item = std::make_unique<TTvWallPaneItem>();
        item->wNumber = uint16_t(i + 1);
        m_vecItems.push_back(std::move(item));
    }
    TNcTvWallTables* t = Blocks(m_nScheme);
    if (!t) return;
    t->abyStyle[kPaneCountAt] = uint8_t(count);
    const RECT r = MovableArea();
    SetHScrollPos(0);
    for (int i = 0; i < count; ++i) {
        TTvWallPaneItem& item = *m_vecItems[i];
        if (!item.pPane) item.pPane = FreePane();
        if (!item.pPane) continue;
        RefreshPaneLabels(item.pPane, i, m_nScheme);
        TvWallGridCell(k, r.right - r.left, r.bottom - r.top, i, Geometry(t, i));
        item.pPane->SetVisible(true);
    }
    if (CControlUI* tip = EmptyTip()) tip->SetVisible(false);
    LayoutPanes(true);
    m_pEnv->SetTvWallSchemeSaved(true, m_nScheme);
}

bool CTVWallBodyUI::ApplyEdit(std::shared_ptr<const std::map<int, TNcTvWallTables>> before,
                              std::function<void()> refused) {
    const uint16_t nvr = m_wNvr;
    const int scheme = m_nScheme;
    return m_pEnv->ApplyTvWallScheme(scheme, [this, before, nvr, scheme, refused](bool taken) {
        if (taken) return;
        if (refused) refused();
        for (const auto& [s, copy] : *before)
            if (TNcTvWallTables* b = m_pEnv->SchemeBlocks(nvr, s)) *b = copy;
        // The panes follow the cache again, unless the body went on to another scheme.
        if (nvr == m_wNvr && scheme == m_nScheme) ShowScheme(nvr, scheme, true);
    });
}

void CTVWallBodyUI::ShiftPlaybackUp(int i) {
    // Bindings of another scheme stay where they are.
    if (i < 0 || i >= int(m_anPlayTask.size()) || m_nScheme != m_nPlaybackScheme) return;
    std::move(m_anPlayTask.begin() + i + 1, m_anPlayTask.end(), m_anPlayTask.begin() + i);
    std::move(m_anPlayState.begin() + i + 1, m_anPlayState.end(), m_anPlayState.begin() + i);
    m_anPlayTask.back() = -1;
    m_anPlayState.back() = 0;
}

void CTVWallBodyUI::ShiftPlaybackDown(int i) {
    if (i < 0 || i >= int(m_anPlayTask.size()) || m_nScheme != m_nPlaybackScheme) return;
    std::move_backward(m_anPlayTask.begin() + i, m_anPlayTask.end() - 1, m_anPlayTask.end());
    std::move_backward(m_anPlayState.begin() + i, m_anPlayState.end() - 1, m_anPlayState.end());
    m_anPlayTask[size_t(i)] = -1;
    m_anPlayState[size_t(i)] = 0;
}

// A channel roll on the pane's output refuses the close; the wall's state that tells it is
// asked first, and the pane closes with its answer if the body still shows that scheme.
void CTVWallBodyUI::ClosePane(CControlUI* button) {
    const int i = PaneIndexOf(button);
    if (i < 0 || !HasNvr() || !Blocks(m_nScheme)) return;
    const uint16_t nvr = m_wNvr;
    const int scheme = m_nScheme;
    CControlUI* pane = m_vecItems[size_t(i)]->pPane;
    m_pEnv->AskChnRollRunsOnOutput(nvr, i + 1, [this, i, nvr, scheme, pane](bool runs) {
        int now = -1;
        if (nvr != m_wNvr || scheme != m_nScheme || !pane || !FindPaneIndex(pane, &now)) return;
        // Panes before it closed meanwhile: the answer was about another output, so its own
        // output is asked about again.
        if (now != i) return ClosePane(pane);
        if (runs) return m_pEnv->ShowBox(LangStr(338));
        ClosePaneAt(i);
    });
}

void CTVWallBodyUI::ClosePaneAt(int i) {
    TNcTvWallTables* t = Blocks(m_nScheme);
    if (!t) return;
    // The copy is kept by scheme number: a scheme the cache lacks must not shift the others.
    std::map<int, TNcTvWallTables> saved;
    for (int s = 0; s < 16; ++s)
        if (TNcTvWallTables* b = m_pEnv->SchemeBlocks(m_wNvr, s)) saved.emplace(s, *b);
    uint8_t* entries = t->abyStyle + kPanesAt;
    const bool inUse = entries[size_t(i) * kPaneSize] != 0 || entries[size_t(i) * kPaneSize + 16] != 0;
    for (int k = i; k < kMaxPanes; ++k) {
        uint8_t* to = entries + size_t(k) * kPaneSize;
        uint8_t* remoteTo = t->abyDetail + kRemoteRecordsAt + size_t(k) * kRemoteSize;
        if (k + 1 < kMaxPanes) {
            std::memcpy(to, to + kPaneSize, kRefsSize);
            std::memcpy(Geometry(t, k), Geometry(t, k + 1), 8);
            t->abyDetail[k] = t->abyDetail[k + 1];
            std::memcpy(remoteTo, remoteTo + kRemoteSize, kRemoteSize);
        } else {
            std::memset(to, 0, kRefsSize);
            std::memset(Geometry(t, k), 0, 8);
            t->abyDetail[k] = 0;
            std::memset(remoteTo, 0, kRemoteSize);
        }
    }
    // A refusal that comes later brings the pane back at its place: its bindings follow it
    // (the pane's own playback has ended with the close).
    const int scheme = m_nScheme;
    auto refused = [this, i, scheme] {
        if (scheme == m_nScheme) ShiftPlaybackDown(i);
    };
    if (inUse && m_pEnv->IsCurTvWallScheme(m_nScheme) &&
        !ApplyEdit(std::make_shared<const std::map<int, TNcTvWallTables>>(saved), refused)) {
        for (const auto& [s, copy] : saved)
            if (TNcTvWallTables* b = m_pEnv->SchemeBlocks(m_wNvr, s)) *b = copy;
        return;
    }
    CControlUI* pane = m_vecItems[size_t(i)]->pPane;
    // Its control may come back for another pane: it loses its border, mark and handles.
    if (pane == m_pSelectedPane) SelectPane(nullptr);
    StopPanePlayback(i);
    if (pane) pane->SetVisible(false);
    m_vecItems.erase(m_vecItems.begin() + i);
    // The bindings are kept by pane position: those of the panes after it move up with them.
    ShiftPlaybackUp(i);
    char number[20];
    for (size_t k = 0; k < m_vecItems.size(); ++k) {
        m_vecItems[k]->wNumber = uint16_t(k + 1);
        std::snprintf(number, sizeof number, "TV-%d", int(k + 1));
        CPaintManagerUI* m = m_vecItems[k]->pPane ? m_vecItems[k]->pPane->GetManager() : nullptr;
        if (CControlUI* sn = m ? m->FindSubControlByName(m_vecItems[k]->pPane, "TvPaneSn") : nullptr)
            sn->SetText(number);
    }
    t->abyStyle[kPaneCountAt] = uint8_t(PaneCount());
    m_pEnv->SetTvWallSchemeSaved(true, m_nScheme);
    SetHScrollPos(0);
}
