// The receiving side's switch commands, called by name as the debug shell calls them.
#include "platform/osapi/osapi_internal.h"
#include "rps_bp2file.h"
#include "rps_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string Shell(const char* szLine) {
    testing::internal::CaptureStdout();
    osapi::ShellRunLine(szLine);
    return testing::internal::GetCapturedStdout();
}

TEST(RpsSwitches, RefuseMarksAndToggles) {
    rps_register_commands();
    rps_set_debug(2, 0);
    // A mark sets bit 0x100 while any is set; recorder 64 does not exist.
    EXPECT_EQ(Shell("rpsref 3"), "[RPS REC 3] rpsref() on.\n");
    EXPECT_EQ(Shell("rpsref 40"), "[RPS REC 40] rpsref() on.\n");
    EXPECT_EQ(Shell("rpsref 64"), "[RPS REC] rpsref() illegal record ID: 64.\n");
    EXPECT_EQ(rps_switches().qwRefuse, (1ull << 3) | (1ull << 40));
    EXPECT_TRUE(rps_switch_word() & 0x100);
    const std::string strShow = Shell("rpsrefshow");
    std::string strMarks(32 * 3, ' ');
    strMarks[3 * 3 + 2] = '1';
    EXPECT_NE(strShow.find("  0  1  2  3"), std::string::npos);
    EXPECT_NE(strShow.find("\n" + strMarks + "\n"), std::string::npos);
    Shell("rpsref 3");
    EXPECT_TRUE(rps_switch_word() & 0x100);
    Shell("rpsref 40");
    EXPECT_FALSE(rps_switch_word() & 0x100);  // cleared with the last mark
    EXPECT_EQ(Shell("rpsrefall"), "[RPS REC] rpsrefall() on.\n");
    EXPECT_EQ(rps_switches().qwRefuse, ~0ull);
    Shell("rpsrefall");
    EXPECT_EQ(rps_switches().qwRefuse, 0u);

    struct {
        const char* szLine;
        const char* szReply;
        uint32_t dwBit;
    } const at[] = {
        {"rpssrc", "[RPS] rpssrc() on.\n", 0x80},
        {"rpssem 5", "[RPS REC 5] rpssem() on.\n", 0x10000},
        {"rpslostpacket", "[RPS] rpslostpacket() on.\n", 0x8000000},
        {"rpsseq 7", "[RPS] rpsseq(7) on.\n", 0x400000},
        {"rpsbuf 1", "[RPS REC 1] rpsbuf() on.\n", 0x20},
        {"rpsbuf2 255", "[RPS REC 255] rpsbuf2() on.\n", 0x40},
        {"rpsbuf3 1", "[RPS REC 1] rpsbuf3() on.\n", 0x8000},
        {"rpsplyprg 2", "[RPS] rpsplyprg() on.\n", 0x4000},
        {"rpsplycb 2", "[RPS] rpsplycb() on.\n", 0x80000},
        {"rpsbakprg 0", "[RPS] rpsbakprg() on.\n", 0x20000},
        {"rpsbakspeed 0", "[RPS] rpsbakspeed() on.\n", 0x200000},
        {"rpsbakfile", "[RPS] rpsbakfile() on.\n", 0x1000000},
        {"rpsflush", "[RPS] rpsflush() on.\n", 0x2000000},
        {"rpsbfuse", "[RPS] rpsbfuse() on.\n", 0x4000000},
        {"rpsintell 3", "[RPS] rpsintell(3) on.\n", 0x800000},
    };
    for (const auto& t : at) {
        EXPECT_EQ(Shell(t.szLine), t.szReply);
        EXPECT_TRUE(rps_switch_word() & t.dwBit) << t.szLine;
        Shell(t.szLine);
        EXPECT_FALSE(rps_switch_word() & t.dwBit) << t.szLine;
    }
    EXPECT_EQ(rps_switches().dwSeqValue, 7u);
    EXPECT_EQ(Shell("rpsigr 2"), "[RPS REC 2] rpsigr() on.\n");
    EXPECT_TRUE(rps_switches().bIgnoreWrite);
    EXPECT_EQ(rps_switches().dwSelectedRec, 2u);
    EXPECT_EQ(Shell("rpsigr 2"), "[RPS REC 2] rpsigr() off.\n");
    EXPECT_EQ(Shell("rpstat 4"), "[RPS REC 4] rpstat() on.\n");

    // rpsplyfrm sets its three bits from the type; the other commands keep values.
    EXPECT_EQ(Shell("rpsplyfrm -1 5"), "[RPS] rpsplyfrm(4294967295, 5). (TS-on PKT-off READ-on)\n");
    EXPECT_EQ(rps_switch_word() & 0x3800, 0x800u | 0x2000u);
    Shell("rpsplyfrm 0 0");
    EXPECT_EQ(rps_switch_word() & 0x3800, 0u);
    EXPECT_EQ(Shell("rpsbakfrm 0"), "[rpsbakfrm] current Nr: 400\n");  // 0 only prints
    EXPECT_EQ(Shell("rpsbakfrm 50"), "");
    EXPECT_EQ(rps_bak_frames(), 50u);
    EXPECT_EQ(Shell("bptime 900"), "old backup task sleep:1300\nnew backup task sleep:900\n");
    EXPECT_EQ(Shell("prpconf"), "UseVidTsOnly: 0\nDiscardAudio: 0\n");
    // rpsdbg with a type sets bit type + 4; type 0 clears the word.
    Shell("rpsdbg 2 1");
    EXPECT_TRUE(rps_switch_word() & 0x20);
    Shell("rpsdbg 2 0");
    EXPECT_EQ(rps_switch_word(), 0u);
}

TEST(RpsSwitches, HelpCommands) {
    rps_register_commands();
    EXPECT_EQ(Shell("rpshelp"), "rpshelp      : help for rpstream\n");
    const std::string strHelp = Shell("rpshlp");
    EXPECT_EQ(strHelp.rfind("  * rpsver        : Version and compile time.\n", 0), 0u);
    EXPECT_NE(strHelp.find("  * rpstch       : Try to write the error log file.\n"), std::string::npos);
    EXPECT_EQ(std::count(strHelp.begin(), strHelp.end(), '\n'), 35);
    const std::string strLast = "  * rpslostpacket: print lost packet info\n";
    EXPECT_EQ(strHelp.substr(strHelp.size() - strLast.size()), strLast);
}

}  // namespace
