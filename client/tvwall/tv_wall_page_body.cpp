// The TV-wall page's body: what it reads of the wall NVR's cache and of the page, the choice
// of a scheme in the scheme list, the TV results that reach it, the running scheme sent
// again after a pane of it changed, and the page's tool windows.
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/uikit/multi_item_list.h"
#include "client/tvwall/tv_wall_auto_size_label.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_disp.h"
#include "client/tvwall/tv_wall_list_items.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/tvwall/tv_wall_chn_roll_wnd.h"
#include "client/tvwall/tv_wall_pane_decor.h"
#include "client/tvwall/tv_wall_remote_src.h"
#include "client/tvwall/tv_wall_scheme_list_item.h"
#include "client/tvwall/tv_wall_scheme_roll_wnd.h"
#include "client/tvwall/tv_wall_tool_wnds.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr int kSchemes = 16;
constexpr size_t kEthExLen = 60;  // three extended address entries
// The TV-wall page's tool windows: popups with a dialog frame over the main window.
constexpr DWORD kToolWndStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// Gives the client library cache of one NVR, or null when there is no data centre, the NVR is not
// in it or it has no library data. The lookup is made anew on each call, so the body environment
// below keeps no cache pointer that could outlive its NVR.
CNCLibData* LibOf(CNcLocalDataCenter* dc, uint16_t nvr) {
    CNcNvrData* data = dc ? dc->GetNvrData(nvr) : nullptr;
    return data ? data->GetLibData() : nullptr;
}

}  // namespace

