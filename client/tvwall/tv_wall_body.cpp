#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_pane_parts.h"

#include <cstdio>
#include <cstring>

#include "client/tvwall/tv_wall_auto_size_label.h"
#include "compat/uitk/paint_manager.h"
#include "client/uikit/lang_str.h"

namespace {

// The scheme record: key, pane count at byte 8, name from byte 9, 64 pane entries of 36
// bytes from byte 42 (encoder reference, decoder reference, 4 further bytes).
constexpr size_t kPaneCountAt = 8, kPanesAt = 42, kPaneSize = 36, kDecRefAt = 16;
constexpr size_t kRefDev = 0, kRefChn = 5, kRefStream = 14;
// The remote-source block: 64 flag bytes, then 64 records of 143 bytes.
constexpr size_t kRemoteRecordsAt = 64, kRemoteSize = 143;
constexpr size_t kRemoteNvrNameAt = 76, kRemoteChnNameAt = 109, kRemoteNameLen = 33;
// Channel records: the leading device number, and the names.
constexpr size_t kEncNameAt = 26, kEncNameLen = 36, kDecNameAt = 40, kDecNameLen = 32;
constexpr size_t kEncRecord = 68, kDecRecord = 75;
constexpr int kMaxPanes = 64;

const uint8_t* PaneEntry(const TNcTvWallTables* t, int i) { return t->abyStyle + kPanesAt + size_t(i) * kPaneSize; }

uint16_t* Geometry(TNcTvWallTables* t, int i) { return reinterpret_cast<uint16_t*>(t->abyPane) + size_t(i) * 4; }

bool RemoteFlag(const TNcTvWallTables* t, int i) { return t->abyDetail[i] == 1; }

const uint8_t* RemoteRecord(const TNcTvWallTables* t, int i) {
    return t->abyDetail + kRemoteRecordsAt + size_t(i) * kRemoteSize;
}

std::string Text(const uint8_t* p, size_t n) { return TvWallRecordText(p, n); }

bool IsGridCount(int n) {
    for (int k = 1; k <= 8; ++k)
        if (k * k == n) return true;
    return false;
}

}  // namespace

LPVOID CTVWallBodyPaneUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "TVWallBodyPane") == 0) return this;
    return CVerticalLayoutUI::GetInterface(name);
}

void TvWallGridCell(int k, int w, int h, int m, uint16_t out[4]) {
    int cw = (w - 2) / k, ch = (h - 2) / k;
    if (cw > 555) cw = 555;
    if (cw <= 185) cw = 186;
    if (ch > 375) ch = 375;
    if (ch <= 125) ch = 126;
    const int left = 5 + (m % k) * cw, top = 5 + (m / k) * ch;
    const int right = left + cw - 1, bottom = top + ch - 1;
    out[0] = uint16_t(left);
    out[1] = uint16_t(top);
    out[2] = uint16_t(right - left);
    out[3] = uint16_t(bottom - top);
}

CTVWallBodyUI::CTVWallBodyUI(ITvWallBodyEnv* env) : m_pEnv(env) { m_anPlayTask.fill(-1); }

CTVWallBodyUI::~CTVWallBodyUI() {
    if (m_pManager) m_pManager->KillTimer(this);
}

LPVOID CTVWallBodyUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "TVWallBody") == 0) return this;
    return CContainerUI::GetInterface(name);
}

bool CTVWallBodyUI::HasNvr() const {
    const uint8_t low = uint8_t(m_wNvr & 0xFF);
    return m_wNvr >= 1 && m_wNvr <= 128 && low != 0 && low != 0xFF;
}

TNcTvWallTables* CTVWallBodyUI::Blocks(int scheme) {
    if (!m_pEnv || !HasNvr() || scheme < 0 || scheme >= 16) return nullptr;
    return m_pEnv->SchemeBlocks(m_wNvr, scheme);
}

CControlUI* CTVWallBodyUI::EmptyTip() {
    if (!m_pEmptyTip && m_pManager) m_pEmptyTip = m_pManager->FindSubControlByName(this, "TvEmptyTip");
    return m_pEmptyTip;
}

