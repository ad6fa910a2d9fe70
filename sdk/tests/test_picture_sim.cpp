// The picture folder on the NVR's share through the SDK against the NVR simulator in this
// process: the share path the NVR names, kept inside its share.
#include <gtest/gtest.h>

#include <cstring>

#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/tests/sdk_sim_fixture.h"

using nvrsim::CNvrSim;

namespace {

class PictureDir : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

}  // namespace

TEST_F(PictureDir, ShareFolderIsCreatedBelowTheNvrPath) {
    char folder[260] = "\\snap";
    // The share is not mounted here: the folder cannot be made, and the system's code says so.
    EXPECT_EQ(NET_NVR_CreatePictureDir(id, folder), 2);  // ERROR_FILE_NOT_FOUND
    EXPECT_STREQ(folder, "\\snap");                      // not written back on failure
    EXPECT_EQ(sdktest::Sent(NC_NVR_GET_SAMBA_PT_PATH_REQ).size(), 1u);

    // A path that leads out of the share is refused before anything is made.
    CNvrSim::Instance().SetHandler(NC_NVR_GET_SAMBA_PT_PATH_REQ,
                                   nvrsim::ReplyWith(NVR_NC_GET_SAMBA_PT_PATH_ACK, {'.', '.', '/', 't', 'm', 'p', 0}));
    EXPECT_EQ(NET_NVR_CreatePictureDir(id, folder), 60195);
    CNvrSim::Instance().SetFault(NC_NVR_GET_SAMBA_PT_PATH_REQ, {nvrsim::EFault::Nack, 3});
    EXPECT_EQ(NET_NVR_CreatePictureDir(id, folder), 60195);

    EXPECT_EQ(NET_NVR_CreatePictureDir(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_CreatePictureDir(id + 1, folder), SDK_ERR_NO_INSTANCE);
    EXPECT_EQ(NET_NVR_CreatePictureDir(129, folder), SDK_ERR_BAD_ARG);
}
