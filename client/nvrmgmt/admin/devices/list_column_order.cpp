/*
 * Computes a sorted order of row indexes for a clicked column header and remembers the column and
 * direction for the next click. It moves no rows itself; the caller applies the order to its own
 * data, for instance with ApplyRowOrder.
 */
#include "client/nvrmgmt/admin/devices/list_column_order.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include "compat/win32/win32_codepage.h"

std::vector<size_t> CListColumnOrder::OrderFor(CListUI* list, CControlUI* headerItem) {
    CListHeaderUI* header = list ? list->GetHeader() : nullptr;
    if (!header || !headerItem || headerItem->GetParent() != header) return {};
    const int column = header->GetItemIndex(headerItem);
    if (column < 0) return {};
    // A new column starts ascending; further clicks on it give descending, then ascending again.
    m_bDescending = column == m_nColumn ? !m_bDescending : false;
    m_nColumn = column;
    std::vector<std::string> texts;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = dynamic_cast<CListTextElementUI*>(list->GetItemAt(i));
        const char* t = row ? row->GetText(column) : nullptr;
        // A column the row keeps no text for shows what the list's text callback gives.
        if ((!t || !*t) && row && list->GetTextCallback()) t = list->GetTextCallback()->GetItemText(row, i, column);
        // A row without text still adds an entry, so that positions here match the list's indexes.
        texts.push_back(t ? t : "");
    }
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const bool down = m_bDescending;
    std::stable_sort(order.begin(), order.end(), [&texts, down](size_t a, size_t b) {
        const int c = MbcsCompare(texts[a].c_str(), texts[b].c_str());
        // Equal texts compare false in both directions, so their rows keep their present order.
        return down ? c > 0 : c < 0;
    });
    return order;
}