void CTVWallBodyUI::HideErrText(CControlUI* pane) {
    if (m_bErrShown) return;
    if (CControlUI* e = TvWallPanePart(pane, "ErrText")) {
        e->SetText("");
        e->SetVisible(false);
    }
}

void CTVWallBodyUI::ShowScheme(uint16_t nvr, int scheme, bool force) {
    const uint8_t low = uint8_t(nvr & 0xFF);
    if (low == 0 || low == 0xFF || scheme < 0 || scheme >= 16 || nvr < 1 || nvr > 128) return;
    if (nvr == m_wNvr && scheme == m_nScheme && !force) return;
    if (TNcTvWallTables* blocks = m_pEnv ? m_pEnv->SchemeBlocks(nvr, scheme) : nullptr) Fill(nvr, scheme, blocks);
}

void CTVWallBodyUI::Fill(uint16_t nvr, int scheme, TNcTvWallTables* blocks) {
    const int n = std::min<int>(blocks->abyStyle[kPaneCountAt], kMaxPanes);
    if (GetCount() < n) return;
    ClearScheme();
    m_wNvr = nvr;
    m_nScheme = scheme;
    FillItems(blocks, n);
    LayoutPanes(true);
    if (CControlUI* tip = EmptyTip()) tip->SetVisible(m_vecItems.empty());
}

void CTVWallBodyUI::FillItems(TNcTvWallTables* blocks, int count) {
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TTvWallPaneItem>();
        item->wNumber = uint16_t(i + 1);
        item->byRollAllowed = IsPaneRollAllowed(i) ? 1 : 0;
        item->byPlaybackAllowed = IsPanePlaybackAllowed(i) ? 1 : 0;
        item->pPane = GetItemAt(i);
        item->nRemote = RemoteFlag(blocks, i) ? 1 : 0;
        m_vecItems.push_back(std::move(item));
        HideErrText(GetItemAt(i));
        RefreshPaneLabels(GetItemAt(i), i, m_nScheme);
    }
}

void CTVWallBodyUI::ClearScheme() {
    if (m_pManager) m_pManager->KillTimer(this, kBlinkTimer);
    m_bBlinkRunning = false;
    m_nBlinkTick = 0;
    for (auto& item : m_vecItems) {
        if (!item->pPane) continue;
        item->pPane->SetVisible(false);
        HideErrText(item->pPane);
    }
    m_vecItems.clear();
    if (CControlUI* tip = EmptyTip()) tip->SetVisible(true);
    m_wNvr = kNoNvr;
    m_nScheme = -1;
    // The pane controls are used again by the next scheme: none keeps a selection's handles
    // or a snap partner's colour.
    SelectPane(nullptr);
    ClearSnap();
    LayoutPanes(false);
}

void CTVWallBodyUI::ResetPlayback() {
    m_anPlayTask.fill(-1);
    m_anPlayState.fill(0);
    m_nPlaybackScheme = -1;
}

bool CTVWallBodyUI::FindPaneIndex(CControlUI* pane, int* index) const {
    for (size_t i = 0; i < m_vecItems.size(); ++i)
        if (m_vecItems[i]->pPane == pane) {
            if (index) *index = int(i);
            return true;
        }
    return false;
}

bool CTVWallBodyUI::IsPanePlaybackAllowed(int index) {
    TNcTvWallTables* t = index >= 0 && index < kMaxPanes ? Blocks(m_nScheme) : nullptr;
    if (!t) return false;
    const uint8_t* dec = PaneEntry(t, index) + kDecRefAt;
    uint8_t rec[kDecRecord] = {};
    return m_pEnv->DecChnRecord(m_wNvr, dec[kRefDev], dec[kRefChn], rec) && rec[0] != 0 &&
           m_pEnv->IsCurTvWallScheme(m_nScheme) && !RemoteFlag(t, index);
}

