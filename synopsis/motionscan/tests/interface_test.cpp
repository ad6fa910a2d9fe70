// Record checks of the exports: bad records, sizes and texts give the error code and no
// handle, never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/tests/synth_video.h"
#include "testing/support/test_support.h"

namespace fs = std::filesystem;
using corvane_test::CTempDir;

// Drives the exported calls with one wrong thing at a time and checks the returned code, what was
// written to the caller's records and, for some calls, the line logged to standard output. Most
// tests start from good parameters in a temporary folder of their own, open a handle, misuse it,
// then show that the same handle still works before closing it. Later tests cover set-up from
// text, the version and status calls, and a finishing run that fails. Two helpers at the end feed
// a still scene and list the finished files.
TEST(MotionScanInterface, OpenRefusesBadParameters) {
    CTempDir dir("motscan");
    struct Case {
        const char* name;
        // A plain function pointer is enough because the edit lambdas capture nothing.
        void (*edit)(TOAExtraParam&);
    };
    const Case cases[] = {
        {"size word", [](TOAExtraParam& p) { p.u32StructSize -= 4; }},
        {"odd width", [](TOAExtraParam& p) { p.l32Width = 351; }},
        {"zero height", [](TOAExtraParam& p) { p.l32Height = 0; }},
        {"process wider than frame", [](TOAExtraParam& p) { p.l32ProcessWidth = 368; }},
        {"process width not /16", [](TOAExtraParam& p) { p.l32ProcessWidth = 200, p.l32ProcessHeight = 200; }},
        {"picture buffer flag", [](TOAExtraParam& p) { p.l32IsSavePicBuf = 2; }},
        {"picture buffer 149", [](TOAExtraParam& p) { p.l32IsSavePicBuf = 1, p.l32MaxPicBufSize = 149; }},
        {"odd best width",
         [](TOAExtraParam& p) { p.l32IsSavePicBuf = 1, p.l32MaxPicBufSize = 150, p.l32BestImgMinW = 3; }},
        {"11 regions", [](TOAExtraParam& p) { p.l32ROINum = 11; }},
        {"region type", [](TOAExtraParam& p) { p.l32ROINum = 1, p.atROI[0].l32Type = 1, p.atROI[0].l32PointNum = 3; }},
        {"region of 2 points", [](TOAExtraParam& p) { p.l32ROINum = 1, p.atROI[0].l32PointNum = 2; }},
        {"skip frames", [](TOAExtraParam& p) { p.l32SkipFrameNums = -1; }},
        {"empty prefix", [](TOAExtraParam& p) { p.as8FilePrefix[0] = 0; }},
        {"huge frame", [](TOAExtraParam& p) { p.l32Width = 65536, p.l32Height = 65536; }},
        // low and wide frames are worked at their full size: a side alone is bounded
        {"width beyond 4096", [](TOAExtraParam& p) { p.l32Width = 4098, p.l32Height = 36; }},
        {"height beyond 4096", [](TOAExtraParam& p) { p.l32Width = 36, p.l32Height = 4098; }},
        {"width 400000", [](TOAExtraParam& p) { p.l32Width = 400000, p.l32Height = 36; }},
    };
    // The parameters are built anew for each case, so one case's edit cannot cause the refusal of
    // the next.
    for (const auto& c : cases) {
        TOAExtraParam p = MakeParam(352, 288, dir.Path().c_str());
        c.edit(p);
        // The handle starts as a marker value that is only compared. A refused open has to leave
        // it alone, which a null start could not tell apart from an open that writes null.
        void* h = reinterpret_cast<void*>(1);
        EXPECT_EQ(MotCutOpen(&h, &p), MOTCUT_ERR_PARAM) << c.name;
        EXPECT_EQ(h, reinterpret_cast<void*>(1)) << c.name;
    }
    EXPECT_EQ(MotCutOpen(nullptr, nullptr), MOTCUT_ERR_PARAM);
    // 150 pictures pass; so do sides of 4096
    TOAExtraParam p = MakeParam(352, 288, dir.Path().c_str());
    // The count of 150 is the lowest accepted, next to the refused 149 in the table above.
    p.l32IsSavePicBuf = 1;
    p.l32MaxPicBufSize = 150;
    void* h = nullptr;
    ASSERT_EQ(MotCutOpen(&h, &p), 0u);
    EXPECT_EQ(MotCutClose(h), 0u);
    // The open names the thread that opened the handle.
    p = MakeParam(64, 48, dir.Path().c_str());
    // The capture has to start before the open, since the line with the thread number is printed
    // during that call.
    testing::internal::CaptureStdout();
    ASSERT_EQ(MotCutOpen(&h, &p), 0u);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ThreadID:[" + std::to_string(gettid()) + "]"),
              std::string::npos);
    MotCutClose(h);
    // Both sides are tried at the bound itself. The refused 4098 is the next even number, so it
    // fails for its size and not for being odd.
    for (const auto& [w, hgt] : {std::pair{4096, 36}, std::pair{36, 4096}}) {
        p = MakeParam(w, hgt, dir.Path().c_str());
        h = nullptr;
        ASSERT_EQ(MotCutOpen(&h, &p), 0u) << w << "x" << hgt;
        EXPECT_EQ(MotCutClose(h), 0u);
    }
}