// The wall NVR's cache and the page's scheme state, as the body asks for them.
class CTvWallPageBodyEnv : public ITvWallBodyEnv {
public:
    // Both pointers are borrowed. The page owns this object through m_pTvWallEnv, so the page is
    // there as long as the environment is.
    CTvWallPageBodyEnv(CTvWallPage* page, ITvWallPageFrame* frame) : m_pPage(page), m_pFrame(frame) {}
    TNcTvWallTables* SchemeBlocks(uint16_t nvr, int scheme) override {
        CNCLibData* lib = LibOf(m_pFrame->TvWallDataCenter(), nvr);
        // The scheme number counts from 0, so 0 to 15 pass. The range is tested before the cast,
        // since -1 would turn into 4294967295 as a uint32_t.
        return lib && scheme >= 0 && scheme < kSchemes ? lib->GetTvWallStylePtrs(uint32_t(scheme)) : nullptr;
    }
    bool EncChnRecord(uint16_t nvr, uint8_t dev, uint8_t chn, uint8_t* rec) override {
        CNCLibData* lib = LibOf(m_pFrame->TvWallDataCenter(), nvr);
        // The cache takes the channel before the device, the reverse of this method's own
        // parameters. Both are uint8_t, so swapping them would compile without a word. The decoder
        // lookup below has the same order.
        return lib && lib->GetEncChnInfo(chn, dev, rec) == 1;
    }
    bool DecChnRecord(uint16_t nvr, uint8_t dev, uint8_t chn, uint8_t* rec) override {
        CNCLibData* lib = LibOf(m_pFrame->TvWallDataCenter(), nvr);
        return lib && lib->GetDecChnInfo(chn, dev, rec) == 1;
    }
    bool CommitScheme(uint16_t nvr, uint32_t key) override {
        CNCLibData* lib = LibOf(m_pFrame->TvWallDataCenter(), nvr);
        return lib && lib->SaveTvWallStyle(key) == 1;
    }
    bool RevertScheme(uint16_t nvr, uint32_t key) override {
        CNCLibData* lib = LibOf(m_pFrame->TvWallDataCenter(), nvr);
        return lib && lib->RestoreTvWallStyle(key) == 1;
    }
    bool IsCurTvWallScheme(int scheme) override { return m_pPage->IsCurTvWallScheme(scheme); }
    void SetTvWallSchemeSaved(bool modified, int scheme) override { m_pPage->SetTvWallSchemeSaved(modified, scheme); }
    void UpdateTvWallPlayTitle(int task) override { m_pPage->UpdateTvWallPlayTitle(task); }
    bool ApplyTvWallScheme(int scheme, std::function<void(bool taken)> done) override {
        return m_pPage->ApplyTvWallScheme(scheme, std::move(done));
    }
    // The answer goes to `take`, which may run before this method returns (no library data, no
    // dispatcher, another NVR than the wall's, or a command that could not be asked) or later on
    // the window thread. When the wall NVR's commands are dropped meanwhile, it does not run at
    // all, so a caller must not count on it.
    void AskChnRollRunsOnOutput(uint16_t nvr, int output, std::function<void(bool runs)> take) override {
        CNcNvrData* data = m_pFrame->TvWallDataCenter() ? m_pFrame->TvWallDataCenter()->GetNvrData(nvr) : nullptr;
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        ITVDisp* tv = TvDispOf(data);
        if (!lib || !tv) return take(false);
        // The run state: byte 1 set while a channel roll runs, byte 4 its output number.
        auto runs = [lib, output] {
            // The state is fetched inside the lambda and not captured, so in the asked case it is
            // read after GetTvWallStatus has come back. The result code of that read is ignored:
            // when it fails, the state already in the cache decides. With dwStyle 0x00030102, byte
            // 1 is 1, so a roll runs, and the answer is true if byFlag is the asked output.
            const TNcTvWallState st = lib->GetTvWallState();
            return ((st.dwStyle >> 8) & 0xFF) == 1 && st.byFlag == output;
        };
        // The state is read in the wall NVR's lane; another NVR's cache answers as it is.
        if (data != m_pPage->TvWallNvr() ||
            !m_pPage->AskTvWall([](ITVDisp* d) { return d->GetTvWallStatus(); },
                                [runs, take](int, const std::string&) { take(runs()); }))
            take(runs());
    }
    // Fills `record` with what is needed to reach the NVR `srcNvr` as a source. False, with the
    // record untouched, when that NVR is not in the data centre. The address of the live
    // connection is preferred, and the login settings stand in when there is none.
    bool RemoteSourceRecord(uint16_t srcNvr, uint8_t* record) override {
        CNcNvrData* src = m_pFrame->TvWallDataCenter() ? m_pFrame->TvWallDataCenter()->GetNvrData(srcNvr) : nullptr;
        if (!src) return false;
        TTvWallRemoteSrcFrom from;
        CNCLibData* lib = src->GetLibData();
        TNcConInfo con{};
        if (lib && lib->GetConnInfo(&con) == 1) {
            from.dwAddress = con.dwNVRIP;
            from.wPort = con.wPort;
        } else {
            // Without its connection record: the address the client reaches that NVR at (by
            // its login mode), when it is dotted.
            const bool remote = src->DefaultLoginMode == 1;
            in_addr ip{};
            // inet_pton gives 1 just for a dotted address and writes it in network byte order. For
            // a host name nothing is assigned and dwAddress keeps its initial value, while the
            // port is still filled in.
            if (inet_pton(AF_INET, remote ? src->NvrAddrRemote : src->NvrAddr, &ip) == 1) from.dwAddress = ip.s_addr;
            from.wPort = remote ? src->NvrPortRemote : src->NvrPort;
        }
        // `from` holds bare pointers into these buffers and into the strings below, so they have
        // to stay in scope until TvWallRemoteSrcRecord has run.
        std::vector<uint8_t> net(NCLIB_NETPARAM_LEN), ethEx(kEthExLen);
        if (lib) {
            lib->GetNetParam(net.data(), ethEx.data());
            from.pbyNet = net.data();
            // Without these ports pbyEthEx keeps its initial value, although GetNetParam was given
            // the buffer in either case.
            if (TvWallHasEthExPorts(lib->GetTypeCode(), lib->GetNvrVersion())) from.pbyEthEx = ethEx.data();
        }
        // The three fields are fixed arrays that may be filled to the last byte without a
        // terminator. strnlen stops at the array's end, and the string copy supplies the zero that
        // c_str() needs.
        const std::string user(src->NvrUserName, strnlen(src->NvrUserName, sizeof src->NvrUserName));
        const std::string password(src->NvrPwd, strnlen(src->NvrPwd, sizeof src->NvrPwd));
        const std::string name(src->NvrName, strnlen(src->NvrName, sizeof src->NvrName));
        from.szUser = user.c_str();
        from.szPassword = password.c_str();
        from.szNvrName = name.c_str();
        TvWallRemoteSrcRecord(from, record);
        return true;
    }
    void ShowTvWallChnRollWnd(int pane) override { m_pPage->ShowTvWallChnRollWnd(pane); }
    int FreeRecPlayTask() override { return m_pPage->FreeRecPlayTask(); }
    void ShowTvWallPlaybackWnd(int task, uint8_t decChn, uint16_t nvr, uint8_t decDev) override {
        m_pPage->ShowTvWallPlaybackWnd(task, decChn, nvr, decDev);
    }
    void StopTvWallPlayback(int task) override { m_pPage->StopTvWallPlayback(task); }
    // Stops the channel roll on `output` if one runs there. The result is -1 when there is nothing
    // to stop or its plan is not found, 0 when the stop was queued (the NVR has not answered yet),
    // and otherwise the result of the direct call.
    int StopChnRollOnOutput(uint16_t nvr, int output) override {
        CNcNvrData* data = m_pFrame->TvWallDataCenter() ? m_pFrame->TvWallDataCenter()->GetNvrData(nvr) : nullptr;
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        ITVDisp* tv = TvDispOf(data);
        if (!lib || !tv) return -1;
        const TNcTvWallState st = lib->GetTvWallState();
        if (((st.dwStyle >> 8) & 0xFF) != 1 || st.byFlag != output) return -1;
        std::vector<uint8_t> plans(16 * NCLIB_TWPLAN_LEN);
        uint32_t count = 0;
        lib->GetTwCyclePlans(plans.data(), &count);
        // The buffer has room for 16 plans, so the count reported by the cache is capped before it
        // is used to step through it.
        for (uint32_t i = 0; i < count && i < 16; ++i) {
            const uint8_t* plan = plans.data() + i * NCLIB_TWPLAN_LEN;
            uint32_t id = 0;
            std::memcpy(&id, plan, 4);
            // The plan's first four bytes are its id, and the run state carries the id of the
            // running plan in byte 2. With dwStyle 0x00030102 the plan with id 3 is looked for.
            // memcpy is used because a record in the byte buffer need not be aligned for a
            // uint32_t.
            if (id != ((st.dwStyle >> 16) & 0xFF)) continue;
            // The stop waits for the NVR: it goes out in the wall NVR's lane ahead of the
            // scheme sent after it; a refusal is logged.
            auto copy = std::make_shared<std::vector<uint8_t>>(plan, plan + NCLIB_TWPLAN_LEN);
            // The command runs after this method has returned and `plans` is gone, hence the
            // shared copy that the lambda keeps alive.
            const bool asked = data == m_pPage->TvWallNvr() &&
                               m_pPage->AskTvWall([copy](ITVDisp* d) { return d->CtrlTwChnCyclePlan(copy->data(), 1); },
                                                  [](int rc, const std::string&) {
                                                      // Just the low 16 bits count as an error here, so a
                                                      // result such as 0x10000 is not logged.
                                                      if (rc & 0xFFFF)
                                                          NcLogError("the channel roll was not stopped, %d\n", rc);
                                                  });
            // The direct call serves another NVR than the wall's, and also a wall NVR whose
            // command could not be asked. It holds the calling thread until the NVR has answered.
            return asked ? 0 : tv->CtrlTwChnCyclePlan(plan, 1);
        }
        // A roll runs on the output, but the cache has no plan with its id. The caller gets the
        // same -1 as for no roll.
        return -1;
    }
    // The client library knows no model groups that refuse other NVRs' channels.
    bool RemoteSourcesRefused(uint16_t) override { return false; }
    int ModelChnCapacity(uint16_t nvr) override {
        CNCLibData* lib = LibOf(m_pFrame->TvWallDataCenter(), nvr);
        return lib ? lib->GetMaxChnNum() : 0;
    }
    std::string TxtResource(uint32_t code) override {
        return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string();
    }
    // Over the main window, centred on it, as the page's other boxes.
    void ShowBox(const std::string& text) override {
        const char* caption = LangStr(168);
        ShowNvrMessageBox(m_pFrame->TvWallHostWnd(), 255, text.c_str(), caption ? caption : "", 0x2000);
    }

private:
    CTvWallPage* m_pPage;
    ITvWallPageFrame* m_pFrame;
};

