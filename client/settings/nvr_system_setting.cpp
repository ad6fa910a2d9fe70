/*
 * Runs the settings window as a frame around a row of pages. Window init creates the page objects
 * and registers them with one CDataCtrl, through which the frame loads, saves and forwards
 * notifications. One page index ties the tab button, the container and the tab layout together,
 * and m_nCurPage decides whether Save and Reset are shown. The window is made on the heap by
 * OpenNvrSystemSetting and deletes itself after its final message.
 */
#include "client/settings/nvr_system_setting.h"

#include "client/liveview/monitor_key_page.h"
#include "client/settings/sys_assist.h"
#include "client/settings/sys_common_dlg.h"
#include "client/settings/sys_emap.h"
#include "client/settings/sys_import_export.h"
#include "client/settings/sys_video_browse.h"
#include "client/settings/sys_video_record.h"
#include "client/uikit/lang_str.h"
#include <strings.h>

#include "compat/uitk/notify_types.h"

namespace {

// The pages: button, container, and whether Save and Reset serve it.
const struct {
    const char* button;
    const char* container;
    bool saves;
} kPages[] = {
    {"SysCommonfunc", "SysCommon", true},
    {"SysVideoBrowsefunc", "SysVideobrowse", true},
    {"SysVideoRecordfunc", "SysVideorecord", true},
    {"SysAssistfunc", "SysAssist", true},
    {"SysEMapfunc", "SysEMap", true},
    {"SysImportExportfunc", "SysImportExport", false},
    {"MonitorKeyBoardfunc", "MonitorKeyBoard", false},
    {"SysMultiScreenfunc", "SysMultiScreen", false},
    {"SysNAdd1Backupfunc", "SysNAdd1Backup", false},
};
// A row's position is the page's number everywhere: in the tab layout, in m_nCurPage and, for the
// page objects that exist, in m_pages. Reordering rows means reordering all of them.
constexpr int kPageCount = int(sizeof(kPages) / sizeof(kPages[0]));
// Pages 0 to 4 take Save and Reset, so a new page that saves must go in before this position and
// raise the number.
constexpr int kFirstPageWithoutSave = 5;

}  // namespace

CNvrSystemSetting::CNvrSystemSetting(TSysSettingEnv env) : m_env(std::move(env)) {
    On(
        uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); }, true);
    On(
        uinotify::kBnClick, nullptr, [this](TNotifyUI& m) { OnClick(m); }, true);
    On(
        uinotify::kKillfocus, nullptr, [this](TNotifyUI& m) { PassToPages(m); }, true);
    On(uinotify::kOpnSelectchanged, nullptr, [this](TNotifyUI& m) { OnSelectChanged(m); });
    On(uinotify::kCbnItemselect, nullptr, [this](TNotifyUI& m) { PassToPages(m); });
    On(uinotify::kCtrlnTimer, nullptr, [this](TNotifyUI& m) { PassToPages(m); });
}

CNvrSystemSetting::~CNvrSystemSetting() = default;

void CNvrSystemSetting::Notify(TNotifyUI& msg) {
    CDialogBase::Notify(msg);
    // Worked out after the base class has run the handlers, since one of them may just have
    // changed the page.
    bool saves = m_nCurPage >= 0 && m_nCurPage < kFirstPageWithoutSave;
    SetShown("Savebtn", saves);
    SetShown("Resetbtn", saves);
}

LRESULT CNvrSystemSetting::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // A result message is wrapped as a notification so that it reaches the pages on the usual way;
    // dwTimestamp carries the message number. Before window init there is no m_pCtrl and it goes
    // to the base class only.
    if (uMsg == UIMSG_SYSSET_RESULT && m_pCtrl) {
        TNotifyUI msg;
        msg.dwTimestamp = UIMSG_SYSSET_RESULT;
        msg.wParam = wParam;
        msg.lParam = lParam;
        m_pCtrl->Notify(msg);
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

void CNvrSystemSetting::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    // The owner is told while the object still exists. After the delete no member may be touched,
    // and a pointer kept in the slot of OpenNvrSystemSetting would dangle.
    if (m_env.closed) m_env.closed();
    delete this;
}

LRESULT CNvrSystemSetting::OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (CControlUI* root = m_PaintManager.GetRoot()) root->ReloadLangText();
    // The common, video browse and keyboard pages. The size test covers a window without the
    // keyboard page, whose list ends at index 5.
    for (size_t i : {size_t(0), size_t(1), size_t(6)})
        if (i < m_pages.size() && m_pages[i]) m_pages[i]->UpdateLanguage(nullptr);
    bHandled = TRUE;
    return 0;
}

CControlUI* CNvrSystemSetting::Container(int index) {
    // An index out of range, such as -1 for no page, gives null, which the callers test for.
    return index >= 0 && index < kPageCount ? m_PaintManager.FindControl(kPages[index].container) : nullptr;
}

