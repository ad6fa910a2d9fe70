// The transport's thin seam onto the messaging platform's OS layer, print functions and INI
// helpers, so the rest of the transport speaks in its own small set of calls.
#pragma once

#include <cstdarg>
#include "media/transport/medianet_types.h"

namespace mnos {

using Sem = void*;
using Task = void*;

// A binary semaphore that is free at creation (count 1, maximum 1).
bool SemBCreate(Sem* out);
// A counting semaphore with the given counts.
bool SemCCreate(Sem* out, u32 initial, u32 maximum);
bool SemTake(Sem sem);
bool SemTakeByTime(Sem sem, u32 ms);
bool SemGive(Sem sem);
void SemDelete(Sem sem);

// Starts a thread at once; null when it could not be created.
Task TaskCreate(void (*entry)(void*), const char* name, u8 priority, u32 stackBytes, void* arg);
// Forgets a task whose entry has returned (or is about to); joins where the layer can.
void TaskRelease(Task task);

u32 TickMs();
void SleepMs(u32 ms);

void Print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void VPrint(const char* fmt, va_list ap);

bool IniGetInt(const char* path, const char* section, const char* key, s32 def, s32* out);
bool IniGetString(const char* path, const char* section, const char* key, const char* def, char* out, u32 size);

bool SockInit();
// The host's own IPv4 addresses, network order.
u16 AddrListGet(u32* addrs, u16 capacity);

}  // namespace mnos
