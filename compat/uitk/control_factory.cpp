// The dialog builder's factory: element name to control class.
#include <cstring>

#include "compat/uitk/activex.h"
#include "compat/uitk/button.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/container.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/label.h"
#include "compat/uitk/list.h"
#include "compat/uitk/progress.h"
#include "compat/uitk/tree.h"
#include "compat/uitk/wnd_host.h"

namespace {

template <typename T>
CControlUI* Make() {
    return new T;
}

struct FactoryRow {
    const char* name;
    CControlUI* (*create)();
};

// Exact, case-sensitive names; rows are grouped by name length as the builder narrows by it.
const FactoryRow kFactory[] = {
    {"Edit", Make<CEditUI>},
    {"List", Make<CListUI>},
    {"Text", Make<CTextUI>},
    {"Tree", Make<CTreeUI>},
    {"Combo", Make<CComboUI>},
    {"Label", Make<CLabelUI>},
    {"Button", Make<CButtonUI>},
    {"Option", Make<COptionUI>},
    {"Slider", Make<CSliderUI>},
    {"Control", Make<CControlUI>},
    {"ActiveX", Make<CActiveXUI>},
    {"WndHost", Make<CWndHostUI>},
    {"Progress", Make<CProgressUI>},
    {"RichEdit", Make<CRichEditUI>},
    {"Container", Make<CContainerUI>},
    {"TabLayout", Make<CTabLayoutUI>},
    {"ScrollBar", Make<CScrollBarUI>},
    {"IPAddress", Make<CDuiIPAddress>},
    {"ListHeader", Make<CListHeaderUI>},
    {"TileLayout", Make<CTileLayoutUI>},
    {"WebBrowser", Make<CWebBrowserUI>},
    {"DateTimeCtrl", Make<CDuiTimeCtrl>},
    {"VerticalLayout", Make<CVerticalLayoutUI>},
    {"ListHeaderItem", Make<CListHeaderItemUI>},
    {"ListTextElement", Make<CListTextElementUI>},
    {"CheckButton", Make<CCheckButtonUI>},
    {"RadioButton", Make<CRaidoButtonUI>},
    {"HorizontalLayout", Make<CHorizontalLayoutUI>},
    {"ListLabelElement", Make<CListLabelElementUI>},
    {"ListContainerElement", Make<CListContainerElementUI>},
};

}  // namespace

CControlUI* CDialogBuilder::CreateFactoryControl(const char* name) {
    if (!name) return nullptr;
    size_t len = strlen(name);
    for (const FactoryRow& row : kFactory)
        if (strlen(row.name) == len && strcmp(row.name, name) == 0) return row.create();
    return nullptr;
}
