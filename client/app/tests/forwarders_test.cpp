// The camera SDK names the program exports, against stand-in libraries beside the test:
// loading, binding by name on every call, the SDK before the media library, results.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
std::vector<std::string> g_log;
}

extern "C" __attribute__((visibility("default"))) void FwdRecord(const char* line) { g_log.emplace_back(line); }

extern "C" {
int32_t IPC_InitDll(const char* name, uint32_t port, uint8_t sw, int32_t* err);
int32_t IPC_ReleaseDll(uint32_t value);
int32_t MED_FreeMedia();
int32_t IPC_Login(uintptr_t handle, const char* user, const char* pwd, int32_t* err);
int32_t IPC_StartRealPlay(uintptr_t, uintptr_t);
int32_t IPC_GetBLC(uintptr_t);
int32_t IPC_VoiceCallState(uintptr_t);
int32_t IPC_GetIrcutfilter(uintptr_t);
int32_t IPC_SetColor(uintptr_t, uintptr_t, uintptr_t);
int32_t MED_SetVolume(uintptr_t, uintptr_t);
int32_t MED_LocalPlay(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                      uintptr_t, uintptr_t, uintptr_t);
uint8_t MED_GetCallVolume(uintptr_t);
int32_t MED_SetYuvCallBack(uintptr_t, uintptr_t, uintptr_t);
}

namespace {

TEST(CamSdkForwarders, NothingLoadedAnswersThreeAndOtherNamesLoadNothing) {
    g_log.clear();
    int32_t err = 0;
    EXPECT_EQ(IPC_SetColor(1, 2, 3), 3);
    EXPECT_EQ(MED_GetCallVolume(1), 3);
    EXPECT_EQ(MED_SetYuvCallBack(1, 2, 3), 3);
    EXPECT_EQ(IPC_ReleaseDll(0), 1);
    EXPECT_EQ(MED_FreeMedia(), 1);
    EXPECT_EQ(IPC_InitDll("other.dll", 1, 1, &err), 1);
    EXPECT_EQ(IPC_InitDll("CAMSDK.DLL", 1, 1, &err), 1);  // names compare exactly
    EXPECT_EQ(err, 0);
    EXPECT_EQ(IPC_Login(1, "u", "p", &err), 3);
    EXPECT_TRUE(g_log.empty());
}

TEST(CamSdkForwarders, LoadedLibrariesAreBoundByNameSdkFirst) {
    g_log.clear();
    int32_t err = 0;
    ASSERT_EQ(IPC_InitDll("cammedia.dll", 7, 1, &err), 1);
    ASSERT_EQ(IPC_InitDll("camsdk.dll", 9, 0, &err), 1);
    EXPECT_EQ(err, 55);  // filled by the SDK's own start-up
    EXPECT_EQ(g_log, (std::vector<std::string>{"media init 7 1 1", "sdk init 9 0", "media ipcinit 9 0"}));
    g_log.clear();

    EXPECT_EQ(IPC_Login(42, "admin", "pw", &err), 1);  // the SDK's, its low byte
    EXPECT_EQ(g_log, (std::vector<std::string>{"sdk login 42 admin pw"}));
    EXPECT_EQ(MED_SetVolume(3, 80), 1);  // only the media library has it
    EXPECT_EQ(g_log.back(), "media volume 3 80");
    EXPECT_EQ(IPC_StartRealPlay(1, 2), 0x12345678);                       // the whole result
    EXPECT_EQ(MED_LocalPlay(5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11), 5011);  // twelve words in order
    EXPECT_EQ(MED_GetCallVolume(1), 0xFF);
    EXPECT_EQ(MED_SetYuvCallBack(1, 2, 3), 6);
    EXPECT_EQ(IPC_SetColor(1, 2, 3), 3);  // nobody exports it
    // The SDK's own names of these three operations.
    EXPECT_EQ(IPC_GetBLC(1), 1);
    EXPECT_EQ(IPC_VoiceCallState(1), 1);
    EXPECT_EQ(IPC_GetIrcutfilter(1), 1);

    g_log.clear();
    EXPECT_EQ(IPC_ReleaseDll(4), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"media free", "sdk release 4"}));
    EXPECT_EQ(IPC_Login(1, "u", "p", &err), 3);

    // Loaded again, calls reach the new load.
    ASSERT_EQ(IPC_InitDll("camsdk.dll", 1, 0, &err), 1);
    g_log.clear();
    EXPECT_EQ(IPC_Login(2, "a", "b", &err), 1);
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_EQ(IPC_ReleaseDll(0), 1);
}

TEST(CamSdkForwarders, MissingLibraryGivesErrorTwo) {
    int32_t err = 0;
    // The stand-in media library is renamed away for this one call.
    std::string dir = std::string(FWD_DIR) + "/";
    ASSERT_EQ(rename((dir + "libcammedia.so").c_str(), (dir + "libcammedia.so.off").c_str()), 0);
    EXPECT_EQ(IPC_InitDll("cammedia.dll", 1, 1, &err), 0);
    EXPECT_EQ(err, 2);
    ASSERT_EQ(rename((dir + "libcammedia.so.off").c_str(), (dir + "libcammedia.so").c_str()), 0);
    EXPECT_EQ(MED_SetVolume(1, 1), 3);
}

}  // namespace
