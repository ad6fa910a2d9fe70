// Replies of the simulated NVR to the synopsis task requests, over its task book.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <cstring>
#include <mutex>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_summary.h"

namespace nvrsim {

namespace {

constexpr uint32_t kTaskSize = 721;
constexpr uint32_t kQuerySize = 38;
constexpr uint16_t kCauseNoTask = 21;
constexpr uint16_t kCauseBadBody = 22;

std::mutex g_bookMutex;
std::vector<TSimSummaryTask> g_vBook = DefaultSimSummaryTasks();

void PutText(std::vector<uint8_t>& rec, size_t at, size_t field, const std::string& text) {
    std::memcpy(&rec[at], text.data(), std::min(text.size(), field - 1));
}

TSimSummaryTask* Find(uint32_t id) {
    auto it = std::find_if(g_vBook.begin(), g_vBook.end(), [&](const TSimSummaryTask& t) { return t.dwId == id; });
    return it == g_vBook.end() ? nullptr : &*it;
}

void Ack(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, static_cast<uint16_t>(r.wEvent + 1), nullptr, 0, r.wValue);
}
void Nack(CNvrSim& sim, TSimSession& s, const TSimRequest& r, uint16_t cause) {
    sim.Reply(s, static_cast<uint16_t>(r.wEvent + 2), nullptr, 0, r.wValue, cause);
}

// The task query: the answer's head repeats the query's conditions, then counts how many
// tasks this and the earlier pages carried (22 and 34), the total (26) and this page's (30).
void OnQuery(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < kQuerySize) return Nack(sim, s, r, kCauseBadBody);
    const uint16_t flags = LoadLe16(&r.body[0]);
    const uint32_t mask = (flags & 4) ? LoadLe32(&r.body[18]) : 0xffffffffu;
    const bool byTime = flags & 1;
    const uint32_t from = LoadLe32(&r.body[10]), to = LoadLe32(&r.body[14]);
    const bool byCamera = flags & 2;
    std::vector<TSimSummaryTask> hits;
    {
        std::lock_guard<std::mutex> g(g_bookMutex);
        for (const TSimSummaryTask& t : g_vBook) {
            if (t.dwState >= 32 || !(mask & (1u << t.dwState))) continue;
            if (byTime && (t.dwEnd < from || t.dwStart > to)) continue;
            if (byCamera && (t.byDevice != r.body[2] || t.byChannel != r.body[7])) continue;
            hits.push_back(t);
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const TSimSummaryTask& a, const TSimSummaryTask& b) { return a.dwSeq < b.dwSeq; });
    sim.Reply(s, NVR_NC_QUERY_EXTRACT_TASK_ACK, nullptr, 0, r.wValue);
    const uint32_t total = static_cast<uint32_t>(hits.size());
    uint32_t sent = 0;
    do {
        const uint32_t n = std::min(kSimSummaryPage, total - sent);
        std::vector<uint8_t> page(kQuerySize + n * kTaskSize, 0);
        std::memcpy(page.data(), r.body.data(), 22);
        for (uint32_t i = 0; i < n; ++i) {
            const std::vector<uint8_t> rec = SimSummaryRecord(hits[sent + i]);
            std::memcpy(&page[kQuerySize + i * kTaskSize], rec.data(), kTaskSize);
        }
        sent += n;
        StoreLe32(&page[22], sent);
        StoreLe32(&page[26], total);
        StoreLe32(&page[30], n);
        StoreLe32(&page[34], sent);
        sim.Reply(s, NVR_NC_QUERY_EXTRACT_TASK_NTY, page.data(), static_cast<uint32_t>(page.size()), r.wValue);
    } while (sent < total);
}

// The requests that carry a whole task record and act on the task with its id.
template <typename Change>
TSimHandler OnTask(Change change) {
    return [change](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        if (r.body.size() < kTaskSize) return Nack(sim, s, r, kCauseBadBody);
        uint16_t cause = 0;
        {
            std::lock_guard<std::mutex> g(g_bookMutex);
            cause = change(LoadLe32(&r.body[0]), r.body);
        }
        if (cause) return Nack(sim, s, r, cause);
        Ack(sim, s, r);
    };
}

uint16_t Stop(uint32_t id, const std::vector<uint8_t>&) {
    TSimSummaryTask* t = Find(id);
    if (!t) return kCauseNoTask;
    if (t->dwState == 0 || t->dwState == 1) t->dwState = 4;
    return 0;
}

