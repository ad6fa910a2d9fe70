#include "sdk/serial_frame.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/rec_sdk_errors.h"

namespace recsdk {
namespace {

// Large frames keep at most this many buffers alive; more outstanding frames than that
// means the caller never passes them on, and the writer then refuses.
constexpr size_t kLargeFrames = 16;

struct TFramePool {
    std::mutex lock;
    char slots[kFrameSlots][kFrameSlotSize] = {};
    std::vector<std::unique_ptr<std::vector<char>>> large;
};

TFramePool& Pool() {
    static TFramePool pool;
    return pool;
}

char* TakeLarge(size_t size) {
    TFramePool& p = Pool();
    std::lock_guard<std::mutex> g(p.lock);
    for (auto& buf : p.large) {
        if ((*buf)[0] == 0 && buf->size() >= size) {
            std::memset(buf->data(), 0, buf->size());
            (*buf)[0] = '1';
            return buf->data();
        }
    }
    for (auto it = p.large.begin(); it != p.large.end(); ++it) {
        if ((**it)[0] == 0) {  // a free buffer too small for this frame: replace it
            p.large.erase(it);
            break;
        }
    }
    if (p.large.size() >= kLargeFrames) return nullptr;
    auto buf = std::make_unique<std::vector<char>>(size, 0);
    (*buf)[0] = '1';
    char* data = buf->data();
    p.large.push_back(std::move(buf));
    return data;
}

}  // namespace

char* GetSerialBufSlot() {
    TFramePool& p = Pool();
    std::lock_guard<std::mutex> g(p.lock);
    for (auto& slot : p.slots) {
        if (slot[0] == 0) {
            std::memset(slot, 0, kFrameSlotSize);
            slot[0] = '1';
            return slot;
        }
    }
    return nullptr;
}

int SerializeStruct(const void* record, uint32_t len, uint32_t typeId, const char** frame) {
    if (!record || !frame) return 1;
    size_t size = kFrameOverhead + static_cast<size_t>(len);
    char* f = size <= kFrameSlotSize ? GetSerialBufSlot() : TakeLarge(size);
    if (!f) return 1;
    std::memcpy(f + 5, "<type:00000000>", 15);
    std::memcpy(f + 15, &typeId, 4);
    std::memcpy(f + 20, "<Len:0000>", 10);
    std::memcpy(f + 25, &len, 4);
    std::memcpy(f + kFramePayloadOffset, record, len);
    std::memcpy(f + kFramePayloadOffset + len, "<end>", 5);
    std::memcpy(f, "<beg>", 5);  // replaces the busy mark last
    *frame = f;
    return 0;
}

int CheckSerialFrame(const char* frame, uint32_t expected, void* dest) {
    if (!frame || !dest) return SDK_ERR_SERIAL_FRAME;
    if (std::memcmp(frame, "<beg>", 5) != 0) return SDK_ERR_SERIAL_FRAME;
    uint32_t len;
    std::memcpy(&len, frame + 25, 4);
    if (len != expected) return SDK_ERR_SERIAL_FRAME;
    if (std::memcmp(frame + kFramePayloadOffset + len, "<end>", 5) != 0) return SDK_ERR_SERIAL_FRAME;
    std::memcpy(dest, frame + kFramePayloadOffset, len);
    return 0;
}

void ReleaseSerialFrame(const char* frame) {
    if (frame) *const_cast<char*>(frame) = 0;
}

void ReleaseAllSerialFrames() {
    TFramePool& p = Pool();
    std::lock_guard<std::mutex> g(p.lock);
    for (auto& slot : p.slots) slot[0] = 0;
    p.large.clear();
}

size_t BusySerialFrames() {
    TFramePool& p = Pool();
    std::lock_guard<std::mutex> g(p.lock);
    size_t n = 0;
    for (auto& slot : p.slots) n += slot[0] != 0;
    for (auto& buf : p.large) n += (*buf)[0] != 0;
    return n;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

}  // namespace recsdk
