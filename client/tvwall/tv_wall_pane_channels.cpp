// The channels of a TV-wall pane: taking its source or its output off, with the change sent to
// the wall when the scheme runs there and put back when that fails.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "client/tvwall/tv_wall_auto_size_label.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_pane_parts.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/uikit/lang_str.h"

namespace {

// Pane i has a 36-byte scheme entry at 42 + i * 36: the source reference in its first 16 bytes,
// the decoder reference in the next 16. For pane 2 these are at 114 and 130.
constexpr size_t kPanesAt = 42, kPaneSize = 36, kRefSize = 16, kDecRefAt = 16;
// The first 64 bytes of abyDetail hold one remote flag per pane; the 143-byte remote NVR records
// follow. Pane 2 has its flag at byte 2 and its record at 64 + 2 * 143 = 350.
constexpr size_t kRemoteRecordsAt = 64, kRemoteSize = 143;

// What a change of a pane's channels may have to put back.
struct TPaneBackup {
    uint8_t ref[kRefSize];
    uint8_t remoteFlag;
    uint8_t remote[kRemoteSize];
    std::string label;
    TTvWallPaneItem item;
};

// The whole state of one pane: its scheme entry, remote flag and record, label texts and item,
// taken before a change that the wall may refuse.
struct TPaneState {
    uint8_t entry[kPaneSize];
    uint8_t remoteFlag;
    uint8_t remote[kRemoteSize];
    std::string enc, dec;
    TTvWallPaneItem item;
};

// Must be called before the first change to the pane, including the label texts. A label that is
// not found is saved as an empty string.
TPaneState SavePane(TNcTvWallTables* t, int i, const TTvWallPaneItem& item) {
    TPaneState st;
    std::memcpy(st.entry, t->abyStyle + kPanesAt + size_t(i) * kPaneSize, kPaneSize);
    st.remoteFlag = t->abyDetail[i];
    std::memcpy(st.remote, t->abyDetail + kRemoteRecordsAt + size_t(i) * kRemoteSize, kRemoteSize);
    if (auto* l = TvWallPaneLabel(item.pPane, "AutoSizeLabelEnc")) st.enc = l->GetLabelText();
    if (auto* l = TvWallPaneLabel(item.pPane, "AutoSizeLabelDec")) st.dec = l->GetLabelText();
    st.item = item;
    return st;
}

void PaneButtons(const TTvWallPaneItem& item) {
    if (CControlUI* roll = TvWallPanePart(item.pPane, "TvChnRoll")) roll->SetEnabled(item.byRollAllowed == 1);
    if (CControlUI* play = TvWallPanePart(item.pPane, "TvChnPlayback")) play->SetEnabled(item.byPlaybackAllowed == 1);
}

// Writes back everything SavePane took. The item is restored before the buttons are set, because
// PaneButtons reads the permissions from it.
void RestorePane(TNcTvWallTables* t, int i, TTvWallPaneItem* item, const TPaneState& st) {
    std::memcpy(t->abyStyle + kPanesAt + size_t(i) * kPaneSize, st.entry, kPaneSize);
    t->abyDetail[i] = st.remoteFlag;
    std::memcpy(t->abyDetail + kRemoteRecordsAt + size_t(i) * kRemoteSize, st.remote, kRemoteSize);
    *item = st.item;
    if (auto* l = TvWallPaneLabel(item->pPane, "AutoSizeLabelEnc")) l->SetLabelText(st.enc);
    if (auto* l = TvWallPaneLabel(item->pPane, "AutoSizeLabelDec")) l->SetLabelText(st.dec);
    PaneButtons(*item);
}

// A pane reference made from the leading device-and-channel record of a channel record:
// bytes 0, 1, 4, 5 and 8..15; the others 0.
void MakeRef(uint8_t* ref, const uint8_t* rec) {
    std::memset(ref, 0, kRefSize);
    for (size_t b : {0, 1, 4, 5}) ref[b] = rec[b];
    std::memcpy(ref + 8, rec + 8, 8);
}

// The scheme as it was before an edit: the cache entry now, with `undo` taking the edit out.
std::shared_ptr<const std::map<int, TNcTvWallTables>> BeforeOf(int scheme, const TNcTvWallTables& now,
                                                               const std::function<void(TNcTvWallTables*)>& undo) {
    auto before = std::make_shared<std::map<int, TNcTvWallTables>>();
    // The undo works on this copy, so the cache entry keeps the edit. The map holds the one scheme
    // that was edited.
    TNcTvWallTables& old = (*before)[scheme] = now;
    undo(&old);
    return before;
}

std::string Text(const uint8_t* p, size_t n) { return TvWallRecordText(p, n); }

constexpr size_t kEncNameAt = 26, kDecNameAt = 40, kNameLen = 32, kRemoteChnNameAt = 109, kRemoteNvrNameAt = 76;

}  // namespace