void CNvrSystemSetting::OnWindowInit() {
    for (int i = 0; i < kPageCount; ++i)
        if (CControlUI* c = Container(i)) c->SetVisible(false);
    if (CControlUI* common = Container(0)) {
        common->SetVisible(true);
        m_nCurPage = 0;
    }
    if (m_env.hosted) {
        // The keyboard button takes the place of the import and export button, whose page
        // is then out of reach.
        SetShown("SysImportExportfunc", false);
    }
    m_pCtrl = std::make_unique<CDataCtrl>(&m_PaintManager);
    m_pages.push_back(std::make_unique<CSysCommonDlg>(&m_PaintManager, m_hWnd, &m_env));
    m_pages.push_back(std::make_unique<CSysVideoBrowse>(&m_PaintManager, m_hWnd, &m_env));
    m_pages.push_back(std::make_unique<CSysVideoRecord>(&m_PaintManager, m_hWnd, &m_env));
    m_pages.push_back(std::make_unique<CSysAssist>(&m_PaintManager, m_hWnd, &m_env));
    // Without a map the place is kept by a null pointer, so the keyboard page stays at index 6,
    // where OnLanguageChanged looks for it.
    m_pages.push_back(m_env.emap ? std::make_unique<CSysEMap>(&m_PaintManager, m_hWnd, &m_env) : nullptr);
    m_pages.push_back(std::make_unique<CSysImportExport>(&m_PaintManager, m_hWnd, &m_env));
    if (m_env.keyOwner) m_pages.push_back(std::make_unique<CMonitorKey>(&m_PaintManager, m_env.keyOwner));
    // CDataCtrl is given plain pointers; m_pages keeps the ownership.
    for (auto& page : m_pages)
        if (page) m_pCtrl->AddPage(page.get());
    // Comes last, when the pages that fill the container are registered.
    if (CControlUI* common = Container(0)) m_pCtrl->LoadData(common);
}

void CNvrSystemSetting::OnSelectChanged(TNotifyUI& msg) {
    if (m_nCurPage == -1 || !msg.pSender) return;
    const std::string name = msg.pSender->GetName().Str();
    int index = -1;
    for (int i = 0; i < kPageCount; ++i)
        if (name == kPages[i].button) index = i;
    // Not one of the tab buttons: the selection belongs to a control inside a page.
    if (index < 0) {
        PassToPages(msg);
        return;
    }
    auto* tabs = Ctl<CTabLayoutUI>("syssetswitch");
    if (!tabs) return;
    for (int i = 0; i < kPageCount; ++i)
        if (CControlUI* c = Container(i)) c->SetVisible(false);
    tabs->SelectItem(index);
    SetShown("SaveResult", false);
    if (CControlUI* c = Container(index)) {
        // The page is filled before it is shown, and m_nCurPage moves on only when the container
        // exists.
        m_pCtrl->LoadData(c);
        c->SetVisible(true);
        m_nCurPage = index;
    }
}

void CNvrSystemSetting::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const CDuiString& name = msg.pSender->GetName();
    auto is = [&](const char* n) { return strcasecmp(name.GetData(), n) == 0; };
    if (is("Closebtn") || is("Returnbtn")) {
        CloseWith(2);
    } else if (is("Savebtn")) {
        // The page tells a refusal by its message box; a save of the whole page says so.
        SetShown("SaveResult", false);
        if (CControlUI* c = Container(m_nCurPage); c && m_pCtrl->SaveData(c)) {
            SetTextOf("SaveResult", LangStr(65101));
            SetShown("SaveResult", true);
        }
    } else if (is("Resetbtn")) {
        SetShown("SaveResult", false);
        // Loading the page again replaces what was changed in it but not saved.
        if (m_nCurPage < kFirstPageWithoutSave)
            if (CControlUI* c = Container(m_nCurPage)) m_pCtrl->LoadData(c);
    } else {
        PassToPages(msg);
    }
}

void CNvrSystemSetting::PassToPages(TNotifyUI& msg) {
    if (m_pCtrl) m_pCtrl->Notify(msg);
}

void OpenNvrSystemSetting(CNvrSystemSetting*& slot, HWND mainWnd, TSysSettingEnv env) {
    // An existing window is reused: one already visible, or whose handle is no longer valid, is
    // left as it is, and a hidden one is centred and shown again. The env passed in is used only
    // when a new window is made.
    if (slot) {
        if (!::IsWindow(slot->GetHWND()) || ::IsWindowVisible(slot->GetHWND())) return;
    } else {
        slot = new CNvrSystemSetting(std::move(env));
        slot->Create(mainWnd, "NVRSystemSettingWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0,
                     0);
    }
    CenterWindowOnOwner(slot, mainWnd);
    slot->ShowWindow(true);
}
