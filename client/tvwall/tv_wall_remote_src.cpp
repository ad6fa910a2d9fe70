#include "client/tvwall/tv_wall_remote_src.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kAddrAt = 0, kSecondWordAt = 4, kPortAt = 8, kUserAt = 10, kPasswordAt = 43, kNvrNameAt = 76;
constexpr size_t kTextMax = 32;
constexpr int kNetEntries = 6, kEthExEntries = 3;
constexpr size_t kEntryLen = 20;
constexpr uint16_t kEthExVersion = 10242;

// Model codes with the extended Ethernet entries, as the main window reads them at login.
struct TModelRange {
    uint8_t first, last;
};
constexpr TModelRange kEthExModels[] = {{29, 32}, {84, 88}, {115, 117}};

void PutText(uint8_t* at, const char* text) {
    if (text) std::memcpy(at, text, strnlen(text, kTextMax));
}

// The second word of the last entry with that address; `word` keeps its value when none has.
void SecondWordOf(const uint8_t* entries, int count, uint32_t address, uint32_t* word) {
    for (int i = 0; entries && i < count; ++i) {
        const uint8_t* e = entries + size_t(i) * kEntryLen;
        uint32_t a = 0;
        std::memcpy(&a, e, 4);
        if (a == address) std::memcpy(word, e + 4, 4);
    }
}

}  // namespace

void TvWallRemoteSrcRecord(const TTvWallRemoteSrcFrom& from, uint8_t out[kTvWallRemoteSrcLen]) {
    std::memset(out, 0, kTvWallRemoteSrcLen);
    std::memcpy(out + kAddrAt, &from.dwAddress, 4);
    uint32_t word = 0;
    SecondWordOf(from.pbyNet, kNetEntries, from.dwAddress, &word);
    SecondWordOf(from.pbyEthEx, kEthExEntries, from.dwAddress, &word);
    std::memcpy(out + kSecondWordAt, &word, 4);
    std::memcpy(out + kPortAt, &from.wPort, 2);
    PutText(out + kUserAt, from.szUser);
    PutText(out + kPasswordAt, from.szPassword);
    PutText(out + kNvrNameAt, from.szNvrName);
}

bool TvWallHasEthExPorts(uint8_t model, uint16_t version) {
    return version >= kEthExVersion && std::any_of(std::begin(kEthExModels), std::end(kEthExModels),
                                                   [model](auto r) { return model >= r.first && model <= r.last; });
}
