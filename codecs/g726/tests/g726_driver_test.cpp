// vxg726 as the compression manager sees it: loaded by file name under "msacm.vxg726",
// its DriverProc message table, formats, suggestions, streams and conversions, and the
// refusals for bad input.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "codecs/g726/tests/g726_reference.h"
#include "compat/acm/acm.h"

namespace {

// Mono, 8000 samples a second of 16 bits, hence 16000 bytes a second and 2 bytes a block. The
// final 0 is cbSize, which a 16-byte PCM record leaves out.
constexpr WAVEFORMATEX kPcm{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};

// Differs from kPcm in the tag and the byte rate alone. The byte rate selects the code size: 2000,
// 3000, 4000 and 5000 bytes a second are 16, 24, 32 and 40 kbit/s. Other values are used below as
// unsupported formats.
WAVEFORMATEX G726(DWORD bytesPerSec) { return WAVEFORMATEX{WAVE_FORMAT_G726_ADPCM, 1, 8000, bytesPerSec, 2, 16, 0}; }

// Taken from the running binary and not from the working directory, so the tests find the driver
// library beside them wherever they are started.
std::string BinDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

// The driver's own entry, for the messages the manager has no call for.
DRIVERPROC DirectProc() {
    // Loaded once for the process and not closed again, so the returned entry stays valid for all
    // tests.
    static void* module = dlopen((BinDir() + "/libvxg726.so").c_str(), RTLD_NOW);
    // Null means that the library did not load or has no such symbol. MessageTable asserts on this
    // before it calls the entry.
    return module ? reinterpret_cast<DRIVERPROC>(dlsym(module, "DriverProc")) : nullptr;
}

// Enumeration callback: inst carries the address of the fixture's m_id. Returning 0 ends the
// enumeration at the match, 1 goes on to the next driver. Without a match m_id stays null, which
// SetUp checks.
BOOL FindVxg726(HACMDRIVERID hadid, DWORD_PTR inst, DWORD) {
    ACMDRIVERDETAILSA d{};
    d.cbStruct = sizeof(d);
    if (acmDriverDetailsA(hadid, &d, 0) == MMSYSERR_NOERROR && std::string(d.szShortName) == "VAZ G726") {
        *reinterpret_cast<HACMDRIVERID*>(inst) = hadid;
        return 0;
    }
    return 1;
}

// Goes through registration, enumeration and opening for each test, so every test starts with its
// own driver handle. What does outlive a test is the driver's current G.726 entry, which is shared
// by the process. Tests that depend on it set it first, except the one that examines its starting
// value.
class Vxg726 : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test, so registering the same name again in one process has to succeed
        // too.
        ASSERT_TRUE(AcmRegisterDriver("msacm.vxg726", "libvxg726.so", "VAZ G.726 A-law Audio Codec for MSACM"));
        ASSERT_EQ(acmDriverEnum(FindVxg726, reinterpret_cast<DWORD_PTR>(&m_id), 0), MMSYSERR_NOERROR);
        ASSERT_NE(m_id, nullptr) << "vxg726 not found by the manager";
        ASSERT_EQ(acmDriverOpen(&m_had, m_id, 0), MMSYSERR_NOERROR);
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp failed, and then the driver may not be open.
        if (m_had) {
            acmDriverClose(m_had, 0);
        }
    }

    // Calls the driver without the manager, so the manager's own checks do not apply and the
    // driver's answer is seen as it is.
    LRESULT Direct(UINT msg, LPARAM l1 = 0, LPARAM l2 = 0) { return DirectProc()(1, nullptr, msg, l1, l2); }

    // Opens a stream on vxg726; returns the manager's result.
    MMRESULT Open(HACMSTREAM* has, const WAVEFORMATEX& src, const WAVEFORMATEX& dst, DWORD flags = 0) {
        // The handle place may be null for a query, which opens nothing.
        return acmStreamOpen(has, m_had, &src, &dst, nullptr, 0, 0, flags);
    }

    // One prepared conversion over the given buffers.
    MMRESULT Convert(HACMSTREAM has, std::vector<uint8_t>& src, DWORD srcLen, std::vector<uint8_t>& dst, DWORD dstLen,
                     DWORD* srcUsed = nullptr, DWORD* dstUsed = nullptr) {
        // The lengths come from the caller and may be smaller than the vectors, which lets a test
        // announce a short buffer while the memory behind it is larger.
        ACMSTREAMHEADER h{};
        h.cbStruct = sizeof(h);
        h.pbSrc = src.data();
        h.cbSrcLength = srcLen;
        h.pbDst = dst.data();
        h.cbDstLength = dstLen;
        MMRESULT rc = acmStreamPrepareHeader(has, &h, 0);
        // A header that was refused here is not prepared, so it must not be unprepared. srcUsed
        // and dstUsed keep their old values in this case.
        if (rc != MMSYSERR_NOERROR) {
            return rc;
        }
        rc = acmStreamConvert(has, &h, 0);
        if (srcUsed) {
            *srcUsed = h.cbSrcLengthUsed;
        }
        if (dstUsed) {
            *dstUsed = h.cbDstLengthUsed;
        }
        // Done after a failed conversion as well; the result of the conversion is what gets
        // returned.
        EXPECT_EQ(acmStreamUnprepareHeader(has, &h, 0), MMSYSERR_NOERROR);
        return rc;
    }

    HACMDRIVERID m_id = nullptr;
    HACMDRIVER m_had = nullptr;
};

