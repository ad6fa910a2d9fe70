// Control helpers the device configuration pages share: combo items with tags, and the row
// of tabs a page keeps for the ports or inputs of a device.
#pragma once

#include <cstddef>
#include <vector>

#include "compat/uitk/uitk.h"

// Appends an item with its text and tag.
void AddComboItem(CComboUI* combo, const char* text, UINT_PTR tag = 0);

// The option buttons inside the container, in their order, hidden.
std::vector<COptionUI*> CollectTabs(CPaintManagerUI* pm, const char* container);
// The first `count` tabs shown, the others hidden; how many are shown (at most the tabs).
size_t ShowTabs(const std::vector<COptionUI*>& tabs, size_t count);
// The index of the first selected tab, 0 when none is.
size_t SelectedTab(const std::vector<COptionUI*>& tabs);
