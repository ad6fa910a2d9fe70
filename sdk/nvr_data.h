// Per-NVR state of the SDK: the credentials and address of the login, the lists of the last
// record query, the login count and the semaphore that serialises requests to the NVR.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/osp/osp.h"
#include "sdk/records/sdk_dev_records.h"
#include "sdk/records/sdk_rec_records.h"

class CNCLibData;
class IManagerDisp;

namespace recsdk {

class CVxvEncoderAdapter;

class CNvrData {
public:
    explicit CNvrData(uint8_t nvrId);
    virtual ~CNvrData();
    CNvrData(const CNvrData&) = delete;
    CNvrData& operator=(const CNvrData&) = delete;

    CNCLibData* GetLibData() const;
    IManagerDisp* GetManagerDisp() const;
    // The NVR's address as text: the login's, else the connection's.
    std::string AddressText() const;

    uint8_t m_byNvrId;
    char m_achUserName[33] = {};
    char m_achPassword[33] = {};  // 32 bytes and a zero
    uint8_t m_byUseDomain = 0;
    char m_achIp[250] = {};
    char m_achText2[250] = {};
    char m_achText3[250] = {};
    uint16_t m_wPort = 0;
    uint8_t m_abyBlock[64] = {};
    uint32_t m_dwIp = 0;
    // Results of the last record query, indexed by the NVR's item index. Written by the
    // query task, read by the item exports once the query has finished.
    std::vector<NORV_RECSDK::TSDK_NVRRecordItemInfo> m_vecRecordItems;
    std::vector<uint32_t> m_vecRecordIds;  // the NVR's id of each record item
    std::vector<NORV_RECSDK::TSDK_NVRRecordAlarmInfo> m_vecRecordAlarms;
    std::vector<NORV_RECSDK::TSDK_NVRRecordTag> m_vecRecordTags;
    void ClearRecordLists();
    // Counted by the login and logout tasks; set to 0 by the disconnect notice on the NVR's
    // connection thread.
    std::atomic<int32_t> m_nLoginCount{0};
    // The account of the login that holds the connection; a further login of the NVR while
    // it is connected must name the same account.
    char m_achLoginUser[33] = {};
    char m_achLoginPassword[33] = {};
    SEMHANDLE m_hReqSem = nullptr;

    // Pictures found by tracking searches, in the order found (a search appends).
    void AddTrackItem(const NORV_RECSDK::TSDK_TrackeItemInfo& item);
    int GetTrackItemCount();
    bool GetTrackItem(int index, NORV_RECSDK::TSDK_TrackeItemInfo* out);
    std::mutex m_trackLock;
    std::vector<NORV_RECSDK::TSDK_TrackeItemInfo> m_vecTrackItems;
    // Flow-statistics events counted by their number (0..127).
    uint32_t m_adwStatistics[128] = {};

    // The audio call: its sender, the device it was started for (255: none), the local port
    // it sends from and whether the caller supplies the frames (source mode 0).
    int StartAudio(int32_t sourceMode, bool encoderChoice, uint32_t localPort);
    int StopAudio();
    int SetAudioVolume(uint8_t volume);
    int GetAudioVolume(uint8_t* volume);
    int SendAudioFrame(const uint8_t* data, uint32_t len, uint32_t frameWord);
    CVxvEncoderAdapter* m_pAudioAdapter = nullptr;
    uint8_t m_byCallTarget = 255;
    uint32_t m_dwAudioPort = 0;
    int32_t m_nAudioSourceMode = 1;
};

// The NvrID and the NVR data an instance-map entry was made with.
class TNVRInstID {
public:
    TNVRInstID(int32_t id, CNvrData* data) : m_nNvrId(id), m_pNvrData(data) {}
    virtual ~TNVRInstID() = default;
    int32_t m_nNvrId;
    CNvrData* m_pNvrData;
};

}  // namespace recsdk
