#include "sdk/records/sdk_records.h"
#include "sdk/records/sdk_cfg_records.h"
#include "sdk/records/sdk_sys_records.h"
#include "sdk/records/sdk_user_records.h"

#include <cstring>

#include "sdk/serial_frame.h"

namespace NORV_RECSDK {
namespace {
template <class T>
void Zero(T* record) {
    std::memset(static_cast<void*>(record), 0, sizeof(T));
}
template <class T>
const char* Frame(const T* record, uint32_t typeId) {
    const char* frame = nullptr;
    return recsdk::SerializeStruct(record, sizeof(T), typeId, &frame) == 0 ? frame : nullptr;
}
}  // namespace

#define RECSDK_SERIAL_RECORD(T, id)                                   \
    T::T() { Zero(this); }                                            \
    const char* T::SerializeParam() const { return Frame(this, id); } \
    const char* T::SerializeParam(const T* record) { return record ? Frame(record, id) : nullptr; }

RECSDK_SERIAL_RECORD(TSDK_Init, SDK_TYPE_INIT)
RECSDK_SERIAL_RECORD(TSDK_NVRLogin, SDK_TYPE_NVRLOGIN)
RECSDK_SERIAL_RECORD(TSDK_NVRTime, SDK_TYPE_NVRTIME)
RECSDK_SERIAL_RECORD(TSDK_NVRStatus, SDK_TYPE_NVRSTATUS)
RECSDK_SERIAL_RECORD(TSDK_NvrRecoverList, SDK_TYPE_NVRRECOVERLIST)
RECSDK_SERIAL_RECORD(TSDK_NvrPing, SDK_TYPE_NVRPING)

TSDK_CallBackInfo::TSDK_CallBackInfo()
    : nNvrId(-1), nDeviceId(-1), nChannel(-1), nErrorCode(-1), nMsgCode(-1), nReserved1(0), nReserved2(0) {}

TSDK_Point::TSDK_Point() : x(0), y(0) {}
TSDK_Point::TSDK_Point(uint32_t px, uint32_t py) : x(px), y(py) {}

TSDK_Rect::TSDK_Rect() { Zero(this); }
uint32_t TSDK_Rect::width() const { return right - left; }
uint32_t TSDK_Rect::height() const { return bottom - top; }
TSDK_Point TSDK_Rect::CenterPoint() const {
    return TSDK_Point(static_cast<uint32_t>(left + right) >> 1, static_cast<uint32_t>(top + bottom) >> 1);
}

TSDK_NVRVersion::TSDK_NVRVersion() { Zero(this); }
TSDK_NvrSystemInfo::TSDK_NvrSystemInfo() { Zero(this); }

}  // namespace NORV_RECSDK

#include "sdk/records/sdk_dev_records.h"
#include "sdk/records/sdk_devset_records.h"

