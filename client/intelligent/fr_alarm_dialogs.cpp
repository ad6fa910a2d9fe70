#include "client/intelligent/fr_alarm_dialogs.h"

#include <cstring>

#include "client/intelligent/fr_container_monitor_ctrl.h"
#include "compat/uitk/notify_types.h"

namespace {
constexpr DWORD kFaceDialogStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
}

CFRRecPlayback::CFRRecPlayback() {
    On(uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { CloseWith(2); });
}

CControlUI* CFRRecPlayback::CreateControl(const char* cls) {
    if (std::strcmp(cls, CFRContainerMonitorCtrl::kTag) == 0) return new CFRContainerMonitorCtrl;
    return CDialogBase::CreateControl(cls);
}

CFRArming::CFRArming() {
    On(uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { CloseWith(2); });
}

int RunFaceDialog(CDialogBase& dlg, HWND owner, const char* name) {
    if (!dlg.Create(owner, name, kFaceDialogStyle, 0)) return 0;
    CenterWindowOnOwner(&dlg, owner);
    return int(dlg.ShowModal());
}
