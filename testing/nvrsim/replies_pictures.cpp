// The NVR's pictures: a snapshot of a camera is taken at once and kept with its tag marks;
// the three tag names of the NVR are read and written; pictures are deleted one by one or
// all together. The picture files themselves lie on the FTP server, under "/snapshots/"
// with the name "dev<D>_chn<C>.jpg" that the grab result gives.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_pictures.h"

namespace nvrsim {

namespace {

constexpr size_t kPicLen = 524, kTagLen = 99;
constexpr size_t kDevAt = 8, kChnAt = 13, kFolderAt = 17, kFileAt = 267, kTimeAt = 517, kTakenAt = 521, kMarksAt = 522;
constexpr char kFolder[] = "/snapshots/", kSeedFolder[] = "/pictures/";
constexpr size_t kFromCameraAt = 9, kTypeAt = 16;
// The picture query: flags, camera, type, time range, first index and page size.
constexpr uint16_t kByTime = 0x01, kByType = 0x02, kByCamera = 0x04, kByTag1 = 0x10, kByTag2 = 0x20, kByTag3 = 0x40;
constexpr size_t kQueryLen = 27, kQDevAt = 2, kQChnAt = 7, kQTypeAt = 10, kQStartAt = 11, kQEndAt = 15, kQFirstAt = 19;
constexpr uint32_t kPageMax = 20;
constexpr uint8_t kSeedTypes[] = {0, 1, 3, 4};

struct TPictureStore {
    TPictureStore() {
        std::memcpy(tags, "Tag 1", 5);
        std::memcpy(tags + 33, "Tag 2", 5);
        std::memcpy(tags + 66, "Tag 3", 5);
    }
    std::mutex m;
    uint32_t dwNextId = 1;
    std::map<uint32_t, std::vector<uint8_t>> pictures;
    uint8_t tags[kTagLen] = {};
};

TPictureStore& Store() {
    static TPictureStore store;
    return store;
}

// The grab result first (the record as the NVR filled it in: id, folder, file, time, taken),
// then the request's acknowledgement with the same record, then the note that the picture's
// information is kept.
void OnStartGrab(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> pic(kPicLen, 0);
    std::memcpy(pic.data(), r.body.data(), std::min(r.body.size(), kPicLen));
    {
        TPictureStore& store = Store();
        std::lock_guard<std::mutex> g(store.m);
        const uint32_t id = store.dwNextId++;
        StoreLe32(pic.data(), id);
        std::memcpy(pic.data() + kFolderAt, kFolder, sizeof kFolder - 1);
        char file[64];
        std::snprintf(file, sizeof file, "dev%u_chn%u.jpg", pic[kDevAt], pic[kChnAt]);
        std::memcpy(pic.data() + kFileAt, file, std::strlen(file));
        StoreLe32(pic.data() + kTimeAt, uint32_t(::time(nullptr)));
        pic[kTakenAt] = 1;
        store.pictures[id] = pic;
    }
    sim.Reply(s, NVR_NC_GRAB_RESULT_NTY, pic.data(), (uint32_t)pic.size(), r.wValue);
    sim.Reply(s, NVR_NC_START_GRABP_ACK, pic.data(), (uint32_t)pic.size(), r.wValue);
    sim.Reply(s, NVR_NC_SAVE_GRABP_ACK, pic.data(), (uint32_t)pic.size(), r.wValue);
}

void OnGetTags(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    uint8_t tags[kTagLen];
    {
        std::lock_guard<std::mutex> g(Store().m);
        std::memcpy(tags, Store().tags, kTagLen);
    }
    sim.Reply(s, NVR20_NC_GET_GRABPTAGCONTENT_ACK, tags, kTagLen, r.wValue);
}

void OnSetTags(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < kTagLen) {
        sim.Reply(s, NVR20_NC_SET_GRABPTAGCONTENT_NACK, nullptr, 0, r.wValue);
        return;
    }
    {
        std::lock_guard<std::mutex> g(Store().m);
        std::memcpy(Store().tags, r.body.data(), kTagLen);
    }
    sim.Reply(s, NVR20_NC_SET_GRABPTAGCONTENT_ACK, nullptr, 0, r.wValue);
}

// The picture record with its marks, then the marks again as a 32-bit word.
void OnSetPicTag(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    bool known = false;
    if (r.body.size() >= kPicLen) {
        std::lock_guard<std::mutex> g(Store().m);
        auto it = Store().pictures.find(LoadLe32(r.body.data()));
        if ((known = it != Store().pictures.end())) it->second[kMarksAt] = r.body[kMarksAt];
    }
    sim.Reply(s, known ? NVR20_NC_SET_PICTAG_ACK : NVR20_NC_SET_PICTAG_NACK, nullptr, 0, r.wValue);
}

// The records to delete; a request without records deletes them all.
void OnDeletePictures(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    {
        std::lock_guard<std::mutex> g(Store().m);
        if (r.body.size() < kPicLen) Store().pictures.clear();
        for (size_t at = 0; at + kPicLen <= r.body.size(); at += kPicLen) Store().pictures.erase(LoadLe32(&r.body[at]));
    }
    sim.Reply(s, NVR_NC_DEL_GRABP_ACK, nullptr, 0, r.wValue);
}

bool Matches(const std::vector<uint8_t>& pic, const uint8_t* q) {
    const uint16_t flags = uint16_t(q[0] | q[1] << 8);
    const uint32_t t = LoadLe32(&pic[kTimeAt]);
    if ((flags & kByTime) && (t < LoadLe32(q + kQStartAt) || t >= LoadLe32(q + kQEndAt))) return false;
    if ((flags & kByType) && pic[kTypeAt] != q[kQTypeAt]) return false;
    if ((flags & kByCamera) && (pic[kDevAt] != q[kQDevAt] || pic[kChnAt] != q[kQChnAt])) return false;
    static constexpr struct {
        uint16_t flag;
        uint8_t bit;
    } kTags[] = {{kByTag1, 1}, {kByTag2, 2}, {kByTag3, 4}};
    for (const auto& tag : kTags)
        if ((flags & tag.flag) && !(pic[kMarksAt] & tag.bit)) return false;
    return true;
}

// The acknowledgement, then one page of the matching pictures in id order: the total, then
// at most 20 records from the query's first index.
void OnQueryPictures(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < kQueryLen) {
        sim.Reply(s, NVR_NC_QUERY_GRABP_NACK, nullptr, 0, r.wValue, 1);
        return;
    }
    std::vector<uint8_t> page(4, 0);
    {
        std::lock_guard<std::mutex> g(Store().m);
        std::vector<const std::vector<uint8_t>*> found;
        for (const auto& [id, pic] : Store().pictures)
            if (Matches(pic, r.body.data())) found.push_back(&pic);
        StoreLe32(page.data(), uint32_t(found.size()));
        const uint32_t first = LoadLe32(&r.body[kQFirstAt]);
        for (size_t k = first; k < found.size() && k < first + kPageMax; ++k)
            page.insert(page.end(), found[k]->begin(), found[k]->end());
    }
    sim.Reply(s, NVR_NC_QUERY_GRABP_ACK, nullptr, 0, r.wValue);
    sim.Reply(s, NVR_NC_QUERYGRABP_RESULT, page.data(), (uint32_t)page.size(), r.wValue);
}