uint16_t Restart(uint32_t id, const std::vector<uint8_t>&) {
    TSimSummaryTask* t = Find(id);
    if (!t) return kCauseNoTask;
    if (t->dwState != 2) t->dwState = 0, t->byProgress = 0;
    return 0;
}

// Deleting a task the book does not hold is no error: it is gone either way.
uint16_t Delete(uint32_t id, const std::vector<uint8_t>&) {
    g_vBook.erase(
        std::remove_if(g_vBook.begin(), g_vBook.end(), [&](const TSimSummaryTask& t) { return t.dwId == id; }),
        g_vBook.end());
    return 0;
}

// A new alias must end within its 65-byte field.
uint16_t Rename(uint32_t id, const std::vector<uint8_t>& body) {
    TSimSummaryTask* t = Find(id);
    if (!t) return kCauseNoTask;
    const char* alias = reinterpret_cast<const char*>(&body[118]);
    const size_t n = strnlen(alias, 65);
    if (n == 65 || n == 0) return kCauseBadBody;
    t->strAlias.assign(alias, n);
    return 0;
}

void OnSequence(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const size_t n = r.body.empty() ? 0 : r.body[0];
    if (n == 0 || r.body.size() < 4 + 8 * n) return Nack(sim, s, r, kCauseBadBody);
    {
        std::lock_guard<std::mutex> g(g_bookMutex);
        for (size_t i = 0; i < n; ++i)
            if (!Find(LoadLe32(&r.body[4 + 4 * i]))) return Nack(sim, s, r, kCauseNoTask);
        for (size_t i = 0; i < n; ++i) Find(LoadLe32(&r.body[4 + 4 * i]))->dwSeq = LoadLe32(&r.body[4 + 4 * n + 4 * i]);
    }
    Ack(sim, s, r);
}

// Operation 1 restarts, 2 stops and 3 deletes the listed tasks.
void OnBatch(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < 10) return Nack(sim, s, r, kCauseBadBody);
    const uint16_t oper = LoadLe16(&r.body[0]);
    const uint32_t count = LoadLe32(&r.body[2]);
    if (oper < 1 || oper > 3 || r.body.size() < 10 + 4ull * count) return Nack(sim, s, r, kCauseBadBody);
    using Change = uint16_t (*)(uint32_t, const std::vector<uint8_t>&);
    static constexpr Change kOps[] = {Restart, Stop, Delete};
    {
        std::lock_guard<std::mutex> g(g_bookMutex);
        for (uint32_t i = 0; i < count; ++i) kOps[oper - 1](LoadLe32(&r.body[10 + 4 * i]), r.body);
    }
    Ack(sim, s, r);
}

void OnStopAll(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    {
        std::lock_guard<std::mutex> g(g_bookMutex);
        for (TSimSummaryTask& t : g_vBook)
            if (t.dwState == 0 || t.dwState == 1) t.dwState = 4;
    }
    Ack(sim, s, r);
}

// One task by its id: the task's whole record.
void OnGetTask(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < kTaskSize) return Nack(sim, s, r, kCauseBadBody);
    std::vector<uint8_t> rec;
    {
        std::lock_guard<std::mutex> g(g_bookMutex);
        if (const TSimSummaryTask* t = Find(LoadLe32(&r.body[0]))) rec = SimSummaryRecord(*t);
    }
    if (rec.empty()) return Nack(sim, s, r, kCauseNoTask);
    sim.Reply(s, NVR_NC_GET_EXTRACT_TASK_ACK, rec.data(), kTaskSize, r.wValue);
}

