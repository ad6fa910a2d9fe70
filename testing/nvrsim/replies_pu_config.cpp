// The simulated NVR's replies to the front-end device upkeep and configuration requests:
// channel groups echoed, device changes, state refreshes, capabilities and replacements
// answered with the notifications a real NVR sends, and device parameter blocks kept per
// device, channel and type and read back behind the echoed request head.
#include <cstring>
#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_pu.h"

namespace nvrsim {

namespace {

using Bytes = std::vector<uint8_t>;

std::mutex g_mutex;
// Device configuration data by device << 16 | channel << 8 | parameter type.
std::map<uint32_t, Bytes> g_items;
std::map<std::pair<uint8_t, uint8_t>, std::string> g_chnNames;  // renamed channels by (device, channel)

constexpr size_t kBaseBlockLen = 119;
constexpr size_t kNetBlockLen = 971;

// The sizes of the parameter blocks by type; the counting resolution lists (33, 34) are five
// 10-byte entries; other types 120 bytes.
constexpr struct {
    uint8_t type;
    uint16_t len;
} kItemSizes[] = {{0, 119},  {2, 971},  {3, 23}, {8, 70},   {10, 70}, {11, 39}, {13, 404}, {17, 129}, {20, 4446},
                  {22, 178}, {23, 642}, {28, 8}, {29, 903}, {30, 12}, {33, 50}, {34, 50},  {35, 26},  {36, 152}};

size_t ItemSize(uint8_t type) {
    for (const auto& row : kItemSizes)
        if (row.type == type) return row.len;
    return 120;
}

void PutText(Bytes& b, size_t at, size_t len, const std::string& text) {
    std::fill(b.begin() + long(at), b.begin() + long(at + len), 0);
    std::copy(text.begin(), text.begin() + long(std::min(text.size(), len - 1)), b.begin() + long(at));
}

// The device of that number as configured (a copy: the configuration is handed out by value).
std::optional<TSimDevice> FindDevice(CNvrSim& sim, uint8_t dev) {
    for (const TSimDevice& d : sim.Config().devices)
        if (d.byId == dev) return d;
    return std::nullopt;
}

// The device's base block: the bytes count up as in every other item, with the device's
// name, a restore time of 10 s and a software version in their fields; the version ends, as
// a device's does, with its build date (YYMMDD) after the last dot.
Bytes BaseBlock(CNvrSim& sim, uint8_t dev) {
    Bytes b(kBaseBlockLen);
    for (size_t i = 0; i < b.size(); i++) b[i] = (uint8_t)i;
    const std::optional<TSimDevice> d = FindDevice(sim, dev);
    PutText(b, 9, 33, d ? d->alias.substr(0, 32) : "dev-" + std::to_string(dev));
    b[44] = 10;
    b[45] = 0;
    PutText(b, 46, 65, "V3.2.1.170705");
    return b;
}

// The device's network block: counting bytes with the device's address, mask
// 255.255.255.0, gateway .254 and registration address .200 of its network (first octet in
// the lowest byte), multicast 239.1.1.1, PPPoE and DHCP off with the dial-up fields empty,
// an interval of 60 s and 3 retries.
Bytes NetBlock(CNvrSim& sim, uint8_t dev) {
    Bytes b(kNetBlockLen);
    for (size_t i = 0; i < b.size(); i++) b[i] = (uint8_t)(2 + i);
    const std::optional<TSimDevice> d = FindDevice(sim, dev);
    const uint32_t ip = d ? d->dwIp : 0;
    auto put = [&b](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto host = [ip](uint8_t last) { return (ip & 0x00FFFFFFu) | uint32_t(last) << 24; };
    put(0, ip);
    put(4, 0x00FFFFFFu);
    put(120, host(200));
    put(124, 0x010101EFu);
    put(541, host(254));
    b[804] = 0;
    PutText(b, 805, 32, "");
    PutText(b, 837, 32, "");
    put(869, 0);
    put(877, 0);
    put(881, 60);
    b[885] = 3;
    b[886] = 0;
    b[965] = 0;
    return b;
}

// The device's name servers: its gateway (.254 of its network) alone; and its time from
// "pool.ntp.org", synchronisation on.
Bytes DnsBlock(CNvrSim& sim, uint8_t dev) {
    Bytes b(ItemSize(35));
    for (size_t i = 0; i < b.size(); i++) b[i] = (uint8_t)(35 + i);
    const std::optional<TSimDevice> d = FindDevice(sim, dev);
    const uint32_t gateway = ((d ? d->dwIp : 0) & 0x00FFFFFFu) | 254u << 24;
    std::memcpy(&b[1], &gateway, 4);
    std::fill(b.begin() + 5, b.begin() + 9, 0);
    b[9] = 1;
    return b;
}

Bytes NtpBlock() {
    Bytes b(ItemSize(36));
    for (size_t i = 0; i < b.size(); i++) b[i] = (uint8_t)(36 + i);
    const uint32_t byName = 2, on = 1;
    std::memcpy(&b[0], &byName, 4);
    std::fill(b.begin() + 4, b.begin() + 8, 0);
    PutText(b, 8, 128, "pool.ntp.org");
    std::memcpy(&b[136], &on, 4);
    return b;
}

// Serial port `chn` of the device: RS485 at 9600 bit/s for PTZ control, no network ports,
// its number from 1.
Bytes SerialBlock(uint8_t chn) {
    Bytes b(ItemSize(3));
    for (size_t i = 0; i < b.size(); i++) b[i] = (uint8_t)(3 + i);
    const uint32_t rate = 9600;
    b[1] = 3;
    std::memcpy(&b[2], &rate, 4);
    std::fill(b.begin() + 12, b.begin() + 20, 0);
    b[20] = 2;
    b[21] = 0;
    b[22] = uint8_t(chn + 1);
    return b;
}

// Camera input `chn`: its current entry (id 1, the first) a PELCO_D head at address
// chn + 1 on the first port, named "ptz-" and the input's number; the other entries unused.
Bytes CameraBlock(uint8_t chn) {
    Bytes b(ItemSize(23), 0);
    for (size_t i = 0; i < 17; i++) b[i] = (uint8_t)(23 + i);
    b[17] = 1;
    b[18] = 1;
    b[19] = 3;
    b[20] = uint8_t(chn + 1);
    b[21] = 0;
    PutText(b, 24, 33, "ptz-" + std::to_string(chn + 1));
    return b;
}

// Alarm input `chn`: detection off, normally open, linked to the first channel, no alarm
// output, named "alarm-" and the input's number, the name not shown; the bytes the client
// sends back as read count up.
Bytes AlarmBlock(uint8_t chn) {
    Bytes b(ItemSize(22));
    for (size_t i = 0; i < b.size(); i++) b[i] = (uint8_t)(22 + i);
    std::fill(b.begin(), b.begin() + 100, 0);
    b[100] = 0;
    b[101] = 255;
    b[103] = 0;
    PutText(b, 108, 65, "alarm-" + std::to_string(chn + 1));
    b[177] = 0;
    return b;
}

// The main (type 8) or second (type 10) stream of encoder `chn`: H264 at 2048 or 512 kbps
// (highest 8000 or 2048, lowest 64), 25 frames a second, key frames every 50, D1 or CIF,
// brightness, contrast and saturation 128, sharpness 2; MPEG4, MJPEG and H264 offered, H264
// at CIF, D1 and 1280*960 (the other capability blocks empty); the opaque bytes count up.
Bytes VideoBlock(uint8_t type, uint8_t chn) {
    const bool main = type == 8;
    Bytes b(ItemSize(type));
    for (size_t i = 0; i < b.size(); i++) b[i] = (uint8_t)(type + chn + i);
    const uint16_t rate = main ? 2048 : 512;
    const uint8_t head[] = {5, uint8_t(rate), uint8_t(rate >> 8), 50, 0, 51, 10, 25, 1, uint8_t(main ? 5 : 3)};
    std::copy(std::begin(head), std::end(head), b.begin());
    b[11] = 0;
    b[13] = b[14] = b[15] = 128;
    b[17] = 10;
    const uint8_t support[] = {1, 1, 0, 1};
    std::copy(std::begin(support), std::end(support), b.begin() + 19);
    std::fill(b.begin() + 23, b.begin() + 58, 0);
    const uint8_t h264[] = {0, 0, 0x01, 0, 0x01, 0, 0x02};
    std::copy(std::begin(h264), std::end(h264), b.begin() + 23 + 28);
    const uint32_t high = main ? 8000 : 2048;
    const uint8_t tail[] = {2, 25, uint8_t(high >> 24), uint8_t(high >> 16), uint8_t(high >> 8), uint8_t(high), 0, 64};
    std::copy(std::begin(tail), std::end(tail), b.begin() + 58);
    return b;
}

constexpr size_t kResEntryLen = 10;

// The resolution list of the main (33) or second (34) stream as the NVR sends it, its
// 10-byte entries alone (the client counts them): the current setting, then 1920*1080
// (H264, H265), 1280*720 (H264) and 704*576 (H264, MJPEG).
Bytes ResolutionList(uint8_t type) {
    const uint16_t current[3] = {uint16_t(type == 33 ? 1280 : 704), uint16_t(type == 33 ? 720 : 576), 16};
    const uint16_t items[4][3] = {
        {current[0], current[1], current[2]}, {1920, 1080, 80}, {1280, 720, 16}, {704, 576, 20}};
    Bytes b(std::size(items) * kResEntryLen, 0);
    for (size_t k = 0; k < std::size(items); ++k)
        for (size_t f = 0; f < 3; ++f) {
            b[k * kResEntryLen + f * 2] = uint8_t(items[k][f]);
            b[k * kResEntryLen + f * 2 + 1] = uint8_t(items[k][f] >> 8);
        }
    return b;
}

bool IsResolutionList(uint8_t item) { return item == 33 || item == 34; }

// Default data of an item: the seeded blocks above, others counting bytes from the type.
Bytes DefaultItem(CNvrSim& sim, uint8_t item, uint8_t dev, uint8_t chn) {
    if (item == 0) return BaseBlock(sim, dev);
    if (item == 2) return NetBlock(sim, dev);
    if (item == 3) return SerialBlock(chn);
    if (item == 23) return CameraBlock(chn);
    if (item == 22) return AlarmBlock(chn);
    const std::optional<TSimDevice> d = FindDevice(sim, dev);
    if (d && d->bVideoBlocks) {
        if (item == 8 || item == 10) return VideoBlock(item, chn);
        if (item == 33 || item == 34) return ResolutionList(item);
        // Smoothness 10; a standard 4:3 camera of our own.
        if (item == 28) return Bytes{10, 0, 0, 0, 0, 0, 0, 0};
        if (item == 30) return Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    }
    // No privacy mask yet (a count of 0 and empty areas).
    if (item == 17) return Bytes(ItemSize(item), 0);
    if (item == 35) return DnsBlock(sim, dev);
    if (item == 36) return NtpBlock();
    Bytes b(ItemSize(item));
    for (size_t i = 0; i < b.size(); i++) b[i] = (uint8_t)(item + i);
    return b;
}

uint32_t ItemKey(const Bytes& head) {
    return head.size() > 8 ? uint32_t(head[0]) << 16 | uint32_t(head[5]) << 8 | head[8] : 0;
}

// What a camera reports of its PTZ functions (type 32) and its cruise paths (type 58): the
// NVR reads them from the camera and tells the client in a configuration notice.
constexpr uint8_t kItemFunctionStates = 32, kItemCruisePaths = 58;
constexpr uint16_t kFunctionListVersion = 12821;
constexpr size_t kCruiseEntryLen = 260;

// From NVR version 12821 on, (function, state) pairs of 32-bit values: backlight, day mode,
// focus, zoom speed, position, reverse and infrared in use, and no wiper (state 0); older
// NVRs send the day-mode record (its first value: day mode 1).
Bytes FunctionStates(uint16_t version) {
    if (version < kFunctionListVersion) {
        Bytes b(30, 0);
        b[0] = 1;
        return b;
    }
    const uint32_t pairs[][2] = {{6, 3}, {7, 1}, {11, 1}, {12, 3}, {22, 3}, {42, 1}, {50, 3}, {54, 0}};
    Bytes b;
    for (const auto& p : pairs)
        for (uint32_t v : p)
            for (int i = 0; i < 4; i++) b.push_back(uint8_t(v >> (8 * i)));
    return b;
}

// Two cruise paths, numbers 1 and 2: a count, then 260-byte entries (number, in use).
Bytes CruisePaths() {
    Bytes b(2 + 2 * kCruiseEntryLen, 0);
    b[0] = 2;
    for (size_t k = 0; k < 2; k++) {
        b[2 + k * kCruiseEntryLen] = uint8_t(k + 1);
        b[2 + k * kCruiseEntryLen + 2] = 1;
    }
    return b;
}

// The configuration notice of the item read: the read head, the data's 16-bit length at 9,
// the data from 11.
void SendConfigNotice(CNvrSim& sim, TSimSession& s, const TSimRequest& r, const Bytes& data) {
    Bytes b = r.body;
    b.resize(11, 0);
    b[9] = uint8_t(data.size());
    b[10] = uint8_t(data.size() >> 8);
    b.insert(b.end(), data.begin(), data.end());
    sim.Reply(s, NVR_NC_DVS_CHANGE_CONFIG_NTY, b.data(), (uint32_t)b.size(), r.wValue);
}

// The read head echoed, two bytes, then the item's data; a camera's PTZ functions and cruise
// paths follow in a configuration notice.
void OnGetConfig(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const uint8_t item = r.body.size() > 8 ? r.body[8] : 0;
    Bytes data;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = g_items.find(ItemKey(r.body));
        if (it != g_items.end()) data = it->second;
    }
    const bool kept = !data.empty();
    if (!kept) data = DefaultItem(sim, item, r.body.empty() ? 0 : r.body[0], r.body.size() > 5 ? r.body[5] : 0);
    Bytes b = r.body;
    b.resize(11, 0);
    b.insert(b.end(), data.begin(), data.end());
    sim.Reply(s, NVR_NC_DVS_GET_CONFIG_ACK, b.data(), (uint32_t)b.size(), r.wValue);
    if (item == kItemFunctionStates)
        SendConfigNotice(sim, s, r, kept ? data : FunctionStates(sim.Config().wVersion));
    else if (item == kItemCruisePaths)
        SendConfigNotice(sim, s, r, kept ? data : CruisePaths());
}

// A write: the data behind the 11-byte head is kept for its item.
void OnSetConfig(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() >= 11) {
        std::lock_guard<std::mutex> g(g_mutex);
        // The data as long as the body's length field says, never past the body.
        const size_t len = std::min<size_t>(r.body[9] | r.body[10] << 8, r.body.size() - 11);
        Bytes data(r.body.begin() + 11, r.body.begin() + 11 + long(len));
        const uint8_t item = r.body[8];
        if (IsResolutionList(item) && len == kResEntryLen) {
            // The chosen setting becomes the list's first entry; the offered ones stay.
            Bytes& list = g_items[ItemKey(r.body)];
            if (list.size() < kResEntryLen) list = ResolutionList(item);
            std::copy(data.begin(), data.end(), list.begin());
        } else {
            g_items[ItemKey(r.body)] = std::move(data);
        }
    }
    sim.Reply(s, NVR_NC_DVS_SET_CONFIG_ACK, nullptr, 0, r.wValue);
}

// The ACK, then a notification with the request's body (or `nty` when given).
TSimHandler Then(uint16_t ack, uint16_t ntyEvent, Bytes nty = {}) {
    return [=](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        sim.Reply(s, ack, nullptr, 0, r.wValue);
        const Bytes& b = nty.empty() ? r.body : nty;
        sim.Reply(s, ntyEvent, b.data(), (uint32_t)b.size(), r.wValue);
    };
}

// A device address change (posted, no answer): the NVR carries it to the device and tells
// the clients that the device's information changed, with the request's body.
void OnSetDvsIp(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_DVS_CHANGE_CONFIG_NTY, r.body.data(), (uint32_t)r.body.size(), r.wValue);
}

