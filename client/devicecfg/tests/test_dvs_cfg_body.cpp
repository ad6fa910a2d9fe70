// The write body of a device parameter block, byte for byte as the NVR reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/devicecfg/dvs_cfg_body.h"

namespace {

// Byte i holds i + 1, so a dropped or shifted byte shows up as a wrong value. The values wrap at
// 256 (index 255 holds 0), so only blocks shorter than that are free of zeros and can be told from
// the zero filling.
std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i + 1);
    return v;
}

// Byte 0 is the device number and byte 5 the channel. Bytes 1 and 4 change together between
// devices 128 and 129, from 2 and 1 to 5 and 2, which is why both sides of that edge are listed.
TEST(DvsChnAddr, DeviceKindAndChannelByteFollowTheDeviceNumberAndTheType) {
    const struct {
        uint8_t dev, chn, type;
        std::vector<uint8_t> addr;
    } rows[] = {
        {1, 0, DVS_CONFIG_BASE, {1, 2, 0, 0, 1, 0, 0, 0}},
        {7, 3, DVS_CONFIG_VIDEOENC, {7, 2, 0, 0, 1, 3, 0, 0}},
        {128, 0, DVS_CONFIG_BASE, {128, 2, 0, 0, 1, 0, 0, 0}},
        {129, 1, DVS_CONFIG_BASE, {129, 5, 0, 0, 2, 1, 0, 0}},
        // No channel: 0, except the serial and alarm blocks, which carry 255.
        {2, 255, DVS_CONFIG_BASE, {2, 2, 0, 0, 1, 0, 0, 0}},
        {2, 255, DVS_CONFIG_SERIAL, {2, 2, 0, 0, 1, 255, 0, 0}},
        {2, 255, DVS_CONFIG_ALARM, {2, 2, 0, 0, 1, 255, 0, 0}},
    };
    for (const auto& r : rows) {
        uint8_t addr[kDvsChnAddrLen];
        BuildDvsChnAddr({r.dev, r.chn, 1}, r.type, addr);
        EXPECT_EQ(std::vector<uint8_t>(addr, addr + 8), r.addr) << int(r.dev) << "/" << int(r.chn);
    }
}

TEST(DvsCfgBody, ShortBlocksFillA1024ByteBodyLongerOnesTravelWhole) {
    const TDvsPageContext ctx{1, 0, 1};
    const auto net = Counting(971);
    const auto body = BuildDvsCfgBody(ctx, DVS_CONFIG_NETWORK, net.data(), 971, 13000);
    // The head is 11 bytes: the 8 address bytes, the type, then the length with its low byte
    // first. 971 is 0x03CB, hence 0xCB, 0x03.
    std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 0, 0, 0, 2, 0xCB, 0x03};
    golden.insert(golden.end(), net.begin(), net.end());
    golden.resize(1024, 0);  // 42 zero bytes after the data
    EXPECT_EQ(body, golden);

    // 1013 data bytes still fit; 1014 make the body 11 + n.
    EXPECT_EQ(BuildDvsCfgBody(ctx, DVS_CONFIG_CAMERA, Counting(1013).data(), 1013, 13000).size(), 1024u);
    EXPECT_EQ(BuildDvsCfgBody(ctx, DVS_CONFIG_CAMERA, Counting(1014).data(), 1014, 13000).size(), 1025u);

    const auto motion = Counting(4446);
    const auto big = BuildDvsCfgBody(ctx, DVS_CONFIG_MOTIONDETECT, motion.data(), 4446, 13000);
    ASSERT_EQ(big.size(), 4457u);
    EXPECT_EQ(big[8], 20);
    // 4446 needs both length bytes; the shift binds tighter than the bitwise or.
    EXPECT_EQ(big[9] | big[10] << 8, 4446);
    EXPECT_TRUE(std::equal(motion.begin(), motion.end(), big.begin() + 11));
}

TEST(DvsCfgBody, OldNvrsGetTheShortEncoderRecordAndThePackedAudioRecord) {
    const TDvsPageContext ctx{1, 0, 1};
    const auto enc = Counting(70);
    const auto oldEnc = BuildDvsCfgBody(ctx, DVS_CONFIG_VIDEOENC, enc.data(), 70, 12821);
    ASSERT_EQ(oldEnc.size(), 1024u);
    EXPECT_EQ(oldEnc[9], 70);  // the page's length, also in the old form
    // Only the first 66 of the 70 bytes travel. The next one would be 67, so the zero at 11 + 66
    // proves the cut.
    EXPECT_TRUE(std::equal(enc.begin(), enc.begin() + 66, oldEnc.begin() + 11));
    EXPECT_EQ(oldEnc[11 + 66], 0);
    const auto newEnc = BuildDvsCfgBody(ctx, DVS_CONFIG_SECVIDEOENC, enc.data(), 70, 12822);
    EXPECT_EQ(newEnc[11 + 69], 70);

    const auto audio = Counting(39);
    const auto packed = BuildDvsCfgBody(ctx, DVS_CONFIG_AUDIOENC, audio.data(), 39, 12821);
    // Source byte 0 is followed by bytes 4 to 17; the values 2, 3 and 4 are left out. That makes 1
    // + 14 = 15 bytes, while the length field still says 39.
    const std::vector<uint8_t> golden15 = {1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 11, packed.begin() + 26), golden15);
    EXPECT_EQ(packed[26], 0);
    EXPECT_EQ(packed[9], 39);
    const auto whole = BuildDvsCfgBody(ctx, DVS_CONFIG_AUDIOENC, audio.data(), 39, 12822);
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), whole.begin() + 11));
    // The 11-byte old form goes as it is.
    const auto eleven = BuildDvsCfgBody(ctx, DVS_CONFIG_AUDIOENC, audio.data(), 11, 10000);
    EXPECT_TRUE(std::equal(audio.begin(), audio.begin() + 11, eleven.begin() + 11));
    EXPECT_EQ(eleven[22], 0);
}

TEST(DvsCfgBody, BlocksBeyondTheBufferAreRefused) {
    // One byte over the limit, so the refused call still points at as much data as it claims.
    const auto data = Counting(kDvsCfgMaxData + 1);
    EXPECT_EQ(BuildDvsCfgBody({1, 0, 1}, DVS_CONFIG_CAMERA, data.data(), uint16_t(kDvsCfgMaxData), 13000).size(),
              kDvsCfgBufLen);
    EXPECT_TRUE(
        BuildDvsCfgBody({1, 0, 1}, DVS_CONFIG_CAMERA, data.data(), uint16_t(kDvsCfgMaxData + 1), 13000).empty());
    // A write without data (the image reset) is a head and zero filling.
    const auto reset = BuildDvsCfgBody({1, 0, 1}, DVS_CONFIG_IMAGE_RESET, nullptr, 0, 13000);
    // A null pointer is accepted here because the length is 0.
    ASSERT_EQ(reset.size(), 1024u);
    EXPECT_EQ(reset[8], 31);
}

}  // namespace
