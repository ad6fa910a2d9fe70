// What every NVR page shares: the NVR's configuration blocks, the platform extension
// parameter and the reboot question.
#include <string>

#include "client/uikit/data_exchange.h"
#include "client/uikit/data_page.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/nvr_restarts.h"
#include "client/uikit/uikit_host.h"
#include "client/uikit/lang_str.h"

namespace {

const uint32_t kNoCmsiExtVersion = 10242;  // NVRs up to this version have no extension parameter
const uint16_t kErrTooManyItems = 42167;

IUikitNvr* NvrOf(const INvrDataPage* page) { return page ? UikitNvr(page->GetNvrIndex()) : nullptr; }

HWND OwnerWindow(const IDataPage* page) {
    return page && page->GetOwner() ? page->GetOwner()->GetPaintWindow() : nullptr;
}

void ShowFailure(uint16_t code, bool countLimitText) {
    const TUikitHost& host = UikitHost();
    if (!host.showBalloon) return;
    std::string text = countLimitText && code == kErrTooManyItems ? FormatLangInt(LangStr(29105), 256)
                       : host.errorText                           ? host.errorText(code)
                                                                  : std::string();
    host.showBalloon(text.c_str());
}

}  // namespace

bool GetNvrCfgParam(INvrDataPage* page, uint32_t type, void* buf, uint32_t size) {
    IUikitNvr* nvr = NvrOf(page);
    if (!nvr) return true;
    return nvr->GetSystemParam(type, buf, size) == 0;
}

bool SetNvrCfgParam(INvrDataPage* page, uint32_t type, const void* buf, uint32_t len, int show) {
    IUikitNvr* nvr = NvrOf(page);
    if (!nvr) return true;
    uint16_t r = nvr->SetSystemParam(type, buf, len);
    if (r == 0) return true;
    if (show == 1) ShowFailure(r, true);
    return false;
}

void INvrDataPage::SetNvrIndex(int kind, const void* data) {
    if (kind == 0 && data) m_byNvrIndex = *static_cast<const uint8_t*>(data);
}

void INvrDataPage::ConfirmNvrAction() {
    const UINT kYesNoQuestion = 0x4 | 0x20;
    if (ShowNvrMessageBox(OwnerWindow(this), m_byNvrIndex, LangStr(9356), LangStr(168), kYesNoQuestion) != 6) return;
    IUikitNvr* nvr = NvrOf(this);
    if (!nvr) return;
    if (nvr->Reboot() != 0)
        ShowNvrMessageBox(OwnerWindow(this), m_byNvrIndex, LangStr(385), "", 0x2000);
    else
        UikitNoteNvrRestart(m_byNvrIndex);
}

bool INvrDataPage::GetCmsiExtParam(void* record) {
    IUikitNvr* nvr = NvrOf(this);
    if (!nvr) return false;
    if (nvr->GetNvrVersion() <= kNoCmsiExtVersion) return true;
    return nvr->GetCmsiExtparam(record) == 0;
}

bool INvrDataPage::SetCmsiExtParam(void* record) {
    IUikitNvr* nvr = NvrOf(this);
    if (!nvr) return false;
    if (nvr->GetNvrVersion() <= kNoCmsiExtVersion) return true;
    uint16_t r = nvr->SetCmsiExtparam(record);
    if (r == 0) return true;
    ShowFailure(r, false);
    return false;
}