// A state refresh: the ACK, then the channel table of the device asked for.
void OnRefreshStatus(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NC_NVR_DVS_REFRESH_STATUS_ACK, nullptr, 0, r.wValue);
    Bytes table(sizeof(TDevChnList), 0);
    table[0] = r.body.empty() ? 0 : r.body[0];
    table[1] = 2;
    sim.Reply(s, NVR_NC_DVS_REFRESH_STATUS_NTY, table.data(), (uint32_t)table.size(), r.wValue);
}

// A replacement (the NVR's device, then the one that takes its place): the ACK; the found
// device takes the number, channels and place of the other, the session gets the lists
// again, then the notice with the second record's device number.
void OnReplace(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR30_NC_REPLACE_DEV_ACK, nullptr, 0, r.wValue);
    if (r.body.size() < 2 * sizeof(TDevInfo)) return;
    TDevInfo old, found;
    std::memcpy(&old, r.body.data(), sizeof old);
    std::memcpy(&found, r.body.data() + sizeof old, sizeof found);
    const uint8_t id = old.tDevNo.byDevId;
    TSimConfig c = sim.Config();
    for (TSimDevice& d : c.devices) {
        if (d.byId != id) continue;
        d.alias.assign(found.achAlias, strnlen(found.achAlias, sizeof found.achAlias));
        d.typeName.assign(found.achTypeName, strnlen(found.achTypeName, sizeof found.achTypeName));
        d.dwIp = found.dwIpAddr;
    }
    sim.Configure(c);
    SendSimDeviceLists(sim, s);
    sim.Reply(s, NVR30_NC_REPLACE_DEV_NTY, &found.tDevNo.byDevId, 1, r.wValue);
}

