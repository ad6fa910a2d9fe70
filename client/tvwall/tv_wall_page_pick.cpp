// The pick of the wall NVR: what the NVR's cache says is checked at once, its sixteen schemes
// and the wall's state are read in the NVR's lane away from the window thread, and the page
// takes them when they come. Meanwhile the scheme list and the buttons take no input and the
// reading sign shows; a new pick of another NVR replaces the one still out, a pick of the
// same NVR leaves it running.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/core/nvr_asker.h"
#include "client/core/shared_records.h"
#include "client/monitor/monitor_list.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_disp.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/multi_item_list.h"
#include "nvrlink/core/data/nc_output_data.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"

using deskrec::TTvWallScheme;

namespace {

constexpr int kSchemes = 16;
constexpr uint16_t kTvWallRight = 8;
constexpr uint16_t kMinVersion = 12812;
constexpr int kConnected = 4;
// Neither read failed, or the cache gave no schemes (told by no box).
constexpr int kReadOk = 0, kNoSchemes = -1;
const char kIdleIcon[] = "res='425' restype='png'";
const char kRunningIcon[] = "res='424' restype='png'";
const char kReadingSign[] = "tvwall_busy";
const char* const kInputs[] = {"TvwallSchemeList",        "tvwall_btn_scheme_apply", "tvwall_btn_scheme_stop",
                               "tvwall_btn_layout_style", "tvwall_btn_scheme_roll",  "tvwall_btn_add_pane"};

std::string ErrorText(int code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(uint32_t(code)) : std::string(); }

}  // namespace

// What the read of a pick brought: the first failure's code, the schemes and the running one.
struct CTvWallPage::TTvWallSchemeRead {
    int rc = kReadOk;
    std::vector<uint8_t> styles;
    int runningNo = 0;
};

void CTvWallPage::SetTvWallNvr(CNcNvrData* nvr) {
    // A pick again of the NVR being read (the tree and the drop repeat it) waits for that read.
    if (nvr && nvr == m_pTvWallPick) return;
    LoadTvWallSchemes(nvr);
}

bool CTvWallPage::LoadTvWallSchemes(CNcNvrData* nvr) {
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib || lib->GetConnState() != kConnected || !m_pFrame->TvWallDataCenter()) return false;
    if (!m_pFrame->TvWallDataCenter()->CheckNvrPri(false, nvr->m_byInsId, kTvWallRight)) {
        ShowTvWallBox(LangStr(172));
        return false;
    }
    if (lib->GetNvrVersion() < kMinVersion) return false;
    const uint16_t decChns = lib->GetDecChnCount();
    if (decChns == 0) {
        ShowTvWallBox(LangStr(173));
        return false;
    }
    bool online = false;
    for (uint16_t i = 0; i < decChns && !online; ++i) {
        uint8_t chn = 0, dev = 0;
        online = lib->GetDecChnIdByIndex(&chn, &dev, i) && lib->IsDecExist(dev, 1, nullptr) == 1;
    }
    if (lib->GetEncChnCount() == 0) {
        ShowTvWallBox(LangStr(175));
        return false;
    }
    if (!online) {
        ShowTvWallBox(LangStr(174));
        return false;
    }
    ITVDisp* tv = TvDispOf(nvr);
    if (!tv) return false;

    // The pick replaces one still out; its answer is dropped with its asker.
    m_pTvWallAsker = std::make_unique<CNvrAsker>(int(nvr->m_byInsId));
    m_pTvWallPick = nvr;
    ShowTvWallReading(true);
    const bool asked = m_pTvWallAsker->Ask([this, nvr, tv, lib]() -> CNvrAsker::Answer {
        auto read = std::make_shared<TTvWallSchemeRead>();
        read->rc = tv->GetTvWallStyleSet40();
        if (read->rc == kReadOk) {
            read->styles.resize(kSchemes * NCLIB_TWSTYLE_LEN);
            std::vector<uint8_t> panes(kSchemes * NCLIB_TWPANE_LEN), details(kSchemes * NCLIB_TWDETAIL_LEN);
            uint32_t count = kSchemes;
            if (!lib->GetTvWallStyles(read->styles.data(), panes.data(), details.data(), &count)) read->rc = kNoSchemes;
        }
        if (read->rc == kReadOk) read->rc = tv->GetTvWallStatus();
        if (read->rc == kReadOk) read->runningNo = int(lib->GetTvWallState().dwStyle & 0xFF);
        return [this, nvr, read]() { OnTvWallSchemesRead(nvr, *read); };
    });
    if (!asked) {
        NcLogError("CTvWallPage: the schemes of NVR %u could not be asked for\n", unsigned(nvr->m_byInsId));
        DropTvWallPick();
        return false;
    }
    return true;
}

