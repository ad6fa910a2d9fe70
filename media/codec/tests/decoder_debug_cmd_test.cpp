// The decoder's debug commands: through OSP's telnet shell (logged in over a loopback
// socket, as an operator's telnet client does) and called directly for their effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "media/codec/audio_dec.h"
#include "media/codec/codec_log.h"
#include "media/codec/decoder.h"
#include "media/codec/decoder_debug_cmd.h"
#include "testing/support/clip_support.h"
#include "media/codec/video_dec.h"
#include "platform/osp/osp.h"
#include "testing/support/telnet_shell.h"

namespace {

u32 SlotOf(const CVxvDecoder* dec) {
    for (u32 i = 0; i < u32(CVxvDecoder::kRegistrySlots); ++i) {
        bool same = false;
        CVxvDecoder::WithRegistered(i, [&](CVxvDecoder& d) { same = &d == dec; });
        if (same) return i;
    }
    return u32(CVxvDecoder::kRegistrySlots);
}

u32 EmptySlot() {
    for (u32 i = 0; i < u32(CVxvDecoder::kRegistrySlots); ++i)
        if (!CVxvDecoder::WithRegistered(i, [](CVxvDecoder&) {})) return i;
    return u32(CVxvDecoder::kRegistrySlots);
}

// The tests' telnet client of the shell, its lines without their carriage returns.
class Shell : public corvane_test::CTelnetShell {
public:
    std::string Run(const std::string& line) {
        std::string out = CTelnetShell::Run(line);
        std::erase(out, '\r');
        return out;
    }
};

TVideoDecoder VideoRecord() {
    TVideoDecoder v{};
    v.m_byMask = 1;
    v.m_nVideoPlayBufNum = 10;
    v.m_nVideoStartPlayBufNum = 3;
    v.m_dbDecTimer = 40;
    return v;
}

// Starts OSP with its shell on loopback and returns the shell's port (0 on failure).
u16 StartShell() {
    setenv("CORVANE_OSP_TELNET_USER", "operator", 1);
    setenv("CORVANE_OSP_TELNET_PASSWORD", "decoder-shell-5", 1);
    if (!OspInit(1, 0, "decoder_shell")) return 0;
    u16 port = 0;
    corvane_test::WaitUntil([&] { return (port = OspTelnetPort()) != 0; }, 30000);
    return port;
}

TEST(DecoderShell, StatePrintsAndSwitchesThroughTheTelnetShell) {
    const u16 port = StartShell();
    ASSERT_NE(port, 0);
    auto video = std::make_unique<CVxvDecoder>();  // the first decoder registers the commands
    const TVideoDecoder v = VideoRecord();
    ASSERT_EQ(video->CreateDecoder(&v, nullptr), 0);
    EXPECT_EQ(video->SetAudioVolume(3), 10012);  // no audio part: the code the shell shows
    auto spare = std::make_unique<CVxvDecoder>();
    const u32 slot = SlotOf(video.get()), spareSlot = SlotOf(spare.get());
    ASSERT_LT(slot, 72u);
    ASSERT_LT(spareSlot, 72u);

    Shell sh;
    ASSERT_TRUE(sh.Open(port, "operator", "decoder-shell-5"));

    std::string out = sh.Run("decodershow 72");
    EXPECT_NE(out.find("value=1"), std::string::npos) << out;
    EXPECT_EQ(out.find("解码器状态"), std::string::npos) << out;
    const u32 empty = EmptySlot();
    out = sh.Run("decodershow " + std::to_string(empty));
    EXPECT_NE(out.find("value=2"), std::string::npos) << out;

    out = sh.Run("decodershow " + std::to_string(slot));
    EXPECT_NE(out.find("value=0"), std::string::npos) << out;
    EXPECT_NE(out.find("*************解码器状态*************"), std::string::npos) << out;
    EXPECT_NE(out.find("     视频解码线程:1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("     视频当地地址 RTP: 0.0.0.0:0,RTCP: 0.0.0.0:0 反馈 RTCP: 0.0.0.0:0\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("*************解码器统计*************"), std::string::npos) << out;
    EXPECT_NE(out.find("视频类型:97 ; 音频类型： 0"), std::string::npos) << out;
    // decodershow leaves the current record of the plain print as it was: the last constructed
    // decoder's, which has no video thread.
    out = sh.Run("decodershowOld");
    EXPECT_EQ(out.find("没有状态"), std::string::npos) << out;
    EXPECT_NE(out.find("     视频解码线程:0\n"), std::string::npos) << out;

    out = sh.Run("decshowall");
    EXPECT_NE(out.find("解码器总数" + std::to_string(CVxvDecoder::RegisteredCount())), std::string::npos) << out;
    char header[32];
    std::snprintf(header, sizeof header, "\n解码器%.02d\n", int(slot));
    EXPECT_NE(out.find(header), std::string::npos) << out;

    out = sh.Run("getref " + std::to_string(slot));
    EXPECT_NE(out.find("m_nVideoPlayBufNum -- 10\n"), std::string::npos) << out;
    EXPECT_NE(out.find("m_dbDecTimer -- 40.000000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("dwErrorId  -- 10012\n"), std::string::npos) << out;
    out = sh.Run("geterror " + std::to_string(slot));
    EXPECT_NE(out.find("<geterror> 10012"), std::string::npos) << out;
    out = sh.Run("getwnd " + std::to_string(slot));
    EXPECT_NE(out.find("Id: " + std::to_string(slot) + "; PlayWnd: 0"), std::string::npos) << out;

    out = sh.Run("declogon 7");
    EXPECT_EQ(g_nDecDebugLevel, 7);
    out = sh.Run("declogoff");
    EXPECT_EQ(g_nDecDebugLevel, 0);
    // At level 3 the decode thread traces every message it takes: a timer tick, nothing
    // queued, the two buffer counts of the record and no frame decoded yet.
    out = sh.Run("declogon 3");
    std::string seen = out;
    for (int i = 0; i < 100 && seen.find("Video buffer sub = 1025 0 10 3 0 \n") == std::string::npos; ++i)
        seen += sh.Run("declogon 3");
    EXPECT_NE(seen.find("Video buffer sub = 1025 0 10 3 0 \n"), std::string::npos) << seen;
    out = sh.Run("declogoff");

    out = sh.Run("setzoom " + std::to_string(slot) + " 255");
    EXPECT_NE(out.find("setzoom:255"), std::string::npos) << out;
    out = sh.Run("setangle " + std::to_string(slot) + " 90");
    EXPECT_NE(out.find("<SetDrawRotationAngle> angle: 90, return 0"), std::string::npos) << out;
    // The period travels as the two words of a double, low word first: 25.0 here.
    out = sh.Run("decsettimer " + std::to_string(slot) + " 1 0 1077477376");
    out = sh.Run("decgettimer " + std::to_string(slot));
    EXPECT_NE(out.find("解码模式: 1("), std::string::npos) << out;
    EXPECT_NE(out.find("解码定时器: 25.000000 ms"), std::string::npos) << out;
    out = sh.Run("setzoom 72 255");
    EXPECT_EQ(out.find("setzoom:"), std::string::npos) << out;

    out = sh.Run("vxvdecoderhelp");
    EXPECT_NE(out.find("vxvdecoder 50.02.01.04.160720"), std::string::npos) << out;
    EXPECT_NE(out.find("decodershow(u32 id) -- "), std::string::npos) << out;

    // A new decoder becomes the current record of the plain print; leaving clears it.
    auto last = std::make_unique<CVxvDecoder>();
    out = sh.Run("decodershowOld");
    EXPECT_NE(out.find("     音频播放线程:0\n"), std::string::npos) << out;
    last.reset();
    out = sh.Run("decodershowOld");
    EXPECT_NE(out.find("没有状态"), std::string::npos) << out;
    spare.reset();
    video.reset();
    OspQuit();
}

TEST(DecoderShell, CapabilityCheckThroughTheShell) {
#if defined(__SANITIZE_ADDRESS__)
    // SDL keeps per-thread state of the shell's thread, which ends before the process does.
    GTEST_SKIP() << "the sound library's thread state of the shell thread is reported as a leak";
#endif
    const codectest::CTempDir tmp(std::string("codec_") + "shellcap");
    const auto& dir = tmp.Path();
    setenv("SDL_AUDIODRIVER", "disk", 1);  // the check opens the sound output
    setenv("SDL_DISKAUDIOFILE", (dir / "played.raw").c_str(), 1);
    const u16 port = StartShell();
    ASSERT_NE(port, 0);
    CVxvDecoder first;  // registers the commands
    Shell sh;
    ASSERT_TRUE(sh.Open(port, "operator", "decoder-shell-5"));
    const std::string out = sh.Run("checkdeccap");
    EXPECT_NE(out.find("audio play: Ok\n"), std::string::npos) << out;
    EXPECT_NE(out.find("video decoder 106: Ok\n"), std::string::npos) << out;
    EXPECT_NE(out.find("audio decoder 0: Ok\n"), std::string::npos) << out;
    EXPECT_NE(out.find("audio decoder 2: false\n"), std::string::npos) << out;  // not an audio type of the table
    OspQuit();
}

// Each command reaches its decoder call; the same command for slot 72 or an empty slot
// changes nothing.
TEST(DecoderShell, CommandsDriveTheDecoderOfTheirSlot) {
    const codectest::CTempDir tmp(std::string("codec_") + "cmd");
    const auto& dir = tmp.Path();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "played.raw").c_str(), 1);
    CVxvDecoder dec;
    const TVideoDecoder v = VideoRecord();
    TAudioDecoder a{};
    ASSERT_EQ(dec.CreateDecoder(&v, &a), 0);
    const u32 slot = SlotOf(&dec);
    ASSERT_LT(slot, 72u);

    struct Case {
        const char* name;
        void (*run)(u32 id);
        bool (*changed)(CVxvDecoder& d);
    };
    const Case cases[] = {
        {"decmul", [](u32 id) { decmul(id, 1); },
         [](CVxvDecoder& d) { return d.VideoPart()->Codec()->m_bMultiThread == 1; }},
        {"d1frame", [](u32 id) { d1frame(id, 1); },
         [](CVxvDecoder& d) { return d.VideoPart()->Codec()->m_bD1Frame == 1; }},
        {"sharpen", [](u32 id) { sharpen(id, 1); },
         [](CVxvDecoder& d) { return d.VideoPart()->Codec()->m_bSharpen == 1; }},
        {"vxvdeccheck", [](u32 id) { vxvdeccheck(id, 1); },
         [](CVxvDecoder& d) { return d.VideoPart()->Codec()->m_bStreamCheck == 1; }},
        {"setadpcmdis", [](u32 id) { setadpcmdis(id, 1); },
         [](CVxvDecoder& d) { return d.AudioPart()->Codec()->m_bAdpcmDiscard == 1; }},
        {"setsam", [](u32 id) { setsam(id, 1, 0); },
         [](CVxvDecoder& d) {
             return d.AudioPart()->AudioOut()->ProEnabled() && d.AudioPart()->AudioOut()->ProRate() == 48000;
         }},
        {"resetauddecbuff", [](u32 id) { resetauddecbuff(int32_t(id), 12800); },
         [](CVxvDecoder& d) { return d.AudioPart()->AudioOut()->RingSize() == 12800; }},
        {"decsettimer", [](u32 id) { decsettimer(id, 1, 25.0); },
         [](CVxvDecoder& d) { return d.DecodeMode() == 1 && d.Param()->m_dbDecTimer == 25.0; }},
        {"setwnd", [](u32 id) { setwnd(u16(id), reinterpret_cast<HWND>(uintptr_t(0x1234)), 1); },
         [](CVxvDecoder& d) { return d.Param()->dwErrorId == 10039; }},
    };
    for (const Case& c : cases) {
        c.run(72);
        c.run(EmptySlot());
        EXPECT_FALSE(c.changed(dec)) << c.name << " reached a decoder through a wrong slot";
        c.run(slot);
        EXPECT_TRUE(c.changed(dec)) << c.name;
    }
    decsetadjtimer(slot, 1);
    EXPECT_EQ(VxvDecAdjTimer(), 1);
    decsetadjtimer(72, 0);
    EXPECT_EQ(VxvDecAdjTimer(), 1);
}

}  // namespace