TEST(MotionScanInterface, SavingSizeFollowsTheFrameSizeInTheMarkerName) {
    struct Case {
        int w, h, pw, ph;
        const char* marker;
    };
    // A zero process size leaves the choice to the open: 704 x 576 is halved, 1920 x 1080 is
    // divided by 3 to 640 x 360, while 352 x 288 and 640 x 480 stay as they are. In the last case
    // the given process size of 640 x 352 is used in place of one derived from the frame.
    const Case cases[] = {
        {704, 576, 0, 0, "fd__rs_352x288"},      {352, 288, 0, 0, "fd__rs_352x288"},
        {640, 480, 0, 0, "fd__rs_640x480"},      {1920, 1080, 0, 0, "fd__rs_640x360"},
        {1280, 720, 640, 352, "fd__rs_640x352"},
    };
    for (const auto& c : cases) {
        // A new folder per case keeps the marker of an earlier case from satisfying this one, as
        // two cases share the same name.
        CTempDir dir("motscan");
        TOAExtraParam p = MakeParam(c.w, c.h, dir.Path().c_str());
        p.l32ProcessWidth = c.pw;
        p.l32ProcessHeight = c.ph;
        void* h = nullptr;
        ASSERT_EQ(MotCutOpen(&h, &p), 0u) << c.marker;
        EXPECT_TRUE(fs::is_directory(dir / c.marker)) << c.marker;
        // While the handle is open the index stands under its temporary name.
        EXPECT_TRUE(fs::exists(dir / "bf0" / "cam.idx.tmp"));
        MotCutClose(h);
        // The end marker is looked for after the close.
        EXPECT_TRUE(fs::is_directory(dir / "bd_end_ef0"));
    }
}

TEST(MotionScanInterface, OpenNamesThePartFileThatCannotBeCreated) {
    const std::pair<const char*, const char*> cases[] = {
        {"cam.idx.tmp", "Idx File["}, {"cam.dat.tmp", "Dat File Open Error"}, {"cam.xml.tmp", "Xml File Open Error"}};
    for (const auto& [file, text] : cases) {
        // Each case blocks one of the three part files in a folder of its own, so the logged text
        // must come from that file.
        CTempDir dir("motscan");
        // A folder in the way of the file keeps it from being created.
        fs::create_directories(dir / "bf0" / file);
        TOAExtraParam p = MakeParam(64, 48, dir.Path().c_str());
        void* h = nullptr;
        testing::internal::CaptureStdout();
        // The code is kept and checked after the capture ends; a failed check in between would
        // print its message into the captured text.
        const u32 rc = MotCutOpen(&h, &p);
        const std::string log = testing::internal::GetCapturedStdout();
        // The parameters themselves are good, so the code is the processing error and not the
        // parameter error.
        EXPECT_EQ(rc, MOTCUT_ERR_PROCESS) << file;
        EXPECT_EQ(h, nullptr);
        EXPECT_NE(log.find(text), std::string::npos) << log;
        // Reached with a handle only if the check above has already failed; the close then keeps
        // the test from leaking it.
        if (h) MotCutClose(h);
    }
}

