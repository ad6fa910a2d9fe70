// The unfolded areas of a monitor window's device tree, saved at close and log-out and
// applied again after the next log-in.
#include <climits>

#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/tree_expand_file.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Limits collecting and applying to the main and split windows; for other kinds both do nothing.
bool HasTree(const CMonitorWndBase* wnd) {
    return wnd->m_nKind == MONITOR_WND_MAIN || wnd->m_nKind == MONITOR_WND_SPLIT;
}

// The client's data folder (the program folder is not the user's to write in).
std::string DataFolder() {
    char path[PATH_MAX] = {};
    UINT n = GetWindowsDirectoryA(path, sizeof path);
    // When the buffer is too small the call returns the size it needs, so a length of sizeof path
    // or more counts as a failure, just like 0, and the current folder is used.
    return n > 0 && n < sizeof path ? std::string(path, n) : std::string(".");
}

std::vector<TExpandRow> Rows(CMonitorListUI* tree) {
    std::vector<TExpandRow> rows;
    for (int i = 0; i < tree->GetCount(); ++i) {
        TExpandRow r;
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (node && node->type == DEVTREE_NODE_AREA) {
            r.isArea = true;
            if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node)) r.text = item->GetDisplayName();
            r.expanded = node->expanded != 0;
            r.expandable = tree->IsNodeExpandable(node);
        }
        // Rows that are not areas are added too, with default values, so that an index in the
        // vector is also the row number in the tree. ApplyExpandedAreas relies on this.
        rows.push_back(r);
    }
    return rows;
}

std::string ExpandFilePath(const CMonitorWndBase* wnd) {
    const std::string dir =
        wnd->m_pServices && !wnd->m_pServices->programDir.empty() ? wnd->m_pServices->programDir : DataFolder();
    return TreeExpandFilePath(dir);
}

}  // namespace

void CMonitorWndBase::CollectExpandedAreas() {
    if (!HasTree(this)) return;
    m_vecExpandKeys.clear();
    // The leading :: picks the free function; without it the name would mean this method. Without
    // a tree the list stays empty.
    if (CMonitorListUI* tree = GetDevTree()) m_vecExpandKeys = ::CollectExpandedAreas(Rows(tree));
}

void CMonitorWndBase::ApplyExpandedAreas() {
    CMonitorListUI* tree = GetDevTree();
    if (!HasTree(this) || !tree) return;
    // The rows to unfold are worked out from one snapshot before the first one changes. Nothing is
    // folded here.
    for (int row : AreasToExpand(Rows(tree), m_vecExpandKeys))
        tree->SetItemExpanded(CMonitorListUI::NodeOfRow(tree->GetItemAt(row)), true);
}

void CMonitorWndBase::SaveTreeExpandStatus() {
    // Refreshes the keys first, so that the file gets the tree's present state.
    CollectExpandedAreas();
    if (!SaveExpandKeys(ExpandFilePath(this), m_vecExpandKeys)) NcLogInfo("SaveTreeExpandStatus File exception\n");
}

void CMonitorWndBase::LoadTreeExpandStatus() {
    m_vecExpandKeys = LoadExpandKeys(ExpandFilePath(this));
    ApplyExpandedAreas();
}
