// The record a wall NVR logs in to another NVR with, byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/tvwall/tv_wall_remote_src.h"

namespace {

// Fills the first two 32-bit words of the 20-byte entry i in host byte order and leaves its other
// twelve bytes as they are; the block must hold at least (i + 1) * 20 bytes.
void PutEntry(std::vector<uint8_t>* block, int i, uint32_t address, uint32_t second) {
    std::memcpy(block->data() + i * 20, &address, 4);
    std::memcpy(block->data() + i * 20 + 4, &second, 4);
}

uint32_t Word(const uint8_t* p) {
    uint32_t w = 0;
    std::memcpy(&w, p, 4);
    return w;
}

TEST(TvWallRemoteSrc, TheRecordCarriesTheAddressEntrysSecondWordPortAccountAndName) {
    const uint32_t address = 0x0A01A8C0;
    // The second table has room for three 20-byte entries; both start zeroed, so an unset entry
    // has address 0 and matches nothing asked for here.
    std::vector<uint8_t> net(971), ethEx(60);
    PutEntry(&net, 0, 0x0B01A8C0, 0x11);
    PutEntry(&net, 2, address, 0x00FFFFFF);
    PutEntry(&net, 4, address, 0x0000FFFF);  // the last matching entry counts
    TTvWallRemoteSrcFrom from;
    from.dwAddress = address;
    from.wPort = 1722;
    from.pbyNet = net.data();
    from.szUser = "admin";
    from.szPassword = "0123456789abcdef0123456789abcdefXYZ";  // 35 characters: cut to 32
    from.szNvrName = "Depot";
    uint8_t rec[kTvWallRemoteSrcLen];
    // The non-zero fill makes the later checks meaningful: string ends and the zero tail from byte
    // 109 must be written by the call itself.
    std::memset(rec, 0xEE, sizeof rec);
    TvWallRemoteSrcRecord(from, rec);
    EXPECT_EQ(Word(rec), address);
    EXPECT_EQ(Word(rec + 4), 0x0000FFFFu);
    EXPECT_EQ(rec[8] | rec[9] << 8, 1722);
    EXPECT_STREQ(reinterpret_cast<const char*>(rec + 10), "admin");
    // The text fields lie 33 bytes apart (10, 43, 76, 109), so 32 characters and the closing zero
    // fill one exactly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec + 43)), "0123456789abcdef0123456789abcdef");
    EXPECT_STREQ(reinterpret_cast<const char*>(rec + 76), "Depot");
    for (size_t b = 109; b < kTvWallRemoteSrcLen; ++b) EXPECT_EQ(rec[b], 0) << b;

    // The extended entries come after the six, and only when given; no match leaves 0.
    PutEntry(&ethEx, 1, address, 0x00FCFFFF);
    from.pbyEthEx = ethEx.data();
    TvWallRemoteSrcRecord(from, rec);
    // Entry 4 of the first table still matches too, so this value shows that the extended match
    // wins.
    EXPECT_EQ(Word(rec + 4), 0x00FCFFFFu);
    from.dwAddress = 0x0C01A8C0;
    TvWallRemoteSrcRecord(from, rec);
    EXPECT_EQ(Word(rec + 4), 0u);
}

TEST(TvWallRemoteSrc, ExtendedEntriesByModelFromVersion10242) {
    // Model 86 gives the version border, 10241 against 10242; model 83 stays false even at 20000,
    // so the version alone does not decide.
    const struct {
        uint8_t model;
        uint16_t version;
        bool has;
    } cases[] = {{86, 10242, true},  {117, 12000, true}, {29, 10242, true},   {84, 10242, true},
                 {86, 10241, false}, {33, 10242, false}, {118, 10242, false}, {83, 20000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TvWallHasEthExPorts(c.model, c.version), c.has) << int(c.model) << " " << c.version;
}

}  // namespace