TEST(MotionScanInterface, ProcessRefusesBadFramesAndRecords) {
    CTempDir dir("motscan");
    TOAExtraParam p = MakeParam(64, 48, dir.Path().c_str());
    void* h = nullptr;
    ASSERT_EQ(MotCutOpen(&h, &p), 0u);
    CSynthVideo video(64, 48);
    TOAExtraOut out{};
    out.u32StructSize = sizeof out;
    struct Case {
        const char* name;
        void (*edit)(TOAExtraIn&, TOAExtraOut&, TAlgFrame&);
    };
    // The good frame is 64 x 48 with chroma planes 32 wide, so each plane case misses by little:
    // luma width 62, luma stride 60, chroma width 33, chroma stride 31. The size words 11 and 0x17
    // are odd numbers that match the record size of neither a 32-bit nor a 64-bit build.
    const Case cases[] = {
        {"in size", [](TOAExtraIn& i, TOAExtraOut&, TAlgFrame&) { i.u32StructSize = 11; }},
        {"out size", [](TOAExtraIn&, TOAExtraOut& o, TAlgFrame&) { o.u32StructSize = 0x17; }},
        {"no frame", [](TOAExtraIn& i, TOAExtraOut&, TAlgFrame&) { i.ptFrame = nullptr; }},
        {"no chroma", [](TOAExtraIn&, TOAExtraOut&, TAlgFrame& f) { f.tImg.atPlane[2].pvBuffer = nullptr; }},
        {"other size", [](TOAExtraIn&, TOAExtraOut&, TAlgFrame& f) { f.tImg.atPlane[0].l32Width = 62; }},
        {"short stride", [](TOAExtraIn&, TOAExtraOut&, TAlgFrame& f) { f.tImg.atPlane[0].l32Stride = 60; }},
        {"wide chroma", [](TOAExtraIn&, TOAExtraOut&, TAlgFrame& f) { f.tImg.atPlane[1].l32Width = 33; }},
        {"chroma stride", [](TOAExtraIn&, TOAExtraOut&, TAlgFrame& f) { f.tImg.atPlane[2].l32Stride = 31; }},
    };
    for (const auto& c : cases) {
        // The frame record is copied, so a case can clear a plane pointer or change a width
        // without spoiling the frame that the later cases and the good call use.
        TAlgFrame f = *video.Frame(0, 0);
        TOAExtraIn in{sizeof(TOAExtraIn), &f, nullptr};
        // The output record is copied for the same reason: the out size case must not change the
        // one used for the good call below.
        TOAExtraOut o = out;
        c.edit(in, o, f);
        EXPECT_EQ(MotCutProcess(h, &in, &o), MOTCUT_ERR_PARAM) << c.name;
    }
    EXPECT_EQ(MotCutProcess(nullptr, nullptr, &out), MOTCUT_ERR_PARAM);
    // a good frame after all the bad ones is the first frame: nothing reported, handed back
    TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(0, 0), nullptr};
    ASSERT_EQ(MotCutProcess(h, &in, &out), 0u);
    EXPECT_EQ(out.l32ObjNum, 0);
    // This must hold before the first entry of the list is read on the next line.
    ASSERT_EQ(out.l32UnUsedImgNum, 1);
    EXPECT_EQ(out.pptUnUsedImg[0], in.ptFrame);

    TOAExtraRemainsOut rem{};
    rem.u32StructSize = sizeof rem;
    // The nested record carries a size word of its own. The outer one is right here, so only the
    // inner can cause the refusal.
    rem.tExtraOut.u32StructSize = 0x17;
    EXPECT_EQ(MotCutGetRemainsRst(h, &rem), MOTCUT_ERR_PARAM);
    rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
    EXPECT_EQ(MotCutGetRemainsRst(h, &rem), 0u);
    // One good call is enough to end the remains, as a single first frame leaves nothing further
    // to report.
    EXPECT_EQ(rem.l32RemainsEnd, 1);
    MotCutClose(h);
}