namespace NORV_RECSDK {

TSDK_DevcieNo::TSDK_DevcieNo() : byId(0), byType(0), byNvrCode(0), byNvrNum(0) {}
TSDK_DevcieNo::TSDK_DevcieNo(uint32_t g)
    : byId(static_cast<uint8_t>(g >> 16)), byType(static_cast<uint8_t>(g >> 24)), byNvrCode(255), byNvrNum(255) {}
TSDK_DevcieNo::TSDK_DevcieNo(uint8_t type, uint8_t id) : byId(id), byType(type), byNvrCode(255), byNvrNum(255) {}

TSDK_DevcieChannelNo::TSDK_DevcieChannelNo() { Zero(this); }
TSDK_DevcieChannelNo::TSDK_DevcieChannelNo(uint32_t n) {
    Zero(this);
    byChnType = static_cast<uint8_t>(n >> 8);
    byChnId = static_cast<uint8_t>(n);
}

TSDK_NVRDeviceSearch::TSDK_NVRDeviceSearch() { Zero(this); }
TSDK_NVRAddDevice::TSDK_NVRAddDevice() {
    Zero(this);
    dwDevType = 2;
}
const char* TSDK_NVRAddDevice::SerializeParam() const { return Frame(this, SDK_TYPE_NVRADDDEVICE); }
const char* TSDK_NVRAddDevice::SerializeParam(const TSDK_NVRAddDevice* r) {
    return r ? Frame(r, SDK_TYPE_NVRADDDEVICE) : nullptr;
}
TSDK_DeviceBasicInfo::TSDK_DeviceBasicInfo() { Zero(this); }
TSDK_DeviceCapability::TSDK_DeviceCapability() { Zero(this); }
TSDK_NVRDevCapability::TSDK_NVRDevCapability() { Zero(this); }
TSDK_DeviceCameraInfo::TSDK_DeviceCameraInfo() { Zero(this); }
RECSDK_SERIAL_RECORD(TSDK_DeviceBasicSetting, SDK_TYPE_DEVICEBASICSETTING)
RECSDK_SERIAL_RECORD(TSDK_DeviceNetSetting, SDK_TYPE_DEVICENETSETTING)
RECSDK_SERIAL_RECORD(TSDK_DeviceAudioSetting, SDK_TYPE_DEVICEAUDIOSETTING)
RECSDK_SERIAL_RECORD(TSDK_DeviceSerialPortSetting, SDK_TYPE_DEVICESERIALPORTSETTING)
RECSDK_SERIAL_RECORD(TSDK_DeviceDomeSetting, SDK_TYPE_DEVICEDOMESETTING)
RECSDK_SERIAL_RECORD(TSDK_DeviceVideoSetting, SDK_TYPE_DEVICEVIDEOSETTING)
RECSDK_SERIAL_RECORD(TSDK_ResolutionListItem, SDK_TYPE_RESOLUTIONLISTITEM)
RECSDK_SERIAL_RECORD(TSDK_DeviceRecordMode, SDK_TYPE_DEVICERECORDMODE)
TSDK_DeviceCameraParam::TSDK_DeviceCameraParam() { Zero(this); }
TSDK_DeviceResolution::TSDK_DeviceResolution() { Zero(this); }
TSDK_ResolutionList::TSDK_ResolutionList() { Zero(this); }
TSDK_DeviceNat::TSDK_DeviceNat() { Zero(this); }

RECSDK_SERIAL_RECORD(TSDK_ApplyVideoStream, SDK_TYPE_APPLYVIDEOSTREAM)
RECSDK_SERIAL_RECORD(TSDK_DevicePtzParam, SDK_TYPE_DEVICEPTZPARAM)
TSDK_PtzUserDefineCommand::TSDK_PtzUserDefineCommand() {
    Zero(this);
    byCmdId = 255;
}
const char* TSDK_PtzUserDefineCommand::SerializeParam() const { return Frame(this, SDK_TYPE_PTZUSERDEFINECOMMAND); }
const char* TSDK_PtzUserDefineCommand::SerializeParam(const TSDK_PtzUserDefineCommand* r) {
    return r ? Frame(r, SDK_TYPE_PTZUSERDEFINECOMMAND) : nullptr;
}
RECSDK_SERIAL_RECORD(TSDK_TVWallProj, SDK_TYPE_TVWALLPROJ)
RECSDK_SERIAL_RECORD(TSDK_TrackeQuery, SDK_TYPE_TRACKEQUERY)
RECSDK_SERIAL_RECORD(TSDK_CBRtpStreamPackageForward, SDK_TYPE_CBRTPSTREAMFORWARD)

TSDK_RtpNetSetting::TSDK_RtpNetSetting() { Zero(this); }
bool TSDK_RtpNetSetting::operator==(const TSDK_RtpNetSetting& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
bool TSDK_RtpNetSetting::operator<(const TSDK_RtpNetSetting& o) const { return std::memcmp(this, &o, sizeof o) < 0; }

TSDK_NetRtpPackageForwardSetting::TSDK_NetRtpPackageForwardSetting() {
    Zero(this);
    dwMaxFrameSize = 0x80000;
}
const char* TSDK_NetRtpPackageForwardSetting::SerializeParam() const { return Frame(this, SDK_TYPE_RTPFORWARDSETTING); }
const char* TSDK_NetRtpPackageForwardSetting::SerializeParam(const TSDK_NetRtpPackageForwardSetting* r) {
    return r ? Frame(r, SDK_TYPE_RTPFORWARDSETTING) : nullptr;
}
bool TSDK_NetRtpPackageForwardSetting::operator==(const TSDK_NetRtpPackageForwardSetting& o) const {
    return std::memcmp(this, &o, sizeof o) == 0;
}
TSDK_NVRRtpPackageFormat::TSDK_NVRRtpPackageFormat() { Zero(this); }
TSDK_DevGpsInfo::TSDK_DevGpsInfo() { Zero(this); }
TSDK_DevGpsParams::TSDK_DevGpsParams() { Zero(this); }
TSDK_DevGPSCapability::TSDK_DevGPSCapability() { Zero(this); }
TSDK_TrackeItemInfo::TSDK_TrackeItemInfo() { Zero(this); }
TSDK_NVRAlarmData::TSDK_NVRAlarmData() { Zero(this); }
TSDK_TrackeNtyInfo::TSDK_TrackeNtyInfo() { Zero(this); }
TSDK_NvrLogDetail::TSDK_NvrLogDetail() { Zero(this); }
TSDK_NVRSystemAlarmSetting::TSDK_NVRSystemAlarmSetting() { Zero(this); }
TSDK_NvrLogStatistic::TSDK_NvrLogStatistic() : dwPageCount(0xFFFFFFFF), dwPages(0xFFFFFFFF), dwTotal(0xFFFFFFFF) {}
RECSDK_SERIAL_RECORD(TSDK_NvrLogQuery, SDK_TYPE_NVRLOGQUERY)
RECSDK_SERIAL_RECORD(TSDK_NVRPlatformSetting, SDK_TYPE_PLATFORMSETTING)
RECSDK_SERIAL_RECORD(TSDK_EMailServer, SDK_TYPE_EMAILSERVER)
RECSDK_SERIAL_RECORD(TSDK_NVRSerialPort, SDK_TYPE_SERIALPORT)
RECSDK_SERIAL_RECORD(TSDK_NVRSystemTime, SDK_TYPE_SYSTEMTIME)
TSDK_NVRGbCfg::TSDK_NVRGbCfg() { Zero(this); }
TSDK_NVRGbEncCfg::TSDK_NVRGbEncCfg() { Zero(this); }
TSDK_EMailInfo::TSDK_EMailInfo() { Zero(this); }
RECSDK_SERIAL_RECORD(TSDK_NVRBasicSetting, SDK_TYPE_NVRBASICSETTING)
RECSDK_SERIAL_RECORD(TSDK_NVRNetSetting, SDK_TYPE_NVRNETSETTING)
RECSDK_SERIAL_RECORD(TSDK_NVRNatSetting, SDK_TYPE_NVRNATSETTING)
RECSDK_SERIAL_RECORD(TSDK_NVRRecordGrabSetting, SDK_TYPE_NVRRECORDGRABSETTING)
RECSDK_SERIAL_RECORD(TSDK_NVRUserDefineData, SDK_TYPE_NVRUSERDEFINEDATA)
TSDK_NetPortAddress::TSDK_NetPortAddress() { Zero(this); }
TSDK_NVRNetPortSpeed::TSDK_NVRNetPortSpeed() { Zero(this); }
TSDK_NVRNat::TSDK_NVRNat() { Zero(this); }
TSDK_NVRRecordScheduleTime::TSDK_NVRRecordScheduleTime() { Zero(this); }
TSDK_NVRTimingRecordSetting::TSDK_NVRTimingRecordSetting() { Zero(this); }
TSDK_NVRRecordOverlayStrategy::TSDK_NVRRecordOverlayStrategy() { Zero(this); }
TSDK_NVRGrabSetting::TSDK_NVRGrabSetting() { Zero(this); }
TSDK_NvrUserInfo::TSDK_NvrUserInfo() {
    Zero(this);
    dwIpRestrict = 0xFFFFFFFF;
    byUserType = 2;
}
const char* TSDK_NvrUserInfo::SerializeParam() const { return Frame(this, SDK_TYPE_NVRUSERINFO); }
const char* TSDK_NvrUserInfo::SerializeParam(const TSDK_NvrUserInfo* r) {
    return r ? Frame(r, SDK_TYPE_NVRUSERINFO) : nullptr;
}

}  // namespace NORV_RECSDK

#include "sdk/records/sdk_rec_records.h"

namespace NORV_RECSDK {

RECSDK_SERIAL_RECORD(TSDK_NvrRecordQuery, SDK_TYPE_RECORDQUERY)
RECSDK_SERIAL_RECORD(TSDK_NvrRecordBackUp, SDK_TYPE_RECORDBACKUP)
RECSDK_SERIAL_RECORD(TSDK_NVRRecordTag, SDK_TYPE_RECORDTAG)
RECSDK_SERIAL_RECORD(TSDK_NVRMonthRecordStatusQuery, SDK_TYPE_MONTHRECORDQUERY)
RECSDK_SERIAL_RECORD(TSDK_NVRRecordPlayback, SDK_TYPE_RECORDPLAYBACK)
RECSDK_SERIAL_RECORD(TSDK_NVRGroupRecordPlayback, SDK_TYPE_GROUPRECORDPLAYBACK)
RECSDK_SERIAL_RECORD(TSDK_RecordPlaybackControl, SDK_TYPE_RECORDPLAYBACKCONTROL)

TSDK_NVRRecordItemInfo::TSDK_NVRRecordItemInfo() { Zero(this); }
TSDK_NVRRecordAlarmInfo::TSDK_NVRRecordAlarmInfo() { Zero(this); }
TNVRRecTagInfo::TNVRRecTagInfo() { Zero(&tTagTime); }
TSDK_NVRGroupRecordPlaybackItem::TSDK_NVRGroupRecordPlaybackItem() { Zero(this); }
TSDK_NVRRecFileInfo::TSDK_NVRRecFileInfo() { Zero(this); }
TSDK_NVRPlayProgress::TSDK_NVRPlayProgress() { Zero(this); }
TSDK_NVRRecordPlaybackTaskState::TSDK_NVRRecordPlaybackTaskState() { Zero(this); }
TNVRDownData::TNVRDownData() { Zero(this); }
TNVRSendCmdIPCParam::TNVRSendCmdIPCParam() { Zero(this); }

TNVRComplexDataQuery::TNVRComplexDataQuery() { Zero(this); }

int TNVRComplexDataQuery::SetQueryKey(EOp op, EQueryKey key) {
    constexpr int kKeyLimit = 65;
    if (static_cast<int>(key) >= kKeyLimit) return 0;
    const uint16_t bits = static_cast<uint16_t>(key);
    if (op == OP_SET) {
        wQueryKey = static_cast<uint16_t>(wQueryKey | bits);
        return 1;
    }
    if (op == OP_CLEAR) {
        wQueryKey = static_cast<uint16_t>(wQueryKey & ~bits);
        return 1;
    }
    return 0;
}

int TNVRComplexDataQuery::HasQueryKey(EQueryKey key) const { return (wQueryKey & static_cast<int>(key)) ? 1 : 0; }

TNVRDownComplexData::TNVRDownComplexData() { Zero(this); }

int TNVRDownComplexData::SetComplexDataPkgName(const char* name) {
    if (!name) return 0;
    Zero(this);
    // Up to the name's end: a shorter buffer than the record's is not read past.
    std::memcpy(achPkgName, name, strnlen(name, sizeof(achPkgName) - 1));
    return 1;
}

int TNVRDownComplexData::GetComplexDataPkgName(char* out) const {
    if (!out) return 0;
    std::memcpy(out, achPkgName, sizeof(achPkgName) - 1);
    return 1;
}

}  // namespace NORV_RECSDK

#include "sdk/records/sdk_alarm_records.h"

namespace NORV_RECSDK {

RECSDK_SERIAL_RECORD(TSDK_NVRServiceAlarmSetting, SDK_TYPE_SERVICEALARMSETTING)
RECSDK_SERIAL_RECORD(TSDK_TNVRAlarmQuery, SDK_TYPE_ALARMQUERY)

TSDK_NVRServiceAlarmDevice::TSDK_NVRServiceAlarmDevice() { Zero(this); }
TSDK_NVRServiceAlarmNVR::TSDK_NVRServiceAlarmNVR() { Zero(this); }
TSDK_NVRServiceAlarmTime::TSDK_NVRServiceAlarmTime() { Zero(this); }
TSDK_NVRServiceAlarmLinkDetail::TSDK_NVRServiceAlarmLinkDetail() { Zero(this); }
TSDK_NVRAlarmQueryResult::TSDK_NVRAlarmQueryResult() : dwTotal(0), dwCount(0) {}

}  // namespace NORV_RECSDK

#include "sdk/records/sdk_disk_records.h"

namespace NORV_RECSDK {

RECSDK_SERIAL_RECORD(TSDK_NVRPartitionInfo, SDK_TYPE_PARTITIONINFO)
RECSDK_SERIAL_RECORD(TSDK_NVRCreateDiskPartition, SDK_TYPE_CREATEDISKPARTITION)

TSDK_NVRDiskInfo::TSDK_NVRDiskInfo() { Zero(this); }
TSDK_NVRDiskTable::TSDK_NVRDiskTable() : byDiskNum(0), byMaxDisk(0) {}
TSDK_NVRDiskSmartInfo::TSDK_NVRDiskSmartInfo() { Zero(this); }
TSDK_NVRPartitionTable::TSDK_NVRPartitionTable() { Zero(this); }
TSDK_NVRDiskDevice::TSDK_NVRDiskDevice() { Zero(this); }
TSDK_NVRDiskQuotaInfo::TSDK_NVRDiskQuotaInfo() { Zero(this); }

TSDK_NVRDiskGroupTable::TSDK_NVRDiskGroupTable() {
    Zero(this);
    dwStorMode = 1;
}
const char* TSDK_NVRDiskGroupTable::SerializeParam() const { return Frame(this, SDK_TYPE_DISKGROUPTABLE); }
const char* TSDK_NVRDiskGroupTable::SerializeParam(const TSDK_NVRDiskGroupTable* r) {
    return r ? Frame(r, SDK_TYPE_DISKGROUPTABLE) : nullptr;
}
TSDK_NVRDiskQuotaTable::TSDK_NVRDiskQuotaTable() {
    Zero(this);
    dwAttr2948 = 1;
}
const char* TSDK_NVRDiskQuotaTable::SerializeParam() const { return Frame(this, SDK_TYPE_DISKQUOTATABLE); }
const char* TSDK_NVRDiskQuotaTable::SerializeParam(const TSDK_NVRDiskQuotaTable* r) {
    return r ? Frame(r, SDK_TYPE_DISKQUOTATABLE) : nullptr;
}

}  // namespace NORV_RECSDK
