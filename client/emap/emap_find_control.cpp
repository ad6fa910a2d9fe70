/*
 * Clears the result before looking anything up, so a failed lookup leaves no stale pointer with
 * the caller.
 */
#include "client/emap/emap_find_control.h"

void FindSubControlByNameStr(CPaintManagerUI* manager, const char* name, CControlUI* parent, CControlUI** out) {
    if (!out) return;
    *out = nullptr;
    if (!manager || !name) return;
    CControlUI* root = parent ? parent : manager->GetRoot();
    if (!root) return;
    *out = manager->FindSubControlByName(root, name);
}
