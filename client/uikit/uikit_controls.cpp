#include "client/uikit/uikit_controls.h"

#include <cstring>
#include <mutex>

#include "client/uikit/calendar.h"
#include "compat/uitk/dialog_builder.h"

namespace {

CControlUI* CreateClientControl(const char* name) {
    if (name && strcmp(name, "Calendar") == 0) return new CCMonthUI;
    return nullptr;
}

}  // namespace

void UikitRegisterControls() {
    static std::once_flag once;
    std::call_once(once, [] { CDialogBuilder::RegisterPlugin(CreateClientControl); });
}
