/*
 * Shows a small dialog page over an owner window, either directly or through a COM property page
 * object. ShowPropPage records the open page in the caller's slot; the page owns itself and, as
 * its window goes, calls back to null that slot just before it deletes itself. The slot is held by
 * reference and so has to outlive the page, which is why the COM object closes its page in its
 * destructor.
 */
#include "webctl/prop_page.h"

#include <dlfcn.h>

#include <string>

#include "compat/uitk/notify_types.h"
#include "webctl/webctl_lang.h"

namespace webctl {
namespace {

constexpr int kPageWidth = 320, kPageHeight = 150;

// dladdr is asked about this function's own address, so it names the module holding the code:
// /opt/x/libw.so gives /opt/x/skin/. A name without a slash gives the relative skin/.
std::string LibrarySkinFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&LibrarySkinFolder), &info) || !info.dli_fname) return "skin/";
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "skin/";
}

}  // namespace

CWebctlPropPage::CWebctlPropPage(TPropPageEnv env) : m_tEnv(std::move(env)) {
    On(uinotify::kBnClick, "OKBtn", [this](TNotifyUI&) { CloseWith(1); });
    On(uinotify::kBnClick, "CloseBtn", [this](TNotifyUI&) { CloseWith(2); });
}

CDuiString CWebctlPropPage::GetSkinFolder() { return LibrarySkinFolder().c_str(); }

void CWebctlPropPage::OnFinalMessage(HWND hWnd) {
    // The deletion has to stay last, because the callback is kept in m_tEnv, a member.
    CDialogBase::OnFinalMessage(hWnd);
    if (m_tEnv.closed) m_tEnv.closed();
    delete this;
}

CWebctlPropPage* ShowPropPage(HWND owner, CWebctlPropPage*& slot) {
    return CDialogBase::ShowOnce(slot, [&slot, owner] {
        UseLangTablesInToolkit();
        auto* page = new CWebctlPropPage(TPropPageEnv{[&slot] { slot = nullptr; }});
        page->Create(owner, LangStr(kStrPropPageCaption), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, kPageWidth,
                     kPageHeight);
        CenterWindowOnOwner(page, owner);
        page->ShowWindow(true);
        return page;
    });
}

CWebctlPropPageObject::~CWebctlPropPageObject() { Deactivate(); }

HRESULT CWebctlPropPageObject::QueryInterface(REFIID riid, void** object) {
    return ComQueryInterface<IPropertyPage>(this, riid, IID_IPropertyPage, object);
}

ULONG CWebctlPropPageObject::Release() {
    // The decrement's own result decides, since m_refs could change again before a second read.
    const ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
}

// The page binds no properties: any objects are taken and nothing is kept of them.
HRESULT CWebctlPropPageObject::SetObjects(ULONG count, IUnknown** objects) {
    return count && !objects ? E_POINTER : S_OK;
}

HRESULT CWebctlPropPageObject::Activate(HWND parent, const RECT*, BOOL) {
    return ShowPropPage(parent, m_pPage) ? S_OK : E_FAIL;
}

HRESULT CWebctlPropPageObject::Deactivate() {
    // The page clears m_pPage as its window goes.
    if (m_pPage) DestroyWindow(m_pPage->GetHWND());
    return S_OK;
}

HRESULT CWebctlPropPageObject::GetPageInfo(BSTR* title, SIZE* size) {
    if (!title || !size) return E_POINTER;
    *title = corvane::com::BstrFromUtf8(LangText(kStrPropPageCaption));
    *size = SIZE{kPageWidth, kPageHeight};
    return S_OK;
}

}  // namespace webctl