// First in the file: in a process where no G.726 format was matched yet, the format details
// and the suggestion already report a G.726 entry (they used to copy the PCM entry).
TEST_F(Vxg726, CurrentEntryStartsOnAG726Format) {
    WAVEFORMATEX wfx{};
    ACMFORMATDETAILSW fd{};
    fd.cbStruct = sizeof(fd);
    fd.dwFormatTag = WAVE_FORMAT_G726_ADPCM;
    // Index 1 is the one that reports the current G.726 entry; FormatDetails shows 0, 2 and 3
    // being refused.
    fd.dwFormatIndex = 1;
    fd.pwfx = &wfx;
    fd.cbwfx = sizeof(wfx);
    ASSERT_EQ(acmFormatDetailsW(m_had, &fd, ACM_FORMATDETAILSF_INDEX), MMSYSERR_NOERROR);
    EXPECT_EQ(wfx.wFormatTag, WAVE_FORMAT_G726_ADPCM);
    // The starting entry is the 16 kbit/s one. Any test that matches another G.726 format moves
    // it, so this test has to run before them.
    EXPECT_EQ(wfx.nAvgBytesPerSec, 2000u);
    WAVEFORMATEX sug{};
    ASSERT_EQ(acmFormatSuggest(m_had, &kPcm, &sug, sizeof(sug), 0), MMSYSERR_NOERROR);
    EXPECT_EQ(sug.wFormatTag, WAVE_FORMAT_G726_ADPCM);
}

TEST_F(Vxg726, ExportsOnlyDriverProc) {
    std::string cmd = "nm -D --defined-only " + BinDir() + "/libvxg726.so";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> symbols;
    char line[512];
    while (fgets(line, sizeof(line), p)) {
        std::string s(line);
        // The symbol name follows the last space of each nm line. The line end stays on it, hence
        // the newline in the comparison below.
        symbols.push_back(s.substr(s.rfind(' ') + 1));
    }
    pclose(p);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0], "DriverProc\n");
}

// The messages go out with driver id 0 and no second parameter, so these answers hold without an
// open instance. 8 is MMSYSERR_NOTSUPPORTED. Unknown messages fall into two groups: 0x4000, where
// the driver-defined range starts, gives 8, while 0x0800 and 0 give 0.
TEST_F(Vxg726, MessageTable) {
    ASSERT_NE(DirectProc(), nullptr);
    struct Case {
        UINT msg;
        LPARAM l1;
        LRESULT expected;
    } cases[] = {
        {DRV_LOAD, 0, 1},
        {DRV_ENABLE, 0, 1},
        {DRV_DISABLE, 0, 1},
        {DRV_FREE, 0, 1},
        {DRV_QUERYCONFIGURE, 0, 1},
        {DRV_CONFIGURE, 0, DRVCNF_OK},
        {DRV_INSTALL, 0, 2},
        {DRV_REMOVE, 0, 2},
        {DRV_CLOSE, 0, 1},
        {ACMDM_DRIVER_ABOUT, -1, 1},
        {ACMDM_DRIVER_ABOUT, 0, 1},
        {ACMDM_STREAM_UNPREPARE, 0, 0},
        {ACMDM_STREAM_RESET, 0, 8},
        {ACMDM_FILTERTAG_DETAILS, 0, 8},
        {ACMDM_FILTER_DETAILS, 0, 8},
        {ACMDM_DRIVER_NOTIFY, 0, 8},
        {ACMDM_HARDWARE_WAVE_CAPS_INPUT, 0, 8},
        {ACMDM_STREAM_UPDATE, 0, 8},
        {0x4000, 0, 8},
        {0x0800, 0, 0},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectProc()(0, nullptr, c.msg, c.l1, 0), c.expected) << "message 0x" << std::hex << c.msg;
    }
}

