/*
 * Hands the dialog builder a factory that turns skin element names into the client's controls;
 * call_once keeps repeated or simultaneous calls from registering it twice.
 */
#include "client/uikit/uikit_controls.h"

#include <strings.h>

#include <cstring>
#include <mutex>

#include "client/uikit/animate_hor.h"
#include "client/uikit/calendar.h"
#include "client/uikit/multi_line_label.h"
#include "compat/uitk/dialog_builder.h"

namespace {

CControlUI* CreateClientControl(const char* name) {
    if (!name) return nullptr;
    if (strcmp(name, "Calendar") == 0) return new CCMonthUI;
    if (strcmp(name, "AnimateEdit") == 0) return new CAnimateHorUI;
    // This name matches in any letter case, the two above only as written.
    if (strcasecmp(name, "MultiLineLabel") == 0) return new CMultiLineLabelUI;
    return nullptr;
}

}  // namespace

void UikitRegisterControls() {
    static std::once_flag once;
    std::call_once(once, [] { CDialogBuilder::RegisterPlugin(CreateClientControl); });
}