// The record of a stored picture with its folder and file as the NVR keeps them.
void OnPicturePath(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> pic;
    if (r.body.size() >= kPicLen) {
        std::lock_guard<std::mutex> g(Store().m);
        auto it = Store().pictures.find(LoadLe32(r.body.data()));
        if (it != Store().pictures.end()) pic = it->second;
    }
    if (pic.empty())
        sim.Reply(s, NVR_NC_DOWNLOAD_COMPLEX_DATA_NACK, nullptr, 0, r.wValue, 1);
    else
        sim.Reply(s, NVR_NC_DOWNLOAD_COMPLEX_DATA_ACK, pic.data(), (uint32_t)pic.size(), r.wValue);
}

const CSimReplyTable kPictureReplies{
    {NC_NVR_QUERY_GRABP_REQ, OnQueryPictures},     {NC_NVR_DOWNLOAD_COMPLEX_DATA_REQ, OnPicturePath},
    {NC_NVR_START_GRABP_REQ, OnStartGrab},         {NC_NVR20_GET_GRABPTAGCONTENT_REQ, OnGetTags},
    {NC_NVR20_SET_GRABPTAGCONTENT_REQ, OnSetTags}, {NC_NVR20_SET_PICTAG_REQ, OnSetPicTag},
    {NC_NVR_DEL_GRABP_REQ, OnDeletePictures},
};

}  // namespace

std::string SeedSimPictures(const std::vector<std::string>& args) {
    unsigned long count = 0, start = 0, step = 0;
    auto number = [](const std::string& text, unsigned long* out) {
        char* end = nullptr;
        *out = std::strtoul(text.c_str(), &end, 10);
        return !text.empty() && end && *end == 0;
    };
    if (args.size() != 4 || !number(args[1], &count) || !number(args[2], &start) || !number(args[3], &step) ||
        count > 10000)
        return "error usage: pictures COUNT START STEP";
    TPictureStore& store = Store();
    std::lock_guard<std::mutex> g(store.m);
    store.pictures.clear();
    std::memset(store.tags, 0, kTagLen);
    std::memcpy(store.tags, "Tag 1", 5);
    std::memcpy(store.tags + 33, "Tag 2", 5);
    std::memcpy(store.tags + 66, "Tag 3", 5);
    for (unsigned long k = 0; k < count; ++k) {
        std::vector<uint8_t> pic(kPicLen, 0);
        const uint32_t id = store.dwNextId++;
        StoreLe32(pic.data(), id);
        pic[kDevAt] = uint8_t(1 + k % 2);
        pic[kFromCameraAt] = 1;
        pic[kTypeAt] = kSeedTypes[k % sizeof kSeedTypes];
        std::memcpy(pic.data() + kFolderAt, kSeedFolder, sizeof kSeedFolder - 1);
        char file[32];
        std::snprintf(file, sizeof file, "pic%lu.jpg", k + 1);
        std::memcpy(pic.data() + kFileAt, file, std::strlen(file));
        StoreLe32(pic.data() + kTimeAt, uint32_t(start + k * step));
        store.pictures[id] = pic;
    }
    return "ok " + std::to_string(count);
}

}  // namespace nvrsim
