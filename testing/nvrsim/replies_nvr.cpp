/*
 * Answers the NVR settings requests from state held in memory, so that what a client sets can be
 * read back. One store holds the configuration items by type and sub-item. It is filled on first
 * use, and a get copies bytes out of it while a set changes them in place. A second store holds
 * plain values under the event of the get answer, which is how a set handler and its read handler
 * meet; the Ethernet records share its lock. Handlers change state under a lock and reply after
 * releasing it. The functions outside the anonymous namespace let a test or control command reset,
 * seed or inspect the same stores.
 */
#include "testing/nvrsim/replies_nvr.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_hex.h"
#include "testing/nvrsim/sim_output_modes.h"

namespace nvrsim {

namespace {

// Decides three things together: the store key, how many items are seeded for the type, and
// whether a get reply carries the sub-item byte.
bool HasSub(uint8_t type) { return type == 32 || type == 49; }

// Sizes of the readers and writers of each type. Type 1 is 852 bytes for the SDK and 352
// for the settings pages; type 8 is 64 bytes, of which the record page reads 52; type 31
// is read with 23 bytes and written with its first 20. The sub-item types' sizes are the
// simulator's own choice.
const std::vector<TSimItemType> kTypes = {
    {0, 119, {}},       {1, 852, {352}}, {2, 971, {}},   {3, 23, {}},         {4, 26, {}},    {5, 7, {}},
    {8, 52, {64}},      {12, 2701, {}},  {13, 16, {}},   {15, 96, {}},        {16, 6, {}},    {17, 3, {}},
    {18, 60, {}},       {23, 8, {}},     {25, 1, {}},    {26, 46, {}},        {31, 23, {20}}, {32, 48, {}},
    {35, 398, {}},      {36, 3184, {}},  {37, 1105, {}}, {38, 10240, {}, 40}, {39, 644, {}},  {40, 4, {}},
    {41, 456, {}},      {42, 6, {}},     {43, 70, {}},   {44, 713, {}},       {45, 32, {}},   {46, 32, {}},
    {47, 8704, {}, 34}, {49, 24, {}},    {50, 1, {}},    {52, 4648, {}},      {53, 17, {}},   {54, 1042, {}},
    {60, 1, {}},        {62, 1, {}},     {63, 1, {}},    {64, 1, {}},         {65, 2956, {}},
};

// Null for a type not in the table. OnSetConfig depends on that to refuse a set of an item that
// exists only because a seed or SetSimItem added it.
const TSimItemType* FindType(uint8_t type) {
    for (const TSimItemType& t : kTypes)
        if (t.byType == type) return &t;
    return nullptr;
}

// Whether a set of n bytes is one a reader or writer of the type uses.
bool KeptSize(const TSimItemType& t, uint32_t n) {
    if (n == t.wSize) return true;
    for (uint16_t size : t.vSizes)
        if (n == size) return true;
    // Tables take whole entries only: for type 38, with entries of 40 bytes, 80 is kept, while 0,
    // 50 and 10280 are refused.
    return t.wEntry && n > 0 && n % t.wEntry == 0 && n <= t.wSize;
}

// Guards g_items and g_seeds. It is not recursive, so code holding it must use Items() and not
// SimItem().
std::mutex g_mutex;
std::map<uint16_t, std::vector<uint8_t>> g_items;  // key: type << 8 | sub
// Kept apart from g_items so that the seeds outlive each refill of the store.
std::vector<std::pair<uint8_t, std::vector<uint8_t>>> g_seeds;

// Type 32, sub 2 gives 0x2002. Other types drop the sub-item, so any sub value finds their single
// item.
uint16_t Key(uint8_t type, uint8_t sub) { return (uint16_t)(type << 8 | (HasSub(type) ? sub : 0)); }

// The caller must hold g_mutex. Later steps overwrite earlier ones: byte pattern, then output
// modes, then the g_seeds entries.
void SeedLocked() {
    g_items.clear();
    for (const TSimItemType& t : kTypes) {
        for (uint8_t sub = 0; sub < (HasSub(t.byType) ? kSimSubItems : 1); sub++) {
            std::vector<uint8_t> item(t.wSize);
            // The cast wraps the sum: byte 0 of type 40 is 280, stored as 24.
            for (size_t i = 0; i < item.size(); i++) item[i] = (uint8_t)(t.byType * 7 + sub * 13 + i);
            // OnSetConfig picks the sub-item from the first data byte, so data from a get can be
            // sent back as a set and reach the same item.
            if (HasSub(t.byType)) item[0] = sub;  // a sub-item's data begins with its number
            // Replaces the whole item, size included. The call runs with g_mutex held, so it must
            // not lead back to SimItem().
            if (std::vector<uint8_t> modes = SimOutputItemSeed(t.byType); !modes.empty()) item = std::move(modes);
            g_items[Key(t.byType, sub)] = std::move(item);
        }
    }
    // For a repeated type the last seed wins. A seed for type 32 or 49 reaches sub-item 0 only,
    // and its size is not checked against the table.
    for (const auto& seed : g_seeds) g_items[Key(seed.first, 0)] = seed.second;
}

// The caller must hold g_mutex for the call and for as long as it uses the reference or an
// iterator from it.
std::map<uint16_t, std::vector<uint8_t>>& Items() {
    if (g_items.empty()) SeedLocked();
    return g_items;
}

// The item reply: type, [sub-item], u16 length, data.
void OnGetConfig(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const uint8_t type = r.body.empty() ? 0 : r.body[0];
    const uint8_t sub = r.body.size() > 1 ? r.body[1] : 0;
    std::vector<uint8_t> item;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = Items().find(Key(type, sub));
        // Copied so that the reply can be built and sent without the lock.
        if (it != Items().end()) item = it->second;
    }
    // An unknown key and an item stored with no bytes both end here.
    if (item.empty()) {
        sim.Reply(s, NVR_NC_GET_CONFIG_NACK, r.body.data(), (uint32_t)r.body.size(), r.wValue, 2);
        return;
    }
    // Type 8 with 52 bytes gives 08 34 00 and the data, 55 bytes in all; type 32, sub 1 with 48
    // bytes gives 20 01 30 00 and the data, 52 in all. The length sits in the last two header
    // bytes, hence head - 2.
    const uint32_t head = HasSub(type) ? 4 : 3;
    std::vector<uint8_t> body(head + item.size());
    body[0] = type;
    if (HasSub(type)) body[1] = sub;
    StoreLe16(&body[head - 2], (uint16_t)item.size());
    std::memcpy(&body[head], item.data(), item.size());
    sim.Reply(s, NVR_NC_GET_CONFIG_ACK, body.data(), (uint32_t)body.size(), r.wValue);
}

// The set: type, u16 length, data of the item's size (a sub-item's data begins with its
// number). The ACK echoes the request; the change is announced with SET_CONFIG_NTY.
void OnSetConfig(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    bool ok = r.body.size() >= 3;
    if (ok) {
        const uint8_t type = r.body[0];
        // Low byte first: 54 03 is 0x0354, or 852.
        const uint32_t n = (uint32_t)(r.body[1] | r.body[2] << 8);
        // The stated length must match the body exactly. This also makes body[3] readable below
        // whenever n is not zero.
        ok = r.body.size() == 3 + n;
        // Held until the block ends, because `it` points into the store while the item is resized
        // and copied over.
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = ok ? Items().find(Key(type, n ? r.body[3] : 0)) : Items().end();
        const TSimItemType* t = FindType(type);
        ok = ok && it != Items().end() && t && KeptSize(*t, n);
        if (ok) {
            // A set shorter than the item changes its first bytes; the types with several
            // whole sizes are read back at the size last written.
            const bool whole = n == t->wSize || (t->byType != 31 && !t->wEntry);
            // Type 1 set with 352 bytes shrinks to 352, and the next get returns that size. Type
            // 31 set with 20 bytes keeps its other 3, and type 47 set with 68 bytes rewrites its
            // first two entries and keeps the rest.
            if (whole) it->second.resize(n);
            // A partial set can meet an item that a seed or SetSimItem left shorter than n;
            // growing it first keeps the copy within bounds.
            if (it->second.size() < n) it->second.resize(n);
            std::copy(r.body.begin() + 3, r.body.end(), it->second.begin());
        }
    }
    if (!ok) {
        sim.Reply(s, NVR_NC_SET_CONFIG_NACK, r.body.data(), (uint32_t)r.body.size(), r.wValue, 3);
        return;
    }
    sim.Reply(s, NVR_NC_SET_CONFIG_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    sim.Reply(s, NVR_NC_SET_CONFIG_NTY, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    // A new output mode is announced as the NVR announces it after a change on its own menu.
    if (const uint16_t notice = SimOutputNoticeOf(r.body[0])) {
        // Runs after the set is stored and g_mutex released, so the modes can be read from the
        // items without locking twice.
        const std::vector<uint8_t> modes = SimOutputModes(notice);
        sim.Reply(s, notice, modes.data(), (uint32_t)modes.size(), 0);
    }
}

TSimHandler Echo(uint16_t ack) { return ReplyEcho(ack); }

// Console switches the NVR keeps: one u32 each, read back after a set.
struct TSwitch {
    // Guards `values` and also the map in EthRecords().
    std::mutex m;
    std::map<uint16_t, std::vector<uint8_t>> values;  // by get-reply event
};
TSwitch& Switches() {
    static TSwitch s;
    return s;
}

// Keeps the request body at whatever size it came. `getAck` must be the same event the matching
// ReadValue row answers with, or the read will not find the value.
TSimHandler StoreValue(uint16_t ack, uint16_t getAck) {
    return [ack, getAck](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        {
            std::lock_guard<std::mutex> g(Switches().m);
            Switches().values[getAck] = r.body;
        }
        sim.Reply(s, ack, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    };
}

TSimHandler ReadValue(uint16_t ack, uint32_t size) {
    return [ack, size](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        // Zeros are the answer until a value of exactly `size` bytes is stored. After a 3-byte
        // set, a 4-byte read still returns four zeros.
        std::vector<uint8_t> v(size, 0);
        {
            std::lock_guard<std::mutex> g(Switches().m);
            auto it = Switches().values.find(ack);
            if (it != Switches().values.end() && it->second.size() == size) v = it->second;
        }
        sim.Reply(s, ack, v.data(), size, r.wValue);
    };
}

// Ethernet records, kept per interface index (byte 0); an interface not yet set answers
// with speed mode 1 (byte 1) and zero for the rest.
std::map<uint8_t, std::vector<uint8_t>>& EthRecords() {
    // Used only with Switches().m held.
    static std::map<uint8_t, std::vector<uint8_t>> records;
    return records;
}

void OnGetEth(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const uint8_t index = r.body.empty() ? 0 : r.body[0];
    // Interface 2 before any set answers 02 01 00 00 00 00.
    std::vector<uint8_t> rec = {index, 1, 0, 0, 0, 0};
    {
        std::lock_guard<std::mutex> g(Switches().m);
        auto it = EthRecords().find(index);
        if (it != EthRecords().end()) rec = it->second;
    }
    sim.Reply(s, NVR_NC_GET_ETH_PRAMA_ACK, rec.data(), (uint32_t)rec.size(), r.wValue);
}

void OnSetEth(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    // A body of another size leaves the record as it was; the ACK echoes the request in both
    // cases.
    if (r.body.size() == 6) {
        std::lock_guard<std::mutex> g(Switches().m);
        EthRecords()[r.body[0]] = r.body;
    }
    sim.Reply(s, NVR_NC_SET_ETH_PRAMA_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
}

// Receive flow: the item echoed with state 1.
void OnGetRxFlow(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const uint8_t body[2] = {r.body.empty() ? (uint8_t)0 : r.body[0], 1};
    sim.Reply(s, NVR_NC_GET_RXFLOW_ACK, body, sizeof(body), r.wValue);
}

// The DDNS state: two records (Chinese, then English) of the account's domains, the status
// text and the account flag, sent as the state notice.
void OnGetDdnsState(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    // Within a record the domains take bytes 0 to 4095, the status text 4096 to 4350 and the flag
    // 4351; the last three bytes stay zero. Two records make a body of 8710 bytes.
    constexpr size_t kRecord = 4355, kStatusAt = 4096, kFlagAt = 4351;
    std::vector<uint8_t> body(2 * kRecord, 0);
    const char* const kStatus[] = {"\xE6\x9B\xB4\xE6\x96\xB0\xE6\x88\x90\xE5\x8A\x9F", "Update Ok"};
    for (size_t i = 0; i < 2; ++i) {
        uint8_t* rec = body.data() + i * kRecord;
        const char kDomains[] = "nvrdemo.ddns.test desk.ddns.test";
        // The terminator is left out of the copy because the body is already zero-filled.
        std::memcpy(rec, kDomains, sizeof kDomains - 1);
        std::memcpy(rec + kStatusAt, kStatus[i], std::strlen(kStatus[i]));
        rec[kFlagAt] = 1;
    }
    sim.Reply(s, NVR_NC_DDNS_STATE_NTY, body.data(), (uint32_t)body.size(), r.wValue);
}

// Each StoreValue row and its ReadValue row name the same get-answer event; change them together.
// ReplyWith rows answer fixed bytes, such as 0x90, 0x1F, which is port 8080 with the low byte
// first.
const CSimReplyTable kNvrReplies{
    {NC_NVR_GET_CONFIG_REQ, OnGetConfig},
    {NC_NVR_SET_CONFIG_REQ, OnSetConfig},
    {NC_NVR_GET_ETH_PRAMA_REQ, OnGetEth},
    {NC_NVR_SET_ETH_PRAMA_REQ, OnSetEth},
    {NC_NVR_GET_RXFLOW_REQ, OnGetRxFlow},
    {NC_NVR_GET_DDNSSTATE_REQ, OnGetDdnsState},
    {NC_NVR_SET_RXFLOW_REQ, Echo(NVR_NC_SET_RXFLOW_ACK)},
    {NC_NVR_CHANGE_PLYBAND_REQ, Echo(NVR_NC_CHANGE_PLYBAND_ACK)},
    {NC_NVR_SET_MOUSE_SENSITIVITY_REQ, StoreValue(NVR_NC_SET_MOUSE_SENSITIVITY_ACK, NVR_NC_GET_MOUSE_SENSITIVITY_ACK)},
    {NC_NVR_GET_MOUSE_SENSITIVITY_REQ, ReadValue(NVR_NC_GET_MOUSE_SENSITIVITY_ACK, 4)},
    {NC_NVR_SET_RETRANSPORT_REQ, StoreValue(NVR_NC_SET_RETRANSPORT_ACK, NVR_NC_GET_RETRANSPORT_ACK)},
    {NC_NVR_GET_RETRANSPORT_REQ, ReadValue(NVR_NC_GET_RETRANSPORT_ACK, 4)},
    {NC_NVR_SET_CONFIG_GUIDE_REQ, StoreValue(NVR_NC_SET_CONFIG_GUIDE_ACK, NVR_NC_GET_CONFIG_GUIDE_ACK)},
    {NC_NVR_GET_CONFIG_GUIDE_REQ, ReadValue(NVR_NC_GET_CONFIG_GUIDE_ACK, 4)},
    {NC_NVR20_SET_NCPORT_INFO_REQ, StoreValue(NVR20_NC_SET_NCPORT_INFO_ACK, NVR20_NC_GET_NCPORT_INFO_ACK)},
    {NC_NVR20_GET_NCPORT_INFO_REQ, ReadValue(NVR20_NC_GET_NCPORT_INFO_ACK, 4)},
    {NC_NVR30_SET_NCPORT_INFO_REQ, StoreValue(NVR30_NC_SET_NCPORT_INFO_ACK, NVR30_NC_GET_NCPORT_INFO_ACK)},
    {NC_NVR30_GET_NCPORT_INFO_REQ, ReadValue(NVR30_NC_GET_NCPORT_INFO_ACK, 6)},
    {NC_NVR30_SET_WMS_PORT_REQ, Echo(NVR30_NC_SET_WMS_PORT_ACK)},
    {NC_NVR30_GET_WMS_PORT_REQ, ReplyWith(NVR30_NC_GET_WMS_PORT_ACK, {0x90, 0x1F})},
    {NC_NVR20_SET_LOCKINFO_USERINFO_REQ, Echo(NVR20_NC_SET_LOCKINFO_USERINFO_ACK)},
    {NC_NVR_SMTP_VERIFY_REQ, ReplyWith(NVR_NC_SMTP_VERIFY_ACK)},
    {NC_NVR_SET_SNTP_SYNINTERVALMIN_REQ,
     StoreValue(NVR_NC_SET_SNTP_SYNINTERVALMIN_ACK, NVR_NC_GET_SNTP_SYNINTERVALMIN_ACK)},
    {NC_NVR_GET_SNTP_SYNINTERVALMIN_REQ, ReadValue(NVR_NC_GET_SNTP_SYNINTERVALMIN_ACK, 4)},
    {NC_NVR_SET_DSTPARAM_REQ, StoreValue(NVR_NC_SET_DSTPARAM_ACK, NVR_NC_GET_DSTPARAM_ACK)},
    {NC_NVR_GET_DSTPARAM_REQ, ReadValue(NVR_NC_GET_DSTPARAM_ACK, 12)},
    {NC_NVR_SET_ONVIF_TIME_SYNC_REQ, Echo(NVR_NC_SET_ONVIF_TIME_SYNC_ACK)},
    {NC_NVR_GET_ONVIF_TIME_SYNC_REQ, ReplyWith(NVR_NC_GET_ONVIF_TIME_SYNC_ACK, {1})},
    {NC_NVR30_SET_SNTPDOMAIN_REQ, StoreValue(NVR30_NC_SET_SNTPDOMAIN_ACK, NVR30_NC_GET_SNTPDOMAIN_ACK)},
    {NC_NVR30_GET_SNTPDOMAIN_REQ, ReadValue(NVR30_NC_GET_SNTPDOMAIN_ACK, 256)},
    // Storage: tables kept and read back, fixed answers for the rest.
    {NC_NVR_SET_DISKGRP_TABLE_REQ, StoreValue(NVR_NC_SET_DISKGRP_TABLE_ACK, NVR_NC_GET_DISKGRP_TABLE_ACK)},
    {NC_NVR_GET_DISKGRP_TABLE_REQ, ReadValue(NVR_NC_GET_DISKGRP_TABLE_ACK, 6484)},
    {NC_NVR_SET_QUOTA_TABLE_REQ, StoreValue(NVR_NC_SET_QUOTA_TABLE_ACK, NVR_NC_GET_QUOTA_TABLE_ACK)},
    {NC_NVR_GET_QUOTA_TABLE_REQ, ReadValue(NVR_NC_GET_QUOTA_TABLE_ACK, 2952)},
    {NC_NVR_START_PTFIX_REQ, ReplyWith(NVR_NC_START_PTFIX_ACK)},
    {NC_NVR_STOP_PTFIX_REQ, ReplyWith(NVR_NC_STOP_PTFIX_ACK)},
    {NC_NVR_QUERY_RAIDINIT_REQ, ReplyWith(NVR_NC_QUERY_RAIDINIT_ACK, {1, 0, 0, 0, 55, 0, 0, 0})},
    {NC_NVR_UNMOUNT_DISK_REQ, Echo(NVR_NC_UNMOUNT_DISK_ACK)},
};

}  // namespace

const std::vector<TSimItemType>& SimItemTypes() { return kTypes; }

void ResetSimItems() {
    ResetSimDisplayParam();
    ResetSimWwan();
    ResetSimPlatform();
    {
        // This lock is released before g_mutex is taken. No function here holds both, so no lock
        // order has to be kept.
        std::lock_guard<std::mutex> g(Switches().m);
        EthRecords().clear();
    }
    std::lock_guard<std::mutex> g(g_mutex);
    SeedLocked();
}

// For an event served by ReadValue the bytes must have that row's exact size, otherwise the read
// answers zeros.
void SetSimValue(uint16_t getAck, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> g(Switches().m);
    Switches().values[getAck] = std::move(bytes);
}

bool FindSimValue(uint16_t getAck, std::vector<uint8_t>* out) {
    std::lock_guard<std::mutex> g(Switches().m);
    auto it = Switches().values.find(getAck);
    // `out` stays untouched when nothing is set, so a caller can fill it with a default first, as
    // OnHardwareVersion does.
    if (it == Switches().values.end()) return false;
    *out = it->second;
    return true;
}

void SetSimItem(uint8_t type, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> g(g_mutex);
    // Goes through Items() so that the store is seeded first. An insert straight into an empty
    // g_items would make it look filled, and the other items would never be seeded.
    Items()[Key(type, 0)] = std::move(bytes);
}

void SetSimItemSeeds(std::vector<std::pair<uint8_t, std::vector<uint8_t>>> seeds) {
    std::lock_guard<std::mutex> g(g_mutex);
    g_seeds = std::move(seeds);
    // Takes effect at once and drops every item set so far.
    SeedLocked();
}

// Entries are appended to `out` and `values` as lines are read, so after a failure they still hold
// those from the lines before the bad one.
bool LoadSimItemsFile(const std::string& path, std::vector<std::pair<uint8_t, std::vector<uint8_t>>>* out,
                      std::string* error, std::vector<std::pair<uint16_t, std::vector<uint8_t>>>* values) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open '" + path + "'";
        return false;
    }
    std::string line;
    bool inValues = false;
    for (int number = 1; std::getline(in, line); number++) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Any other section line switches back to items, not just [items].
            inValues = line == "[values]";
            if (inValues && !values) {
                *error = path + ":" + std::to_string(number) + ": no [values] section here";
                return false;
            }
            continue;
        }
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        const size_t eq = line.find('=');
        std::vector<uint8_t> bytes;
        // ULONG_MAX marks a missing or malformed number; it is above both limits, so the range
        // check below rejects it.
        unsigned long type = ULONG_MAX;
        if (eq != std::string::npos) {
            const std::string number_text = line.substr(0, eq);
            char* end = nullptr;
            type = strtoul(number_text.c_str(), &end, 10);
            // `end` must reach the end of the text: "8x=01" and "8 =01" are refused, as is a line
            // with nothing before '='.
            if (eq == 0 || *end) type = ULONG_MAX;
        }
        // Keeps the casts below from cutting the number: 300 is refused as an item type but
        // accepted as an event.
        const unsigned long most = inValues ? 65535 : 255;
        // The type test comes first, so a line without '=' fails before its text is parsed as hex.
        // The size limit is the largest length the u16 field of an item reply can carry.
        if (type > most || !ParseSimHex(line.substr(eq + 1), &bytes) || bytes.empty() || bytes.size() > 0xFFFF) {
            *error = path + ":" + std::to_string(number) + (inValues ? ": expected EVENT=HEX" : ": expected TYPE=HEX");
            return false;
        }
        if (inValues)
            values->emplace_back((uint16_t)type, std::move(bytes));
        else
            out->emplace_back((uint8_t)type, std::move(bytes));
    }
    return true;
}

// Returns a copy made under the lock, so later sets do not change what the caller holds.
std::vector<uint8_t> SimItem(uint8_t type, uint8_t sub) {
    std::lock_guard<std::mutex> g(g_mutex);
    auto it = Items().find(Key(type, sub));
    return it == Items().end() ? std::vector<uint8_t>() : it->second;
}

}  // namespace nvrsim
