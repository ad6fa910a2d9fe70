// A stand-in camera media library for the forwarder tests.
#include <cstdint>
#include <cstdio>

// The program that loads this library has to supply FwdRecord. The stubs that log a call pass it a
// line starting with "media", which tells these calls apart from those of the SDK stub, whose
// lines start with "sdk".
extern "C" void FwdRecord(const char* line);
#define STUB extern "C" __attribute__((visibility("default")))

STUB int32_t MED_InitMedia(uint32_t port, uint8_t sw, uintptr_t one) {
    char line[64];
    snprintf(line, sizeof line, "media init %u %u %lu", port, sw, (unsigned long)one);
    FwdRecord(line);
    return 1;
}
// The error pointer is left unnamed and never written, so whatever the caller stored there stays
// as it was.
STUB int32_t IPC_InitDll(uint32_t port, uint8_t sw, int32_t*) {
    char line[64];
    snprintf(line, sizeof line, "media ipcinit %u %u", port, sw);
    FwdRecord(line);
    return 1;
}
STUB int32_t MED_FreeMedia() {
    FwdRecord("media free");
    return 1;
}
STUB int32_t IPC_Login(uintptr_t, const char*, const char*, int32_t*) {
    FwdRecord("media login");
    return 1;
}
STUB int32_t MED_SetVolume(uintptr_t port, uintptr_t volume) {
    char line[64];
    snprintf(line, sizeof line, "media volume %lu %lu", (unsigned long)port, (unsigned long)volume);
    FwdRecord(line);
    return 1;
}
// The result mixes the first and the twelfth argument, so a lost or shifted argument changes it: 2
// and 7 give 2007.
STUB int32_t MED_LocalPlay(uintptr_t a0, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                           uintptr_t, uintptr_t, uintptr_t, uintptr_t a11) {
    return int32_t(a0 * 1000 + a11);
}
// 0x1FF needs nine bits, so a caller that narrows the result to a byte gets 0xFF.
STUB uint32_t MED_GetCallVolume(uintptr_t) { return 0x1FF; }
STUB int32_t MED_SetYuvCallBack(uintptr_t a, uintptr_t b, uintptr_t c) { return int32_t(a + b + c); }