bool CTVWallBodyUI::IsPaneRollAllowed(int index) {
    TNcTvWallTables* t = index >= 0 && index < kMaxPanes ? Blocks(m_nScheme) : nullptr;
    if (!t) return false;
    const uint8_t* enc = PaneEntry(t, index);
    uint8_t rec[kEncRecord] = {};
    return m_pEnv->EncChnRecord(m_wNvr, enc[kRefDev], enc[kRefChn], rec) && rec[0] != 0 &&
           m_pEnv->IsCurTvWallScheme(m_nScheme) && !RemoteFlag(t, index) && IsPanePlaybackAllowed(index);
}

void CTVWallBodyUI::RefreshPaneLabels(CControlUI* pane, int index, int scheme) {
    TNcTvWallTables* t = pane && index >= 0 && index < PaneCount() ? Blocks(scheme) : nullptr;
    if (!t) return;
    const TTvWallPaneItem& item = *m_vecItems[index];
    char text[200];
    if (CControlUI* sn = TvWallPanePart(pane, "TvPaneSn")) {
        std::snprintf(text, sizeof text, "TV-%d", item.wNumber);
        sn->SetText(text);
    }
    const uint8_t* enc = PaneEntry(t, index);
    const std::string stream = enc[kRefStream] == 1 ? LangStr(64) : LangStr(63);
    if (CTVWallAutoSizeLabelUI* label = TvWallPaneLabel(pane, "AutoSizeLabelEnc")) {
        const bool playing = scheme == m_nPlaybackScheme && m_anPlayState[index] != 0 && m_anPlayTask[index] != -1;
        if (RemoteFlag(t, index)) {
            const uint8_t* r = RemoteRecord(t, index);
            label->SetLabelText(TvWallFitLabel(Text(r + kRemoteNvrNameAt, kRemoteNameLen) + "-" +
                                               Text(r + kRemoteChnNameAt, kRemoteNameLen) + "-" + stream));
        } else if (playing) {
            m_pEnv->UpdateTvWallPlayTitle(m_anPlayTask[index]);
        } else {
            uint8_t rec[kEncRecord] = {};
            const bool known = m_pEnv->EncChnRecord(m_wNvr, enc[kRefDev], enc[kRefChn], rec);
            label->SetLabelText(known ? TvWallFitLabel(Text(rec + kEncNameAt, kEncNameLen) + "-" + stream)
                                      : std::string());
        }
    }
    if (CTVWallAutoSizeLabelUI* label = TvWallPaneLabel(pane, "AutoSizeLabelDec")) {
        const uint8_t* dec = enc + kDecRefAt;
        uint8_t rec[kDecRecord] = {};
        label->SetLabelText(m_pEnv->DecChnRecord(m_wNvr, dec[kRefDev], dec[kRefChn], rec)
                                ? Text(rec + kDecNameAt, std::min<size_t>(kDecNameLen, 99))
                                : std::string());
    }
    if (CControlUI* b = TvWallPanePart(pane, "TvChnRoll")) b->SetEnabled(item.byRollAllowed == 1);
    if (CControlUI* b = TvWallPanePart(pane, "TvChnPlayback")) b->SetEnabled(item.byPlaybackAllowed == 1);
    if (CControlUI* status = TvWallPanePart(pane, "AutoSizeLabelPlayStatus"))
        status->SetVisible(scheme == m_nPlaybackScheme && m_anPlayState[index] != 0 && m_anPlayTask[index] != -1);
}

void CTVWallBodyUI::PlaceChild(CControlUI* child, const RECT& r, int k, const uint16_t* geo) {
    (void)k;
    const int left = r.left - m_nHScrollPos;
    child->SetPos(RECT{left + geo[0], r.top + geo[1], left + geo[0] + geo[2], r.top + geo[1] + geo[3]});
    child->SetVisible(true);
}