// The extended event query of one camera (channel type 0, channel 1, kind 2, start 6, end
// 10), answered in pages after a 30-byte head whose word at 22 counts the page's items:
// kind 1 asks for the stretches of recording that finished synopsis tasks cover (14-byte
// items: channel type, channel, task id, start, end), kind 16 for the motion objects found
// in them (31-byte objects: channel type, channel, the task id and the object's number as
// its two keys, start at 19, end at 23; kSimObjectsPerTask a task, kSimObjectSpan seconds
// each, one every kSimObjectStep seconds from the task's start).
void OnQueryExtEvents(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    constexpr uint32_t kHead = 30, kSpanItem = 14, kObjectItem = 31;
    constexpr uint32_t kKindSpans = 1, kKindObjects = 16;
    if (r.body.size() < kHead) return Nack(sim, s, r, kCauseBadBody);
    sim.Reply(s, NVR_NC_QUERY_DVSEVENT_EXT_ACK, r.body.data(), kHead, r.wValue);
    const uint32_t kind = LoadLe32(&r.body[2]);
    if (kind != kKindSpans && kind != kKindObjects) return;
    const uint32_t from = LoadLe32(&r.body[6]), to = LoadLe32(&r.body[10]);
    std::vector<TSimSummaryTask> hits;
    {
        std::lock_guard<std::mutex> g(g_bookMutex);
        for (const TSimSummaryTask& t : g_vBook)
            if (t.dwState == 2 && t.byDevice == r.body[0] && t.byChannel == r.body[1] && t.dwEnd >= from &&
                t.dwStart <= to)
                hits.push_back(t);
    }
    // One item per stretch, or kSimObjectsPerTask per task.
    std::vector<std::vector<uint8_t>> items;
    for (const TSimSummaryTask& t : hits) {
        if (kind == kKindSpans) {
            std::vector<uint8_t> item(kSpanItem, 0);
            item[0] = t.byDevice;
            item[1] = t.byChannel;
            StoreLe32(&item[2], t.dwId);
            StoreLe32(&item[6], t.dwStart);
            StoreLe32(&item[10], t.dwEnd);
            items.push_back(std::move(item));
            continue;
        }
        for (uint32_t k = 0; k < kSimObjectsPerTask; ++k) {
            std::vector<uint8_t> obj(kObjectItem, 0);
            obj[0] = t.byDevice;
            obj[1] = t.byChannel;
            StoreLe32(&obj[2], t.dwId);
            StoreLe32(&obj[6], k + 1);
            StoreLe32(&obj[19], t.dwStart + k * kSimObjectStep);
            StoreLe32(&obj[23], t.dwStart + k * kSimObjectStep + kSimObjectSpan);
            items.push_back(std::move(obj));
        }
    }
    const uint32_t itemSize = kind == kKindSpans ? kSpanItem : kObjectItem;
    const uint32_t pageItems = kind == kKindSpans ? (478 - kHead) / kSpanItem : 64;
    const uint16_t event = kind == kKindSpans ? NVR_NC_QUERY_EXTRA_NTY : NVR_NC_QUERY_MOTION_OBJ_NTY;
    for (size_t sent = 0; sent < items.size();) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(pageItems, items.size() - sent));
        std::vector<uint8_t> page(kHead + n * itemSize, 0);
        std::memcpy(page.data(), r.body.data(), 22);
        StoreLe32(&page[22], n);
        for (uint32_t i = 0; i < n; ++i, ++sent) std::memcpy(&page[kHead + i * itemSize], items[sent].data(), itemSize);
        sim.Reply(s, event, page.data(), static_cast<uint32_t>(page.size()), r.wValue);
    }
}

// The details of one motion object (channel type, channel and its two keys at 0, 1, 2 and
// 6 of the question): acknowledged, then the object's record (SimMotionObjectRecord) with
// the folder and name of its snapshot, which lies in the share when there is one. A
// question about an object the NVR does not know is refused.
void OnGetMotionObject(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    constexpr uint32_t kObjectRequest = 531;
    if (r.body.size() < kObjectRequest) return Nack(sim, s, r, kCauseBadBody);
    const uint32_t task = LoadLe32(&r.body[2]), number = LoadLe32(&r.body[6]);
    std::vector<uint8_t> rec;
    {
        std::lock_guard<std::mutex> g(g_bookMutex);
        const TSimSummaryTask* t = Find(task);
        if (t && t->dwState == 2 && t->byDevice == r.body[0] && t->byChannel == r.body[1] && number >= 1 &&
            number <= kSimObjectsPerTask)
            rec = SimMotionObjectRecord(*t, number);
    }
    if (rec.empty()) return Nack(sim, s, r, kCauseNoTask);
    PutSimObjectSnapshot(task, number);
    Ack(sim, s, r);
    sim.Reply(s, NVR_NC_QUERY_MOTION_OBJ_DETAIL_NTY, rec.data(), static_cast<uint32_t>(rec.size()), r.wValue);
}

