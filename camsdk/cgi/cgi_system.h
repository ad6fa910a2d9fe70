// System requests: device information and advanced settings, battery, time settings, the
// serial port, LED find, reboot, factory default, and the requests of configuration file and
// firmware transfer.
#ifndef CAMSDK_CGI_CGI_SYSTEM_H
#define CAMSDK_CGI_CGI_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TIpcDeviceInfo {
    char devicename[65];
    char devicetype[65];
    char deviceserial[65];
    char firmwareversion[65];
    char softversion[65];
    uint8_t videosourcenum;
    uint8_t cardnum;
    uint8_t slotnum;
    uint8_t casenum;
};
struct TIpcAdvanced {
    char norvvsiptimestamp[33];
    char norvvsipavalive[33];
    char onvifavalive[33];
    char gb28181avalive[33];
    char cgiavalive[33];
    char osdpicsource[33];
    char osdpicfont[33];
    uint8_t tccontrol;
};
struct TIpcSystemTime {
    char timezone[8];
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};
struct TIpcTimeAuto {
    uint8_t enable;
    uint8_t mode;  // 0 "ntp", 1 "inputprotocol"
    char url[260];
    uint16_t port;
    uint16_t timespeed;
};
struct TIpcDst {
    uint8_t enable;
    uint8_t startmonth, startweekindex, startweekday, starthour;
    uint8_t endmonth, endweekindex, endweekday, endhour;
    uint8_t offset;
};
struct TIpcRsInfo {
    char mode[33];
    uint32_t baudrate;
    uint32_t databit;
    uint32_t stopbit;
    uint8_t addressnum;
    char paritybit[17];
    char streamcontrol[17];
    char controlprotocol[33];
};
struct TIpcLedFind {
    uint8_t byReserved;
    const char* szSpeed;  // the speed word
};
struct TIpcConfigFile {
    uint32_t filelength;
    uint32_t sendlenmax;
    char path[260];
};
struct TIpcUploadState {
    char state[17];
    int32_t progress;
};
#pragma pack(pop)
static_assert(sizeof(TIpcDeviceInfo) == 329 && sizeof(TIpcSystemTime) == 32 && sizeof(TIpcDst) == 10,
              "system records are part of the interface");

namespace camsdk {
namespace cgisystem {

bool Analvze_DeviceInfo(const char* szReply, TIpcDeviceInfo* pRec);
bool Build_SendXml_SetDeviceInfo(const char* szName, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetAdvanced(const char* szReply, TIpcAdvanced* pRec);
bool Build_SendXml_SetAdvanced(const TIpcAdvanced* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_SetDynPluginState(const uint8_t* pFlag, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetBatteryStatus(const char* szReply, uint16_t* pValue);

bool Analvze_GetSystemTime(const char* szReply, TIpcSystemTime* pRec, uint32_t* pSize);
// The record's moment as the camera's universal time: the record is taken as local time of
// this computer and the zone offset of its "timezone" text ("+hh:mm" or "-hh:mm") taken off.
bool Build_SendXml_SetSysTimeSynChronise(const TIpcSystemTime* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetTimeAuto(const char* szReply, TIpcTimeAuto* pRec);
bool Build_SendXml_SetTimeAuto(const TIpcTimeAuto* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Analvze_GetDST(TIpcDst* pRec, const char* szReply);
bool Build_SendXml_SetDST(char* pBlock, size_t cap, const std::string& auc, const TIpcDst* pRec);

bool Analvze_GetRSInfo(const char* szReply, TIpcRsInfo* pRec);
bool Build_SendXml_SetRSInfo(const TIpcRsInfo* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_LedFind(const TIpcLedFind* pRec, char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_SystemReboot(char* pBlock, size_t cap, const std::string& auc);
bool Build_SendXml_RecoverFactory(const char* szText, char* pBlock, size_t cap, const std::string& auc);

// Configuration file and firmware transfer.
bool Build_SendXml_ConfigPrepareUpload(char* pBlock, size_t cap, const std::string& auc, const TIpcConfigFile* pRec);
bool Build_SendXml_ConfigUpload(const char* szBase64, char* pBlock, size_t cap, const std::string& auc,
                                uint32_t dwStart, uint32_t dwLen);
bool Analvze_ConfigPrepareDownload(uint32_t* pTotal, const char* szReply);
// The chunk's Base64 data into szData (at most dataCap bytes with the NUL).
bool Analvze_ConfigDownload(uint32_t* pLen, char* szData, size_t dataCap, const char* szReply, uint32_t* pStart);
bool Build_SendXml_PrepareUpgrade(const char* szCheck, char* pBlock, size_t cap, const std::string& auc,
                                  uint32_t dwFileLen);
// True only for the state "uploading".
bool Analvze_GetUploadState(int32_t* pProgress, char* szState, size_t stateCap, const char* szReply);

}  // namespace cgisystem
}  // namespace camsdk

#endif
