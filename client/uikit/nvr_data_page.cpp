// What every NVR page shares: the NVR's configuration blocks, the platform extension
// parameter and the restart question, asked through the window that hosts the page.
#include <map>
#include <mutex>
#include <string>

#include "client/uikit/data_exchange.h"
#include "client/uikit/data_page.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/nvr_pages_host.h"
#include "client/uikit/nvr_restarts.h"
#include "client/uikit/uikit_host.h"

namespace {

const uint32_t kNoCmsiExtVersion = 10242;  // NVRs up to this version have no extension parameter
const uint16_t kErrTooManyItems = 42167;
const int kMaxItems = 256;
// The result of a request that could not be made: the page's NVR is not there.
const uint16_t kNotConnected = 56;
const int kRestartText = 9356, kRestartCaption = 168, kRestartFailedText = 385;
const UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;
const UINT kTaskModal = MB_TASKMODAL;

// The hosts by window; a load's question reads them from its own thread.
std::mutex& HostsLock() {
    static std::mutex lock;
    return lock;
}
std::map<CPaintManagerUI*, TNvrPagesHost>& Hosts() {
    static std::map<CPaintManagerUI*, TNvrPagesHost> hosts;
    return hosts;
}

IUikitNvr* NvrOf(const INvrDataPage* page) { return page ? UikitNvr(page->GetNvrIndex()) : nullptr; }

HWND OwnerWindow(const IDataPage* page) {
    return page && page->GetOwner() ? page->GetOwner()->GetPaintWindow() : nullptr;
}

int Run(const INvrDataPage* page, const std::function<int()>& request) {
    const TNvrPagesHost host = NvrPagesHostOf(page ? page->GetOwner() : nullptr);
    return host.run ? host.run(page->GetNvrIndex(), request) : request();
}

void ShowFailure(const INvrDataPage* page, uint16_t code, bool countLimitText) {
    const TNvrPagesHost host = NvrPagesHostOf(page ? page->GetOwner() : nullptr);
    if (!host.showFailure) return;
    const TUikitHost& ui = UikitHost();
    const std::string text = countLimitText && code == kErrTooManyItems ? FormatLangInt(LangStr(29105), kMaxItems)
                             : ui.errorText                             ? ui.errorText(code)
                                                                        : std::string();
    host.showFailure(text.c_str());
}

}  // namespace

void SetNvrPagesHost(CPaintManagerUI* owner, TNvrPagesHost host) {
    const std::lock_guard<std::mutex> lock(HostsLock());
    Hosts()[owner] = std::move(host);
}

void ClearNvrPagesHost(CPaintManagerUI* owner) {
    const std::lock_guard<std::mutex> lock(HostsLock());
    Hosts().erase(owner);
}

TNvrPagesHost NvrPagesHostOf(CPaintManagerUI* owner) {
    const std::lock_guard<std::mutex> lock(HostsLock());
    auto it = Hosts().find(owner);
    return it == Hosts().end() ? TNvrPagesHost{} : it->second;
}

// A page whose NVR is gone reads nothing: false, the buffer untouched.
bool GetNvrCfgParam(INvrDataPage* page, uint32_t type, void* buf, uint32_t size) {
    IUikitNvr* nvr = NvrOf(page);
    if (!nvr) return false;
    return Run(page, [nvr, type, buf, size] { return int(nvr->GetSystemParam(type, buf, size)); }) == 0;
}

// A page whose NVR is gone sends nothing and fails, told as the refusal it is: a save that
// did not happen is never reported as one.
bool SetNvrCfgParam(INvrDataPage* page, uint32_t type, const void* buf, uint32_t len, int show) {
    IUikitNvr* nvr = NvrOf(page);
    const uint16_t r =
        nvr ? uint16_t(Run(page, [nvr, type, buf, len] { return int(nvr->SetSystemParam(type, buf, len)); }))
            : kNotConnected;
    if (r == 0) return true;
    UikitLogError("system block %u refused, code %u\n", type, r);
    if (show == 1) ShowFailure(page, r, true);
    return false;
}

void INvrDataPage::SetNvrIndex(int kind, const void* data) {
    if (kind == 0 && data) m_byNvrIndex = *static_cast<const uint8_t*>(data);
}

void INvrDataPage::ConfirmNvrAction() {
    if (ShowNvrMessageBox(OwnerWindow(this), m_byNvrIndex, LangStr(kRestartText), LangStr(kRestartCaption),
                          kYesNoQuestion) != IDYES)
        return;
    IUikitNvr* nvr = NvrOf(this);
    if (!nvr) return;
    if (Run(this, [nvr] { return int(nvr->Reboot()); }) != 0)
        ShowNvrMessageBox(OwnerWindow(this), m_byNvrIndex, LangStr(kRestartFailedText), "", kTaskModal);
    else
        UikitNoteNvrRestart(m_byNvrIndex);
}

bool INvrDataPage::GetCmsiExtParam(void* record) {
    IUikitNvr* nvr = NvrOf(this);
    if (!nvr) return false;
    if (nvr->GetNvrVersion() <= kNoCmsiExtVersion) return true;
    return Run(this, [nvr, record] { return int(nvr->GetCmsiExtparam(record)); }) == 0;
}

bool INvrDataPage::SetCmsiExtParam(void* record) {
    IUikitNvr* nvr = NvrOf(this);
    if (!nvr) return false;
    if (nvr->GetNvrVersion() <= kNoCmsiExtVersion) return true;
    const uint16_t r = uint16_t(Run(this, [nvr, record] { return int(nvr->SetCmsiExtparam(record)); }));
    if (r == 0) return true;
    ShowFailure(this, r, false);
    return false;
}
