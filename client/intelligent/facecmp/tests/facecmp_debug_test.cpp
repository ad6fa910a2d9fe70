// The debug commands of the face-comparison client through OSP's telnet shell, logged in
// over a loopback socket as a developer's telnet client is.
#include <unistd.h>

#include "client/intelligent/facecmp/tests/facecmp_fixture.h"
#include "platform/osp/osp.h"
#include "testing/support/telnet_shell.h"

namespace facecmp_test {
namespace {

// The tests' telnet client of the shell, its lines without their carriage returns.
class Shell : public corvane_test::CTelnetShell {
public:
    std::string Run(const std::string& line) {
        std::string out = CTelnetShell::Run(line);
        std::erase(out, '\r');
        return out;
    }
};

u16 StartShell() {
    setenv("CORVANE_OSP_TELNET_USER", "developer", 1);
    setenv("CORVANE_OSP_TELNET_PASSWORD", "face-shell-3", 1);
    // One shell serves every test of a run: OSP starts once per process.
    if (const u16 open = OspTelnetPort()) return open;
    if (!OspInit(1, 0, "facecmp_shell")) return 0;
    u16 port = 0;
    for (int i = 0; i < 250 && (port = OspTelnetPort()) == 0; ++i) usleep(20000);
    return port;
}

bool Has(const std::string& out, const std::string& want) { return out.find(want) != std::string::npos; }

TEST_F(FaceClientTest, DebugCommandsRunTheClientFromTheTelnetShell) {
    const u16 port = StartShell();
    ASSERT_NE(port, 0);
    Start();
    Shell sh;
    ASSERT_TRUE(sh.Open(port, "developer", "face-shell-3"));
    const std::string folder = home_.string() + "/";
    const std::string a = Picture(1), b = Picture(2);

    std::string out = sh.Run("testquerylib");
    EXPECT_TRUE(Has(out, "NvrFacematchQueryImageLib success total:3\n")) << out;
    EXPECT_TRUE(Has(out, "dwId:1,szFeaName:Black,szFeaPath:" + folder + " time:")) << out;
    EXPECT_TRUE(Has(out, "alias:RealTime\n")) << out;
    EXPECT_TRUE(Has(out, "value=0")) << out;

    out = sh.Run("testqueryimage 2");
    EXPECT_TRUE(Has(out, "NvrFacematchQueryImageInfoOfImageLib success total:0\n\n")) << out;

    out = sh.Run("testputin \"" + a + "\", 1");
    EXPECT_TRUE(Has(out, "NvrFacematchPutImageInfoInLib success \n")) << out;
    out = sh.Run("testputin \"" + b + "\", 1");
    EXPECT_TRUE(Has(out, "value=0")) << out;
    out = sh.Run("testputin \"" + (tmp_ / "none.ppm").string() + "\", 1");
    EXPECT_TRUE(Has(out, "NvrFacematchPutImageInfoInLib failed!  error:10002 \n")) << out;
    EXPECT_TRUE(Has(out, "value=1")) << out;

    out = sh.Run("testcompare \"" + b + "\", 1");
    EXPECT_TRUE(Has(out, "VerScore:1.000000,Verified:1 \n")) << out;
    EXPECT_TRUE(Has(out, "dwImageId:2,szFeaName:" + b + ",time:0,PersonName:,PersonAge:0,PersonSex:0,")) << out;

    out = sh.Run("testqueryimage 1");
    EXPECT_TRUE(Has(out, "NvrFacematchQueryImageInfoOfImageLib success total:2\n")) << out;
    EXPECT_TRUE(Has(out, "dwImageId:1,szFeaName:" + a)) << out;
    EXPECT_TRUE(Has(out, "title4: data4: \n\n")) << out;

    out = sh.Run("testdeleteimage 1, 2");
    EXPECT_TRUE(Has(out, "NvrFacematchDeleteImageInfoOfImageLib success \n")) << out;
    out = sh.Run("testdeleteimage 1, 0");
    EXPECT_TRUE(Has(out, "NvrFacematchDeleteImageInfoOfImageLib failed!  error:10006 \n")) << out;

    out = sh.Run("testcreatlib \"Extra\", \"" + folder + "\"");
    EXPECT_TRUE(Has(out, "NvrFacematchCreatImageLib success \n")) << out;
    EXPECT_TRUE(fs::exists(home_ / "Extra.bin"));
    // Only listed libraries are deleted: a file of the same stem elsewhere stays.
    fs::create_directories(tmp_ / "other");
    std::ofstream(tmp_ / "other" / "Extra.db") << "keep";
    std::ofstream(tmp_ / "other" / "Extra.bin") << "keep";
    out = sh.Run("testdeletelib \"Extra\", \"" + (tmp_ / "other").string() + "/\"");
    EXPECT_TRUE(Has(out, "NvrFacematchDeleteImageLib failed!  error:10023 \n")) << out;
    EXPECT_TRUE(fs::exists(tmp_ / "other" / "Extra.db"));
    out = sh.Run("testdeletelib \"Extra\", \"" + folder + "\"");
    EXPECT_TRUE(Has(out, "NvrFacematchDeleteImageLib success \n")) << out;
    EXPECT_FALSE(fs::exists(home_ / "Extra.bin"));

    // The test NVR of testputinall is a setting: here this machine, its share a folder.
    const fs::path share = tmp_ / "share";
    fs::create_directories(share);
    setenv("CORVANE_FACE_TEST_NVR", "127.0.0.1", 1);
    setenv("CORVANE_SHARES", ("127.0.0.1/share=" + share.string()).c_str(), 1);
    out = sh.Run("testputinall \"" + a + "\", 2");
    EXPECT_TRUE(Has(out, "111111111\n2222222\nNvrFacematchPutBatchImageInfoInLib success! \n")) << out;
    bool copied = false;
    for (auto& e : fs::recursive_directory_iterator(share)) copied |= e.path().filename() == "p1.ppm";
    EXPECT_TRUE(copied);
    unsetenv("CORVANE_SHARES");
    out = sh.Run("testputinall \"" + a + "\", 2");
    EXPECT_TRUE(Has(out, "NvrFacematchPutBatchImageInfoInLib error! nErrorCode:0\n")) << out;
    unsetenv("CORVANE_FACE_TEST_NVR");
}

// An image number typed in the shell whose slot lies beyond what the feature file can address
// is refused: its offset would otherwise wrap round onto a live slot (8388609 onto slot 0) and
// wipe that image's feature.
TEST_F(FaceClientTest, DebugRemovalOfAnImageBeyondTheFileLeavesTheLibrary) {
    const u16 port = StartShell();
    ASSERT_NE(port, 0);
    Start();
    Shell sh;
    ASSERT_TRUE(sh.Open(port, "developer", "face-shell-3"));
    const std::string a = Picture(1);
    std::string out = sh.Run("testputin \"" + a + "\", 1");
    ASSERT_TRUE(Has(out, "NvrFacematchPutImageInfoInLib success \n")) << out;
    const std::string before = ReadAll(home_ / "Black.bin");
    for (const char* image : {"8388609", "4194305", "2147483649"}) {
        out = sh.Run(std::string("testdeleteimage 1, ") + image);
        EXPECT_TRUE(Has(out, "NvrFacematchDeleteImageInfoOfImageLib failed!  error:10006 \n")) << image << out;
        EXPECT_TRUE(ReadAll(home_ / "Black.bin") == before) << image;
    }
    out = sh.Run("testcompare \"" + a + "\", 1");
    EXPECT_TRUE(Has(out, "VerScore:1.000000,Verified:1 \n")) << out;
}

TEST_F(FaceClientTest, DebugCompareOfAFacelessPictureFails) {
    const u16 port = StartShell();
    ASSERT_NE(port, 0);
    Start(-5.0f);
    Shell sh;
    ASSERT_TRUE(sh.Open(port, "developer", "face-shell-3"));
    const std::string out = sh.Run("testcompare \"" + Picture(3) + "\", 1");
    EXPECT_TRUE(Has(out, "NvrFacematchImageCompareWithLib failed!  error:10019 \n")) << out;
    EXPECT_TRUE(Has(out, "value=1")) << out;
}

}  // namespace
}  // namespace facecmp_test