CTvWallPage::CTvWallPage(ITvWallPageFrame* frame) : m_pFrame(frame) {}

// The page leaves the sink slot before its members are destroyed, so that a handler cannot find a
// page that is half gone.
CTvWallPage::~CTvWallPage() { m_sinkReg.Clear(); }

CControlUI* CTvWallPage::CreateTvWallControl(const char* cls) {
    // The body is made once. A second "TVWallBody" fails this test and falls through to
    // CreateTvWallPaneDecor at the end. The environment is made first because the body is given a
    // bare pointer to it.
    if (std::strcmp(cls, "TVWallBody") == 0 && !m_pTvWallBody) {
        if (!m_pTvWallEnv) m_pTvWallEnv = std::make_unique<CTvWallPageBodyEnv>(this, m_pFrame);
        m_pTvWallBody = new CTVWallBodyUI(m_pTvWallEnv.get());
        return m_pTvWallBody;
    }
    if (std::strcmp(cls, "TVWallBodyPane") == 0) return new CTVWallBodyPaneUI(this);
    if (std::strcmp(cls, "TVWallAutoSizeLabel") == 0) return new CTVWallAutoSizeLabelUI;
    if (std::strcmp(cls, CTvWallSchemeListItemUI::kTag) == 0) return new CTvWallSchemeListItemUI;
    if (std::strcmp(cls, CTvWallListDevItemUI::kTag) == 0) return new CTvWallListDevItemUI;
    if (std::strcmp(cls, CTvWallListChnItemUI::kTag) == 0) return new CTvWallListChnItemUI;
    return CreateTvWallPaneDecor(cls);
}