const CSimReplyTable kSummaryReplies{
    // A task made from a playback pane's selection is taken (the request log keeps it).
    {NC_NVR_CREATE_EXTRACT_TASK_REQ, Ack},
    {NC_NVR_QUERY_EXTRACT_TASK_REQ, OnQuery},
    {NC_NVR_STOP_EXTRACT_TASK_REQ, OnTask(Stop)},
    {NC_NVR_RESTART_EXTRACT_TASK_REQ, OnTask(Restart)},
    {NC_NVR_DELETE_EXTRACT_TASK_REQ, OnTask(Delete)},
    {NC_NVR_MODIFY_EXTRACT_NAME_TASK_REQ, OnTask(Rename)},
    {NC_NVR_CHG_EXTRACT_TASK_SEQUENCE_REQ, OnSequence},
    {NC_NVR_BAT_OPER_EXTRA_TASK_REQ, OnBatch},
    {NC_NVR_EXTRACT_STOP_ALL_REQ, OnStopAll},
    {NC_NVR_GET_EXTRACT_TASK_REQ, OnGetTask},
    {NC_NVR_QUERY_DVSEVENT_EXT_REQ, OnQueryExtEvents},
    {NC_NVR_GET_SINGLE_MONTION_OBJ_REQ, OnGetMotionObject},
};

}  // namespace

std::vector<TSimSummaryTask> DefaultSimSummaryTasks() {
    std::vector<TSimSummaryTask> book;
    for (uint32_t i = 0; i < 25; ++i) {
        TSimSummaryTask t;
        t.dwId = 100 + i;
        t.dwState = i < 20 ? 2 : (i == 20 ? 1 : 0);
        t.dwSeq = i;
        t.byProgress = t.dwState == 2 ? 100 : (t.dwState == 1 ? 40 : 0);
        t.byChannel = static_cast<uint8_t>(1 + i % 4);
        t.dwStart = 86400 * 3 + i * 600;
        t.dwEnd = t.dwStart + 120;
        t.strAlias = "Task " + std::to_string(t.dwId);
        t.strFolder = "/MTQ6142/disk/synopsis/" + std::to_string(t.dwId) + "/";
        t.strFile = std::to_string(t.dwId);
        if (t.dwState == 2) {
            t.dwPersons = 3;
            t.dwVehicles = 2;
            t.dwObjects = 4 + i % 3;
            t.dwEvents = 1;
        }
        book.push_back(t);
    }
    // The finished tasks open the synopsis folder the share may hold, and count its objects.
    if (const uint32_t objects = SimSummaryFolderObjects()) {
        for (TSimSummaryTask& t : book) {
            if (t.dwState != 2) continue;
            t.dwPersons = t.dwVehicles = t.dwEvents = 0;
            t.dwObjects = objects;
        }
    }
    return book;
}

void SetSimSummaryTasks(std::vector<TSimSummaryTask> tasks) {
    std::lock_guard<std::mutex> g(g_bookMutex);
    g_vBook = std::move(tasks);
}

std::vector<TSimSummaryTask> SimSummaryTasks() {
    std::lock_guard<std::mutex> g(g_bookMutex);
    return g_vBook;
}

// Id at 0, ready flag 4, device 6, channel 11, times 22 and 26, alias 118, state 183,
// sequence 187, progress 192, folder 205 and file name 455.
std::vector<uint8_t> SimSummaryRecord(const TSimSummaryTask& t) {
    std::vector<uint8_t> rec(kTaskSize, 0);
    StoreLe32(&rec[0], t.dwId);
    rec[4] = t.dwState == 2 ? 1 : 0;
    rec[6] = t.byDevice;
    rec[11] = t.byChannel;
    StoreLe32(&rec[22], t.dwStart);
    StoreLe32(&rec[26], t.dwEnd);
    PutText(rec, 118, 65, t.strAlias);
    StoreLe32(&rec[183], t.dwState);
    StoreLe32(&rec[187], t.dwSeq);
    rec[192] = t.byProgress;
    PutText(rec, 205, 250, t.strFolder);
    PutText(rec, 455, 250, t.strFile);
    StoreLe32(&rec[705], t.dwPersons);
    StoreLe32(&rec[709], t.dwVehicles);
    StoreLe32(&rec[713], t.dwObjects);
    StoreLe32(&rec[717], t.dwEvents);
    return rec;
}

