// The shared library exports exactly the MotCut functions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "synopsis/motionscan/motcut.h"

// Looks up symbols in the loaded library to check that the interface is visible and a sample of
// internal functions is not, then fills the function table once.
TEST(MotionScanExports, OnlyTheInterfaceIsVisible) {
    const char* names[] = {"MotCutOpen",           "MotCutXMLOpen",    "MotCutSetParam",      "MotCutXMLSetParam",
                           "MotCutPreProcess",     "MotCutProcess",    "MotCutGetRemainsRst", "MotCutClose",
                           "MotCutGetStatus",      "MotCutGetMemSize", "MotCutDebug",         "MotCutGetVersion",
                           "MotCutAnalyzeErrCode", "MotCutFuncPtr",    "MotCutSplitOpen",     "MotCutSplitXMLOpen",
                           "MotCutSplitProcess",   "MotCutSplitClose", "MotCutCombine"};
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the test binary
    // must be linked against it.
    void* lib = dlopen("libmotionscan.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    for (const char* n : names) EXPECT_NE(dlsym(lib, n), nullptr) << n;
    // C++ functions are exported under mangled names, so one is also tried in that form.
    for (const char* n : {"VSScalePlane", "VSBgGmm2C3Open", "VSObjManageProcess", "_Z12VSScalePlanePKhPhiiiiii"})
        EXPECT_EQ(dlsym(lib, n), nullptr) << n;
    dlclose(lib);
    TMotCutFuncPtr t{};
    // The size must be set before the call.
    t.u32StructSize = sizeof t;
    EXPECT_EQ(MotCutFuncPtr(&t), 0u);
}