int CTvWallPage::TvWallBodyPaneCount() const { return m_pTvWallBody ? m_pTvWallBody->PaneCount() : -1; }

void CTvWallPage::TvWallOnSaveSchemeRes(WPARAM wParam, LPARAM lParam) {
    if (m_pTvWallBody) m_pTvWallBody->OnSchemeSaveResult(wParam, lParam);
}

void CTvWallPage::TvWallOnLoginAuthorizedNty(WPARAM wParam, LPARAM lParam) {
    // The body takes the two message parameters in reverse: lParam first, cut to 32 bits, then
    // wParam.
    if (m_pTvWallBody) m_pTvWallBody->OnRemoteLoginStatus(uint32_t(lParam), wParam);
}

// m_nTvWallRunScheme is -1 when no scheme runs. Without the test for a negative index, asking
// about -1 would then say yes.
bool CTvWallPage::IsCurTvWallScheme(int index) const { return index >= 0 && index == m_nTvWallRunScheme; }

// Turns the index counted from 0 into the NVR's scheme number counted from 1: index 4 gives 5.
// That leaves 0 free to mean that none runs.
int CTvWallPage::GetRunningTvWallSchemeNo() const { return m_nTvWallRunScheme >= 0 ? m_nTvWallRunScheme + 1 : 0; }

void CTvWallPage::ShowTvWallBodyScheme(bool again) {
    if (m_pTvWallBody && m_pTvWallNvr) m_pTvWallBody->ShowScheme(m_pTvWallNvr->m_byInsId, m_nTvWallSelScheme, again);
}