bool CTvWallPage::TvWallPicking() const { return m_pTvWallPick != nullptr; }

void CTvWallPage::DropTvWallPick() {
    m_pTvWallPick = nullptr;
    m_pTvWallAsker.reset();
    ShowTvWallReading(TvWallCommandsOut());
}

void CTvWallPage::ShowTvWallReading(bool reading) {
    if (CControlUI* sign = m_pFrame->TvWallFindControl(kReadingSign)) sign->SetVisible(reading);
    if (m_pTvWallBody) m_pTvWallBody->SetMouseChildEnabled(!reading);
    if (reading) {
        for (const char* name : kInputs) EnableControl(name, false);
        return;
    }
    // The page as it was: the list of the wall NVR and its buttons, or nothing without one.
    EnableControl("TvwallSchemeList", true);
    if (m_pTvWallNvr) UpdateTvWallButtons();
}

void CTvWallPage::OnTvWallSchemesRead(CNcNvrData* nvr, const TTvWallSchemeRead& read) {
    if (nvr != m_pTvWallPick) return;
    m_pTvWallPick = nullptr;
    for (bool& m : m_abTvWallModified) m = false;
    // The commands of the wall NVR before it go with it.
    if (nvr != m_pTvWallNvr) DropTvWallCommands();
    ShowTvWallReading(TvWallCommandsOut());
    if (read.rc != kReadOk) {
        if (read.rc != kNoSchemes) ShowTvWallBox(ErrorText(read.rc));
        return;
    }
    m_nTvWallRunScheme = -1;
    m_nTvWallSelScheme = 0;
    if (CMultiItemTypeListUI* list = TvWallSchemeList()) {
        list->RemoveAll();
        for (int i = 0; i < kSchemes; ++i) {
            const auto* s = reinterpret_cast<const TTvWallScheme*>(read.styles.data() + size_t(i) * NCLIB_TWSTYLE_LEN);
            const bool runs = int(s->dwSchemeId) == read.runningNo && read.runningNo >= 1 && read.runningNo <= kSchemes;
            TMultiListItem item;
            item.title.assign(s->achName, strnlen(s->achName, sizeof s->achName));
            item.image = runs ? kRunningIcon : kIdleIcon;
            item.value1 = i;
            list->AddItem(MULTI_ITEM_TVWALL_SCHEME, item);
            if (runs) m_nTvWallRunScheme = i;
        }
        list->SelectItem(0);
    } else if (read.runningNo >= 1 && read.runningNo <= kSchemes) {
        m_nTvWallRunScheme = read.runningNo - 1;
    }
    UpdateTvWallButtons();
    if (m_pTvWallBody) m_pTvWallBody->ShowScheme(nvr->m_byInsId, m_nTvWallSelScheme, false);
    TakeTvWallNvr(nvr);
}

void CTvWallPage::TakeTvWallNvr(CNcNvrData* nvr) {
    const uintptr_t wnd = reinterpret_cast<uintptr_t>(m_pFrame->TvWallHostWnd());
    auto loginIcon = [](CNcNvrData* n, bool editing) {
        const bool remote = n->DefaultLoginMode == 1;
        if (editing)
            return remote ? "monitor_icon_nvr_login_remote_tv_sch_edit.png"
                          : "monitor_icon_nvr_login_local_tv_sch_edit.png";
        return remote ? "monitor_icon_nvr_login_remote.png" : "monitor_icon_nvr_login_local.png";
    };
    TDevTreeNode* node = nullptr;
    if (CNcNvrData* old = m_pTvWallNvr) {
        if (FindTvWallNvrItem(old->m_byInsId, nullptr, &node))
            if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node)) item->SetPicture(loginIcon(old, false));
        if (auto* ev = dynamic_cast<IDispEvent*>(TvDispOf(old))) ev->UnSetWnd(wnd);
    }
    m_pTvWallNvr = nvr;
    node = nullptr;
    if (!FindTvWallNvrItem(nvr->m_byInsId, nullptr, &node)) return;
    if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node)) item->SetPicture(loginIcon(nvr, true));
    if (auto* ev = dynamic_cast<IDispEvent*>(TvDispOf(nvr))) ev->SetWnd(wnd);
}
