// The room of a caller's array for the channel lists read from the cache.
#pragma once

#include <cstddef>
#include <cstdint>

namespace recsdk {

// The entries a channel list holds at most, and so the room of an array whose count is 0.
constexpr size_t kChannelListRoom = 128;

// The room a caller's count gives: 0 stands for the full list's room, any other value is the
// number of entries its array has. A negative count gives none.
constexpr size_t ListRoom(int32_t count) {
    return count == 0 ? kChannelListRoom : count < 0 ? 0 : static_cast<size_t>(count);
}

}  // namespace recsdk
