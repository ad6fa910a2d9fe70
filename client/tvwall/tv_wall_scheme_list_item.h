// A row of the TV-wall page's scheme list: icon, title, the save button (lit while the scheme
// has unsaved changes) and the rename button, laid out by the row template (XML resource 423).
// A double click on the row asks for the scheme to be put on the wall.
#pragma once

#include "compat/uitk/container.h"

class CTvWallSchemeListItemUI : public CHorizontalLayoutUI {
public:
    // The skin's tag of the row.
    static constexpr const char* kTag = "TvWallSchListItemUI";
    const char* GetClass() const override { return "TvWallSchListItemUI"; }
    LPVOID GetInterface(const char* name) override;
    // Mouse events while the row takes no mouse input go to the parent; a double click on a
    // visible, enabled row sends "tvwall_scheme_list_item_double_click".
    void DoEvent(TEventUI& event) override;
};