TEST(MotionScanInterface, RemainsAndCloseNameTheRecordThatIsWrong) {
    CTempDir dir("motscan");
    TOAExtraParam p = MakeParam(64, 48, dir.Path().c_str());
    void* h = nullptr;
    ASSERT_EQ(MotCutOpen(&h, &p), 0u);
    // The record sizes are this build's (the 32-bit layout has 0x20 and 0x18).
    const u32 outer = sizeof(TOAExtraRemainsOut), inner = sizeof(TOAExtraOut);
    struct Case {
        u32 outer, inner;
        std::string text;
    };
    // Each case shortens one size by 4 and keeps the other right. Both logged texts begin with the
    // same name, so the record type and the two numbers tell them apart.
    const Case cases[] = {
        {outer - 4, inner,
         "ptVSExtraOut->u32StructSize[" + std::to_string(outer - 4) + "] != sizeof(TOAExtraRemainsOut)[" +
             std::to_string(outer) + "]"},
        {outer, inner - 4,
         "ptVSExtraOut->u32StructSize[" + std::to_string(inner - 4) + "] != sizeof(TOAExtraOut)[" +
             std::to_string(inner) + "]"},
    };
    for (const Case& c : cases) {
        TOAExtraRemainsOut rem{};
        rem.u32StructSize = c.outer;
        rem.tExtraOut.u32StructSize = c.inner;
        testing::internal::CaptureStdout();
        const u32 rc = MotCutGetRemainsRst(h, &rem);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, MOTCUT_ERR_PARAM) << c.text;
        EXPECT_NE(log.find(c.text), std::string::npos) << log;
    }
    // Reading the captured text also ends the capture, so every call whose log is checked needs a
    // new one.
    testing::internal::CaptureStdout();
    EXPECT_EQ(MotCutGetRemainsRst(nullptr, nullptr), MOTCUT_ERR_PARAM);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("pvVSExtraHandle = NULL || ptVSExtraRemainOut = NULL"),
              std::string::npos);
    testing::internal::CaptureStdout();
    EXPECT_EQ(MotCutClose(nullptr), MOTCUT_ERR_PARAM);
    // The line break is part of the expected text: without it the longer message of the remains
    // call, which goes on after NULL, would match too.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("pvVSExtraHandle = NULL\n"), std::string::npos);
    MotCutClose(h);
}

TEST(MotionScanInterface, WithoutDataDirectoryFramesWaitForSetParam) {
    CTempDir dir("motscan");
    // The folder is never created. The open still succeeds, but the handle has no place to write
    // to until a set-up call names one.
    TOAExtraParam p = MakeParam(64, 48, (dir.Path() / "missing").c_str());
    void* h = nullptr;
    ASSERT_EQ(MotCutOpen(&h, &p), 0u);
    CSynthVideo video(64, 48);
    TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(0, 0), nullptr};
    TOAExtraOut out{};
    out.u32StructSize = sizeof out;
    // The same input record is accepted at the end of the test, so the refusal comes from the lack
    // of an output and not from the frame.
    EXPECT_EQ(MotCutProcess(h, &in, &out), MOTCUT_ERR_PARAM);
    // Asked for its remains, such a task has none.
    TOAExtraRemainsOut rem{};
    rem.u32StructSize = sizeof rem;
    rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
    EXPECT_EQ(MotCutGetRemainsRst(h, &rem), 0u);
    EXPECT_EQ(rem.l32RemainsEnd, 1);
    EXPECT_EQ(rem.tExtraOut.l32ObjNum, 0);

    TOAExtraSetParam sp{};
    sp.u32StructSize = sizeof sp;
    std::strcpy(sp.as8DataDir, (dir.Path() / "missing").c_str());
    std::strcpy(sp.as8FilePrefix, "cam");
    // A set-up that names a missing folder is refused, yet the handle stays open for another try.
    EXPECT_EQ(MotCutSetParam(h, &sp), MOTCUT_ERR_PARAM);
    // This text differs from the good one below only in its ExtraVer element, so the refusal can
    // be put down to that element. The tag spelled Perfix is the one the accepted text uses.
    const std::string xml = "<VSExtraXMLSetParam><DataDir>" + dir.Path().string() +
                            "</DataDir><Perfix>cam</Perfix><ExtraVer>12345678</ExtraVer></VSExtraXMLSetParam>";
    EXPECT_EQ(MotCutXMLSetParam(h, xml.c_str()), MOTCUT_ERR_PARAM);  // no addresses from text
    const std::string good =
        "<VSExtraXMLSetParam><DataDir>" + dir.Path().string() + "</DataDir><Perfix>cam</Perfix></VSExtraXMLSetParam>";
    ASSERT_EQ(MotCutXMLSetParam(h, good.c_str()), 0u);
    // The part files are created by the set-up itself, before any frame is processed.
    EXPECT_TRUE(fs::exists(dir / "bf0" / "cam.dat.tmp"));
    EXPECT_EQ(MotCutProcess(h, &in, &out), 0u);
    MotCutClose(h);
}

