/*
 * Keeps fixed-size records in one heap block that the array owns and enlarges on demand. Appending
 * may move the block, so pointers to records taken earlier do not survive it.
 */
#include "facematch/record_array.h"

#include <cstdlib>
#include <cstring>

#include "facematch/dense_matrix.h"

namespace facematch {

// Zeroed allocation leaves count at 0 and, for capacity 0, data null, which realloc later accepts
// as a first allocation.
TRecordArray* record_array_new(int recordSize, int capacity) {
    if (recordSize <= 0 || capacity < 0) return nullptr;
    auto* a = static_cast<TRecordArray*>(std::calloc(1, sizeof(TRecordArray)));
    if (!a) return nullptr;
    a->type = kMatOwner;
    a->recordSize = recordSize;
    a->capacity = capacity;
    if (capacity > 0) {
        a->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity) * recordSize));
        if (!a->data) {
            std::free(a);
            return nullptr;
        }
    }
    return a;
}

bool record_array_append(TRecordArray* a, const void* record) {
    if (a->count >= a->capacity) {
        int64_t grown = static_cast<int64_t>(a->capacity) * 3 / 2;
        // Capacity 4 grows to 6, but 1 * 3 / 2 is still 1 and is raised to 2.
        if (grown < a->capacity + 1) grown = a->capacity + 1;
        if (grown * a->recordSize > kMatMaxBytes) return false;
        void* data = std::realloc(a->data, static_cast<size_t>(grown * a->recordSize));
        // On failure the old block and count are still valid.
        if (!data) return false;
        a->data = static_cast<uint8_t*>(data);
        a->capacity = static_cast<int32_t>(grown);
    }
    ++a->count;
    std::memcpy(a->data + static_cast<size_t>(a->count - 1) * a->recordSize, record, a->recordSize);
    return true;
}

void record_array_free(TRecordArray* a) {
    if (!a) return;
    std::free(a->data);
    std::free(a);
}

}  // namespace facematch