// A channel's new name (device at byte 0, channel at 5, the name's length at 8 and the name
// from 9): acknowledged, kept, and the channel records sent again as the NVR does.
void OnRenameChn(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_RENAMECHN_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    if (r.body.size() < 9 || r.body.size() < 9u + r.body[8]) return;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_chnNames[{r.body[0], r.body[5]}].assign(reinterpret_cast<const char*>(&r.body[9]), r.body[8]);
    }
    const Bytes chn = BuildEncChnList(sim.Config().devices);
    sim.Reply(s, NVR_NC_DEV_ENCCHNINF_NTY, chn.data(), (uint32_t)chn.size());
}

// A deletion: the request's record echoed, then the device gone from the lists the session
// gets again.
void OnDeleteDev(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_DEL_DEV_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    if (r.body.empty()) return;
    TSimConfig c = sim.Config();
    const size_t before = c.devices.size();
    c.devices.erase(std::remove_if(c.devices.begin(), c.devices.end(),
                                   [id = r.body[0]](const TSimDevice& d) { return d.byId == id; }),
                    c.devices.end());
    if (c.devices.size() == before) return;
    sim.Configure(c);
    SendSimDeviceLists(sim, s);
}

const CSimReplyTable kPuConfigReplies{
    {NC_NVR20_ADD_CHHGROUP_REQ, ReplyEcho(NVR20_NC_ADD_CHHGROUP_ACK)},
    {NC_NVR20_DEL_CHHGROUP_REQ, ReplyEcho(NVR20_NC_DEL_CHHGROUP_ACK)},
    {NC_NVR20_MODIFY_CHHGROUP_REQ, ReplyWith(NVR20_NC_MODIFY_CHHGROUP_ACK)},
    {NC_NVR20_MOVETOGROUP_REQ, ReplyWith(NVR20_NC_MOVETOGROUP_ACK)},
    {NC_NVR20_SETCHNNUM_REQ, ReplyWith(NVR20_NC_SETCHNNUM_ACK)},
    {NC_NVR_DEL_DEV_REQ, OnDeleteDev},
    {NC_NVR_DEL_DEV_REQ_BATCH, Then(NVR_NC_DEL_DEV_ACK_BATCH, NVR_NC_DEL_DEV_BATCH_NTY, {2, 0, 0, 0})},
    {NC_NVR_GET_DEVINFO_EXT_REQ, Then(NVR_NC_GET_DEVINFO_EXT_ACK, NVR_NC_DEVINFO_EXT_NTY, {1, 2, 3})},
    {NC_NVR_RECOVERY_ALL_DEV_REQ, Then(NVR_NC_RECOVERY_ALL_DEV_ACK, NVR_NC_RECOVERY_ALL_DEV_NTY, {1})},
    {NC_NVR_MODIFY_DEV_REQ, Then(NVR_NC_MODIFY_DEV_ACK, NVR_NC_DEVBASEPARAM_NTY)},
    {NC_NVR_DVS_REFRESH_STATUS_REQ, OnRefreshStatus},
    {NC_NVR_SET_REGIP_REQ, ReplyWith(NVR_NC_SET_REGIP_ACK)},
    {NC_NVR_DEV_CAPABILITY_REQ, Then(NVR_NC_DEV_CAPABILITY_ACK, NVR_NC_DEV_CAPABILITY_NTY)},
    {NC_NVR_RENAMECHN_REQ, OnRenameChn},
    {NC_NVR30_REPLACE_DEV_REQ, OnReplace},
    {NC_NVR_DVS_GET_CONFIG_REQ, OnGetConfig},
    {NC_NVR_DVS_SET_CONFIG_REQ, OnSetConfig},
    {NC_NVR_DVS_IEOPEN_REQ, ReplyWith(NVR_NC_DVS_IEOPEN_ACK, {'w', 'e', 'b', 0})},
    {NC_NVR_DVS_FORMAT_DISK_REQ, ReplyWith(NVR_NC_DVS_FORMAT_DISK_ACK)},
    {NC_NVR_DVS_GET_ALLBITRATE_REQ, ReplyEcho(NVR_NC_DVS_GET_ALLBITRATE_ACK)},
    {NC_NVR30_DVS_UPDATE_REQ, ReplyWith(NVR30_NC_DVS_UPDATE_ACK)},
    {NC_NVR_SET_DVSIP_REQ, OnSetDvsIp},
    // Each caption bitmap packet is answered on its own.
    {NC_NVR_DVS_SET_BMPOSD_REQ, ReplyWith(NVR_NC_DVS_SET_BMPOSD_ACK)},
};

}  // namespace

void ResetSimDeviceItems() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_items.clear();
    g_chnNames.clear();
}

std::string SimRenamedChannel(uint8_t dev, uint8_t chn) {
    std::lock_guard<std::mutex> g(g_mutex);
    auto it = g_chnNames.find({dev, chn});
    return it == g_chnNames.end() ? std::string() : it->second;
}

}  // namespace nvrsim
