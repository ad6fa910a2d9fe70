/*
 * Orders device entries in three ways and maps device states to node keys, pictures and icons. The
 * ordering functions never move the entries: they return indexes into the caller's list, and
 * stable sorts leave ties in cache order. OrderEnc picks the ordering, and names are compared
 * through TreeItemNameLess so that devices sort like the rest of the tree. The functions share no
 * changing state and can be called in any order.
 */
#include "client/monitor/enc_list_order.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <utility>

#include "client/monitor/dev_tree_order.h"

EEncOrder EncOrderFromSortType(int sortType) {
    switch (sortType) {
        case 0: return EEncOrder::Name;
        case 2: return EEncOrder::DevId;
        // Every value other than 0 and 2, such as 1 or 7, means channel-number order.
        default: return EEncOrder::ChnNo;
    }
}

// Names B, A, B form the groups {0, 2} and {1}; sorted by name, they give 1, 0, 2.
std::vector<int> OrderEncByName(const std::vector<TEncEntry>& entries) {
    // One group per distinct name: its first entry, then the others in cache order.
    std::vector<std::vector<int>> groups;
    std::map<std::string, size_t> groupOf;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        // groups.size() is read before the new group is appended, so it is exactly the index that
        // group will get.
        auto [it, added] = groupOf.emplace(entries[i].name, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(i);
    }
    // Each group was created together with its first entry, so element 0 exists in both operands.
    std::stable_sort(groups.begin(), groups.end(), [&](const std::vector<int>& a, const std::vector<int>& b) {
        return TreeItemNameLess(entries[a[0]].name.c_str(), entries[b[0]].name.c_str());
    });
    std::vector<int> out;
    for (const auto& g : groups) out.insert(out.end(), g.begin(), g.end());
    return out;
}

std::vector<int> OrderEncByDevId(const std::vector<TEncEntry>& entries) {
    std::vector<int> out(entries.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int>(i);
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return entries[a].devId < entries[b].devId; });
    return out;
}

// Repeated names sort as text with their ids: "Cam" with ids 9 and 10 becomes "cam9" and "cam10",
// and "cam10" comes first.
std::string UnregisteredEncKey(const std::string& name, uint8_t devId, bool nameRepeats) {
    if (!nameRepeats) return name;
    std::string key = name + (name.empty() ? "  " : "") + std::to_string(devId);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 give where char is signed.
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Registered devices come first by channel number, then the unregistered ones by key.
std::vector<int> OrderEncByChnNo(const std::vector<TEncEntry>& entries) {
    std::vector<int> registered;
    std::vector<int> unregistered;
    std::map<std::string, int> nameCount;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (entries[i].registered) {
            registered.push_back(i);
        } else {
            unregistered.push_back(i);
            ++nameCount[entries[i].name];
        }
    }
    std::stable_sort(registered.begin(), registered.end(),
                     [&](int a, int b) { return entries[a].chnNo < entries[b].chnNo; });
    // Keys are kept beside their devices, so two devices whose keys happen to be equal are
    // both listed.
    std::vector<std::pair<std::string, int>> keyed;
    // Keys can be made only after the first loop, when the name counts are complete. Registered
    // devices are not counted, so sharing a name with one does not make it a repeat.
    for (int i : unregistered)
        keyed.emplace_back(UnregisteredEncKey(entries[i].name, entries[i].devId, nameCount[entries[i].name] > 1), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return TreeItemNameLess(a.first.c_str(), b.first.c_str()); });
    std::vector<int> out = registered;
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
}

std::vector<int> OrderEnc(const std::vector<TEncEntry>& entries, EEncOrder order) {
    switch (order) {
        case EEncOrder::Name: return OrderEncByName(entries);
        case EEncOrder::DevId: return OrderEncByDevId(entries);
        case EEncOrder::ChnNo: break;
    }
    return OrderEncByChnNo(entries);
}

// Packs four bytes, state highest: 8, 3, 5, 2 gives 0x08030502. SetActiveChnRecordMode takes the
// key apart by the same positions, so both must change together.
uint32_t MakeEncNodeKey(uint8_t state, uint8_t insId, uint8_t devId, uint8_t chn) {
    return static_cast<uint32_t>(state) << 24 | static_cast<uint32_t>(insId) << 16 | static_cast<uint32_t>(devId) << 8 |
           chn;
}

uint32_t MakeGroupChnKey(uint8_t nvrLocalId, uint8_t devId, uint8_t chn) {
    // The state byte is 6 for online channels too, so a group key does not tell whether the
    // channel is live.
    return MakeEncNodeKey(6, nvrLocalId, devId, chn);
}

// Registration is decided first, then online, then recording. An ordinary device that is online
// and recording, with the live right, gets 390; the same device offline gets 386.
int EncNodeImageRes(const TEncLook& look) {
    // Columns: ordinary device, virtual camera.
    static constexpr int kUnregistered[2] = {391, 618};
    static constexpr int kOffline[2] = {386, 621};
    static constexpr int kOnline[2][2] = {{454, 616}, {387, 620}};     // [right][virtual]
    static constexpr int kRecording[2][2] = {{453, 615}, {390, 614}};  // [right][virtual]
    const int v = look.virtualCam ? 1 : 0;
    const int r = look.liveRight ? 1 : 0;
    if (!look.registered) return kUnregistered[v];
    if (!look.online) return kOffline[v];
    return look.recording ? kRecording[r][v] : kOnline[r][v];
}

int RecordIconStateFromParam(uint8_t byte2) {
    static constexpr int kState[4] = {1, 3, 2, 0};
    // Only the low two bits count: a byte of 6 is masked to 2 and gives state 2, while 3 gives 0.
    return kState[byte2 & 3];
}

const char* NvrConnectedIcon(int loginMode, int callState) {
    const bool broadcast = callState == 2;
    if (loginMode == 0)
        return broadcast ? "monitor_icon_nvr_login_local_broadcast.png" : "monitor_icon_nvr_login_local.png";
    if (loginMode == 1)
        return broadcast ? "monitor_icon_nvr_login_remote_broadcast.png" : "monitor_icon_nvr_login_remote.png";
    return "";
}
