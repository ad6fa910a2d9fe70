/*
 * Gives the OSP shell a set of commands that print or change running decoders. VxvDecRegDebugCmds
 * registers the rows of kCmds; the shell then calls a Cmd_ adapter with ten machine words, and the
 * adapter casts them and calls the plain function of the same purpose. Functions that take a
 * decoder number reach it through the registry, whose mutex stays locked until their work is done,
 * so the decoder cannot leave meanwhile. A few commands instead act on process-wide settings such
 * as the log level and take no slot. Results are shown only as printed text, apart from
 * decodershow, which also returns a code.
 */
#include "media/codec/decoder_debug_cmd.h"
#include "media/codec/decoder_state_lock.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "media/codec/audio_dec.h"
#include "media/codec/av_capability_list.h"
#include "media/codec/codec_dump.h"
#include "media/codec/codec_log.h"
#include "media/codec/decoder.h"
#include "media/codec/video_dec.h"
#include "media/transport/medianet.h"
#include "platform/osp/osp.h"
#include "base/build_stamp.h"

namespace {

// One value for the whole process, although decsetadjtimer takes a slot number. In this file it is
// only stored, printed and returned.
BOOL32 g_bAdjTimer = 0;

// Runs `fn` with the decoder of a slot; an index above 71 or an empty slot does nothing.
template <class F>
void OnSlot(uint32_t dwId, F fn) {
    // The registry mutex is held while fn runs and is not recursive, so fn must not call OnSlot,
    // WithRegistered or WithCurrentState again. The false result for a bad or empty slot is
    // dropped, which is why such a command prints nothing.
    CVxvDecoder::WithRegistered(dwId, fn);
}

// Returns a string by value, so several addresses can be formatted within one print call without
// sharing a buffer. The address is already in network order and is stored unswapped: the bytes
// 192, 168, 1, 10 in memory give 192.168.1.10.
std::string Dotted(u32 dwAddr) {
    in_addr a{};
    a.s_addr = dwAddr;  // network order
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// The format must hold three pairs of %s and %d, in the order RTP, RTCP, RTCP feedback. The
// temporary strings live until the whole print call has ended, so their c_str pointers stay valid
// in it.
void PrintAddr(const char* pszFormat, const TLocalNetParam& p) {
    OspPrintf(1, 0, pszFormat, Dotted(p.m_tLocalNet.m_dwRTPAddr).c_str(), int(p.m_tLocalNet.m_wRTPPort),
              Dotted(p.m_tLocalNet.m_dwRTCPAddr).c_str(), int(p.m_tLocalNet.m_wRTCPPort),
              Dotted(p.m_dwRtcpBackAddr).c_str(), int(p.m_wRtcpBackPort));
}

// Makes a pointer fit the %lx of the prints; on 64-bit Linux unsigned long is as wide as a
// pointer, so no digits are lost.
unsigned long Hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// Prints one state record. Null is allowed, since the current record may be missing, and gives a
// short "no state" text.
void PrintState(const TDecoderState* ptState) {
    OspPrintf(1, 0, "\n*************解码器状态*************\n");
    if (!ptState) {
        OspPrintf(1, 0, "没有状态");
        OspPrintf(1, 0, "\n");
        return;
    }
    // Built only after the null test, because it takes the record. It lives until the function
    // returns and so spans every read and print below.
    CDecoderStateHold hold(ptState);
    const TDecoderStatus& st = ptState->tStatus;
    const TDecoderStatis& sc = ptState->tStatis;
    // The variadic print knows its arguments only by the format, so each field is cast to the int
    // that %d expects. A 32-bit counter above 2147483647 therefore shows as a negative number.
    OspPrintf(1, 0, "     音频播放线程:%d\n", int(st.m_bAudioOutThreadRun));
    OspPrintf(1, 0, "     视频解码线程:%d\n", int(st.m_bVideoDecThreadRun));
    OspPrintf(1, 0, "     音频接收:%d\n", int(st.m_bRcvAudioStart));
    OspPrintf(1, 0, "     视频接收:%d\n", int(st.m_bRcvVideoStart));
    OspPrintf(1, 0, "     视频解码:%d\n", int(st.m_bVideoDecStart));
    OspPrintf(1, 0, "     音频解码:%d\n", int(st.m_bAudioDecStart));
    OspPrintf(1, 0, "     音频缓冲:%d\n", int(st.m_dwAudioBufSize));
    OspPrintf(1, 0, "     视频缓冲:%d\n", int(st.m_dwVideoBufSize));
    PrintAddr("     音频当地地址 RTP: %s:%d,RTCP: %s:%d 反馈 RTCP: %s:%d\n", st.m_tAudioRcvAddr);
    PrintAddr("     视频当地地址 RTP: %s:%d,RTCP: %s:%d 反馈 RTCP: %s:%d\n", st.m_tVideoRcvAddr);
    OspPrintf(1, 0, "\n*************解码器统计*************\n");
    OspPrintf(1, 0, "     视频解码帧率:%d\n", int(sc.m_byVideoFrameRate));
    OspPrintf(1, 0, "     视频溢出丢帧:%d\n", int(sc.m_dwBufOverflow));
    OspPrintf(1, 0, "     视频序号丢帧:%d\n", int(sc.m_dwIndexLose));
    OspPrintf(1, 0, "     视频总丢帧数:%d\n", int(sc.m_dwVideoLoseFrame));
    OspPrintf(1, 0, "     视频组包错误:%d\n", int(sc.m_dwPackError));
    OspPrintf(1, 0, "     视频接收帧数:%d\n", int(sc.m_dwVideoRecvFrame));
    // The label begins with the name of a lost-packet count, but the number is m_dwEmptyTicks, the
    // count of empty buffer ticks, as the words in brackets say.
    OspPrintf(1, 0, "     视频大小丢包(改为缓冲空帧数):%d\n", int(sc.m_dwEmptyTicks));
    OspPrintf(1, 0, "     视频解码位率:%d\n", int(sc.m_wVideoBitRate));
    OspPrintf(1, 0, "     音频接收帧数:%d\n", int(sc.m_dwAudioRecvFrame));
    OspPrintf(1, 0, "     视频Width:%d Height: %d\n", int(sc.m_dwWidth), int(sc.m_dwHeight));
    OspPrintf(1, 0, "     视频窗口句柄:%lx 窗口句柄设置是否成功%d\n", Hex(sc.m_hwPlay), int(sc.m_bSetPlayHwndOk));
    OspPrintf(1, 0, "     视频类型:%d ; 音频类型： %d\n", int(st.m_dwVideoMediaType), int(st.m_dwAudioMediaType));
    OspPrintf(1, 0, "\n");
}

// The shell hands every command ten words; these adapters give each its own arguments.
typedef intptr_t W;
// Defines the adapter Cmd_name with the signature the shell calls. Only the first four words have
// names, and the void casts keep those a body does not use from raising warnings. The result of
// the body is dropped and the adapter returns 0, so decodershow, whose result matters, has a
// handwritten adapter. For example, decmul with the words 3 and 1 becomes decmul(3, 1).
#define DEC_CMD(name, body)                                         \
    intptr_t Cmd_##name(W a0, W a1, W a2, W a3, W, W, W, W, W, W) { \
        (void)a0, (void)a1, (void)a2, (void)a3;                     \
        body;                                                       \
        return 0;                                                   \
    }

// A double typed as two words (low half first), as the shell of the 32-bit system passed it.
double WordsToDouble(W lo, W hi) {
    // Both halves pass through uint32_t first: a word with its top bit set may arrive
    // sign-extended, and the OR would then fill the upper half with ones. For 40.0, whose bits are
    // 0x4044000000000000, lo is 0 and hi is 0x40440000. memcpy reinterprets the bits without
    // breaking the aliasing rules.
    const uint64_t bits = (uint64_t(uint32_t(hi)) << 32) | uint32_t(lo);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

DEC_CMD(decshowall, decshowall())
intptr_t Cmd_decodershow(W a0, W, W, W, W, W, W, W, W, W) { return decodershow(uint32_t(a0)); }
DEC_CMD(decodershowOld, decodershowOld())
DEC_CMD(decgettimer, decgettimer(uint32_t(a0)))
DEC_CMD(decsettimer, decsettimer(uint32_t(a0), uint32_t(a1), WordsToDouble(a2, a3)))
DEC_CMD(decsetadjtimer, decsetadjtimer(uint32_t(a0), BOOL32(a1)))
DEC_CMD(rpset, rpset(int32_t(a0), reinterpret_cast<const char*>(a1)))
DEC_CMD(rpopen, rpopen())
DEC_CMD(rpclose, rpclose())
DEC_CMD(rdopen, rdopen(int32_t(a0)))
DEC_CMD(rdclose, rdclose())
DEC_CMD(vxvdeccheck, vxvdeccheck(uint32_t(a0), BOOL32(a1)))
DEC_CMD(getadpcmdis, getadpcmdis(uint32_t(a0)))
DEC_CMD(setadpcmdis, setadpcmdis(uint32_t(a0), BOOL32(a1)))
DEC_CMD(setsam, setsam(uint32_t(a0), BOOL32(a1), uint32_t(a2)))
DEC_CMD(getsam, getsam(uint32_t(a0)))
DEC_CMD(geterror, geterror(uint32_t(a0)))
DEC_CMD(setmute, setmute(uint32_t(a0), BOOL32(a1)))
DEC_CMD(setwnd, setwnd(uint16_t(a0), reinterpret_cast<HWND>(a1), BOOL32(a2)))
DEC_CMD(decmul, decmul(uint32_t(a0), BOOL32(a1)))
DEC_CMD(savebit, savebit(int32_t(a0)))
DEC_CMD(setmix, setmix(int32_t(a0)))
DEC_CMD(d1frame, d1frame(uint32_t(a0), BOOL32(a1)))
DEC_CMD(sharpen, sharpen(uint32_t(a0), BOOL32(a1)))
DEC_CMD(resetauddecbuff, resetauddecbuff(int32_t(a0), int32_t(a1)))
DEC_CMD(getwnd, getwnd(uint16_t(a0)))
DEC_CMD(getvolume, getvolume(uint32_t(a0)))
DEC_CMD(getref, getref(uint32_t(a0)))
DEC_CMD(savedecyuv, savedecyuv(uint32_t(a0), int32_t(a1)))
DEC_CMD(declogon, declogon(int32_t(a0)))
DEC_CMD(declogoff, declogoff())
DEC_CMD(vxvdecoderver, vxvdecoderver())
DEC_CMD(vxvdecoderhelp, vxvdecoderhelp())
DEC_CMD(setframe, setframe(int32_t(a0), int32_t(a1)))
DEC_CMD(setrever, setrever(uint32_t(a0), BOOL32(a1)))
DEC_CMD(setangle, setangle(uint32_t(a0), int32_t(a1)))
DEC_CMD(testthread, testthread(uint32_t(a0), uint32_t(a1)))
DEC_CMD(checkdeccap, checkdeccap())
DEC_CMD(chgyuv, chgyuv(uint32_t(a0), BOOL32(a1)))
DEC_CMD(setrect, setrect(uint32_t(a0)))
DEC_CMD(setcolor, setcolor(uint32_t(a0)))
DEC_CMD(setvb, setvb(uint32_t(a0), BOOL32(a1)))
DEC_CMD(setdrawmode, setdrawmode(uint32_t(a0), int32_t(a1)))
DEC_CMD(setmargins, setmargins(uint32_t(a0), BOOL32(a1)))
DEC_CMD(setzoom, setzoom(uint32_t(a0), uint8_t(a1)))
DEC_CMD(drawerror, DrawErrorShow())
DEC_CMD(dilogon, DrawIntervalLogOn(s32(a0)))
DEC_CMD(dishow, DrawIntervalShow())

struct TCmd {
    // The word typed in the shell; it need not match the function's name, as decd1 runs the
    // adapter of d1frame.
    const char* name;
    TOspCmdFunc func;
    // Parameter text for the help print alone. Nothing compares it with the casts in the adapter,
    // so both must be changed together.
    const char* args;
    const char* text;
    // False leaves the row out of vxvdecoderhelp; the command is registered all the same.
    bool inHelp;
};

// The one list behind both registration and help, used in this order by each. A new command needs
// an adapter above and a row here.
const TCmd kCmds[] = {
    {"decshowall", Cmd_decshowall, "", "所有解码器状态", true},
    {"decodershow", Cmd_decodershow, "u32 id", "解码器状态", true},
    {"decgettimer", Cmd_decgettimer, "u32 nID", "解码模式和定时器", true},
    {"decsettimer", Cmd_decsettimer, "u32 nID, u32 mode, double period", "设置解码模式和定时器", true},
    {"decsetadjtimer", Cmd_decsetadjtimer, "u32 nID, BOOL bAdj", "自动调整节奏(无效)", true},
    {"rpset", Cmd_rpset, "s32 count, char* path", "保存压缩帧", true},
    {"rpclose", Cmd_rpclose, "", "停止保存压缩帧", true},
    {"rpopen", Cmd_rpopen, "", "保存500个压缩帧", true},
    {"vxvdeccheck", Cmd_vxvdeccheck, "u32 nID, BOOL32 ncheck", "码流校验", true},
    {"getadpcmdis", Cmd_getadpcmdis, "u32 nID", "ADPCM丢弃", true},
    {"setadpcmdis", Cmd_setadpcmdis, "u32 nID, BOOL32 bDiscard", "设置ADPCM丢弃", true},
    {"setsam", Cmd_setsam, "u32 nID, BOOL32 bEnable, u32 rate", "音频输出采样率", true},
    {"getsam", Cmd_getsam, "u32 nID", "音频采样率", true},
    {"geterror", Cmd_geterror, "u32 nID", "错误码", true},
    {"setmute", Cmd_setmute, "u32 nID, BOOL32 bMute", "静音", true},
    {"checkdeccap", Cmd_checkdeccap, "", "解码能力检查", true},
    {"drawerror", Cmd_drawerror, "", "最后的绘制错误", true},
    {"testthread", Cmd_testthread, "u32 nID, u32 mask", "解码线程CPU", true},
    {"chgyuv", Cmd_chgyuv, "u32 nID, BOOL32 bYuv420ConvertType", "YUV420转换方式", true},
    {"setwnd", Cmd_setwnd, "u16 nID, HWND hPlayWnd, BOOL32 bSaveLastFrame", "设置播放窗口", true},
    {"decmul", Cmd_decmul, "u32 nID, BOOL32 bEnable", "多线程解码", true},
    {"setrect", Cmd_setrect, "u32 nID", "画一个矩形", true},
    {"setcolor", Cmd_setcolor, "u32 nID", "矩形颜色", true},
    {"dilogon", Cmd_dilogon, "s32 value", "绘制间隔统计", true},
    {"dishow", Cmd_dishow, "", "显示绘制间隔统计", true},
    {"savebit", Cmd_savebit, "s32 count", "保存音频转换数据", true},
    {"setmix", Cmd_setmix, "s32 value", "混音(无效)", true},
    {"d1frame", Cmd_d1frame, "u32 nID, BOOL32 bEnable", "D1帧", true},
    {"decd1", Cmd_d1frame, "u32 nID, BOOL32 bEnable", "D1帧", false},
    {"sharpen", Cmd_sharpen, "u32 nID, BOOL32 bEnable", "锐化", true},
    {"resetauddecbuff", Cmd_resetauddecbuff, "int nID, int nBuffLen", "重新分配音频缓冲", true},
    {"getwnd", Cmd_getwnd, "u16 nID", "播放窗口", true},
    {"setvb", Cmd_setvb, "u32 nID, BOOL32 bEnable", "垂直同步", true},
    {"getvolume", Cmd_getvolume, "u32 nID", "音量", true},
    {"getref", Cmd_getref, "u32 nID", "解码参数", true},
    {"savedecyuv", Cmd_savedecyuv, "u32 nID, s32 value", "保存解码图像", true},
    {"declogon", Cmd_declogon, "s32 level", "打开打印", true},
    {"vxvdecoderver", Cmd_vxvdecoderver, "", "版本号", true},
    {"vxvdecoderhelp", Cmd_vxvdecoderhelp, "", "帮助", true},
    {"decodershowOld", Cmd_decodershowOld, "", "最后创建的解码器状态", false},
    {"declogoff", Cmd_declogoff, "", "关闭打印", false},
    {"setframe", Cmd_setframe, "s32 mode, s32 N", "只解关键帧", false},
    {"setdrawmode", Cmd_setdrawmode, "u32 nID, s32 mode", "绘制方式", false},
    {"setrever", Cmd_setrever, "u32 nID, BOOL32 on", "倒放", false},
    {"setmargins", Cmd_setmargins, "u32 nID, BOOL32 on", "显示边距", false},
    {"setangle", Cmd_setangle, "u32 nID, s32 angle", "旋转角度", false},
    {"setzoom", Cmd_setzoom, "u32 nID, u8 level", "缩放级别", false},
    {"rdopen", Cmd_rdopen, "s32 count", "保存解码图像", false},
    {"rdclose", Cmd_rdclose, "", "停止保存解码图像", false},
};

}  // namespace

// Passes on the name, the adapter and the description; args and inHelp matter only to the help
// print. The strings are literals, so the pointers stay valid for the life of the program.
void VxvDecRegDebugCmds() {
    for (const TCmd& c : kCmds) OspRegCommand(c.name, c.func, c.text);
}

BOOL32 VxvDecAdjTimer() { return g_bAdjTimer; }

// The count is printed before the walk and each slot is locked separately, so a decoder created or
// destroyed meanwhile can make the count differ from the blocks that follow. Empty slots print
// nothing, and slot 3 is headed 03.
void decshowall() {
    OspPrintf(1, 0, "解码器总数%d\n", CVxvDecoder::RegisteredCount());
    for (uint32_t i = 0; i < uint32_t(CVxvDecoder::kRegistrySlots); ++i)
        OnSlot(i, [i](CVxvDecoder& d) {
            OspPrintf(1, 0, "\n解码器%.02d\n", int(i));
            PrintState(d.State());
        });
}

int32_t decodershow(uint32_t dwId) {
    // WithRegistered answers false for a bad index and for an empty slot alike; this test tells
    // them apart. Slot 72 and above return 1, an empty slot returns 2 and a printed one 0.
    if (dwId >= uint32_t(CVxvDecoder::kRegistrySlots)) return 1;
    // The slot's record is printed as the current one would be; the current record, which the
    // plain print shows, stays the last constructed decoder's.
    const bool found = CVxvDecoder::WithRegistered(dwId, [](CVxvDecoder& d) { PrintState(d.State()); });
    return found ? 0 : 2;
}

// Takes no slot. The record is printed under the registry mutex, so its decoder cannot leave
// during the print.
void decodershowOld() {
    CVxvDecoder::WithCurrentState([](const TDecoderState* ptState) { PrintState(ptState); });
}

void decgettimer(uint32_t dwId) {
    OnSlot(dwId, [](CVxvDecoder& d) {
        // The legend reads: 1 decodes at once, 2 adapts to the frame rate, 3 adjusts the rhythm
        // automatically. The mode and the speed are those last set through SetDecodeMode.
        OspPrintf(1, 0, "解码模式: %d(1-立即解码 2-自适应帧率解码 3-自动调整节奏)\n", int(d.DecodeMode()));
        OspPrintf(1, 0, "播放速度: %f\n", double(d.DecodeSpeed()));
        OspPrintf(1, 0, "自动调整节奏: %d (无效)\n", int(g_bAdjTimer));
        // The period comes from the parameter record, and 0 is shown when there is none.
        OspPrintf(1, 0, "解码定时器: %f ms\n", d.Param() ? d.Param()->m_dbDecTimer : 0.0);
    });
}

// Speed 1.0 is passed along with the mode, so an accepted call also ends a faster or slower speed
// set before. The result of SetDecodeMode is not looked at: the period is handed to the video part
// even when the mode was refused. A decoder without a video part skips the period.
void decsettimer(uint32_t dwId, uint32_t dwMode, double dbPeriod) {
    OnSlot(dwId, [&](CVxvDecoder& d) {
        d.SetDecodeMode(s32(dwMode), 1.0f);
        if (d.VideoPart()) d.VideoPart()->SetDecTimer(dbPeriod);
    });
}

// The slot serves only as a gate: the decoder itself is not used, and a bad or empty slot leaves
// the process-wide flag unchanged.
void decsetadjtimer(uint32_t dwId, BOOL32 bAdj) {
    OnSlot(dwId, [&](CVxvDecoder&) { g_bAdjTimer = bAdj; });
}

void vxvdeccheck(uint32_t dwId, BOOL32 bCheck) {
    OnSlot(dwId, [&](CVxvDecoder& d) { d.SetStreamCheck(bCheck); });
}

// The number after "able" is the return code, so 0 means the call succeeded. On a decoder without
// an audio part the code is the stored error and bDiscard shows its preset 0.
void getadpcmdis(uint32_t dwId) {
    OnSlot(dwId, [](CVxvDecoder& d) {
        BOOL32 discard = 0;
        const u16 rc = d.GetAdpcmDiscard(&discard);
        OspPrintf(1, 0, "able %d;bDiscard %d \n", int(rc), int(discard));
    });
}

void setadpcmdis(uint32_t dwId, BOOL32 bDiscard) {
    OnSlot(dwId, [&](CVxvDecoder& d) {
        const u16 rc = d.SetAdpcmDiscard(bDiscard);
        OspPrintf(1, 0, "able %d;bDiscard %d \n", int(rc), int(bDiscard));
    });
}

// A rate of 0 stands for 48000: the words 3, 1, 0 ask slot 3 for 48000, while 3, 1, 8000 ask it
// for 8000. The result is not printed; getsam shows the formats afterwards.
void setsam(uint32_t dwId, BOOL32 bEnable, uint32_t dwRate) {
    OnSlot(dwId, [&](CVxvDecoder& d) { d.EnableProSamplesPerSec(bEnable, dwRate ? dwRate : 48000); });
}

void getsam(uint32_t dwId) {
    OnSlot(dwId, [](CVxvDecoder& d) {
        // Zeroed because GetAudioSampleInfo writes nothing when the audio part is missing; the
        // print then shows zeros instead of stack contents.
        WAVEFORMATEX src{}, des{};
        d.GetAudioSampleInfo(&src, &des);
        OspPrintf(1, 0, "pwfSrc\n");
        OspPrintf(1, 0, "\tformat type:%d;SamplesPerSec : %d\n", int(src.wFormatTag), int(src.nSamplesPerSec));
        OspPrintf(1, 0, "pwfDes\n");
        OspPrintf(1, 0, "\tformat type:%d;SamplesPerSec : %d\n", int(des.wFormatTag), int(des.nSamplesPerSec));
    });
}

void geterror(uint32_t dwId) {
    OnSlot(dwId, [](CVxvDecoder& d) {
        u32 code = 0;
        d.GetLastError(&code);
        OspPrintf(1, 0, "<geterror> %d\n", int(code));
    });
}

// The code is dropped here. When the audio part is missing, the reason stays in the parameter
// record, where getref shows it as dwErrorId.
void setmute(uint32_t dwId, BOOL32 bMute) {
    OnSlot(dwId, [&](CVxvDecoder& d) { d.SetAudioMute(bMute); });
}

void setwnd(uint16_t wId, HWND hPlayWnd, BOOL32 bSaveLastFrame) {
    OnSlot(wId, [&](CVxvDecoder& d) { d.SetPlayHwnd(hPlayWnd, bSaveLastFrame); });
}

// Shows the window held in the parameter record, or 0 without a record. It is printed in decimal,
// while getref prints the same handle in hexadecimal: 1a2b0 there is 107184 here.
void getwnd(uint16_t wId) {
    OnSlot(wId, [&](CVxvDecoder& d) {
        OspPrintf(1, 0, "Id: %d; PlayWnd: %ld\n", int(wId),
                  long(reinterpret_cast<intptr_t>(d.Param() ? d.Param()->m_hwPlayVideo : nullptr)));
    });
}

void decmul(uint32_t dwId, BOOL32 bEnable) {
    OnSlot(dwId, [&](CVxvDecoder& d) { d.SetDecMul(bEnable); });
}

void d1frame(uint32_t dwId, BOOL32 bEnable) {
    OnSlot(dwId, [&](CVxvDecoder& d) { d.SetD1Frame(bEnable); });
}

void sharpen(uint32_t dwId, BOOL32 bEnable) {
    OnSlot(dwId, [&](CVxvDecoder& d) { d.SetSharpen(bEnable); });
}

void resetauddecbuff(int32_t nId, int32_t nBuffLen) {
    // The slot is signed here. A negative one stops before the cast, which would turn -1 into
    // 4294967295.
    if (nId < 0) return;
    OnSlot(uint32_t(nId), [&](CVxvDecoder& d) {
        // A decoder may have been created without audio, so the part is tested before use.
        if (d.AudioPart()) d.AudioPart()->ResetAudDecBuff(nBuffLen);
    });
}

void getvolume(uint32_t dwId) {
    OnSlot(dwId, [](CVxvDecoder& d) {
        // Stays 0 when the audio part is missing, so a printed 0 does not by itself prove that the
        // volume is 0.
        u8 volume = 0;
        d.GetAudioVolume(&volume);
        OspPrintf(1, 0, "<getvolume> %d\n", int(volume));
    });
}

// Prints the parameter record as stored, without asking the video or audio part. The volume, for
// instance, is the one SetAudioVolume last saved. dwErrorId appears in full, whereas the decoder's
// calls return only its low 16 bits.
void getref(uint32_t dwId) {
    OnSlot(dwId, [](CVxvDecoder& d) {
        const TDecoderParam* p = d.Param();
        if (!p) return;
        OspPrintf(1, 0, "m_hwPlayVideo -- %lx\n", Hex(p->m_hwPlayVideo));
        OspPrintf(1, 0, "m_hic -- %lx\n", Hex(p->m_hic));
        OspPrintf(1, 0, "m_nVideoPriority -- %d\n", int(p->m_nVideoPriority));
        OspPrintf(1, 0, "m_dwVideoCpuId -- %d\n", int(p->m_dwVideoCpuId));
        OspPrintf(1, 0, "m_nVideoPlayBufNum -- %d\n", int(p->m_nVideoPlayBufNum));
        OspPrintf(1, 0, "m_nVideoStartPlayBufNum -- %d\n", int(p->m_nVideoStartPlayBufNum));
        OspPrintf(1, 0, "m_byMask -- %d\n", int(p->m_byMask));
        OspPrintf(1, 0, "m_dbDecTimer -- %f\n", p->m_dbDecTimer);
        OspPrintf(1, 0, "m_nAudioPriority -- %d\n", int(p->m_nAudioPriority));
        OspPrintf(1, 0, "m_dwAudioCpuId -- %d\n", int(p->m_dwAudioCpuId));
        OspPrintf(1, 0, "m_byAudioVolume -- %d\n", int(p->m_byAudioVolume));
        OspPrintf(1, 0, "m_hwPlayAud  -- %lx\n", Hex(p->m_hwPlayAud));
        OspPrintf(1, 0, "m_byAudioMode -- %d\n", int(p->m_byAudioMode));
        OspPrintf(1, 0, "m_nAudioPlayBufNum -- %d\n", int(p->m_nAudioPlayBufNum));
        OspPrintf(1, 0, "m_nAudioStartPlayBufNum -- %d\n", int(p->m_nAudioStartPlayBufNum));
        OspPrintf(1, 0, "dwErrorId  -- %d\n", int(p->dwErrorId));
    });
}

void savedecyuv(uint32_t dwId, int32_t nValue) {
    OnSlot(dwId, [&](CVxvDecoder& d) {
        // The codec belongs to the video part, so both must exist before it is reached. The line
        // below is printed only once the value has been handed on; silence means that nothing was
        // set.
        if (!d.VideoPart() || !d.VideoPart()->Codec()) return;
        d.VideoPart()->Codec()->SetSaveDecYuv(nValue);
        OspPrintf(1, 0, "save dec yuv ：%d\n", int(nValue));
    });
}

// The level is one global for all decoders; 0 has the same effect as declogoff.
void declogon(int32_t nLevel) { g_nDecDebugLevel = nLevel; }

void declogoff() { g_nDecDebugLevel = 0; }

// The version text and the number 37 are literals and change only when edited here, while the
// compile time comes from the build stamp. The version of medianet follows.
void vxvdecoderver() {
    OspPrintf(1, 0, " vxvdecoder version: %s  SVN version :%d ", "vxvdecoder 50.02.01.04.160720", 37);
    OspPrintf(1, 0, " compile time: %s,%s \n", BuildStampTime(), BuildStampDate());
    vxvmedianetver();
}

// Prints the versions first, then one line for each row marked for help, for example decmul(u32
// nID, BOOL32 bEnable) followed by its description.
void vxvdecoderhelp() {
    vxvdecoderver();
    for (const TCmd& c : kCmds)
        if (c.inHelp) OspPrintf(1, 0, "%s(%s) -- %s\n", c.name, c.args, c.text);
}

// Takes no slot, as the setting is not tied to one decoder. Only mode 1 switches it on, and a
// divisor of 0 or less becomes 1, so it is never handed on as zero: (1, 0) gives true and 1, (1,
// 25) gives true and 25, (0, 25) gives false and 25.
void setframe(int32_t nMode, int32_t nDivisor) { VxvSetFrameSkip(nMode == 1, nDivisor <= 0 ? 1u : u32(nDivisor)); }

void setrever(uint32_t dwId, BOOL32 bOn) {
    OnSlot(dwId, [&](CVxvDecoder& d) {
        // Receives the timestamp that SetReversePlay hands back; the command has no use for it and
        // prints only the code.
        u32 ts = 0;
        const u16 rc = d.SetReversePlay(bOn, &ts, 1);
        OspPrintf(1, 0, "SetReversePlay:%d\n", int(rc));
    });
}

void setangle(uint32_t dwId, int32_t nAngle) {
    OnSlot(dwId, [&](CVxvDecoder& d) {
        const u16 rc = d.SetDrawRotationAngle(nAngle);
        OspPrintf(1, 0, "<SetDrawRotationAngle> angle: %d, return %d\n", int(nAngle), int(rc));
    });
}

// Each bit of the mask stands for one processor, so 5 allows processors 0 and 2. The previous
// mask, or 0 on failure, is dropped.
void testthread(uint32_t dwId, uint32_t dwMask) {
    OnSlot(dwId, [&](CVxvDecoder& d) { d.SetDecThreadAffinity(dwMask); });
}

void chgyuv(uint32_t dwId, BOOL32 bYuv420ConvertType) {
    OnSlot(dwId, [&](CVxvDecoder& d) { d.SetYuv420ConvertType(bYuv420ConvertType); });
}

void setrect(uint32_t dwId) {
    OnSlot(dwId, [](CVxvDecoder& d) {
        const TDrawRect rect{0, 0, 20, 20};
        d.SetDrawRect(&rect, 1);
    });
}

void setcolor(uint32_t dwId) {
    // The colour is in 0x00BBGGRR order: blue 0x10, green 0xB6 and red 0x25, which makes a green.
    OnSlot(dwId, [](CVxvDecoder& d) { d.SetDrawColor(0x10B625); });
}

void setvb(uint32_t dwId, BOOL32 bEnable) {
    OnSlot(dwId, [&](CVxvDecoder& d) { d.SetVerticalSync(bEnable); });
}

void setdrawmode(uint32_t dwId, int32_t nMode) {
    OnSlot(dwId, [&](CVxvDecoder& d) { d.SetDrawMode(nMode); });
}

void setmargins(uint32_t dwId, BOOL32 bOn) {
    OnSlot(dwId, [&](CVxvDecoder& d) {
        // Only the value 1 turns the margins on; another nonzero value, such as 2, clears them
        // like 0. The same width goes to all four sides, and the final 0 says that it is not in
        // CIF units.
        const s32 m = bOn == 1 ? 32 : 0;
        d.SetShowMargins(m, m, m, m, 0);
    });
}

void setzoom(uint32_t dwId, uint8_t byLevel) {
    OnSlot(dwId, [&](CVxvDecoder& d) {
        // Prints only when the level was accepted, so a refusal looks the same as an empty slot.
        // The adapter has already cut the level to 8 bits: 255 arrives as the automatic setting,
        // 256 as 0.
        if (d.SetDrawZoom(byLevel) == 0) OspPrintf(1, 0, "setzoom:%d\n", int(byLevel));
    });
}

// Needs no decoder: a local checker is asked about audio output, then about each listed video and
// audio type, with one line printed per answer.
void checkdeccap() {
    CAVCapCheck check;
    auto say = [](const char* what, int type, int32_t ok) {
        // A negative type marks a check that has no type number, as for audio output, and leaves
        // the number out of the line.
        if (type < 0)
            OspPrintf(1, 0, "%s: %s\n", what, ok ? "Ok" : "false");
        else
            OspPrintf(1, 0, "%s %d: %s\n", what, type, ok ? "Ok" : "false");
    };
    say("audio play", -1, check.CheckAudioOut());
    for (const u32 t : {31u, 34u, 106u, 97u, 33u}) say("video decoder", int(t), check.CheckVideoDec(t));
    for (const u32 t : {99u, 98u, 8u, 0u, 2u, 9u, 4u, 5u, 15u, 18u, 13u, 102u, 105u, 108u, 109u, 110u})
        say("audio decoder", int(t), check.CheckAudioDec(t));
}