// The result tells whether the drag data was of the expected sort, not whether the pane changed:
// an unhandled kind or a refused source still returns true. Kinds 2 to 4 bring a camera, kind 5 a
// decoder output.
bool CTVWallBodyUI::DropOnPane(const char* tag, int kind, uint32_t key, CControlUI* pane) {
    if (!tag || std::strcmp(tag, "TDLDragDataObject") != 0) return false;
    if (kind >= 2 && kind <= 4) PaneSelEncChn(pane, kind, key);
    if (kind == 5) AssignDecoderChannel(key, pane);
    return true;
}

// A later refusal puts the whole scheme back as it was before the edit: `t` still holds the
// pane's old state, which `saved` gives, until it is taken back here.
void CTVWallBodyUI::ApplyOrPutBack(TNcTvWallTables* t, int i, const void* saved) {
    // A scheme that is not running on the wall has nothing to send; the edit simply stays in its
    // tables.
    if (!m_pEnv->IsCurTvWallScheme(m_nScheme)) return;
    // The pointer is untyped because TPaneState is local to this source file. It must point to
    // what SavePane returned for this same pane before the edit.
    const TPaneState& st = *static_cast<const TPaneState*>(saved);
    if (ApplyEdit(BeforeOf(m_nScheme, *t, [&](TNcTvWallTables* old) {
            std::memcpy(old->abyStyle + kPanesAt + size_t(i) * kPaneSize, st.entry, kPaneSize);
            old->abyDetail[i] = st.remoteFlag;
            std::memcpy(old->abyDetail + kRemoteRecordsAt + size_t(i) * kRemoteSize, st.remote, kRemoteSize);
        })))
        return;
    // Reached when the edit is refused at once: the pane's tables, item, labels and buttons are
    // put back from the saved state.
    RestorePane(t, i, m_vecItems[size_t(i)].get(), st);
}

void CTVWallBodyUI::ShowRefusal(CControlUI* pane) {
    // One refusal text is tracked at a time. The text on the previous pane is cleared first,
    // because once m_pErrPane is overwritten nothing here would find it again.
    if (m_bErrShown && m_pErrPane && m_pErrPane != pane)
        if (CControlUI* e = TvWallPanePart(m_pErrPane, "ErrText")) {
            e->SetText("");
            e->SetVisible(false);
        }
    if (CControlUI* e = TvWallPanePart(pane, "ErrText")) {
        e->SetText(LangStr(kRefusalText));
        e->SetVisible(true);
    }
    m_bErrShown = true;
    m_pErrPane = pane;
    if (m_pManager) m_pManager->SetTimer(this, kErrTextTimer, kErrTextMs);
}

