// The items of a drop-down list that carry a number of their own (the tag) beside their text.
#pragma once

#include <string>

#include "compat/uitk/uitk.h"

// Adds an item of that text and tag at the end of the combo's list and returns it.
CListLabelElementUI* AddComboItem(CComboUI* combo, const std::string& text, UINT_PTR tag);
// The tag of the selected item; 0 with no combo or no item selected.
UINT_PTR SelectedComboTag(CComboUI* combo);
// Selects the first item of that tag; false, and the selection unchanged, when none has it.
bool SelectComboTag(CComboUI* combo, UINT_PTR tag);