void CTVWallBodyUI::LayoutPanes(bool force) {
    if (GetCount() == 0 || m_vecItems.empty()) return;
    const RECT r = m_rcItem;
    const RECT a = MovableArea();
    if (force && IsHScrollVisible()) m_nHScrollPos = 0;
    TNcTvWallTables* t = Blocks(m_nScheme);
    const int n = PaneCount();
    if (!t || n <= 0) return;
    bool invalid = false;
    for (int k = 0; k < n && !invalid; ++k) {
        const uint16_t* g = Geometry(t, k);
        invalid = (g[0] == 0 && g[1] == 0 && g[2] == 0 && g[3] == 0) || g[0] + g[2] > kCanvasWidth ||
                  g[1] + g[3] > kCanvasHeight;
    }
    if (invalid) {
        if (!IsGridCount(n)) return;
        int k = 1;
        while (k * k < n) ++k;
        for (int m = 0; m < n; ++m) TvWallGridCell(k, a.right - a.left, a.bottom - a.top, m, Geometry(t, m));
        m_pEnv->SetTvWallSchemeSaved(true, m_nScheme);
    }
    for (int c = 0; c < GetCount(); ++c) {
        CControlUI* child = GetItemAt(c);
        int k = -1;
        if (!FindPaneIndex(child, &k)) {
            child->SetVisible(false);
            continue;
        }
        PlaceChild(child, r, k, Geometry(t, k));
    }
    UpdateHScrollRange(a);
}

void CTVWallBodyUI::SetPanePlayState(int task, int state, const std::string& name, bool showName) {
    for (int i = 0; i < 128; ++i) {
        if (m_anPlayTask[i] != task) continue;
        m_anPlayState[i] = state;
        CControlUI* pane = i < PaneCount() ? m_vecItems[i]->pPane : nullptr;
        if (m_nScheme != m_nPlaybackScheme || !pane) return;
        const bool on = state != 0 && task != -1;
        if (CTVWallAutoSizeLabelUI* status = TvWallPaneLabel(pane, "AutoSizeLabelPlayStatus")) {
            status->SetLabelText(state >= 0 && state <= 3 ? LangStrOf(TextNoIn(107, 110, state)) : std::string());
            status->SetVisible(on);
        }
        if (CTVWallAutoSizeLabelUI* enc = TvWallPaneLabel(pane, "AutoSizeLabelEnc")) {
            const bool wasPlaybackName = enc->m_bPlaybackName;
            enc->m_bPlaybackName = on && showName;
            if (enc->m_bPlaybackName)
                enc->SetLabelText(name);
            else if (wasPlaybackName && !on)
                // The played camera's name goes: the pane names its own source again.
                RefreshPaneLabels(pane, i, m_nScheme);
        }
        return;
    }
}

void CTVWallBodyUI::OnSchemeSaveResult(WPARAM wParam, LPARAM lParam) {
    const uint16_t ins = uint16_t((wParam >> 16) & 0xFF);
    if (ins < 1 || ins > 254 || ins != m_wNvr || !m_pEnv) return;
    const uint16_t r = uint16_t(wParam & 0xFFFF);
    const uint32_t value = uint32_t(lParam);
    if (r == 0) {
        m_pEnv->CommitScheme(ins, value);
    } else if (r == 10) {
        const uint32_t key = value & 0xFFFF;
        if (m_pEnv->RevertScheme(ins, key) && int(key) - 1 == m_nScheme) {
            // Shown again from the cache although it is the shown scheme.
            if (TNcTvWallTables* blocks = Blocks(m_nScheme)) Fill(m_wNvr, m_nScheme, blocks);
        }
        m_pEnv->ShowBox(m_pEnv->TxtResource(value >> 16));
    }
}