// Puts a camera on a pane. All lookups that can fail come before the first write, so each early
// return leaves the pane's tables and labels as they were. After that the order is save, stop
// playback, edit, and send if the scheme is running.
void CTVWallBodyUI::PaneSelEncChn(CControlUI* pane, int kind, uint32_t key) {
    // Reverses the tree's key packing: 0x07030500 is NVR 3, device 5, channel 0.
    const uint16_t n = uint16_t((key >> 16) & 0xFF);
    const uint8_t d = uint8_t((key >> 8) & 0xFF), c = uint8_t(key & 0xFF);
    TNcTvWallTables* t = HasNvr() ? Blocks(m_nScheme) : nullptr;
    if (!t) return;
    // Remote means that the camera belongs to another NVR than the one this wall works with. Such
    // a source also needs that NVR's record stored beside the pane entry.
    const bool remote = n != m_wNvr;
    if (remote && m_pEnv->RemoteSourcesRefused(m_wNvr)) return ShowRefusal(pane);
    uint8_t rec[68] = {};
    int i = -1;
    if (!m_pEnv->EncChnRecord(n, d, c, rec) || !FindPaneIndex(pane, &i)) return;
    uint8_t record[kRemoteSize] = {};
    if (remote && !m_pEnv->RemoteSourceRecord(n, record)) return;
    TTvWallPaneItem& item = *m_vecItems[size_t(i)];
    const TPaneState saved = SavePane(t, i, item);
    StopPanePlayback(i);
    uint8_t* ref = t->abyStyle + kPanesAt + size_t(i) * kPaneSize;
    MakeRef(ref, rec);
    // Byte 14 selects the stream: 1 for kind 4, otherwise 0. It lies in the range MakeRef copies,
    // so it has to be set afterwards.
    ref[14] = kind == 4 ? 1 : 0;
    const std::string chn = Text(rec + kEncNameAt, kNameLen), stream = kind == 4 ? LangStr(64) : LangStr(63);
    uint8_t* remoteRec = t->abyDetail + kRemoteRecordsAt + size_t(i) * kRemoteSize;
    std::string label;
    if (remote) {
        std::memcpy(remoteRec, record, kRemoteSize);
        // Clears bytes 109 to 141 so that no tail of an older name remains. A 32-byte name takes
        // 109 to 140 and leaves 141 as its terminating zero; 142 is the record's last byte.
        std::memset(remoteRec + kRemoteChnNameAt, 0, kNameLen + 1);
        std::memcpy(remoteRec + kRemoteChnNameAt, chn.data(), chn.size());
        remoteRec[142] = 0;
        t->abyDetail[i] = 1;
        label = Text(remoteRec + kRemoteNvrNameAt, kNameLen) + "-" + chn + "-" + stream;
        item.nRemote = 1;
        // With a camera from another NVR, neither channel roll nor playback is offered on the
        // pane.
        item.byRollAllowed = item.byPlaybackAllowed = 0;
    } else {
        t->abyDetail[i] = 0;
        // Removes what an earlier remote source may have left, so that flag and record agree.
        std::memset(remoteRec, 0, kRemoteSize);
        label = chn + "-" + stream;
        item.nRemote = 0;
        // Asked after the new reference and the cleared remote flag are in the tables; the decoder
        // reference of the pane is untouched.
        item.byRollAllowed = IsPaneRollAllowed(i) ? 1 : 0;
        item.byPlaybackAllowed = IsPanePlaybackAllowed(i) ? 1 : 0;
    }
    if (auto* enc = TvWallPaneLabel(pane, "AutoSizeLabelEnc")) enc->SetLabelText(TvWallFitLabel(label));
    PaneButtons(item);
    HideErrText(pane);
    SelectPane(pane);
    m_pEnv->SetTvWallSchemeSaved(true, m_nScheme);
    // A channel roll on this output would switch the new source away again: it is stopped
    // (not restarted) before the running scheme is sent.
    if (m_pEnv->IsCurTvWallScheme(m_nScheme))
        if (const int rc = m_pEnv->StopChnRollOnOutput(m_wNvr, i + 1); rc != -1)
            NcLogInfo(remote ? "PaneSelEncChn LoadTvChannelPrj remote nvr ret %d\n"
                             : "PaneSelEncChn LoadTvChannelPrj local nvr ret %d\n",
                      rc & 0xFFFF);
    ApplyOrPutBack(t, i, &saved);
}

