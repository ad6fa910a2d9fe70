// Combo items with a tag: adding, the selected tag and selecting by tag.
#include <gtest/gtest.h>

#include "client/uikit/combo_items.h"

namespace {

// Items made by AddComboItem go into a CComboUI, and their tags then read or move its selection.
// The tag 0 of the second item is also what SelectedComboTag gives when nothing is selected, so
// callers cannot tell these two cases apart by the tag alone.
TEST(ComboItems, ItemsGoAtTheEndWithTheirTextAndTag) {
    CComboUI combo;
    AddComboItem(&combo, "first", 7);
    CListLabelElementUI* second = AddComboItem(&combo, std::string("second"), 0);
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetItemAt(1), second);
    EXPECT_STREQ(combo.GetItemAt(0)->GetText().GetData(), "first");
    EXPECT_EQ(combo.GetItemAt(0)->GetTag(), 7u);
    EXPECT_STREQ(second->GetText().GetData(), "second");
}

TEST(ComboItems, SelectingByTagTakesTheFirstItemOfItAndLeavesAnUnknownTagAlone) {
    CComboUI combo;
    EXPECT_EQ(SelectedComboTag(&combo), 0u);  // nothing selected
    EXPECT_EQ(SelectedComboTag(nullptr), 0u);
    EXPECT_FALSE(SelectComboTag(nullptr, 1));
    for (UINT_PTR tag : {10, 20, 20, 30}) AddComboItem(&combo, "item", tag);
    EXPECT_EQ(SelectedComboTag(&combo), 0u);

    // Indexes 1 and 2 both carry 20, and the first of them wins.
    EXPECT_TRUE(SelectComboTag(&combo, 20));
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(SelectedComboTag(&combo), 20u);

    // No item carries 40, so the selection stays at index 1.
    EXPECT_FALSE(SelectComboTag(&combo, 40));
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_TRUE(SelectComboTag(&combo, 30));
    EXPECT_EQ(SelectedComboTag(&combo), 30u);
}

}  // namespace
