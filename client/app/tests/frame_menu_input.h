// The operator's way through the main window's menus in tests: a right click on an NVR row
// opens its menu, and an entry (of a sub-menu too) is picked by clicks.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "client/app/main_frame.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/nvr_tree_items.h"
#include "compat/uitk/menu.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/test_support.h"

namespace frametest {

inline bool PumpUntil(const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            corvane::uitk::PumpMessages();
            return done();
        },
        30000);
}

// A right click on the NVR row's item, as the operator gives it; the menu it opens.
inline CMenuWnd* OpenNvrMenu(CMainFrame* f, uint16_t ins) {
    CControlUI* row = nullptr;
    if (!FindNvrTreeItem(f->GetDevTree(), ins, nullptr, &row)) return nullptr;
    CControlUI* item = CMonitorListUI::NvrItemOfNode(CMonitorListUI::NodeOfRow(row));
    POINT pt{};
    if (!item || !corvane::uitk::ControlCenter(f->GetHWND(), item, &pt)) return nullptr;
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 1, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 1, false);
    corvane::uitk::PumpMessages();
    return CMenuWnd::OpenMenus().empty() ? nullptr : CMenuWnd::OpenMenus().back();
}

inline CControlUI* MenuEntry(CMenuWnd* menu, const char* name) {
    return menu && menu->GetManager() ? menu->GetManager()->FindControl(name) : nullptr;
}

// Picks an element of the open menu; a sub-menu's entry is reached over its parent.
inline void PickMenuEntry(CMenuWnd* menu, const char* parent, const char* entry) {
    if (parent) {
        ASSERT_TRUE(corvane::uitk::Click(menu->GetHWND(), MenuEntry(menu, parent))) << parent;
        ASSERT_TRUE(PumpUntil([&] { return CMenuWnd::OpenMenus().size() > 1; })) << parent;
        menu = CMenuWnd::OpenMenus().back();
    }
    ASSERT_TRUE(corvane::uitk::Click(menu->GetHWND(), MenuEntry(menu, entry))) << entry;
    ASSERT_TRUE(PumpUntil([] { return CMenuWnd::OpenMenus().empty(); })) << entry;
}

}  // namespace frametest
