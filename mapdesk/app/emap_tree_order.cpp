/*
 * Turns flat lists into the order the device tree shows, without touching any control.
 * EmapTreeOrder works on the areas and NVRs and gives finished rows; EmapDeviceNodes works on one
 * NVR's device records and gives the nodes to show. Both read their arguments only and keep
 * nothing between calls.
 */
#include "mapdesk/app/emap_tree_order.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace mapdesk {
namespace {

// Names compare byte by byte, as the stored multibyte texts are.
bool ByName(const std::string& a, const std::string& b) { return strcmp(a.c_str(), b.c_str()) < 0; }

}  // namespace

std::vector<TEmapTreeRow> EmapTreeOrder(const std::vector<std::string>& areas, const std::vector<TEmapTreeNvr>& nvrs) {
    struct TArea {
        std::string name;
        std::vector<const TEmapTreeNvr*> nvrs;
    };
    std::vector<TArea> named;
    // Both lists point into the caller's nvrs, which stays unchanged for the whole call. An NVR
    // whose area is not among the areas gets no row.
    std::vector<const TEmapTreeNvr*> top;
    for (const std::string& area : areas) {
        if (area.empty()) continue;
        if (area == kDefaultArea) {
            for (const TEmapTreeNvr& n : nvrs)
                if (n.strArea == kDefaultArea) top.push_back(&n);
            continue;
        }
        TArea a{area, {}};
        for (const TEmapTreeNvr& n : nvrs)
            if (n.strArea == area) a.nvrs.push_back(&n);
        named.push_back(std::move(a));
    }
    const auto nvrByName = [](const TEmapTreeNvr* a, const TEmapTreeNvr* b) { return ByName(a->strName, b->strName); };
    std::stable_sort(named.begin(), named.end(), [](const TArea& a, const TArea& b) { return ByName(a.name, b.name); });
    std::vector<TEmapTreeRow> rows;
    for (TArea& a : named) {
        // An area without NVRs still gets its row.
        rows.push_back({true, a.name, -1, false});
        std::stable_sort(a.nvrs.begin(), a.nvrs.end(), nvrByName);
        for (const TEmapTreeNvr* n : a.nvrs) rows.push_back({false, n->strName, n->nIndex, true});
    }
    std::stable_sort(top.begin(), top.end(), nvrByName);
    for (const TEmapTreeNvr* n : top) rows.push_back({false, n->strName, n->nIndex, false});
    return rows;
}

std::vector<TEmapDevice> EmapDeviceNodes(const std::vector<TEmapDevice>& records) {
    std::map<int, TEmapDevice> online, offline;
    for (const TEmapDevice& d : records) {
        // Erased from both groups, so an id that was online and then comes offline stands only in
        // offline.
        online.erase(d.nId);
        offline.erase(d.nId);
        (d.nOnline == 1 ? online : offline)[d.nId] = d;
    }
    std::vector<TEmapDevice> nodes;
    // GPS is tested last, so a later record without GPS also removes the node of an earlier one.
    for (const auto* group : {&online, &offline})
        for (const auto& [id, d] : *group)
            if (d.byGps != 0) nodes.push_back(d);
    return nodes;
}

}  // namespace mapdesk