void CTvWallPage::OnTvWallSchemeSelect(TNotifyUI& msg) {
    // The handler may be given selections of other lists too, so the sender's name is checked
    // before the scheme list is read.
    if (!msg.pSender || std::strcmp(msg.pSender->GetName().GetData(), "TvwallSchemeList") != 0) return;
    CMultiItemTypeListUI* list = TvWallSchemeList();
    const int sel = list ? list->GetCurSel() : -1;
    CControlUI* row = sel >= 0 ? list->GetItemAt(sel) : nullptr;
    if (!row || std::strcmp(row->GetClass(), "ListContainerElementUI") != 0) return;
    TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(row);
    if (!node || node->kind != MULTI_ITEM_TVWALL_SCHEME) return;
    const int c = node->value1;
    // This test comes before the selection is stored: with no body or no wall NVR the former
    // choice stays in m_nTvWallSelScheme, which ShowTvWallBodyScheme uses later.
    if (!m_pTvWallBody || !m_pTvWallNvr) return;
    m_nTvWallSelScheme = c;
    // The body shows the chosen scheme unless it shows it already; it checks the NVR and the
    // scheme number and keeps its panes when the scheme cannot be read or has too many.
    const uint16_t d = m_pTvWallNvr->m_byInsId;
    if (d >= 1 && d <= 254 && c >= 0 && c < kSchemes) {
        m_pTvWallBody->ShowScheme(d, c, false);
        // The tip shows over a body without panes. It is set after ShowScheme, as the pane count
        // is that of the scheme shown by then.
        if (CControlUI* overlay = m_pFrame->TvWallPaintManager()->FindSubControlByName(m_pTvWallBody, "TvEmptyTip"))
            overlay->SetVisible(m_pTvWallBody->PaneCount() == 0);
    }
    UpdateTvWallButtons();
}

void CTvWallPage::OnTvWallSchemeItemSave(CControlUI* sender) {
    TMultiListNode* node = nullptr;
    // The sender is a control somewhere inside the row, so its parents are climbed until one is a
    // row with a list node. If none is, the click is ignored.
    for (CControlUI* c = sender; c && !node; c = c->GetParent()) node = CMultiItemTypeListUI::NodeOfRow(c);
    if (!node || node->kind != MULTI_ITEM_TVWALL_SCHEME) return;
    // The modified mark goes away only after a successful save. A refused one leaves the scheme
    // marked, so it can be saved again.
    if (SaveTvWallScheme(node->value1)) SetTvWallSchemeSaved(false, node->value1);
}

// Returns true when the change was handed to the wall NVR's lane, which does not yet mean that the
// NVR took it. That answer arrives in the second lambda.
bool CTvWallPage::UpdateRunningTvWallScheme(int index) {
    if (!IsCurTvWallScheme(index)) return false;
    const int panes = TvWallBodyPaneCount();
    TNcTvWallTables* t = TvWallTables(index);
    ITVDisp* tv = TvDispOf(m_pTvWallNvr);
    if (!t || !tv || panes < 0) return false;
    // Checked ahead of PrepareTvWallScheme, which empties the panes past the count: a scheme
    // refused for a duplicate channel is not altered by that step.
    if (HasDuplicateTvWallChannel(index, panes)) {
        ShowTvWallBox(LangStr(171));
        return false;
    }
    // This has to come before the copy below, so that the copy carries the pane count and the
    // number. Index 4 with 9 panes goes out as scheme 5 with 9 panes.
    PrepareTvWallScheme(t, index, panes);
    // The change waits for the NVR: the scheme as it is now goes out away from the window
    // thread, and a refusal is told when it comes.
    auto copy = std::make_shared<TNcTvWallTables>(*t);
    return AskTvWall([copy](ITVDisp* d) { return d->ChangeTvWallChn(copy->abyStyle, copy->abyPane, copy->abyDetail); },
                     [this](int rc, const std::string& busyText) {
                         if (rc == 0)
                             m_bTvWallPending = true;
                         else
                             ReportTvWallResult(rc, busyText);
                     });
}

