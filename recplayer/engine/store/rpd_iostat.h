// I/O statistics of the store: per partition and direction the transfer speed over a
// period, and process-wide (switched by rpd_get_time) the slowest transfer, the average
// time and the count of transfers above a high line fixed after 15 minutes.
#ifndef RECPLAYER_ENGINE_STORE_RPD_IOSTAT_H
#define RECPLAYER_ENGINE_STORE_RPD_IOSTAT_H

#include <cstdint>
#include <string>

// System time in seconds x 1000 plus the milliseconds of the local time.
uint64_t rpd_now_ms();

// Speed of one direction of a partition; updated without a lock, for diagnosis only.
class CRpdSpeedStat {
public:
    void Setup(uint32_t dwThreshold, uint32_t dwPeriodSec, uint64_t qwStartSec, bool bWrite,
               const std::string& strPart);
    void Begin(uint64_t qwNowMs);
    void End(uint64_t qwBytes, uint64_t qwNowMs);
    // The rate of the last finished period, bytes per second (-1: none).
    int64_t LastRate() const { return m_nLastRate; }
    // The rate below which a period is slow (bytes per second); kept for diagnosis.
    uint32_t Threshold() const { return m_dwThreshold; }

private:
    uint32_t m_dwThreshold = 0, m_dwPeriod = 0;
    uint64_t m_qwLast = 0, m_qwPeriodStart = 0, m_qwBytes = 0;
    uint32_t m_dwMs = 0;
    int64_t m_nLastRate = -1;
    bool m_bWrite = false;
    std::string m_strPart;
};

// Mode word of a transfer as the dispatcher names it: area in the low 16 bits, bit 24 write.
enum : uint32_t { RPD_IO_WRITE = 0x1000000 };
// Records a finished transfer in the time statistics switched on (0x20, 0x80, 0x100, 0x200).
void rpd_iostat_transfer(uint32_t dwMode, uint32_t dwPid, uint32_t dwBid, uint64_t qwPos, uint32_t dwLen,
                         uint64_t qwStartMs, uint64_t qwEndMs);
// Clears the measurement of type 7, 8 or 9 (when it is switched on).
void rpd_iostat_clear(uint32_t dwType);
uint32_t rpd_iostat_threshold();

struct TRpdIoTimes {
    uint32_t dwMaxPid = 0, dwMaxBid = 0, dwMaxLen = 0, dwMaxMode = 0;
    uint64_t qwMaxPos = 0, qwMaxEnd = 0;
    uint32_t dwMaxElapsed = 0;
    uint64_t qwSum = 0, qwSumStart = 0;
    uint32_t dwCount = 0;
    uint64_t qwHighStart = 0;
    uint32_t dwHighMax = 0, dwHighLine = 0, dwHighCount = 0;
    bool bHighFixed = false;
};
TRpdIoTimes rpd_iostat_get();

// Print the measurements: flag 1 at the error level, 0 at the warning level.
void rpdata_print_max_io_time(int bErr);
void rpdata_print_avg_io_time(int bErr);
void rpdata_print_stat_high_io_times(int bErr);
// The diagnostic commands that print the measurements.
void rpd_get_max_io_time();
void rpd_get_avg_io_time();
void rpd_get_high_io_times();

#endif
