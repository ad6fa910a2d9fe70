#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"

#include <string>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/data_page.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"

namespace {

constexpr uint16_t kErrTooManyItems = 42167;
constexpr int kMaxItems = 256;
// The veil over a page being read: the page's own background, two thirds opaque, over all
// of it (the page clips it to its own place).
constexpr DWORD kVeilColor = 0xAAF3F5F8;
constexpr int kVeilSize = 8192;
constexpr char kVeilSuffix[] = "_veil";

void Show(CAnimateHorUI* tip, const char* text, CControlUI* beside) {
    if (!tip) return;
    tip->SetText(text ? text : "");
    tip->ShowBeside(beside);
    tip->SetVisible(true);
}

}  // namespace

void TSysMgrTips::ShowError(const char* text, CControlUI* beside) const { Show(error, text, beside ? beside : save); }

void TSysMgrTips::ShowSuccess(const char* text) const { Show(success, text, save); }

void TSysMgrTips::HideError() const {
    if (error) error->SetVisible(false);
}

std::string TSysMgrTips::ResultText(uint16_t code) {
    if (code == kErrTooManyItems) return FormatLangInt(LangStr(29105), kMaxItems);
    const TUikitHost& host = UikitHost();
    return host.errorText ? host.errorText(code) : std::string();
}

void SysMgrTakeInput(CControlUI* page, bool take) {
    if (!page) return;
    page->SetEnabled(take);
    auto* box = static_cast<CContainerUI*>(page->GetInterface(DUI_CTR_CONTAINER));
    if (!box) return;
    box->SetMouseChildEnabled(take);
    // The page looks greyed while it does not take input: the operator sees it is not ready.
    const std::string name = std::string(page->GetName().GetData()) + kVeilSuffix;
    CControlUI* veil = nullptr;
    for (int i = 0; i < box->GetCount() && !veil; ++i)
        if (name == box->GetItemAt(i)->GetName().GetData()) veil = box->GetItemAt(i);
    if (!veil) {
        if (take) return;
        veil = new CControlUI;
        veil->SetName(name.c_str());
        veil->SetFloat(true);
        veil->SetFixedXY(SIZE{0, 0});
        veil->SetFixedWidth(kVeilSize);
        veil->SetFixedHeight(kVeilSize);
        veil->SetBkColor(kVeilColor);
        veil->SetMouseEnabled(false);
        box->Add(veil);
    }
    veil->SetVisible(!take);
}
