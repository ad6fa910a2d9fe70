// The NVR's virtual channel from the device tree: the operator turns it on, chooses the row
// of four, puts the four cameras (704 x 576) on its panes, picks 1920 x 1080 and saves; then
// opens the mosaic editor, chooses automatic cutting and applies. The NVR holds one 202-byte
// mosaic record and one video-area request of four records whose regions are 0, 512, 512 and
// 0 wide. The preview then opens the virtual device's picture over the editor and plays it.
// Opened again, the window shows the style and the four cameras.
#include <gtest/gtest.h>

#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

TEST(VirtualChannel, ARowOfFourIsSavedAndCutToTheTargetPicture) {
    corvane_test::CTempDir dir("acc_virtual");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--type-code", "131", "--request-log", log};
    // The NVR's own device that carries the virtual channel's picture.
    sim.devices.push_back("5:Virtual:online:127.0.0.1:1:VXVIRTUAL-IPC");
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50));
    s.Keep("vc_menu");
    const TShot menu = s.Screen().Shot();
    s.Screen().Click(157, 513);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return s.Screen().Shot().Changed(menu, TRect{700, 300, 500, 400}) > 0.3;
        },
        30000, 50))
        << "the menu's entry opens no virtual channel window";
    s.Keep("vc_window");
    const TShot off = s.Screen().Shot();
    s.Screen().Click(703, 233);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return s.Screen().Shot().Changed(off, TRect{670, 240, 580, 60}) > 0.05;
        },
        30000, 50))
        << "switching the channel on shows none of its settings";
    s.Keep("vc_on");
    s.Screen().Click(1002, 411);  // the row of four
    for (int i = 0; i < 4; ++i) {
        s.Screen().Click(742 + 145 * i, 515);  // the pane
        s.Screen().Click(698, 642 + 25 * i);   // the camera's row
        s.Screen().Click(716, 839);            // put it on the pane
    }
    const TShot placed = s.Screen().Shot();
    s.Screen().Click(858, 288);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return s.Screen().Shot().Changed(placed, TRect{780, 300, 160, 300}) > 0.05;
        },
        30000, 50))
        << "the resolution list does not drop down";
    s.Keep("vc_combo");
    for (int i = 0; i < 11; ++i) s.Screen().Key("Down");  // from 704 x 400 to 1920 x 1080
    s.Screen().Key("Return");
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return !s.Screen().Shot().Changed(placed, TRect{780, 300, 160, 300});
        },
        30000, 50))
        << "Return leaves the resolution list open";
    s.Keep("vc_placed");
    const TShot chosen = s.Screen().Shot();
    s.Screen().Click(1204, 869);  // save
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return s.Screen().Shot().Changed(chosen, TRect{700, 400, 500, 300}) > 0.05;
        },
        30000, 50))
        << "save asks nothing before switching the channel on";
    s.Keep("vc_question");
    s.Screen().Click(1110, 585);  // switch it on
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SET_ONVIF_WMS_STATUS_REQ).empty(); }, 30000, 50));
    // The restart question is wider than the window: only it covers the screen left of it.
    const TRect kRestartBoxEdge{625, 500, 30, 60};
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(chosen, kRestartBoxEdge) > 0.5; }, 30000, 50))
        << "the NVR's restart is not asked about";
    s.Keep("vc_restart");
    s.Screen().Click(1256, 585);  // no restart now
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(chosen, kRestartBoxEdge) < 0.01; }, 30000, 50))
        << "No leaves the restart question open";
    const TShot opening = s.Screen().Shot();
    s.Screen().Click(743, 869);  // the mosaic editor
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return s.Screen().Shot().Changed(opening, TRect{400, 150, 1000, 100}) > 0.3;
        },
        30000, 50))
        << "no mosaic editor";
    // The editor is ready once the four cameras' pictures are drawn on its canvas.
    const TRect kCanvasPictures{352, 226, 284, 56};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kCanvasPictures) >= 6; }, 30000, 50))
        << "the mosaic editor shows no camera pictures";
    s.Keep("vc_editor");
    s.Screen().Click(1394, 513);  // automatic cutting
    s.Screen().Click(1462, 919);  // apply
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SET_VIDEO_AREA_REQ).empty(); }, 30000, 50))
        << "the regions did not reach the NVR";

    // The mosaic record goes out on the save and again on the editor's opening, unchanged or not:
    // kind 1, its length, the record and two spare bytes.
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_VIRTUAL_CHN_CFG_REQ);
    ASSERT_EQ(sets.size(), 2u) << "the save and the editor's opening each write the mosaic record once";
    std::vector<uint8_t> mosaic =
        Hex("01 ca00 1e 0004 8007 3804 2200"
            " 0100000000000000 0200000000000000 0300000000000000 0400000000000000");
    mosaic.resize(3 + 202 + 2, 0);
    EXPECT_EQ(sets[0].body, mosaic);
    EXPECT_EQ(sets[1].body, mosaic);
    // Four area records; the row of 2816 x 576 cut to 16:9 keeps 1024 units of its middle.
    const auto areas = corvane_test::SimRequestsOf(log, NC_NVR_SET_VIDEO_AREA_REQ);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].body, Hex("00000000 01 000000000000000000000000000000 c002 4002 c0020000 00000000 0000 4002 03"
                                 " c0020000 00000000 00000000 40020000 01"
                                 "00000000 02 000000000000000000000000000000 c002 4002 c0000000 00000000 0002 4002 03"
                                 " c0000000 00000000 00020000 40020000 02"
                                 "00000000 03 000000000000000000000000000000 c002 4002 00000000 00000000 0002 4002 03"
                                 " 00000000 00000000 00020000 40020000 03"
                                 "00000000 04 000000000000000000000000000000 c002 4002 00000000 00000000 0000 4002 03"
                                 " 00000000 00000000 00000000 40020000 04"));
    s.Keep("vc_applied");

    // The preview: a window over the editor that plays the virtual device's picture.
    const TRect kPreview{720, 376, 480, 330}, kPreviewPicture{724, 410, 472, 292};
    const TShot applied = s.Screen().Shot();
    s.Screen().Click(1462, 889);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(applied, kPreview) > 0.3; }, 30000, 50))
        << "the preview did not open";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot a = s.Screen().Shot();
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(a, kPreviewPicture) > 0.01; }, 500,
                                           50);
        },
        30000, 50))
        << "the preview shows no moving picture";
    s.Keep("vc_preview");
    const TShot preview = s.Screen().Shot();
    s.Screen().Click(1184, 391);  // the preview's close
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(preview, kPreview) > 0.3; }, 30000, 50))
        << "the preview did not close";

    // Closed and opened again: the row of four with its cameras.
    const TShot editorOpen = s.Screen().Shot();
    s.Screen().Click(1553, 158);  // the editor's close
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return s.Screen().Shot().Changed(editorOpen, TRect{360, 140, 300, 100}) > 0.3;
        },
        30000, 50))
        << "the mosaic editor does not close";
    const TShot windowOpen = s.Screen().Shot();
    s.Screen().Click(1242, 203);  // the window's close
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return s.Screen().Shot().Changed(windowOpen, TRect{670, 433, 580, 160}) > 0.3;
        },
        30000, 50))
        << "the virtual channel window does not close";
    const TShot tree = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, kTreeArea) > 0.01; }, 30000, 50));
    s.Screen().Click(157, 513);
    // The same four names on the same panes; only the focus frame has moved to the first pane.
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            return s.Screen().Shot().Changed(chosen, TRect{670, 433, 580, 160}) < 0.06;
        },
        30000, 50))
        << "the window opened again does not show the row of four cameras";
    s.Keep("vc_reopened");
}

}  // namespace
}  // namespace acceptance
