#include "client/app/cpu_assembly.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace {

struct TModelRow {
    int model;
    const char* name;
};

const char* Pick(const TModelRow* rows, size_t n, int model, const char* other) {
    for (size_t i = 0; i < n; ++i)
        if (rows[i].model == model) return rows[i].name;
    return other;
}
#define PICK(rows, model, other) Pick(rows, sizeof(rows) / sizeof(rows[0]), model, other)

const TModelRow kIntel4[] = {{0, "INTEL 486 DX-25/33"}, {1, "INTEL 486 DX-50"}, {2, "INTEL 486 SX"},
                             {3, "INTEL 486 DX2"},      {4, "INTEL 486 SL"},    {5, "INTEL 486 SX2"},
                             {7, "INTEL 486 DX2-WB"},   {8, "INTEL 486 DX4"},   {9, "INTEL 486 DX4-WB"}};
const TModelRow kIntel5[] = {{0, "INTEL Pentium 60/66 A-step"}, {1, "INTEL Pentium 60/66"},
                             {2, "INTEL Pentium 75-200"},       {3, "INTEL OverDrive PODP5V83"},
                             {4, "INTEL Pentium MMX"},          {7, "INTEL Mobile Pentium 75-200"},
                             {8, "INTEL Mobile Pentium MMX"}};
const TModelRow kIntel6[] = {{1, "INTEL  Pentium Pro A-Step"},     {2, "INTEL  Pentium Pro"},
                             {3, "INTEL  Pentium II Klamath"},     {5, "INTEL  Pentium II Deschutes"},
                             {6, "INTEL  Celeron Mendocino"},      {7, "INTEL  Pentium III Katmai"},
                             {8, "INTEL  Pentium III Coppermine"}, {9, "INTEL  Mobile Pentium III"},
                             {10, "INTEL  Pentium III (0.18um)"},  {11, "INTEL  Pentium III (0.13um)"}};
const TModelRow kAmd4[] = {{3, "AMD 486 DX2"},    {7, "AMD 486 DX2-WB"}, {8, "AMD 486 DX4"},
                           {9, "AMD 486 DX4-WB"}, {14, "AMD Am5x86-WT"}, {15, "AMD Am5x86-WB"}};
const TModelRow kAmd5[] = {{0, "AMD K5 SSA5"}, {1, "AMD K5"},   {2, "AMD K5"},   {3, "AMD K5"},    {6, "AMD K6"},
                           {7, "AMD K6"},      {8, "AMD K6-2"}, {9, "AMD K6-3"}, {13, "AMD K6-3+"}};
const TModelRow kAmd6[] = {{0, "AMD Athlon (25um)"}, {1, "AMD Athlon (25um)"},       {2, "AMD Athlon (18um)"},
                           {3, "AMD Duron"},         {4, "AMD Athlon Thunderbird"},  {6, "AMD Athlon Palamino"},
                           {7, "AMD Duron Morgan"},  {8, "AMD Athlon Thoroughbred"}, {10, "AMD Athlon Barton"}};

}  // namespace

const char* CpuModelName(const char* vendor, int family, int model, int extFamily, int modelExt) {
    if (strcmp(vendor, "GenuineIntel") == 0) {
        switch (family) {
            case 4: return PICK(kIntel4, model, "unknown");
            case 5: return PICK(kIntel5, model, "unknown");
            case 6: return PICK(kIntel6, model, "INTEL Itanium");  // 0, 4 and 12 to 15
            case 7: return "INTEL Itanium";
            case 15:
                if (extFamily == 1) return "INTEL Itanium 2 (IA-64)";
                if (extFamily != 0) return "unknown";
                if (modelExt <= 1) return "INTEL Pentium IV (0.18 \xB5m)";
                if (modelExt == 2) return "INTEL Pentium IV (0.13 \xB5m)";
                if (modelExt == 3) return "INTEL Pentium IV (0.09 \xB5m)";
                return "unknown";
            default: return "INTEL";
        }
    }
    if (strcmp(vendor, "AuthenticAMD") == 0) {
        switch (family) {
            case 4: return PICK(kAmd4, model, "unknown");
            case 5: return PICK(kAmd5, model, "unknown");
            case 6: return PICK(kAmd6, model, "unknown");
            case 15:
                if (extFamily == 0 && modelExt == 4) return "AMD Athlon 64";
                if (extFamily == 0 && modelExt == 5) return "AMD Athlon 64FX Operon";
                return "AMD";
            default: return "AMD";
        }
    }
    if (strcmp(vendor, "CyrixInstead") == 0) return "Cyrix";
    if (strcmp(vendor, "CentaurHauls") == 0) return "Centaur";
    return "unknown";
}

uint64_t CPUAssembly::MeasureTscRate() {
#if defined(__x86_64__) || defined(__i386__)
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    uint64_t t0 = __rdtsc();
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1000000000LL + (now.tv_nsec - start.tv_nsec) >= 1000000000LL) break;
    }
    return __rdtsc() - t0;
#else
    return 0;
#endif
}

bool CPUAssembly::Identify() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0, &a, &b, &c, &d)) return false;
    *this = CPUAssembly{};
    memcpy(m_szVendor, &b, 4);
    memcpy(m_szVendor + 4, &d, 4);
    memcpy(m_szVendor + 8, &c, 4);
    unsigned sig = 0, feat = 0, ext = 0;
    __get_cpuid(1, &sig, &b, &c, &feat);
    unsigned maxExt = __get_cpuid_max(0x80000000u, nullptr);
    if (maxExt >= 0x80000001u) __get_cpuid(0x80000001u, &a, &b, &c, &ext);
    if (feat & (1u << 23)) m_dwFlags |= 1;
    if (feat & (1u << 25)) m_dwFlags |= 4;
    if (feat & (1u << 26)) m_dwFlags |= 8;
    if (ext & (1u << 31)) m_dwFlags |= 2;
    m_wFamily = uint16_t((sig >> 8) & 0xF);
    m_wModel = uint16_t((sig >> 4) & 0xF);
    m_wStepping = uint16_t(sig & 0xF);
    m_wExtFamily = m_wFamily == 15 ? uint16_t((sig >> 20) & 0xFF) : 0;
    m_wModelExt = m_wModel == 15 ? uint16_t((sig >> 12) & 0xF) : 0;
    m_qwTscRate = MeasureTscRate();
    snprintf(m_szModelName, sizeof m_szModelName, "%s",
             CpuModelName(m_szVendor, m_wFamily, m_wModel, m_wExtFamily, m_wModelExt));
    return true;
#else
    return false;
#endif
}