TEST(MotionScanInterface, ConfigurationTextsOpenOrAreRefused) {
    const char* good =
        "<ivsconfiginfo algtype=\"7001\"><videoinfo videotype=\"1\" width=\"352\" height=\"288\"/>"
        "<para><label index=\"1\"><parainfo name=\"ProcessWidth\"><val value=\"352\"/></parainfo>"
        "<parainfo name=\"ProcessHeight\"><val value=\"288\"/></parainfo></label></para></ivsconfiginfo>";
    void* h = nullptr;
    ASSERT_EQ(MotCutXMLOpen(&h, good), 0u);
    MotCutClose(h);
    // In order: a wrong algorithm type, a wrong video type, no video element, a foreign root, a
    // text cut off inside its first tag, a negative width, a parameter without a value, and a
    // region with one point at x = 5.0 while its other coordinates lie between 0.1 and 0.9. The
    // region has three points, so it is not refused for having too few.
    const char* bad[] = {
        "<ivsconfiginfo algtype=\"7000\"><videoinfo videotype=\"1\" width=\"352\" height=\"288\"/></ivsconfiginfo>",
        "<ivsconfiginfo algtype=\"7001\"><videoinfo videotype=\"2\" width=\"352\" height=\"288\"/></ivsconfiginfo>",
        "<ivsconfiginfo algtype=\"7001\"></ivsconfiginfo>",
        "<other/>",
        "<ivsconfiginfo algtype=\"7001\"",
        "<ivsconfiginfo algtype=\"7001\"><videoinfo videotype=\"1\" width=\"-4\" height=\"288\"/></ivsconfiginfo>",
        "<ivsconfiginfo algtype=\"7001\"><videoinfo videotype=\"1\" width=\"352\" height=\"288\"/>"
        "<para><label index=\"1\"><parainfo name=\"ProcessWidth\"/></label></para></ivsconfiginfo>",
        "<ivsconfiginfo algtype=\"7001\"><videoinfo videotype=\"1\" width=\"352\" height=\"288\"/>"
        "<shape useatt=\"roi\"><point x=\"0.1\" y=\"0.1\"/><point x=\"5.0\" y=\"0.1\"/><point x=\"0.5\" "
        "y=\"0.9\"/></shape></ivsconfiginfo>",
    };
    for (const char* x : bad) {
        // The handle is cleared before each text, so a value left by an earlier case cannot hide
        // or fake a result.
        h = nullptr;
        EXPECT_EQ(MotCutXMLOpen(&h, x), MOTCUT_ERR_PARAM) << x;
        EXPECT_EQ(h, nullptr);
    }
    EXPECT_EQ(MotCutXMLOpen(&h, nullptr), MOTCUT_ERR_PARAM);
}

TEST(MotionScanInterface, TableAndErrorTextCalls) {
    TMotCutFuncPtr t;
    // The fill pattern makes untouched bytes visible: after the good call the reserved bytes must
    // still hold 0xAB.
    std::memset(&t, 0xAB, sizeof t);
    // One byte less and one byte more are both refused, so the size has to match exactly; a larger
    // record is not taken as a newer one.
    for (u32 size : {u32(sizeof t - 1), u32(sizeof t + 1)}) {
        t.u32StructSize = size;
        EXPECT_EQ(MotCutFuncPtr(&t), MOTCUT_ERR_PARAM);
    }
    t.u32StructSize = sizeof t;
    ASSERT_EQ(MotCutFuncPtr(&t), 0u);
    EXPECT_EQ(t.pfOpen, &MotCutOpen);
    EXPECT_EQ(t.pfClose, &MotCutClose);
    // This entry of the table is an untyped pointer, unlike the two above, hence the cast.
    EXPECT_EQ(t.pfCombine, reinterpret_cast<void*>(&MotCutCombine));
    for (u8 b : t.au8Reserved) EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(MotCutFuncPtr(nullptr), MOTCUT_ERR_PARAM);

    std::string buf(1500, 'x');
    // With a buffer of 1500 the call still returns the parameter error, but it first clears the
    // whole buffer to zero.
    EXPECT_EQ(MotCutAnalyzeErrCode(buf.data(), 1500, 0x85100004u), MOTCUT_ERR_PARAM);
    EXPECT_EQ(buf, std::string(1500, '\0'));
    std::string small(1499, 'x');
    // One byte below 1500 the buffer is left untouched, so the size is checked before anything is
    // cleared.
    EXPECT_EQ(MotCutAnalyzeErrCode(small.data(), 1499, 0), MOTCUT_ERR_PARAM);
    EXPECT_EQ(small, std::string(1499, 'x'));

    std::string ver(1500, 'x');
    l32 len = 0;
    ASSERT_EQ(MotCutGetVersion(ver.data(), 1500, &len), 0u);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // check; the compile time after it may vary.
    EXPECT_EQ(ver.rfind("Version: clipdigest_v300.Extra.200,0,0,006,tmp, Compile time: ", 0), 0u);
    // The length counts the text without its closing zero.
    EXPECT_EQ(size_t(len), strlen(ver.c_str()));
    std::string shortBuf(1499, 'x');
    EXPECT_EQ(MotCutGetVersion(shortBuf.data(), 1499, &len), MOTCUT_ERR_PARAM);
    EXPECT_EQ(shortBuf, std::string(1499, 'x'));
    EXPECT_EQ(MotCutGetVersion(ver.data(), 1500, nullptr), MOTCUT_ERR_PARAM);
}

