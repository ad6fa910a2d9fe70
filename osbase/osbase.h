// osbase: the OS utility library shared by the synopsis libraries, the script engine and the
// main client.
//
// - Environment: replaceable allocation, free and print hooks (AVInitEnv), aligned memory
//   (AVMalloc, AVAlignedMalloc, AVFree, AVAlignedFree), the levelled print AVPrintf (print
//   hook, console and the log file "osbase.log"), named debug commands (AVRegCmd; built in:
//   "help" and "printlevel") and the environment object IEnvGlobal (AVGetGlobal).
// - OS primitives behind opaque handles: reentrant critical sections, counting semaphores
//   (also under event names), threads, sleep and an atomic add.
// - The planar image record TImage with UtiSetTImage and UtiIsTImageLegal.
//
// Every export is a plain C symbol. Failures are 0 or null results (with a printed message
// where noted); nothing throws.
#ifndef OSBASE_OSBASE_H
#define OSBASE_OSBASE_H

#include <stddef.h>
#include <stdint.h>

// The suite's width-and-sign scalar names (u8 ... s64, l32, f32, f64).
#include "base/base_types.h"

#if defined(OSBASE_BUILD)
#define OSBASE_API __attribute__((visibility("default")))
#else
#define OSBASE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------------------------------------
// Environment
// ---------------------------------------------------------------------------------------------

// Print levels: bits of AVPrintf's level and of the print filter mask.
#define AV_PRINT_ERR 1u
#define AV_PRINT_WARN 2u
#define AV_PRINT_INFO 4u
#define AV_PRINT_CMD 8u  // command output: no prefix, never filtered

// Allocation hook: (size, alignment) -> block or null.
typedef void* (*TAVMallocFunc)(u32 u32Size, u32 u32Align);
// Free hook: (block) -> nothing. Null is ignored by the default hook.
typedef void (*TAVFreeFunc)(void* pvBuf);
// Print hook: (NUL-terminated line) -> characters taken.
typedef s32 (*TAVPrintFunc)(const char* pchText);
// Debug command handler: the arguments after the command name.
typedef s32 (*TAVCmdFunc)(s32 l32Argc, char* apchArgv[]);

// Caller-supplied hooks for AVInitEnv. All three members are required.
typedef struct tagAVEnv {
    TAVMallocFunc pfAlignedMalloc;
    TAVFreeFunc pfFree;
    TAVPrintFunc pfPrint;
} TAVEnv;

// Replaces the three hooks; 1 on success, 0 for a null record (or one with a null member).
OSBASE_API s32 AVInitEnv(const TAVEnv* ptEnv);
// Does nothing: the hooks stay installed.
OSBASE_API void AVUninitEnv(void);

// Blocks from the allocation hook; AVMalloc aligns to 8. Either free function takes blocks
// of either allocation function.
OSBASE_API void* AVMalloc(u32 u32Size);
OSBASE_API void* AVAlignedMalloc(u32 u32Size, u32 u32Align);
OSBASE_API void AVFree(void* pvBuf);
OSBASE_API void AVAlignedFree(void* pvBuf);

// Levelled print. Level 8 prints the message alone; other levels print
// "<base name>(<line>)/<function>: <message>" when the level shares a bit with the mask and
// both names are given. The line (at most 2047 characters) goes to the print hook, the
// console and "osbase.log" in the current directory. Returns the print hook's result, or 0
// when nothing was printed.
OSBASE_API s32 AVPrintf(s32 l32Level, const char* pchFile, s32 l32Line, const char* pchFunc, const char* pchFormat, ...)
    __attribute__((format(printf, 5, 6)));

// Registers a debug command (name and help text are copied). 0 on success and also when the
// name exists already (the first entry stays); -1 for a null argument.
OSBASE_API s32 AVRegCmd(const char* pchName, TAVCmdFunc pfCmd, const char* pchHelp);
// AVGetGlobal (the environment object IEnvGlobal) is declared at the end, for C++.

// ---------------------------------------------------------------------------------------------
// OS primitives. Handles are opaque; null is never a valid handle.
// ---------------------------------------------------------------------------------------------

#define OS_WAIT_FOREVER (-1)  // OSWaitSem time-out: no limit
#define OS_WAIT_OK 0          // a count was taken
#define OS_WAIT_TIMEOUT 1     // the time ran out
#define OS_WAIT_FAILED 2      // null handle or failed wait
#define OS_SEM_MAX_COUNT 0x40000000

typedef u32 (*TOSThreadFunc)(void* pvArg);

// Reentrant critical section. Lock and unlock ignore null and return 1.
OSBASE_API void* OSCreateCritiSec(void);
OSBASE_API void OSCloseCritiSec(void* pvCritiSec);
OSBASE_API s32 OSLockCritiSec(void* pvCritiSec);
OSBASE_API s32 OSUnlockCritiSec(void* pvCritiSec);

