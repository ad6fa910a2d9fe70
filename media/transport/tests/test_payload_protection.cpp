// Payload protection between the send and receive engines: the sender's packets leave with
// the active payload type and an enciphered, padded payload (the header in the clear), and
// a receiver with the same key gives the frame back as it was sent.
#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "media/transport/net_rcv.h"
#include "media/transport/net_snd.h"
#include "media/transport/tests/test_util.h"
#include "platform/osp/osp_cipher.h"

using namespace mntest;

namespace {
using Bytes = std::vector<u8>;

// Not the frame's own PCMA type, so the checks can tell a renumbered packet from one that kept its
// media type. The receiver has to be told the same number to map it back.
constexpr u8 kActivePT = 120;

struct TCase {
    const char* what;
    u8 cipher;
    s32 mode;
    u16 keyLen;
    // The frame is padded up to whole cipher blocks: 100 bytes become 104 with the 8-byte blocks
    // of DES and 112 with the 16-byte blocks of AES, CFB1 included.
    u32 wireLen;  // the protected payload of a 100-byte frame
};

// A plain UDP socket on loopback that takes the sender's packets as raw bytes, ahead of any
// receive engine. The constructor reports failure only through ok, so a test must check that
// before calling Next.
class Capture {
public:
    Capture() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = Loopback();
        a.sin_port = htons(port);
        ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        // Bounds the wait in Next to 10 s, so a packet that never comes fails the test instead of
        // hanging it.
        timeval tv{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~Capture() { close(fd); }
    Bytes Next() {
        Bytes b(2048);
        ssize_t n = recv(fd, b.data(), b.size(), 0);
        // A timeout or error gives -1 from recv and so an empty buffer, which the caller's size
        // check catches.
        b.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return b;
    }
    // The member initialisers run before the constructor body, so the port is already chosen when
    // bind uses it.
    u16 port = FreePortPair();
    int fd = -1;
    bool ok = false;
};

// Each case runs one frame through a fresh sender and socket, deciphers the captured packet
// independently of the receive engine, then feeds that same packet to a fresh receiver. A mistake
// shared by both engines would still show in the middle step.
TEST(PayloadProtection, EncipheredOnTheWireAndClearAtTheReceiver) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    const TCase cases[] = {
        {"DES CBC", PAYLOAD_CIPHER_DES, DES_MODE_CBC, 8, 104},
        {"AES CBC", PAYLOAD_CIPHER_AES, AES_MODE_CBC, 16, 112},
        {"AES CFB1", PAYLOAD_CIPHER_AES, AES_MODE_CFB1, 32, 112},
    };
    // Sized for the longest key in the table; a shorter case uses the first keyLen bytes.
    Bytes key(32);
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<u8>(0x31 + 7 * i);
    Bytes frame(100);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<u8>(i);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Capture cap;
        ASSERT_TRUE(cap.ok);
        CVxvNetSnd snd;
        ASSERT_EQ(snd.Create(4096, 64000, 25, MEDIA_TYPE_PCMA, 0x55), 0);
        ASSERT_EQ(snd.SetNetSndParam(SndParam(FreePortPair(), cap.port)), 0);
        ASSERT_EQ(snd.SetEncryptKey(key.data(), c.keyLen, c.cipher, c.mode), 0);
        ASSERT_EQ(snd.SetActivePT(kActivePT), 0);
        TAdvancedSndInfo si{};
        snd.GetAdvancedSndInfo(&si);
        EXPECT_EQ(si.m_bEncryption, 1);
        EXPECT_EQ(si.m_byEncryptMode, c.cipher);
        EXPECT_EQ(si.m_wKeySize, c.keyLen);
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_PCMA;
        f.m_pData = frame.data();
        f.m_dwDataSize = static_cast<u32>(frame.size());
        f.m_dwTimeStamp = 800;
        f.m_byAudioMode = 3;
        ASSERT_EQ(snd.Send(&f, 1), 0);
        Bytes wire = cap.Next();
        // The extension length sits in bytes 14 and 15, so 16 bytes must be there before it is
        // read.
        ASSERT_GE(wire.size(), 16u);
        // The RTP header is 12 bytes; with the extension bit set, 4 more bytes and the extension's
        // 32-bit words follow. A length of 1 gives 16 + 4 = 20. Contributing sources are not
        // counted in.
        const size_t head = wire[0] & 0x10 ? 16 + 4 * size_t{LoadBe16(&wire[14])} : 12;
        ASSERT_EQ(wire.size(), head + c.wireLen);
        EXPECT_EQ(wire[0] & 0x20, 0x20) << "padding bit";
        // The mask removes the marker bit, which shares this byte with the payload type.
        EXPECT_EQ(wire[1] & 0x7F, kActivePT);
        const auto payload = wire.begin() + static_cast<long>(head);
        EXPECT_NE(Bytes(payload, payload + 100), frame) << "the payload left in the clear";
        // Deciphered by hand with the vector of the packet's sequence number and time stamp:
        // the frame, then zero bytes whose last holds their count.
        Bytes clear(payload, wire.end());
        const u8 seq[2] = {wire[2], wire[3]}, ts[4] = {wire[4], wire[5], wire[6], wire[7]};
        // DES takes 8 bytes of vector: sequence number, time stamp, sequence number. For sequence
        // 1 and time stamp 800 that is 00 01 00 00 03 20 00 01.
        Bytes v = {seq[0], seq[1], ts[0], ts[1], ts[2], ts[3], seq[0], seq[1]};
        if (c.cipher == PAYLOAD_CIPHER_AES) {
            // Carries the same six-byte pattern on to the 16 bytes of an AES block, ending after
            // the first half of the time stamp.
            v.insert(v.end(), {ts[0], ts[1], ts[2], ts[3], seq[0], seq[1], ts[0], ts[1]});
            ASSERT_GT(VxvAES(key.data(), c.keyLen, c.mode, AES_DIR_DECRYPT, v.data(), clear.data(),
                             static_cast<s32>(clear.size()), clear.data()),
                      0);
        } else {
            // No result is checked on this path; a failure shows in the comparison with expect.
            DesCipher(key.data(), clear.data(), static_cast<u32>(clear.size()), 1, c.mode, v.data());
        }
        Bytes expect = frame;
        expect.resize(c.wireLen, 0);
        // For DES the tail is 00 00 00 04, for AES eleven zero bytes and then 12.
        expect.back() = static_cast<u8>(c.wireLen - 100);
        EXPECT_EQ(clear, expect);