TEST_F(Vxg726, DriverOpenAndClose) {
    LRESULT inst = Direct(DRV_OPEN, 0, 0);
    EXPECT_NE(inst, 0) << "no description: open for configuration";
    // The value returned by DRV_OPEN is the driver id that later messages carry, and closing takes
    // it back.
    EXPECT_EQ(DirectProc()(static_cast<DWORD_PTR>(inst), nullptr, DRV_CLOSE, 0, 0), 1);

    ACMDRVOPENDESCW desc{};
    desc.cbStruct = sizeof(desc);
    // Any type but the audio codec one makes the open fail with 0, and the record must then keep
    // its error field. 1234 is a marker for that; the successful open below sets the field to 0.
    desc.fccType = MakeFourCC('v', 'i', 'd', 'c');
    desc.dwError = 1234;
    EXPECT_EQ(Direct(DRV_OPEN, 0, reinterpret_cast<LPARAM>(&desc)), 0);
    EXPECT_EQ(desc.dwError, 1234u) << "left untouched";
    desc.fccType = ACMDRIVERDETAILS_FCCTYPE_AUDIOCODEC;
    inst = Direct(DRV_OPEN, 0, reinterpret_cast<LPARAM>(&desc));
    EXPECT_NE(inst, 0);
    EXPECT_EQ(desc.dwError, 0u);
    DirectProc()(static_cast<DWORD_PTR>(inst), nullptr, DRV_CLOSE, 0, 0);
}