// Counting semaphore, count 0 at creation, maximum OS_SEM_MAX_COUNT. An "event" of this
// library is the same semaphore: every set releases exactly one wait; sets accumulate.
OSBASE_API void* OSCreateSem(void);
OSBASE_API s32 OSWaitSem(void* pvSem, s32 l32TimeoutMs);  // OS_WAIT_OK / _TIMEOUT / _FAILED
OSBASE_API s32 OSSetSem(void* pvSem);                     // 1, or 0 (null or at maximum)
OSBASE_API void OSCloseSem(void* pvSem);
OSBASE_API void* OSCreateEvent(void);
OSBASE_API s32 OSWaitEvent(void* pvSem, s32 l32TimeoutMs);
OSBASE_API s32 OSSetEvent(void* pvSem);
OSBASE_API void OSCloseEvent(void* pvSem);

// Starts a thread at once. A thread whose handle is never closed runs free and releases its
// own resources when it ends; OSCloseThread waits for the end, then frees the handle.
OSBASE_API void* OSCreateThread(TOSThreadFunc pfEntry, void* pvArg);
OSBASE_API void OSCloseThread(void* pvThread);

OSBASE_API void OSSleep(s32 l32Ms);
// Atomic add; returns the value before the addition.
OSBASE_API s32 OSAtomicAddl32(s32* pl32Value, s32 l32Add);

// ---------------------------------------------------------------------------------------------
// Planar image record
// ---------------------------------------------------------------------------------------------

// Colour format codes. YUV codes hold the four characters of their name from the most
// significant byte down (I420 = 0x49343230), the reverse of the usual four-character code.
#define UTI_FMT_PACKED24 1u  // packed, 3 bytes a pixel
#define UTI_FMT_PACKED32 2u  // packed, 4 bytes a pixel
#define UTI_FMT_I420 0x49343230u
#define UTI_FMT_YV12 0x59563132u
#define UTI_FMT_NV12 0x4E563132u
#define UTI_FMT_YV16 0x59563136u
#define UTI_FMT_Y444 0x59343434u
#define UTI_FMT_Y422 0x59343232u
#define UTI_FMT_UYVY 0x55595659u
#define UTI_FMT_YUYV 0x59555956u
#define UTI_FMT_YVYU 0x59565955u

typedef struct tagImagePlane {
    l32 l32Width;    // pixels
    l32 l32Height;   // lines
    l32 l32Stride;   // bytes from one line to the next
    void* pvBuffer;  // first byte of the first line; null when the plane is not used
} TImagePlane;

typedef struct tagImage {
    u32 u32Reserved;
    u32 u32Format;
    TImagePlane atPlane[4];
} TImage;

// Fault bits of UtiIsTImageLegal. Plane p (0..2) uses the nibble at bit 12 - 4p.
#define UTI_FAULT_FORMAT 0x20000
#define UTI_FAULT_BUFFER_NULL(p) (0x1000 >> (4 * (p)))
#define UTI_FAULT_ALIGN(p) (0x2000 >> (4 * (p)))
#define UTI_FAULT_SIZE(p) (0x4000 >> (4 * (p)))
#define UTI_FAULT_STRIDE(p) (0x8000 >> (4 * (p)))

// Fills the record from a format, a size and buffers; a buffer or the stride given as 0 is
// derived (one buffer given as buffer 0 is split into the planes in order). pvBuf3 and the
// three last words are unused. Returns ptImage.
OSBASE_API TImage* UtiSetTImage(TImage* ptImage, u32 u32Reserved, u32 u32Format, l32 l32Width, l32 l32Height,
                                void* pvBuf0, void* pvBuf1, void* pvBuf2, void* pvBuf3, l32 l32Stride, l32 l32Rsv0,
                                l32 l32Rsv1, l32 l32Rsv2);

// Checks a filled record; returns the sum of the fault bits, 0 when it is legal. A multiple
// of 0 and an alignment of 0 or 1 disable that test.
OSBASE_API s32 UtiIsTImageLegal(const TImage* ptImage, l32 l32WidthMul0, l32 l32HeightMul0, l32 l32WidthMul123,
                                l32 l32HeightMul123, l32 l32Align0, l32 l32Align1, l32 l32Align2, l32 l32Align3);

#ifdef __cplusplus
}  // extern "C"

// The environment object as seen by a debugging tool. Slot order is fixed; it has no virtual
// destructor and is never deleted through this interface.
class IEnvGlobal {
public:
    virtual TAVCmdFunc GetCmdFunc(const char* pchName) = 0;  // exact name, or null
    virtual void* GetLock() = 0;  // the library lock: a handle for OSLockCritiSec/OSUnlockCritiSec
    virtual TAVPrintFunc GetPrintFunc() = 0;
    virtual void SetPrintFunc(TAVPrintFunc pfPrint) = 0;
    virtual char* GetPrintRing() = 0;  // 256 lines of 1024 bytes, line k at offset 1024 * k
    virtual s32 GetRingIndex() = 0;
    virtual void SetRingIndex(s32 l32Index) = 0;
    virtual s32 GetRingCount() = 0;
    virtual void SetRingCount(s32 l32Count) = 0;

protected:
    ~IEnvGlobal() = default;
};

enum { AV_PRINT_RING_LINES = 256, AV_PRINT_RING_LINE_SIZE = 1024 };

// The environment object of the process.
extern "C" OSBASE_API IEnvGlobal* AVGetGlobal(void);
#endif  // __cplusplus

#endif  // OSBASE_OSBASE_H
