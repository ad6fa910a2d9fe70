// The order of a list's rows by the text of one column, for a click on its header: the rows'
// texts compared as multibyte strings, each click on the same column turning the direction.
#pragma once

#include <cstddef>
#include <vector>

#include "compat/uitk/list.h"

class CListColumnOrder {
public:
    // The header item clicked, when it is one of `list`'s: the rows' new order (old indexes);
    // empty for another control.
    std::vector<size_t> OrderFor(CListUI* list, CControlUI* headerItem);

private:
    int m_nColumn = -1;
    bool m_bDescending = false;
};

// `rows` put into `order`, when it holds an index for each of them.
template <typename T>
void ApplyRowOrder(std::vector<T>& rows, const std::vector<size_t>& order) {
    if (order.size() != rows.size()) return;
    std::vector<T> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order) sorted.push_back(rows[i]);
    rows.swap(sorted);
}