void CTVWallBodyUI::AssignDecoderChannel(uint32_t key, CControlUI* pane) {
    const uint16_t n = uint16_t((key >> 16) & 0xFF);
    const uint8_t d = uint8_t((key >> 8) & 0xFF), c = uint8_t(key & 0xFF);
    // A decoder output is accepted just from the wall's own NVR; unlike a camera, one from another
    // NVR is ignored without a message.
    TNcTvWallTables* t = n == m_wNvr && HasNvr() ? Blocks(m_nScheme) : nullptr;
    uint8_t rec[75] = {};
    if (!t || !m_pEnv->DecChnRecord(n, d, c, rec)) return;
    // The pane count is read from the scheme and capped at 64, the number of remote flags that fit
    // before the records.
    const int count = std::min<int>(t->abyStyle[8], 64);
    for (int k = 0; k < count; ++k) {
        const uint8_t* dec = t->abyStyle + kPanesAt + size_t(k) * kPaneSize + kDecRefAt;
        // Bytes 0 and 5 together identify an output, and a zero byte 0 does not count as one. The
        // target pane is compared too, so dropping an output on the pane that already has it also
        // shows the box and changes nothing.
        if (rec[0] != 0 && dec[0] == rec[0] && dec[5] == rec[5]) {
            m_pEnv->ShowBox(LangStr(171));
            return;
        }
    }
    int i = -1;
    if (!FindPaneIndex(pane, &i)) return;
    TTvWallPaneItem& item = *m_vecItems[size_t(i)];
    const TPaneState saved = SavePane(t, i, item);
    StopPanePlayback(i);
    // Rewrites the decoder half of the entry; the source reference before it stays, so the pane
    // keeps its camera.
    MakeRef(t->abyStyle + kPanesAt + size_t(i) * kPaneSize + kDecRefAt, rec);
    if (auto* dec = TvWallPaneLabel(pane, "AutoSizeLabelDec")) dec->SetLabelText(Text(rec + kDecNameAt, kNameLen));
    item.byRollAllowed = IsPaneRollAllowed(i) ? 1 : 0;
    item.byPlaybackAllowed = IsPanePlaybackAllowed(i) ? 1 : 0;
    PaneButtons(item);
    HideErrText(pane);
    SelectPane(pane);
    m_pEnv->SetTvWallSchemeSaved(true, m_nScheme);
    ApplyOrPutBack(t, i, &saved);
}

// Buttons lie somewhere inside a pane, so the parents are tried one by one until a control is
// known as a pane. A null control, or one outside the panes, gives -1.
int CTVWallBodyUI::PaneIndexOf(CControlUI* control) const {
    for (CControlUI* c = control; c; c = c->GetParent()) {
        int index = -1;
        if (FindPaneIndex(c, &index)) return index;
    }
    return -1;
}

void CTVWallBodyUI::OnPaneButtonClick(CControlUI* button) {
    // A null button gives an empty name, which matches none of the names below.
    const std::string text = button ? button->GetName().GetData() : "";
    const char* name = text.c_str();
    if (strcasecmp(name, "EncClose") == 0) return CloseEncoder(button);
    if (strcasecmp(name, "DecClose") == 0) return CloseDecoder(button);
    if (strcasecmp(name, "TvChnRoll") == 0) {
        if (const int i = PaneIndexOf(button); i >= 0 && m_pEnv) m_pEnv->ShowTvWallChnRollWnd(i);
        return;
    }
    if (strcasecmp(name, "TvChnPlayback") == 0) return StartPanePlayback(button);
    if (strcasecmp(name, "StopPlay") == 0) return StopPanePlayback(PaneIndexOf(button));
    if (strcasecmp(name, "TvPaneClose") == 0) return ClosePane(button);
}

void CTVWallBodyUI::StartPanePlayback(CControlUI* button) {
    const int i = PaneIndexOf(button);
    TNcTvWallTables* t = i >= 0 ? Blocks(m_nScheme) : nullptr;
    if (!t || !m_pEnv) return;
    int task = m_anPlayTask[size_t(i)];
    // A pane keeps its playback task for repeated use, but just within one scheme. -1 means it has
    // none; after a switch to another scheme the stored number is not reused and a free task is
    // asked for.
    if (task == -1 || m_nPlaybackScheme != m_nScheme) {
        task = m_pEnv->FreeRecPlayTask();
        // Without a free task nothing has been stored yet, so the pane keeps its previous state.
        if (task < 0) return;
        m_anPlayTask[size_t(i)] = task;
        m_nPlaybackScheme = m_nScheme;
    }
    const uint8_t* dec = t->abyStyle + kPanesAt + size_t(i) * kPaneSize + kDecRefAt;
    // Passes the two bytes that identify the output in the duplicate check of
    // AssignDecoderChannel.
    m_pEnv->ShowTvWallPlaybackWnd(task, dec[5], m_wNvr, dec[0]);
}

