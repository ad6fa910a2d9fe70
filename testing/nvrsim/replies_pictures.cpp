// The NVR's pictures: a snapshot of a camera is taken at once and kept with its tag marks;
// the three tag names of the NVR are read and written; pictures are deleted one by one or
// all together. The picture files themselves lie on the FTP server, under "/snapshots/"
// with the name "dev<D>_chn<C>.jpg" that the grab result gives.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

constexpr size_t kPicLen = 524, kTagLen = 99;
constexpr size_t kDevAt = 8, kChnAt = 13, kFolderAt = 17, kFileAt = 267, kTimeAt = 517, kTakenAt = 521, kMarksAt = 522;
constexpr char kFolder[] = "/snapshots/";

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
// then the request's acknowledgement, then the note that the picture's information is kept.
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
    std::vector<uint8_t> ack = r.body;
    if (!ack.empty()) ack[0] ^= 0xFF;
    sim.Reply(s, NVR_NC_START_GRABP_ACK, ack.data(), (uint32_t)ack.size(), r.wValue);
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

const CSimReplyTable kPictureReplies{
    {NC_NVR_START_GRABP_REQ, OnStartGrab},         {NC_NVR20_GET_GRABPTAGCONTENT_REQ, OnGetTags},
    {NC_NVR20_SET_GRABPTAGCONTENT_REQ, OnSetTags}, {NC_NVR20_SET_PICTAG_REQ, OnSetPicTag},
    {NC_NVR_DEL_GRABP_REQ, OnDeletePictures},
};

}  // namespace

}  // namespace nvrsim
