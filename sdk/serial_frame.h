// Serialised record frames: "<beg>", "<type:0000" + type id, ">", "<Len:" + length, ">",
// the record's bytes, "<end>". Frames come from a pool of 100 slots of 640 bytes; a larger
// frame gets storage of its own, found and released by the same first-byte rule. A slot is
// busy while its first byte is not 0; the call that consumes a frame writes 0 there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace recsdk {

constexpr size_t kFrameSlots = 100;
constexpr size_t kFrameSlotSize = 640;
constexpr size_t kFrameOverhead = 35;
constexpr size_t kFramePayloadOffset = 30;

// A free pool slot, zeroed and marked busy, or null.
char* GetSerialBufSlot();
// Frames `len` bytes of `record` with the type id; 0 and the frame, or 1 (no frame).
int SerializeStruct(const void* record, uint32_t len, uint32_t typeId, const char** frame);
// 0 with the record copied to `dest`, or 60151 when markers or length are wrong.
int CheckSerialFrame(const char* frame, uint32_t expected, void* dest);
// Gives the frame back (first byte 0); a null frame does nothing.
void ReleaseSerialFrame(const char* frame);
// Frees every frame of the pool and of the large-frame storage.
void ReleaseAllSerialFrames();
// Number of busy frames (pool and large storage); for the pool's own checks.
size_t BusySerialFrames();

// Every occurrence of `from` replaced by `to`, searching on after each replacement.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace recsdk