void CTvWallPage::ShowTvWallLayoutStyleWnd() {
    // The layout buttons follow the wall NVR each time the window comes up.
    auto enable = [this](CTvWallSchemeLayoutStyleWnd* w) {
        // With no wall NVR the window gets false and a capacity of 0. State 4 is the connected
        // state that LoadTvWallSchemes requires as well.
        CNCLibData* lib = m_pTvWallNvr ? m_pTvWallNvr->GetLibData() : nullptr;
        w->EnableLayoutStyles(lib && lib->GetConnState() == 4, lib ? lib->GetMaxChnNum() : 0);
    };
    // Noted before ShowOnce, since m_pTvWallLayoutWnd is set once the window exists. `enable` is
    // handed to ShowOnce for a window that is already open, and a new one gets it afterwards.
    const bool made = !m_pTvWallLayoutWnd;
    CTvWallSchemeLayoutStyleWnd* w = CDialogBase::ShowOnce(
        m_pTvWallLayoutWnd, {m_pFrame->TvWallHostWnd(), "TvWallSchemeLayoutStyleWnd", kToolWndStyle, true},
        [this] {
            // The window gets a function that returns the body and not the body's pointer, so each
            // use sees the page's present one. The second function clears the page's pointer, so
            // that the next call makes a new window.
            return new CTvWallSchemeLayoutStyleWnd([this] { return m_pTvWallBody; },
                                                   [this] { m_pTvWallLayoutWnd = nullptr; });
        },
        enable);
    if (made && w) enable(w);
}

void CTvWallPage::OnTvWallSchemeItemRename(CControlUI* sender) {
    TMultiListNode* node = nullptr;
    for (CControlUI* c = sender; c && !node; c = c->GetParent()) node = CMultiItemTypeListUI::NodeOfRow(c);
    TNcTvWallTables* t = node && node->kind == MULTI_ITEM_TVWALL_SCHEME ? TvWallTables(node->value1) : nullptr;
    if (!t) return;
    // Kept in the page and not captured by the window's callback, because an open window is used
    // again. If it was opened for scheme 2 and the button of scheme 5 is then pressed, the same
    // callback renames 5.
    m_nTvWallRenameScheme = node->value1;
    const char* name = reinterpret_cast<const char*>(t->abyStyle + 9);
    // The name starts at byte 9 of the style block and is read up to 33 bytes, whether or not a
    // zero ends it. It is stored before ShowOnce, so it is in place for a new window as well as
    // for SetSchemeName on an open one.
    CTvWallSchemeRenameWnd::s_strName.assign(name, strnlen(name, 33));
    CDialogBase::ShowOnce(
        m_pTvWallRenameWnd, {m_pFrame->TvWallHostWnd(), "TvWallSchemeRenameWnd", kToolWndStyle},
        [this] {
            return new CTvWallSchemeRenameWnd(
                [this](const std::string& n) { return RenameTvWallScheme(m_nTvWallRenameScheme, n.c_str()); },
                [this] { m_pTvWallRenameWnd = nullptr; });
        },
        [](CTvWallSchemeRenameWnd* open) { open->SetSchemeName(); });
}

void CTvWallPage::CloseTvWallToolWindows() {
    // The close is posted, not carried out here: the windows still exist when this returns, and
    // the page's pointers are cleared later by the windows' own callbacks. The handle test skips a
    // window object that has no window.
    for (CWindowWnd* w : {static_cast<CWindowWnd*>(m_pTvWallLayoutWnd), static_cast<CWindowWnd*>(m_pTvWallRenameWnd)})
        if (w && w->GetHWND()) ::PostMessageA(w->GetHWND(), WM_CLOSE, 1, 0);
    CloseRollWnds();
}