TEST_F(Vxg726, DriverDetails) {
    ACMDRIVERDETAILSA d{};
    d.cbStruct = sizeof(d);
    ASSERT_EQ(acmDriverDetailsA(m_id, &d, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(d.fccType, ACMDRIVERDETAILS_FCCTYPE_AUDIOCODEC);
    // PCM and four G.726 entries, the same five that FormatTagDetails walks through by index.
    EXPECT_EQ(d.cFormatTags, 5u);
    EXPECT_EQ(d.cFilterTags, 0u);
    // The version is packed as major byte, minor byte and 16-bit build: 0x03320000 is 3.50 and
    // 0x04000000 is 4.00.
    EXPECT_EQ(d.vdwACM, 0x03320000u);
    EXPECT_EQ(d.vdwDriver, 0x04000000u);
    EXPECT_EQ(d.fdwSupport, ACMDRIVERDETAILS_SUPPORTF_CODEC);
    EXPECT_STREQ(d.szLongName, "VAZ G726 Audio Codec for MSACM");
    EXPECT_STREQ(d.szFeatures, "Compresses and decompresses audio data conforming to the VAZ G726");
    EXPECT_STREQ(d.szCopyright, d.szLicensing);

    // A caller record declared smaller than the structure is filled only as far as it goes,
    // by the driver itself and by the manager.
    std::vector<uint8_t> buf(sizeof(ACMDRIVERDETAILSW), 0xEE);
    auto* small = reinterpret_cast<ACMDRIVERDETAILSW*>(buf.data());
    // 40 bytes reach past cFormatTags but not to the texts. The driver must stop there and leave
    // the caller's size in cbStruct, not put the full size in its place.
    small->cbStruct = 40;
    EXPECT_EQ(Direct(ACMDM_DRIVER_DETAILS, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_EQ(small->cbStruct, 40u);
    EXPECT_EQ(small->cFormatTags, 5u);
    for (size_t i = 40; i < buf.size(); ++i) {
        ASSERT_EQ(buf[i], 0xEE) << "byte " << i;
    }
    // The refill wipes what the driver wrote, so the second check sees the manager's writes alone.
    // It overwrites cbStruct as well, which is why that is set again.
    std::fill(buf.begin(), buf.end(), 0xEE);
    small->cbStruct = 40;
    EXPECT_EQ(acmDriverDetailsW(m_id, small, 0), MMSYSERR_NOERROR);
    for (size_t i = 40; i < buf.size(); ++i) {
        ASSERT_EQ(buf[i], 0xEE) << "byte " << i;
    }
    // Two bytes do not even cover cbStruct itself.
    small->cbStruct = 2;
    EXPECT_EQ(acmDriverDetailsW(m_id, small, 0), MMSYSERR_INVALPARAM);
    // The size is still the bad 2, so the handle error shows that the handle is checked before the
    // record.
    EXPECT_EQ(acmDriverDetailsW(nullptr, small, 0), MMSYSERR_INVALHANDLE);
}

TEST_F(Vxg726, FormatTagDetails) {
    const DWORD tags[] = {1, 69, 69, 69, 69};
    // Indexes 1 to 4 all describe tag 69 and all report index 1 back: a query for index 4 returns
    // 1.
    const DWORD reported[] = {0, 1, 1, 1, 1};
    for (DWORD i = 0; i < 5; ++i) {
        ACMFORMATTAGDETAILSW t{};
        t.cbStruct = sizeof(t);
        t.dwFormatTagIndex = i;
        ASSERT_EQ(acmFormatTagDetailsW(m_had, &t, ACM_FORMATTAGDETAILSF_INDEX), MMSYSERR_NOERROR);
        EXPECT_EQ(t.dwFormatTag, tags[i]);
        EXPECT_EQ(t.dwFormatTagIndex, reported[i]);
        // Six 4-byte fields and 48 two-byte characters: 24 + 96 = 120.
        EXPECT_EQ(t.cbStruct, 120u);
        // The G.726 format carries the 2-byte cbSize behind the 16 bytes that PCM needs.
        EXPECT_EQ(t.cbFormatSize, tags[i] == 1 ? 16u : 18u);
        EXPECT_EQ(t.cStandardFormats, tags[i] == 1 ? 1u : 4u);
        EXPECT_EQ(std::u16string(t.szFormatTag), tags[i] == 1 ? u"" : u"VAZ G726");
    }
    ACMFORMATTAGDETAILSW t{};
    t.cbStruct = sizeof(t);
    // One past the last of the five entries.
    t.dwFormatTagIndex = 5;
    EXPECT_EQ(acmFormatTagDetailsW(m_had, &t, ACM_FORMATTAGDETAILSF_INDEX), ACMERR_NOTPOSSIBLE);
    struct Case {
        DWORD flags;
        DWORD tag;
        MMRESULT rc;
        DWORD answer;
    } cases[] = {
        {ACM_FORMATTAGDETAILSF_FORMATTAG, 69, 0, 69},   {ACM_FORMATTAGDETAILSF_FORMATTAG, 1, 0, 1},
        {ACM_FORMATTAGDETAILSF_FORMATTAG, 6, 512, 0},   {ACM_FORMATTAGDETAILSF_FORMATTAG, 0, 512, 0},
        {ACM_FORMATTAGDETAILSF_LARGESTSIZE, 0, 0, 69},  {ACM_FORMATTAGDETAILSF_LARGESTSIZE, 1, 0, 1},
        {ACM_FORMATTAGDETAILSF_LARGESTSIZE, 7, 512, 0},
    };
    // For the largest size, tag 0 means any tag, and 18 bytes beat 16, so the answer is 69. With a
    // tag given, the answer is that tag or, for one the driver does not have, 512, which is
    // ACMERR_NOTPOSSIBLE.
    for (const auto& c : cases) {
        ACMFORMATTAGDETAILSW q{};
        q.cbStruct = sizeof(q);
        q.dwFormatTag = c.tag;
        EXPECT_EQ(acmFormatTagDetailsW(m_had, &q, c.flags), c.rc) << c.flags << " " << c.tag;
        if (c.rc == 0) {
            EXPECT_EQ(q.dwFormatTag, c.answer);
        }
    }
    // An unknown query kind: the driver answers 8; the manager refuses the flag itself.
    EXPECT_EQ(Direct(ACMDM_FORMATTAG_DETAILS, reinterpret_cast<LPARAM>(&t), 3), 8);
    EXPECT_EQ(acmFormatTagDetailsW(m_had, &t, 3), MMSYSERR_INVALFLAG);
    // A record too short for the query fields.
    t.cbStruct = 8;
    EXPECT_EQ(Direct(ACMDM_FORMATTAG_DETAILS, reinterpret_cast<LPARAM>(&t), 0), MMSYSERR_INVALPARAM);
    // A short record that holds the query fields gets only its own bytes.
    std::vector<uint8_t> buf(sizeof(ACMFORMATTAGDETAILSW), 0xEE);
    auto* p = reinterpret_cast<ACMFORMATTAGDETAILSW*>(buf.data());
    // 24 bytes end right behind cStandardFormats, so byte 24 is the first of the name and has to
    // stay as it was.
    p->cbStruct = 24;
    p->dwFormatTagIndex = 1;
    EXPECT_EQ(Direct(ACMDM_FORMATTAG_DETAILS, reinterpret_cast<LPARAM>(p), 0), 0);
    EXPECT_EQ(p->cbStruct, 24u);
    EXPECT_EQ(p->cStandardFormats, 4u);
    EXPECT_EQ(buf[24], 0xEE);
}

TEST_F(Vxg726, FormatDetails) {
    // Runs one query through the manager and returns its result; the support flags are checked on
    // success alone. cbwfx defaults to the 18 bytes of a format with cbSize.
    auto query = [&](DWORD tag, DWORD index, WAVEFORMATEX* wfx, DWORD flags, DWORD cbwfx = 18) {
        ACMFORMATDETAILSW fd{};
        fd.cbStruct = sizeof(fd);
        fd.dwFormatTag = tag;
        fd.dwFormatIndex = index;
        fd.pwfx = wfx;
        fd.cbwfx = cbwfx;
        MMRESULT rc = acmFormatDetailsW(m_had, &fd, flags);
        if (rc == 0) {
            EXPECT_EQ(fd.fdwSupport, ACMDRIVERDETAILS_SUPPORTF_CODEC);
        }
        return rc;
    };
    WAVEFORMATEX w{};
    EXPECT_EQ(query(1, 0, &w, ACM_FORMATDETAILSF_INDEX), 0u);
    EXPECT_EQ(std::memcmp(&w, &kPcm, 18), 0);
    EXPECT_EQ(query(1, 1, &w, ACM_FORMATDETAILSF_INDEX), 512u);
    for (DWORD i : {0u, 2u, 3u}) {
        EXPECT_EQ(query(69, i, &w, ACM_FORMATDETAILSF_INDEX), 512u);
    }
    EXPECT_EQ(query(6, 0, &w, ACM_FORMATDETAILSF_INDEX), 512u);
    // Index 1 reports the G.726 entry last matched.
    WAVEFORMATEX g = G726(5000);
    // A match by format makes this entry the current one, and the index query after it reads it
    // back. The order of the two is what is being tested.
    EXPECT_EQ(query(69, 0, &g, ACM_FORMATDETAILSF_FORMAT), 0u);
    EXPECT_EQ(query(69, 1, &w, ACM_FORMATDETAILSF_INDEX), 0u);
    EXPECT_EQ(w.nAvgBytesPerSec, 5000u);
    // cbSize 2 is refused yet moves the entry.
    WAVEFORMATEX g2 = G726(3000);
    g2.cbSize = 2;
    // cbSize 2 announces 2 bytes behind the 18. Handing over all 20 makes sure that the refusal is
    // about cbSize and not about a short buffer.
    std::vector<uint8_t> withExtra(20, 0);
    std::memcpy(withExtra.data(), &g2, 18);
    EXPECT_EQ(query(69, 0, reinterpret_cast<WAVEFORMATEX*>(withExtra.data()), ACM_FORMATDETAILSF_FORMAT, 20), 512u);
    EXPECT_EQ(query(69, 1, &w, ACM_FORMATDETAILSF_INDEX), 0u);
    EXPECT_EQ(w.nAvgBytesPerSec, 3000u);
    WAVEFORMATEX g6 = G726(6000);
    EXPECT_EQ(query(69, 0, &g6, ACM_FORMATDETAILSF_FORMAT), 512u);
    WAVEFORMATEX pcm11 = kPcm;
    pcm11.nSamplesPerSec = 11025;
    // A PCM format passes this query at 11025 samples a second, and 16 bytes are enough for it.
    // StreamOpenAndSize shows the same format being refused when a stream is opened.
    EXPECT_EQ(query(1, 0, &pcm11, ACM_FORMATDETAILSF_FORMAT, 16), 0u);
    // Record sizes: a 16-byte record takes the PCM entry but not a G.726 one.
    std::vector<uint8_t> small(18, 0xEE);
    EXPECT_EQ(query(1, 0, reinterpret_cast<WAVEFORMATEX*>(small.data()), ACM_FORMATDETAILSF_INDEX, 16), 0u);
    // Exactly 16 bytes may be written, so the place of cbSize keeps its marker.
    EXPECT_EQ(small[16], 0xEE);
    EXPECT_EQ(query(69, 1, reinterpret_cast<WAVEFORMATEX*>(small.data()), ACM_FORMATDETAILSF_INDEX, 16),
              MMSYSERR_INVALPARAM);
    EXPECT_EQ(query(69, 1, nullptr, ACM_FORMATDETAILSF_INDEX), MMSYSERR_INVALPARAM);
    // A G.726 format in a 16-byte buffer has no room for its cbSize: refused unread.
    std::vector<uint8_t> cut(16, 0);
    std::memcpy(cut.data(), &g, 16);
    EXPECT_EQ(query(69, 0, reinterpret_cast<WAVEFORMATEX*>(cut.data()), ACM_FORMATDETAILSF_FORMAT, 16),
              MMSYSERR_INVALPARAM);
    ACMFORMATDETAILSW fd{};
    fd.cbStruct = sizeof(fd);
    fd.pwfx = &w;
    fd.cbwfx = 18;
    EXPECT_EQ(Direct(ACMDM_FORMAT_DETAILS, reinterpret_cast<LPARAM>(&fd), 2), 8);
    fd.cbStruct = 20;  // does not reach pwfx and cbwfx
    EXPECT_EQ(Direct(ACMDM_FORMAT_DETAILS, reinterpret_cast<LPARAM>(&fd), 0), MMSYSERR_INVALPARAM);
}

TEST_F(Vxg726, Suggestions) {
    WAVEFORMATEX dst{};
    dst.wFormatTag = 1;
    // From PCM the driver has just G.726 to offer, so asking for PCM as the target fails.
    EXPECT_EQ(acmFormatSuggest(m_had, &kPcm, &dst, 18, ACM_FORMATSUGGESTF_WFORMATTAG), 512u);
    WAVEFORMATEX g = G726(3000);
    dst = WAVEFORMATEX{};
    // Going from G.726 gives PCM and, as a side effect, makes the 3000 entry current. The next
    // suggestion from PCM depends on it.
    ASSERT_EQ(acmFormatSuggest(m_had, &g, &dst, 18, 0), 0u);
    EXPECT_EQ(std::memcmp(&dst, &kPcm, 18), 0);
    // Cleared so that a suggestion that writes nothing cannot pass on old contents.
    dst = WAVEFORMATEX{};
    ASSERT_EQ(acmFormatSuggest(m_had, &kPcm, &dst, 18, 0), 0u);
    EXPECT_EQ(dst.wFormatTag, 69);
    EXPECT_EQ(dst.nAvgBytesPerSec, 3000u) << "the suggestion from G.726 moved the entry";
    dst.wFormatTag = 69;
    dst.nChannels = 2;
    EXPECT_EQ(acmFormatSuggest(m_had, &kPcm, &dst, 18, ACM_FORMATSUGGESTF_NCHANNELS), 512u);
    // Back to a good channel count, so that the 4 bits a sample are the one wrong value in the
    // next call.
    dst.nChannels = 1;
    dst.wBitsPerSample = 4;
    EXPECT_EQ(acmFormatSuggest(m_had, &kPcm, &dst, 18, ACM_FORMATSUGGESTF_WBITSPERSAMPLE), 512u);
    // A suggestion flag beyond the four for tag, channels, sample rate and bits. It is sent
    // directly, so that the 8 is the driver's own answer.
    ACMDRVFORMATSUGGEST s{sizeof(s), 0x00100000, const_cast<WAVEFORMATEX*>(&kPcm), 16, &dst, 18};
    EXPECT_EQ(Direct(ACMDM_FORMAT_SUGGEST, reinterpret_cast<LPARAM>(&s)), 8);
    s.fdwSuggest = 0;
    s.cbwfxDst = 17;  // too small for a G.726 format
    EXPECT_EQ(Direct(ACMDM_FORMAT_SUGGEST, reinterpret_cast<LPARAM>(&s)), MMSYSERR_INVALPARAM);
    WAVEFORMATEX mp3{WAVE_FORMAT_MPEGLAYER3, 1, 8000, 2000, 1, 0, 0};
    EXPECT_EQ(acmFormatSuggest(m_had, &mp3, &dst, 18, 0), 512u);
}

TEST_F(Vxg726, StreamOpenAndSize) {
    HACMSTREAM has = nullptr;
    // A query checks the formats without opening a stream, so no handle place is needed.
    EXPECT_EQ(Open(nullptr, kPcm, G726(4000), ACM_STREAMOPENF_QUERY), 0u);
    WAVEFORMATEX g16k = G726(4000);
    g16k.nSamplesPerSec = 16000;
    // The two refusals differ: a sample rate other than 8000 gives 8, while a pair the driver does
    // not convert (PCM to PCM, G.726 to G.726, or an unknown byte rate) gives 512.
    EXPECT_EQ(Open(nullptr, kPcm, g16k, ACM_STREAMOPENF_QUERY), 8u);
    WAVEFORMATEX pcm11 = kPcm;
    pcm11.nSamplesPerSec = 11025;
    EXPECT_EQ(Open(&has, pcm11, G726(4000)), 8u);
    EXPECT_EQ(Open(&has, kPcm, kPcm), 512u);
    EXPECT_EQ(Open(&has, G726(4000), G726(2000)), 512u);
    EXPECT_EQ(Open(&has, kPcm, G726(6000)), 512u);
    ASSERT_EQ(Open(&has, kPcm, G726(4000)), 0u);
    DWORD out = 0;
    // The answer does not follow the length asked about. It is a fixed block: 3840 bytes of PCM
    // are 1920 samples, which make 1920 * 4 / 8 = 960 bytes at this rate.
    EXPECT_EQ(acmStreamSize(has, 12345, &out, ACM_STREAMSIZEF_SOURCE), 0u);
    EXPECT_EQ(out, 960u);
    EXPECT_EQ(acmStreamSize(has, 1, &out, ACM_STREAMSIZEF_DESTINATION), 0u);
    EXPECT_EQ(out, 3840u);
    EXPECT_EQ(acmStreamSize(has, 1, nullptr, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(acmStreamClose(has, 0), 0u);
    EXPECT_EQ(acmStreamClose(has, 0), MMSYSERR_INVALHANDLE) << "closed already";
}

TEST_F(Vxg726, EncodeCases) {
    HACMSTREAM has = nullptr;
    ASSERT_EQ(Open(&has, kPcm, G726(5000)), 0u);
    std::vector<uint8_t> src(4000, 0), dst(2000, 0xEE);
    DWORD su = 0, du = 0;
    EXPECT_EQ(Convert(has, src, 480, dst, 2000, &su, &du), 0u);
    EXPECT_EQ(du, 150u);
    EXPECT_EQ(su, 480u);
    // 240 bytes are half a frame, so there is nothing to encode. 500 and 481 bytes are no multiple
    // of 240 either, unlike the lengths 480, 720 and 1920 that are accepted.
    EXPECT_EQ(Convert(has, src, 240, dst, 2000), 8u);
    EXPECT_EQ(Convert(has, src, 500, dst, 2000), 8u);
    EXPECT_EQ(Convert(has, src, 481, dst, 2000), 8u);
    // One byte less than a single frame of 150.
    EXPECT_EQ(Convert(has, src, 480, dst, 149), 8u);
    // 720 bytes hold one whole frame and a half: the half is left unused for the next call.
    EXPECT_EQ(Convert(has, src, 720, dst, 2000, &su, &du), 0u);
    EXPECT_EQ(su, 480u);
    EXPECT_EQ(du, 150u);
    // A destination for two frames takes two of four.
    EXPECT_EQ(Convert(has, src, 1920, dst, 300, &su, &du), 0u);
    // Two frames of 480 bytes were read, and the call still succeeds. A caller has to go by the
    // used lengths and hand in the other 960 bytes again.
    EXPECT_EQ(su, 960u);
    EXPECT_EQ(du, 300u);
    acmStreamClose(has, 0);
}

// The whole source is converted (it used to be the first 480 bytes, reported as all used),
// and the stream's output is the reference's over the same audio.
TEST_F(Vxg726, EncodeConvertsTheWholeSource) {
    for (DWORD rate : {2000u, 3000u, 4000u, 5000u}) {
        HACMSTREAM has = nullptr;
        ASSERT_EQ(Open(&has, kPcm, G726(rate)), 0u);
        auto pcm = g726test::MakeTestSignal(1920 * 10);
        std::vector<uint8_t> out;
        // 1920 samples are 8 frames, passed as 3840 bytes. The ten calls share one stream, so the
        // codec state has to carry over between them to match the reference.
        for (size_t at = 0; at < pcm.size(); at += 1920) {
            std::vector<uint8_t> src(reinterpret_cast<uint8_t*>(pcm.data() + at),
                                     reinterpret_cast<uint8_t*>(pcm.data() + at + 1920));
            // 1920 samples last 0.24 seconds, so the output is rate * 0.24 bytes: 480 at 2000 and
            // 1200 at 5000. The buffer fits exactly.
            std::vector<uint8_t> dst(rate * 24 / 100);
            DWORD su = 0, du = 0;
            ASSERT_EQ(Convert(has, src, 3840, dst, static_cast<DWORD>(dst.size()), &su, &du), 0u);
            EXPECT_EQ(su, 3840u);
            ASSERT_EQ(du, rate * 24 / 100);
            out.insert(out.end(), dst.begin(), dst.end());
        }
        EXPECT_EQ(out, g726test::SpandspEncode(pcm, static_cast<int>(rate * 8))) << rate;
        acmStreamClose(has, 0);
    }
}

// Each stream has its own codec state and its own rate, whatever the process-wide current
// entry says: two streams at different rates, converting at the same time on two threads,
// each give the reference's output for its own rate.
TEST_F(Vxg726, StreamsAreIndependent) {
    auto pcm = g726test::MakeTestSignal(1920 * 20);
    // Runs on both threads with the same driver handle. pcm is just read, and each thread fills
    // its own output, so the test needs no lock.
    auto run = [&](DWORD rate, std::vector<uint8_t>* out) {
        HACMSTREAM has = nullptr;
        ASSERT_EQ(Open(&has, kPcm, G726(rate)), 0u);
        for (size_t at = 0; at < pcm.size(); at += 1920) {
            std::vector<uint8_t> src(reinterpret_cast<uint8_t*>(pcm.data() + at),
                                     reinterpret_cast<uint8_t*>(pcm.data() + at + 1920));
            std::vector<uint8_t> dst(rate * 24 / 100);
            DWORD du = 0;
            ASSERT_EQ(Convert(has, src, 3840, dst, static_cast<DWORD>(dst.size()), nullptr, &du), 0u);
            out->insert(out->end(), dst.begin(), dst.begin() + du);
            // Another format query in between moves the current entry.
            WAVEFORMATEX other = G726(rate == 2000 ? 5000 : 2000);
            // The query names the rate of the other stream. If a stream took its rate from the
            // current entry, its next conversion would change size or content.
            WAVEFORMATEX sug{};
            acmFormatSuggest(m_had, &other, &sug, sizeof(sug), 0);
        }
        acmStreamClose(has, 0);
    };
    std::vector<uint8_t> a, b;
    std::thread ta(run, 2000u, &a), tb(run, 5000u, &b);
    // Both threads must have ended before their outputs are compared.
    ta.join();
    tb.join();
    // The reference takes bit/s: 2000 * 8 = 16000.
    EXPECT_EQ(a, g726test::SpandspEncode(pcm, 16000));
    EXPECT_EQ(b, g726test::SpandspEncode(pcm, 40000));
}

TEST_F(Vxg726, DecodeCases) {
    HACMSTREAM has = nullptr;
    ASSERT_EQ(Open(&has, G726(3000), kPcm), 0u);
    std::vector<uint8_t> src(256, 0x33), dst(2048, 0);
    DWORD su = 0, du = 0;
    // 192 bytes at 3 bits a sample are 512 samples, or 1024 bytes of PCM, the most one call takes.
    EXPECT_EQ(Convert(has, src, 192, dst, 1024, &su, &du), 0u);
    EXPECT_EQ(du, 1024u);
    EXPECT_EQ(su, 192u);
    // 190 bytes are no multiple of 3, 195 bytes would be 520 samples, and 1022 bytes are one
    // sample short.
    EXPECT_EQ(Convert(has, src, 190, dst, 2048), 8u);
    EXPECT_EQ(Convert(has, src, 195, dst, 2048), 8u);
    EXPECT_EQ(Convert(has, src, 192, dst, 1022), 8u);
    // An empty source is no error: the header can be prepared and the call reports 0 bytes.
    EXPECT_EQ(Convert(has, src, 0, dst, 2048, &su, &du), 0u);
    EXPECT_EQ(du, 0u);
    acmStreamClose(has, 0);

    // Through the manager the decoded stream is the reference's.
    ASSERT_EQ(Open(&has, G726(4000), kPcm), 0u);
    auto pcm = g726test::MakeTestSignal(240 * 40);
    auto code = g726test::SpandspEncode(pcm, 32000);
    std::vector<uint8_t> decoded;
    // 9600 samples are 4800 code bytes, so this makes 40 calls of 120 bytes, each giving 240
    // samples or 480 bytes.
    for (size_t at = 0; at < code.size(); at += 120) {
        std::vector<uint8_t> s(code.begin() + static_cast<long>(at), code.begin() + static_cast<long>(at) + 120),
            d(480);
        ASSERT_EQ(Convert(has, s, 120, d, 480, &su, &du), 0u);
        decoded.insert(decoded.end(), d.begin(), d.begin() + du);
    }
    auto ref = g726test::SpandspDecode(code, 32000, static_cast<int>(pcm.size()));
    // ref counts samples of 2 bytes, decoded counts bytes.
    ASSERT_EQ(decoded.size(), ref.size() * 2);
    EXPECT_EQ(std::memcmp(decoded.data(), ref.data(), decoded.size()), 0);
    acmStreamClose(has, 0);
}

TEST_F(Vxg726, ManagerRefusesBadInput) {
    HACMSTREAM has = nullptr;
    EXPECT_EQ(acmStreamOpen(&has, m_had, nullptr, &kPcm, nullptr, 0, 0, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(acmStreamOpen(nullptr, m_had, &kPcm, &kPcm, nullptr, 0, 0, 0), MMSYSERR_INVALPARAM);
    // PCM to PCM would give 512 from the driver, so the flag error shows that the manager checks
    // its arguments first.
    EXPECT_EQ(acmStreamOpen(&has, m_had, &kPcm, &kPcm, nullptr, 0, 0, 0x100), MMSYSERR_INVALFLAG);
    // A valid address that is not a driver handle: the manager has to recognise its own handles
    // and not just test for null.
    EXPECT_EQ(acmStreamOpen(&has, reinterpret_cast<HACMDRIVER>(&has), &kPcm, &kPcm, nullptr, 0, 0, 0),
              MMSYSERR_INVALHANDLE);
    WAVEFORMATEX g = G726(4000);
    ASSERT_EQ(Open(&has, kPcm, g), 0u);
    // Both buffers are twice what the header announces, so the enlarged lengths tried below still
    // lie inside real memory.
    std::vector<uint8_t> src(960, 0), dst(240, 0);
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof(h);
    h.pbSrc = src.data();
    h.cbSrcLength = 480;
    h.pbDst = dst.data();
    h.cbDstLength = 120;
    // The header is filled in but not prepared yet.
    EXPECT_EQ(acmStreamConvert(has, &h, 0), ACMERR_UNPREPARED);
    EXPECT_EQ(acmStreamConvert(has, nullptr, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(acmStreamConvert(nullptr, &h, 0), MMSYSERR_INVALHANDLE);
    h.cbStruct = 40;
    EXPECT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_INVALPARAM);
    // Restored so that the null destination is the one fault left in the next attempt.
    h.cbStruct = sizeof(h);
    h.pbDst = nullptr;
    EXPECT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_INVALPARAM);
    h.pbDst = dst.data();
    ASSERT_EQ(acmStreamPrepareHeader(has, &h, 0), 0u);
    // Preparation fixes the largest lengths, 480 and 120. A later conversion may not go beyond
    // them, for the destination here and for the source after it.
    h.cbDstLength = 240;  // grown after preparation
    EXPECT_EQ(acmStreamConvert(has, &h, 0), MMSYSERR_INVALPARAM);
    h.cbDstLength = 120;
    h.cbSrcLength = 960;
    EXPECT_EQ(acmStreamConvert(has, &h, 0), MMSYSERR_INVALPARAM);
    h.cbSrcLength = 480;
    // With the prepared lengths back in place it works, so the refused conversions left the header
    // prepared.
    EXPECT_EQ(acmStreamConvert(has, &h, 0), 0u);
    EXPECT_TRUE(h.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE);
    EXPECT_EQ(acmStreamUnprepareHeader(has, &h, 0), 0u);
    // The first call ended the preparation, so a second one finds nothing to undo.
    EXPECT_EQ(acmStreamUnprepareHeader(has, &h, 0), ACMERR_UNPREPARED);
    EXPECT_EQ(acmStreamClose(has, 0), 0u);
}

}  // namespace