std::vector<uint8_t> SimMotionObjectRecord(const TSimSummaryTask& t, uint32_t number) {
    std::vector<uint8_t> rec(kSimMotionObjectRecord, 0);
    rec[0] = t.byDevice;
    rec[1] = t.byChannel;
    StoreLe32(&rec[2], t.dwId);
    StoreLe32(&rec[6], number);
    StoreLe32(&rec[19], t.dwStart + (number - 1) * kSimObjectStep);
    StoreLe32(&rec[23], t.dwStart + (number - 1) * kSimObjectStep + kSimObjectSpan);
    PutText(rec, 31, 250, SimObjectSnapshotFolder(t.dwId));
    PutText(rec, 281, 250, std::to_string(number));
    return rec;
}

namespace {

bool Count(const std::string& text, unsigned long max, uint32_t* out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10) return false;
    const unsigned long v = std::stoul(text);
    if (v > max) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> body(4 * words.size());
    size_t at = 0;
    for (uint32_t w : words) StoreLe32(&body[at += 4] - 4, w);
    return body;
}

// Changes the task with the id under the book's lock; false when there is none.
template <typename Change>
bool ChangeTask(uint32_t id, Change change) {
    std::lock_guard<std::mutex> g(g_bookMutex);
    TSimSummaryTask* t = Find(id);
    if (!t) return false;
    change(*t);
    return true;
}

}  // namespace

std::string SimSummaryEvent(CNvrSim& sim, const std::vector<std::string>& a) {
    const std::string usage =
        "error usage: summary progress ID PERCENT | finish ID | fail ID | space TOTAL FREE NEED | day SECONDS";
    if (a.size() < 3) return usage;
    uint32_t id = 0, value = 0;
    if (a[1] == "space") {
        uint32_t free = 0, need = 0;
        if (a.size() != 5 || !Count(a[2], 0xFFFFFFFFul, &value) || !Count(a[3], 0xFFFFFFFFul, &free) ||
            !Count(a[4], 0xFFFFFFFFul, &need))
            return usage;
        const std::vector<uint8_t> body = Words({value, free, need});
        return "ok " + std::to_string(sim.Notify(NVR_NC_EXT4_PT_SIZE_AND_FREESIZE_NTY, body.data(), 12));
    }
    if (a[1] == "day") {
        // Every task keeps its time of day on the day that starts at the given second.
        if (a.size() != 3 || !Count(a[2], 0xFFFFFFFFul, &value)) return usage;
        std::lock_guard<std::mutex> g(g_bookMutex);
        for (TSimSummaryTask& t : g_vBook) {
            const uint32_t length = t.dwEnd - t.dwStart;
            t.dwStart = value + t.dwStart % 86400;
            t.dwEnd = t.dwStart + length;
        }
        return "ok";
    }
    if (!Count(a[2], 0xFFFFFFFFul, &id)) return usage;
    if (a[1] == "progress") {
        if (a.size() != 4 || !Count(a[3], 100, &value)) return usage;
        if (!ChangeTask(id, [value](TSimSummaryTask& t) {
                t.dwState = 1;
                t.byProgress = static_cast<uint8_t>(value);
            }))
            return "error no task " + a[2];
        std::vector<uint8_t> body = Words({id});
        body.push_back(static_cast<uint8_t>(value));
        return "ok " + std::to_string(sim.Notify(NVR_NC_EXTRACT_TASK_PROGRESS_NTY, body.data(), 5));
    }
    if (a.size() != 3) return usage;
    if (a[1] == "finish") {
        if (!ChangeTask(id, [](TSimSummaryTask& t) {
                t.dwState = 2;
                t.byProgress = 100;
            }))
            return "error no task " + a[2];
        const std::vector<uint8_t> body = Words({id});
        return "ok " + std::to_string(sim.Notify(NVR_NC_EXTRACT_TASK_FINISHED_NTY, body.data(), 4));
    }
    if (a[1] == "fail") {
        TSimSummaryTask failed;
        if (!ChangeTask(id, [&failed](TSimSummaryTask& t) {
                t.dwState = 3;
                failed = t;
            }))
            return "error no task " + a[2];
        const std::vector<uint8_t> body = Words({id});
        sim.Notify(NVR_NC_EXTRACT_TASK_FAILED_NTY, body.data(), 4);
        std::vector<uint8_t> rec = SimSummaryRecord(failed);
        rec.resize(kTaskSize + 4, 0);
        return "ok " +
               std::to_string(sim.Notify(NVR_NC_UPDATE_SINGE_TASK_NTY, rec.data(), static_cast<uint32_t>(rec.size())));
    }
    return usage;
}

}  // namespace nvrsim
