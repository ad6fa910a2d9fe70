#include "client/devicecfg/dvs_video_page.h"

#include "client/devicecfg/dvs_cfg_controls.h"
#include "client/devicecfg/dvs_live_preview.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr DWORD kEditorStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr LONG kMarkingStyle = 0x100;
constexpr int kEditorSize = 100;
constexpr UINT kTaskModal = 0x2000;
constexpr int kWarningCaption = 10732;
// The device record's count of video encoders: the channels of the camera tabs.
constexpr size_t kVideoChnCount = 0;

}  // namespace

CDvsVideoPage::CDvsVideoPage(const char* name, CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips,
                             const char* host, const char* tabs)
    : CDvsCfgPage(name, owner, env, tips), m_pEditor(std::make_unique<CWndAreasEdit>()) {
    HWND dialog = owner ? owner->GetPaintWindow() : nullptr;
    if (dialog && m_pEditor->Create(dialog, "", kEditorStyle, 0, 0, 0, kEditorSize, kEditorSize)) {
        m_pEditor->m_pViewHandler = this;
        ::ShowWindow(*m_pEditor, SW_HIDE);
    }
    if (owner) {
        CControlUI* c = owner->FindControl(host);
        m_pHost = c ? static_cast<CDvsVerticalLayoutUI*>(c->GetInterface("DvsVerticalLayout")) : nullptr;
    }
    CDlgDvsCfgMain::Reset();
    CDlgDvsCfgMain::SetPreviewWindow(m_pEditor.get());
    if (m_pHost) {
        m_pHost->AttachWindow(*m_pEditor);
        m_pHost->SetVisible(false);
    }
    if (CControlUI* row = owner ? owner->FindControl(tabs) : nullptr) row->SetVisible(true);
    m_vecTabs = CollectTabs(owner, tabs);
}

CDvsVideoPage::~CDvsVideoPage() {
    if (m_pHost) m_pHost->m_hHosted = nullptr;
    if (m_pEditor && ::IsWindow(*m_pEditor)) ::DestroyWindow(*m_pEditor);
}

HWND CDvsVideoPage::DialogWnd() const {
    CPaintManagerUI* pm = GetOwner();
    return pm ? pm->GetPaintWindow() : nullptr;
}

bool CDvsVideoPage::OnPageClose(int) {
    // The stream and its decoder go before the window they draw into.
    CDlgDvsCfgMain::ClosePreview(this);
    if (m_pHost) m_pHost->m_hHosted = nullptr;
    if (m_pEditor && ::IsWindow(*m_pEditor)) {
        ::ShowWindow(*m_pEditor, SW_HIDE);
        ::DestroyWindow(*m_pEditor);
    }
    return true;
}

void CDvsVideoPage::SetMarking(bool on) {
    m_pEditor->m_bEditable = on ? 1 : 0;
    HWND h = *m_pEditor;
    if (!::IsWindow(h)) return;
    const LONG style = ::GetWindowLongA(h, GWL_STYLE);
    ::SetWindowLongA(h, GWL_STYLE, on ? (style | kMarkingStyle) : (style & ~kMarkingStyle));
    ::InvalidateRect(h, nullptr, TRUE);
}

void CDvsVideoPage::ShowHost(bool on) {
    if (m_pHost) m_pHost->SetVisible(on);
}

size_t CDvsVideoPage::ChannelCount() {
    ShowTabs(m_vecTabs, 0);
    TDvsCfgDevice dev;
    if (m_tCtx.insId < 1 || m_tCtx.insId > 128 || !NvrReady() || !ReadDevice(&dev)) return 0;
    // A device with more channels than the page has tabs shows its first ones.
    return ShowTabs(m_vecTabs, dev.cap[kVideoChnCount]);
}

void CDvsVideoPage::Refuse(const char* option, const char* text) {
    CPaintManagerUI* pm = GetOwner();
    if (auto* o = pm ? dynamic_cast<COptionUI*>(pm->FindControl(option)) : nullptr) o->Selected(true);
    if (m_pEnv && m_pEnv->tell)
        m_pEnv->tell(text, LangStr(kWarningCaption));
    else
        ShowNvrMessageBox(pm ? pm->GetPaintWindow() : nullptr, 255, text, LangStr(kWarningCaption), kTaskModal);
}

bool CDvsVideoPage::IsTab(CControlUI* sender) const {
    for (COptionUI* tab : m_vecTabs)
        if (sender == tab) return true;
    return false;
}

bool CDvsVideoPage::PreviewNotify(TNotifyUI& msg, const char* option) {
    CDlgDvsCfgMain::OnPreviewMessage(this, msg);
    if (msg.pSender && msg.sType == uinotify::kOpnSelectchanged && msg.pSender->GetName() == option) {
        CDlgDvsCfgMain::SetPreviewWindow(m_pEditor.get());
        return true;
    }
    return false;
}