TEST(MotionScanInterface, PreProcessReportsWhenTheBackgroundSettles) {
    CTempDir dir("motscan");
    TOAExtraParam p = MakeParam(64, 48, dir.Path().c_str());
    void* h = nullptr;
    ASSERT_EQ(MotCutOpen(&h, &p), 0u);
    CSynthVideo video(64, 48);
    // The same frame is passed in every call below, which gives the model a perfectly still scene.
    TOAPreProcessIn in{sizeof(TOAPreProcessIn), video.Frame(0, 0)};
    TOAPreProcessOut out{sizeof(TOAPreProcessOut), 0};
    ASSERT_EQ(MotCutPreProcess(h, &in, &out), 0u);
    EXPECT_EQ(out.l32BgState, 2);  // the first call always learns
    int calls = 1;
    // State 2 means still learning. The limit of 600 calls makes a model that never settles fail
    // the check below rather than hang the test.
    while (out.l32BgState == 2 && calls < 600) {
        ASSERT_EQ(MotCutPreProcess(h, &in, &out), 0u);
        ++calls;
    }
    EXPECT_EQ(out.l32BgState, 1);  // a still scene settles well before the limit
    EXPECT_LT(calls, 100);
    out.u32StructSize = 4;
    EXPECT_EQ(MotCutPreProcess(h, &in, &out), MOTCUT_ERR_PARAM);
    TOAExtraGetStatusOut st{};
    st.u32StructSize = sizeof st;
    ASSERT_EQ(MotCutGetStatus(h, &st), 0u);
    EXPECT_EQ(st.l32ProcFrameNum, 0);  // pre-processing is not processing
    EXPECT_EQ(st.l32SaveWidth, 64);
    EXPECT_EQ(st.l32ImgHeight, 48);
    // No frame has been processed yet, so the average is exactly zero and not the result of a
    // division by a zero count.
    EXPECT_EQ(st.f32AvgProcTime, 0.0f);
    TOAExtraIn pin{sizeof(TOAExtraIn), video.Frame(1, 40), nullptr};
    TOAExtraOut pout{};
    pout.u32StructSize = sizeof pout;
    ASSERT_EQ(MotCutProcess(h, &pin, &pout), 0u);
    ASSERT_EQ(MotCutGetStatus(h, &st), 0u);
    // The count is 1 after many pre-process calls, so only the process call adds to it.
    EXPECT_EQ(st.l32ProcFrameNum, 1);
    EXPECT_GE(st.f32AvgProcTime, 0.0f);
    st.u32StructSize = 35;
    EXPECT_EQ(MotCutGetStatus(h, &st), MOTCUT_ERR_PARAM);
    l32 bytes = 0;
    EXPECT_EQ(MotCutGetMemSize(h, &bytes), 0u);
    EXPECT_GT(bytes, 2 * 1024 * 1024);
    EXPECT_EQ(MotCutGetMemSize(h, nullptr), MOTCUT_ERR_PARAM);
    // The command has to be a writable array, because the call changes the text itself; a pointer
    // to a string literal would not do.
    char cmd[] = "GetDebugInfo=2,-h";
    testing::internal::CaptureStdout();
    EXPECT_EQ(MotCutDebug(h, cmd), 0u);
    const std::string help = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(cmd, "getdebuginfo=2,-h");  // lower-cased in place
    // The help is an information line of its own function, in the GBK code page.
    EXPECT_NE(help.find("/Help: \n======================debug\xb8\xdf\xbc\xb6"), std::string::npos) << help;
    // A command that the call does not carry out gives the processing error, while a null command
    // gives the parameter error.
    char none[] = "Level=1";
    EXPECT_EQ(MotCutDebug(h, none), MOTCUT_ERR_PROCESS);
    EXPECT_EQ(MotCutDebug(h, nullptr), MOTCUT_ERR_PARAM);
    MotCutClose(h);
}

