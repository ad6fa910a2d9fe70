// The side files of an MP4 recording (the copies of its moov box): their locks and the test
// that a copy is complete. The locks belong to the open file (not to the process), so two
// writers or a writer and a reader in one process exclude each other as they do across
// processes; none of them waits.
#pragma once

#include <cstddef>
#include <cstdio>

#include "base/base_types.h"

// An exclusive (write) or shared (read) lock over the whole file; false when held elsewhere.
bool Mp4TryLockSide(FILE* f, bool exclusive);
void Mp4UnlockSide(FILE* f);

// Whether a moov copy of `size` bytes (its box size) ends as every written moov does.
bool Mp4MoovCopyComplete(const u8* box, size_t size);