// Takes the camera off and leaves the decoder output. Playback is not stopped and its button is
// not changed; just the roll is withdrawn.
void CTVWallBodyUI::CloseEncoder(CControlUI* button) {
    const int i = PaneIndexOf(button);
    TNcTvWallTables* t = i >= 0 ? Blocks(m_nScheme) : nullptr;
    if (!t) return;
    TTvWallPaneItem& item = *m_vecItems[i];
    CTVWallAutoSizeLabelUI* enc = TvWallPaneLabel(item.pPane, "AutoSizeLabelEnc");
    uint8_t* ref = t->abyStyle + kPanesAt + size_t(i) * kPaneSize;
    uint8_t* remote = t->abyDetail + kRemoteRecordsAt + size_t(i) * kRemoteSize;
    // Holds the fields this method changes, taken before the clearing below.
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
    // ApplyEdit runs just for the scheme on the wall; for another one the condition ends early and
    // the change is kept and marked below.
    if (m_pEnv->IsCurTvWallScheme(m_nScheme) && !ApplyEdit(BeforeOf(m_nScheme, *t, [&](TNcTvWallTables* old) {
            std::memcpy(old->abyStyle + kPanesAt + size_t(i) * kPaneSize, b.ref, kRefSize);
            old->abyDetail[i] = b.remoteFlag;
            std::memcpy(old->abyDetail + kRemoteRecordsAt + size_t(i) * kRemoteSize, b.remote, kRemoteSize);
        }))) {
        // The wall refused: tables, item, label and button return to the backup, and the method
        // leaves before the scheme is marked.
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

// The counterpart of CloseEncoder: the output goes, while the camera, its remote flag and its
// remote record stay.
void CTVWallBodyUI::CloseDecoder(CControlUI* button) {
    const int i = PaneIndexOf(button);
    TNcTvWallTables* t = i >= 0 ? Blocks(m_nScheme) : nullptr;
    if (!t) return;
    // Playback is stopped while the decoder reference is still in place. It is not started again
    // if the wall then refuses the change.
    StopPanePlayback(i);
    TTvWallPaneItem& item = *m_vecItems[i];
    CTVWallAutoSizeLabelUI* dec = TvWallPaneLabel(item.pPane, "AutoSizeLabelDec");
    uint8_t* ref = t->abyStyle + kPanesAt + size_t(i) * kPaneSize + kDecRefAt;
    TPaneBackup b;
    std::memcpy(b.ref, ref, kRefSize);
    b.label = dec ? dec->GetLabelText() : "";
    b.item = item;

    // Reads the item's flags at each call, so the same code disables the buttons after the
    // clearing and restores them after a refusal.
    auto buttons = [&] {
        if (CControlUI* roll = TvWallPanePart(item.pPane, "TvChnRoll")) roll->SetEnabled(item.byRollAllowed == 1);
        if (CControlUI* play = TvWallPanePart(item.pPane, "TvChnPlayback"))
            play->SetEnabled(item.byPlaybackAllowed == 1);
    };
    // All zeros means no output: the duplicate check skips such an entry, and the output can be
    // given to another pane.
    std::memset(ref, 0, kRefSize);
    if (dec) dec->SetLabelText("");
    item.byRollAllowed = item.byPlaybackAllowed = 0;
    buttons();
    HideErrText(item.pPane);
    if (m_pEnv->IsCurTvWallScheme(m_nScheme) && !ApplyEdit(BeforeOf(m_nScheme, *t, [&](TNcTvWallTables* old) {
            // The decoder reference is the one part of the tables changed here, so undoing it is
            // enough to get the scheme as it was.
            std::memcpy(old->abyStyle + kPanesAt + size_t(i) * kPaneSize + kDecRefAt, b.ref, kRefSize);
        }))) {
        std::memcpy(ref, b.ref, kRefSize);
        if (dec) dec->SetLabelText(b.label);
        item.byRollAllowed = b.item.byRollAllowed;
        item.byPlaybackAllowed = b.item.byPlaybackAllowed;
        buttons();
        return;
    }
    m_pEnv->SetTvWallSchemeSaved(true, m_nScheme);
}
