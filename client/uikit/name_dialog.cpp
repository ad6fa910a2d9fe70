#include "client/uikit/name_dialog.h"

#include "compat/uitk/notify_types.h"

CNameDialog::CNameDialog(TNameDialogParts parts) : m_tParts(parts) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); });
    On(
        uinotify::kBnClick, m_tParts.close, [this](TNotifyUI&) { CloseWith(2); }, m_tParts.noCase);
    On(
        uinotify::kBnClick, m_tParts.cancel, [this](TNotifyUI&) { CloseWith(2); }, m_tParts.noCase);
    On(
        uinotify::kBnClick, m_tParts.ok,
        [this](TNotifyUI&) {
            if (Commit()) CloseWith(1);
        },
        m_tParts.noCase);
}