void CTVWallBodyUI::OnRemoteLoginStatus(uint32_t address, WPARAM wParam) {
    // Only reports of the shown NVR count, and only the panes whose source is the remote NVR
    // at that address: a name match would also catch panes of NVRs whose names contain it.
    const uint16_t ins = uint16_t((wParam >> 16) & 0xFF);
    TNcTvWallTables* t = ins == m_wNvr ? Blocks(m_nScheme) : nullptr;
    if (!t) return;
    const uint16_t r = uint16_t(wParam & 0xFFFF);
    bool failed = false;
    for (int i = 0; i < PaneCount(); ++i) {
        const uint8_t* rec = RemoteRecord(t, i);
        uint32_t a = 0;
        std::memcpy(&a, rec, 4);
        TTvWallPaneItem& item = *m_vecItems[size_t(i)];
        if (t->abyDetail[i] != 1 || a != address || !item.pPane) continue;
        CControlUI* e = TvWallPanePart(item.pPane, "ErrText");
        if (r != 0) {
            item.nRemote = item.nRemoteFailed = 1;
            failed = true;
            if (e && (r == 48006 || r == 48007)) {
                e->SetText(m_pEnv->TxtResource(r).c_str());
                e->SetVisible(true);
            } else {
                HideErrText(item.pPane);
            }
        } else {
            item.nRemote = item.nRemoteFailed = 0;
            if (e) e->SetVisible(false);
        }
    }
    if (failed && !m_bBlinkRunning && m_pManager) {
        m_pManager->SetTimer(this, kBlinkTimer, kBlinkMs);
        m_bBlinkRunning = true;
        m_nBlinkTick = 0;
    }
}

void CTVWallBodyUI::OnBlinkTick() {
    if (!m_bBlinkRunning) return;
    bool blinked = false;
    for (auto& item : m_vecItems) {
        if (!item->pPane) continue;
        DWORD want = item->pPane == m_pSelectedPane ? kBorderSelected : kBorderNormal;
        if (item->nRemote == 1 && item->nRemoteFailed == 1) {
            want = m_nBlinkTick % 2 == 0 ? kBlinkGreen : kBlinkRed;
            blinked = true;
        }
        if (item->pPane->GetBorderColor() != want) {
            item->pPane->SetBorderColor(want);
            item->pPane->Invalidate();
        }
    }
    if (blinked) {
        if (++m_nBlinkTick >= 101) m_nBlinkTick = 0;
        return;
    }
    if (m_pManager) m_pManager->KillTimer(this, kBlinkTimer);
    m_bBlinkRunning = false;
    m_nBlinkTick = 0;
}

void CTVWallBodyUI::OnErrTextTick() {
    if (m_pManager) m_pManager->KillTimer(this, kErrTextTimer);
    CControlUI* e = m_pErrPane ? TvWallPanePart(m_pErrPane, "ErrText")
                               : (m_pManager ? m_pManager->FindControl("ErrText") : nullptr);
    if (e) {
        e->SetText("");
        e->SetVisible(false);
    }
    m_bErrShown = false;
    m_pErrPane = nullptr;
}

void CTVWallBodyUI::SetPos(RECT rc, bool needInvalidate) {
    // The body places its panes itself, from the scheme's geometry.
    CControlUI::SetPos(rc, needInvalidate);
    // The tip keeps the place and size its skin gives it.
    if (CControlUI* tip = EmptyTip(); tip && tip->IsVisible()) {
        const SIZE at = tip->GetFixedXY();
        tip->SetPos(RECT{rc.left + at.cx, rc.top + at.cy, rc.left + at.cx + tip->GetFixedWidth(),
                         rc.top + at.cy + tip->GetFixedHeight()});
    }
    LayoutPanes(false);
}

void CTVWallBodyUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kBlinkTimer) return OnBlinkTick();
    if (event.Type == UIEVENT_TIMER && event.wParam == kErrTextTimer) return OnErrTextTick();
    if (HScrollEvent(event)) return;
    CContainerUI::DoEvent(event);
}

void CTVWallBodyUI::RefreshNvrPaneLabels(uint16_t nvr) {
    if (!HasNvr() || nvr != m_wNvr) return;
    for (int i = 0; i < PaneCount(); ++i) RefreshPaneLabels(m_vecItems[i]->pPane, i, m_nScheme);
}

void CTVWallBodyUI::ReloadLangText() {
    CContainerUI::ReloadLangText();
    for (auto& item : m_vecItems)
        if (!item->pPane)
            for (int c = 0; c < GetCount(); ++c)
                if (!FindPaneIndex(GetItemAt(c), nullptr)) {
                    item->pPane = GetItemAt(c);
                    break;
                }
    for (int i = 0; i < PaneCount(); ++i) RefreshPaneLabels(m_vecItems[i]->pPane, i, m_nScheme);
}