        Collector got;
        CVxvNetRcv rcv;
        ASSERT_EQ(rcv.Create(4096, &Collector::Proc, got.Ctx(), 0), 0);
        ASSERT_EQ(rcv.SetDecryptKey(key.data(), c.keyLen, c.cipher, c.mode), 0);
        // Without this mapping the receiver would have no way to report type 120 as PCMA.
        ASSERT_EQ(rcv.SetActivePT(kActivePT, MEDIA_TYPE_PCMA), 0);
        rcv.StartRcv();
        // The packet is still enciphered here, since the deciphering above worked on a copy.
        rcv.InputRtpData(wire.data(), static_cast<u32>(wire.size()), 1);
        auto list = got.Take();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].type, MEDIA_TYPE_PCMA);
        EXPECT_EQ(list[0].data, frame);

        // A payload that is no whole number of blocks, and a packet of another type: both
        // are dropped and counted lost.
        TRcvStatistics before{};
        rcv.GetStatistics(&before);
        // One byte short of whole blocks: 103 for DES, 111 for AES. The payload type is right, so
        // only the length can cause the drop.
        Bytes odd = RtpPacket(kActivePT, 2, 960, 0x55, true, Bytes(c.wireLen - 1, 0x11));
        // Here the length is right and the payload type is not the active one.
        Bytes other = RtpPacket(MEDIA_TYPE_PCMA, 3, 1120, 0x55, true, Bytes(c.wireLen, 0x22));
        rcv.InputRtpData(odd.data(), static_cast<u32>(odd.size()), 1);
        rcv.InputRtpData(other.data(), static_cast<u32>(other.size()), 1);
        TRcvStatistics after{};
        rcv.GetStatistics(&after);
        EXPECT_EQ(after.m_dwPackLose, before.m_dwPackLose + 2);
        // Take leaves the list in place, so the one frame counted is the first one and neither bad
        // packet added another.
        EXPECT_EQ(got.Take().size(), 1u);
    }
}

// Keys the ciphers cannot take are refused; without a key packets pass as they are.
TEST(PayloadProtection, KeyChecksAndNoKey) {
    CVxvNetSnd snd;
    // One byte longer than the longest AES key, so the 33-byte length passed below stays inside
    // the array.
    u8 key[33] = {};
    EXPECT_EQ(snd.SetEncryptKey(key, 7, PAYLOAD_CIPHER_DES, 0), ERROR_SND_PARAM);
    // AES keys are 16, 24 or 32 bytes long.
    EXPECT_EQ(snd.SetEncryptKey(key, 20, PAYLOAD_CIPHER_AES, AES_MODE_ECB), ERROR_SND_PARAM);
    EXPECT_EQ(snd.SetEncryptKey(key, 16, 2, 0), ERROR_SND_PARAM);
    Collector got;
    CVxvNetRcv rcv;
    ASSERT_EQ(rcv.Create(4096, &Collector::Proc, got.Ctx(), 0), 0);
    EXPECT_EQ(rcv.SetDecryptKey(key, 33, PAYLOAD_CIPHER_AES, AES_MODE_ECB), ERROR_NET_RCV_PARAM);
    TAdvancedRcvInfo ri{};
    rcv.GetAdvancedRcvInfo(&ri);
    // The refused key must not leave deciphering switched on.
    EXPECT_EQ(ri.m_bDecryption, 0);
    rcv.StartRcv();
    // 100 bytes is no multiple of 8 or 16, so a receiver that still expected cipher blocks would
    // not deliver this payload.
    Bytes clear = RtpPacket(MEDIA_TYPE_PCMA, 1, 160, 0x55, true, Bytes(100, 0x33));
    rcv.InputRtpData(clear.data(), static_cast<u32>(clear.size()), 1);
    auto list = got.Take();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].data, Bytes(100, 0x33));
}

}  // namespace
