// Cipher throughput on RTP-sized payloads, as the media library's payload protection runs
// them per packet: DES with a repeating key (the kept schedule) against a key that changes
// on every call, and AES in its three modes.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/osp/osp.h"

namespace {

constexpr u32 kPayload = 1400;

void BM_DesKeptKey(benchmark::State& state) {
    const u8 key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<u8> data(kPayload, 0x5a);
    for (auto _ : state) {
        u8 iv[8] = {};
        DesCipher(key, data.data(), kPayload, 0, static_cast<s32>(state.range(0)), iv);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPayload);
}
BENCHMARK(BM_DesKeptKey)->Arg(DES_MODE_ECB)->Arg(DES_MODE_CBC)->Arg(DES_MODE_CFB)->Arg(DES_MODE_OFB);

// Alternating directions with one key: costs the reversal of the subkeys only.
void BM_DesAlternatingDirection(benchmark::State& state) {
    const u8 key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<u8> data(kPayload, 0x5a);
    int direction = 0;
    for (auto _ : state) {
        DesCipher(key, data.data(), kPayload, direction ^= 1, DES_MODE_CBC, nullptr);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPayload);
}
BENCHMARK(BM_DesAlternatingDirection);

// The baseline: a new key on every call builds the schedule each time.
void BM_DesNewKeyEachCall(benchmark::State& state) {
    u8 key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<u8> data(kPayload, 0x5a);
    for (auto _ : state) {
        key[0] += 2;  // keeps the parity bit, changes the key
        DesCipher(key, data.data(), kPayload, 0, DES_MODE_CBC, nullptr);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPayload);
}
BENCHMARK(BM_DesNewKeyEachCall);

void BM_Aes(benchmark::State& state) {
    const u8 key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const u8 iv[16] = {};
    const s32 size = static_cast<s32>(kPayload / 16 * 16);
    std::vector<u8> in(static_cast<size_t>(size), 0x5a), out(in.size());
    const s32 keylen = static_cast<s32>(state.range(1));
    for (auto _ : state) {
        VxvAES(key, keylen, static_cast<s32>(state.range(0)), AES_DIR_ENCRYPT, iv, in.data(), size, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_Aes)
    ->Args({AES_MODE_ECB, 16})
    ->Args({AES_MODE_CBC, 16})
    ->Args({AES_MODE_CBC, 32})
    ->Args({AES_MODE_CFB1, 16});

}  // namespace

BENCHMARK_MAIN();
