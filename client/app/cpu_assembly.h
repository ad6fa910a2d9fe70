// Identification of the processor with the CPUID instruction: vendor, family, model and
// stepping, four instruction-set features, a model name from a table, and the rate of the
// time-stamp counter.
#pragma once

#include <cstdint>
#include <string>

class ICPUInfo {
public:
    virtual bool Identify() = 0;
    virtual uint64_t MeasureTscRate() = 0;
    virtual uint32_t GetSpeed() = 0;
    virtual std::string GetModelName() = 0;
    virtual std::string GetVendor() = 0;
    virtual uint16_t GetFamily() = 0;
    virtual uint16_t GetModel() = 0;
    virtual uint16_t GetStepping() = 0;
    virtual bool HasMMX() = 0;
    virtual bool HasSSE() = 0;
    virtual bool HasSSE2() = 0;
    virtual bool Has3DNow() = 0;
    virtual ~ICPUInfo() = default;
};

class CPUAssembly : public ICPUInfo {
public:
    bool Identify() override;
    uint64_t MeasureTscRate() override;
    uint32_t GetSpeed() override { return uint32_t(m_qwTscRate >> 20); }
    std::string GetModelName() override { return m_szModelName; }
    std::string GetVendor() override { return m_szVendor; }
    uint16_t GetFamily() override { return m_wFamily; }
    uint16_t GetModel() override { return m_wModel; }
    uint16_t GetStepping() override { return m_wStepping; }
    bool HasMMX() override { return m_dwFlags & 1; }
    bool HasSSE() override { return m_dwFlags & 4; }
    bool HasSSE2() override { return m_dwFlags & 8; }
    bool Has3DNow() override { return m_dwFlags & 2; }

    char m_szVendor[13] = {};
    char m_szModelName[35] = {};
    uint64_t m_qwTscRate = 0;
    uint16_t m_wFamily = 0, m_wModel = 0, m_wStepping = 0, m_wExtFamily = 0, m_wModelExt = 0;
    uint32_t m_dwFlags = 0;
};

// The model name of the table for a vendor text, family, model and the two extensions.
const char* CpuModelName(const char* vendor, int family, int model, int extFamily, int modelExt);
