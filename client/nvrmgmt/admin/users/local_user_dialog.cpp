#include "client/nvrmgmt/admin/users/local_user_dialog.h"

#include "client/nvrmgmt/admin/users/local_user_edits.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr WPARAM kClosedByCancel = 2;

}  // namespace

CLocalUserDialog::CLocalUserDialog(CNcLocalUserMgr* mgr, const char* closeButton, std::span<const char* const> fields)
    : m_pMgr(mgr) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); });
    On(uinotify::kBnClick, "OKBtn", [this](TNotifyUI&) { OnOk(); });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) { CloseWith(kClosedByCancel); });
    On(uinotify::kBnClick, closeButton, [this](TNotifyUI&) { CloseWith(kClosedByCancel); });
    for (const char* field : fields)
        On(uinotify::kEnTextchanged, field, [](TNotifyUI& msg) { DropTypedQuotes(msg.pSender); });
}