namespace {

// Twenty still frames into dir; returns the handle, and the number of frames handed back.
void* FeedStill(const fs::path& dir, int* pHanded) {
    TOAExtraParam p = MakeParam(64, 48, dir.c_str());
    void* h = nullptr;
    // This helper returns a value, so it can only use EXPECT; a failed open is recorded and the
    // loop still runs. The caller closes the returned handle.
    EXPECT_EQ(MotCutOpen(&h, &p), 0u);
    CSynthVideo video(64, 48);
    for (int n = 0; n < 20; ++n) {
        TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(n, s64(n) * 40), nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        EXPECT_EQ(MotCutProcess(h, &in, &out), 0u) << n;
        *pHanded += out.l32UnUsedImgNum;
    }
    return h;
}

// The final names of the finished part in dir's first output folder.
std::vector<fs::path> FinalNames(const fs::path& dir) {
    // Only names starting with fn are kept, which leaves out files still under their temporary
    // names. The order is that of the directory and is not fixed.
    std::vector<fs::path> v;
    for (const auto& e : fs::directory_iterator(dir / "bf0"))
        if (e.path().filename().string().rfind("fn", 0) == 0) v.push_back(e.path().filename());
    return v;
}

}  // namespace

// A last part that cannot take its final name (a folder of that name is in the way) fails
// the finishing run: the remains call and the close report it, and the remains call still
// hands back every frame the good run does and ends the remains.
TEST(MotionScanInterface, AFailedFinishingRunIsReportedAndEndsTheRemains) {
    CTempDir good("motscan"), bad("motscan"), closing("motscan");
    int goodHanded = 0;
    // The good run comes first because it supplies both the number of frames handed back and the
    // final names. The other two runs feed the same frames, so their parts would take the same
    // names.
    void* h = FeedStill(good.Path(), &goodHanded);
    TOAExtraRemainsOut rem{};
    rem.u32StructSize = sizeof rem;
    rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
    ASSERT_EQ(MotCutGetRemainsRst(h, &rem), 0u);
    goodHanded += rem.tExtraOut.l32UnUsedImgNum;
    EXPECT_EQ(rem.l32RemainsEnd, 1);
    EXPECT_EQ(MotCutClose(h), 0u);
    const std::vector<fs::path> names = FinalNames(good.Path());
    // The three are the data, object list and index files of one part. The check also guards the
    // use of names[0] below.
    ASSERT_EQ(names.size(), 3u);

    // Any one of the three names will do as the obstacle. The inner folder keeps it from being
    // empty, so it cannot simply be removed or replaced.
    for (const CTempDir* d : {&bad, &closing}) fs::create_directories(d->Path() / "bf0" / names[0] / "busy");
    int badHanded = 0;
    h = FeedStill(bad.Path(), &badHanded);
    // The record still holds 1 from the good run; it is cleared so that the 1 checked below must
    // come from the failing call.
    rem.l32RemainsEnd = 0;
    EXPECT_EQ(MotCutGetRemainsRst(h, &rem), MOTCUT_ERR_PROCESS);
    badHanded += rem.tExtraOut.l32UnUsedImgNum;
    EXPECT_EQ(rem.l32RemainsEnd, 1);
    EXPECT_EQ(badHanded, goodHanded);
    EXPECT_EQ(MotCutClose(h), 0u);  // the failure was reported by the remains call

    int closeHanded = 0;
    // Here no remains call is made, so the close does the finishing run itself and is the one to
    // report the failure.
    h = FeedStill(closing.Path(), &closeHanded);
    EXPECT_EQ(MotCutClose(h), MOTCUT_ERR_PROCESS);
    EXPECT_TRUE(fs::exists(closing.Path() / "bf0" / "cam.dat.tmp"));
}
