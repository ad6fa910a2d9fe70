// A stand-in camera SDK for the forwarder tests: each function records its call through the
// test program's FwdRecord and answers with a value the test knows.
#include <cstdint>
#include <cstdio>

extern "C" void FwdRecord(const char* line);
#define STUB extern "C" __attribute__((visibility("default")))

STUB int32_t IPC_InitDll(uint32_t port, uint8_t sw, int32_t* err) {
    char line[64];
    snprintf(line, sizeof line, "sdk init %u %u", port, sw);
    FwdRecord(line);
    if (err) *err = 55;
    return 1;
}
STUB int32_t IPC_ReleaseDll(uint32_t value) {
    char line[64];
    snprintf(line, sizeof line, "sdk release %u", value);
    FwdRecord(line);
    return 1;
}
STUB int32_t IPC_Login(uintptr_t handle, const char* user, const char* pwd, int32_t* err) {
    char line[128];
    snprintf(line, sizeof line, "sdk login %lu %s %s", (unsigned long)handle, user, pwd);
    FwdRecord(line);
    *err = 0;
    return 0x101;  // only the low byte is the result
}
STUB int32_t IPC_StartRealPlay(uintptr_t, uintptr_t) { return 0x12345678; }
STUB int32_t IPC_GetBLC(uintptr_t) { return 1; }
STUB int32_t IPC_VoiceCallState(uintptr_t) { return 1; }
STUB int32_t IPC_GetIrcutFilter(uintptr_t) { return 1; }
