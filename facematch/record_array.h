// Growable array of fixed-size records (candidate boxes, layer parameter records).
#pragma once

#include <cstdint>

namespace facematch {

struct TRecordArray {
    int32_t type;  // only the owner bit
    int64_t signature;
    int64_t spare;
    int32_t count;
    int32_t capacity;
    int32_t recordSize;
    uint8_t* data;
};

TRecordArray* record_array_new(int recordSize, int capacity = 3);
// Copies the record to the end, growing by half (at least one) when full. False on failure.
bool record_array_append(TRecordArray* a, const void* record);
void record_array_free(TRecordArray* a);

template <typename T>
T* record_at(TRecordArray* a, int i) {
    return reinterpret_cast<T*>(a->data) + i;
}
template <typename T>
const T* record_at(const TRecordArray* a, int i) {
    return reinterpret_cast<const T*>(a->data) + i;
}

}  // namespace facematch
