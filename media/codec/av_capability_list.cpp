/*
 * Answers capability questions by trial: it opens a sound device, an audio codec driver or a video
 * decompressor, closes it at once and returns 1 or 0. Media types are looked up in two constant
 * tables, and a type that is absent yields 0 without an open being tried. CAVCapCheck owns one
 * CAVCapabilityList and forwards to it. No result is kept, so an answer describes the moment of
 * the call.
 */
#include "media/codec/av_capability_list.h"

#include <new>

#include "compat/acm/acm.h"
#include "compat/audio/audio.h"
#include "compat/vfw/vfw.h"
#include "compat/win32/win32.h"
#include "media/codec/audio_formats.h"
#include "media/codec/codec_log.h"

namespace {

// Several media types may share a FourCC: 34 and 101 both ask for 'vxh3'.
struct TVideoCap {
    uint8_t byType;
    DWORD dwFourCC;
};
constexpr TVideoCap kVideoCaps[] = {
    {26, mmioFOURCC('M', 'J', 'P', 'G')},  {31, mmioFOURCC('v', 'x', 'h', '1')},  {33, mmioFOURCC('v', 'x', 'm', '2')},
    {34, mmioFOURCC('v', 'x', 'h', '3')},  {101, mmioFOURCC('v', 'x', 'h', '3')}, {97, mmioFOURCC('v', 'x', 'm', '4')},
    {106, mmioFOURCC('v', 'x', 'h', '4')}, {111, mmioFOURCC('V', 'X', 'H', '5')},
};

// byIndex is not yet a position in the format tables; AudioPairOfIndex turns it into one.
struct TAudioCap {
    uint8_t byType;
    uint8_t byIndex;
};
constexpr TAudioCap kAudioCaps[] = {
    {0, 6},    {4, 7},    {5, 13},   {8, 5},    {9, 10},   {15, 9},   {18, 11},  {98, 12},  {99, 4},
    {102, 14}, {105, 17}, {108, 15}, {109, 16}, {110, 18}, {112, 19}, {113, 20}, {114, 21}, {115, 22},
};

}  // namespace

int32_t CAVCapabilityList::HasAudInOutCap(BOOL32 bInput) {
    // One sound interface serves both forms here: the wave device over the system's audio.
    WAVEFORMATEX fmt{};
    fmt.wFormatTag = 1;  // PCM
    fmt.nChannels = 1;
    fmt.nSamplesPerSec = 8000;
    // The fields must agree with each other: one channel of 16 bits makes a block of 2 bytes, and
    // 8000 blocks a second make 16000 bytes.
    fmt.nAvgBytesPerSec = 16000;
    fmt.nBlockAlign = 2;
    fmt.wBitsPerSample = 16;
    const DWORD_PTR thread = GetCurrentThreadId();
    if (bInput) {
        HWAVEIN in = nullptr;
        const MMRESULT rc = waveInOpen(&in, WAVE_MAPPER, &fmt, thread, 0, CALLBACK_THREAD);
        if (rc != MMSYSERR_NOERROR) {
            DecPrintf(0, "<CAVCapabilityList::HasAudInOutCap>waveInOpen fail %d\n", int(rc));
            return 0;
        }
        waveInClose(in);
        return 1;
    }
    HWAVEOUT out = nullptr;
    const MMRESULT rc = waveOutOpen(&out, WAVE_MAPPER, &fmt, thread, 0, CALLBACK_THREAD);
    if (rc != MMSYSERR_NOERROR) {
        DecPrintf(0, "<CAVCapabilityList::HasAudInOutCap>waveOutOpen fail %d\n", int(rc));
        return 0;
    }
    waveOutClose(out);
    return 1;
}

int32_t CAVCapabilityList::HasAudEncDecCap(uint32_t dwMediaType) {
    // Only the low byte selects the row: 0x0162 is looked up as 0x62, which is 98.
    const uint8_t t = uint8_t(dwMediaType & 0xFF);
    for (const TAudioCap& c : kAudioCaps) {
        if (c.byType != t) continue;
        // These formats are decoded by the library itself, not by a codec driver.
        if (c.byIndex == 7 || c.byIndex == 9 || c.byIndex == 10 || c.byIndex == 11) return 1;
        const int pair = AudioPairOfIndex(c.byIndex);
        // The first matching row decides, so a format without a valid pair ends the search with 0.
        if (pair < 0 || pair >= kAudioFormatPairs) return 0;
        HACMSTREAM has = nullptr;
        // The coded format is the source and PCM the destination, so this tests decoding only. The
        // null driver handle leaves the choice of an installed driver to ACM.
        const MMRESULT rc =
            acmStreamOpen(&has, nullptr, &AudioCodedFormat(pair).tFmt, &AudioPcmFormat(pair).tFmt, nullptr, 0, 0, 0);
        if (rc != MMSYSERR_NOERROR) return 0;
        acmStreamClose(has, 0);
        return 1;
    }
    return 0;
}

int32_t CAVCapabilityList::HasVideoDecCap(uint32_t dwMediaType, UINT uMode) {
    const uint8_t t = uint8_t(dwMediaType & 0xFF);
    for (const TVideoCap& c : kVideoCaps) {
        if (c.byType != t) continue;
        HIC hic = ICOpen(ICTYPE_VIDEO, c.dwFourCC, uMode);
        if (!hic) return 0;
        ICClose(hic);
        return 1;
    }
    return 0;
}

// When the allocation fails the object still exists with a null list, and its four checks then
// answer 0.
CAVCapCheck::CAVCapCheck() : m_pcList(new (std::nothrow) CAVCapabilityList) {
    if (!m_pcList) DecPrintf(0, "(CAVCapCheck) error: 分配解码内存失败1(空指针)===================\n");
}

CAVCapCheck::~CAVCapCheck() { delete m_pcList; }

int32_t CAVCapCheck::CheckAudioIn() { return m_pcList ? m_pcList->HasAudInOutCap(1) : 0; }
int32_t CAVCapCheck::CheckAudioOut() { return m_pcList ? m_pcList->HasAudInOutCap(0) : 0; }
int32_t CAVCapCheck::CheckAudioDec(uint32_t t) { return m_pcList ? m_pcList->HasAudEncDecCap(t) : 0; }
int32_t CAVCapCheck::CheckVideoDec(uint32_t t) { return m_pcList ? m_pcList->HasVideoDecCap(t, ICMODE_DECOMPRESS) : 0; }
