// The camera plug-in stand-in knows no plug-in.
#include <gtest/gtest.h>

#include <cstddef>

#include "compat/camplugin/camplugin.h"

namespace {

// Exists only so that a real function can be registered and a nonzero handle comes back.
int Sink(const char*, int, uint32_t, uint32_t) { return 0; }

// The offsets pin the packed record: devId is one byte at 163, so the handle starts at 164.
TEST(CamPlugin, RecordLayoutAndNoPlugin) {
    EXPECT_EQ(offsetof(TCamPluginParam, insText), 131u);
    EXPECT_EQ(offsetof(TCamPluginParam, devId), 163u);
    EXPECT_EQ(offsetof(TCamPluginParam, callbackHandle), 164u);
    EXPECT_EQ(offsetof(TCamPluginParam, zero), 168u);
    TCamPluginParam p{};
    p.callbackHandle = CamPluginSetDataCallback(&Sink);
    EXPECT_NE(p.callbackHandle, 0u);
    EXPECT_EQ(QueryCamPluginInfo(&p), CAMPLUGIN_NO_PLUGIN);
    EXPECT_EQ(StartIpcCtrl("3", 1, 5), CAMPLUGIN_NO_PLUGIN);
}

}  // namespace
