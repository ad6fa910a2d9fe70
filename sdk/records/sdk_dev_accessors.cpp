// The accessors of the device and channel number records, the channel list entry and the
// search result, and the NVR code table of the NVR's device type numbers.
#include <cstring>

#include "sdk/records/sdk_dev_records.h"

namespace NORV_RECSDK {
namespace {
constexpr int kKeep = -1;  // the channel count stays as it is

struct NvrCodeRow {
    uint16_t wDeviceType;
    uint8_t byCode;
    int nChannels;
};

const NvrCodeRow kNvrCodes[] = {
    {43, 0, 4},        {44, 1, 9},      {45, 2, 16},     {46, 4, 9},      {47, 5, 16},       {48, 6, 16},
    {49, 7, 32},       {50, 8, 48},     {52, 10, 9},     {53, 11, 16},    {54, 12, 32},      {55, 13, 4},
    {56, 14, 8},       {57, 16, 16},    {64, 17, 20},    {65, 18, 24},    {66, 19, 28},      {67, 15, 12},
    {68, 34, 4},       {69, 35, 4},     {80, 36, 16},    {81, 38, 9},     {82, 39, 4},       {83, 40, 16},
    {84, 41, 9},       {85, 42, 4},     {86, 46, 16},    {280, 20, 8},    {295, 33, 4},      {4349, 70, kKeep},
    {4350, 69, kKeep}, {8247, 21, 4},   {8248, 22, 8},   {8249, 24, 16},  {8256, 25, 20},    {8257, 26, 24},
    {8258, 27, 28},    {8259, 23, 12},  {8260, 28, 32},  {8272, 29, 16},  {8273, 30, 32},    {8274, 31, 48},
    {8275, 32, 64},    {8276, 84, 128}, {8277, 85, 96},  {8288, 37, 64},  {8289, 43, 16},    {8290, 44, 32},
    {8291, 45, 48},    {8304, 49, 32},  {8305, 48, 16},  {8306, 47, 9},   {8307, 67, 4},     {8320, 55, 32},
    {8321, 54, 16},    {8322, 53, 9},   {8323, 68, 4},   {8336, 52, 32},  {8337, 51, 16},    {8338, 50, 9},
    {8448, 58, 16},    {8449, 57, 9},   {8450, 56, 4},   {8464, 60, 9},   {8465, 59, 4},     {8466, 81, 16},
    {8480, 62, 9},     {8481, 61, 4},   {8496, 63, 4},   {8512, 64, 4},   {8528, 66, kKeep}, {8529, 65, kKeep},
    {8544, 71, 64},    {8545, 72, 4},   {8546, 73, 9},   {8547, 74, 16},  {8548, 75, 32},    {8549, 76, 48},
    {8560, 83, 64},    {8561, 77, 4},   {8562, 78, 9},   {8563, 79, 16},  {8564, 80, 32},    {8565, 82, 48},
    {8576, 89, 64},    {8577, 92, 16},  {8578, 91, 32},  {8579, 90, 48},  {8581, 86, 32},    {8582, 87, 64},
    {8583, 88, 128},   {8592, 93, 8},   {8593, 94, 4},   {8608, 103, 4},  {8609, 104, 9},    {8610, 105, 16},
    {8614, 106, 4},    {8615, 107, 9},  {8616, 108, 16}, {8624, 95, 4},   {8625, 96, 9},     {8626, 97, 16},
    {8627, 98, 32},    {8630, 99, 4},   {8631, 100, 9},  {8632, 101, 16}, {8633, 102, 32},
};
const NvrCodeRow kOtherNvr = {0, 9, 64};
}  // namespace

void TSDK_DevcieNo::SetNvrCode(uint16_t deviceType) {
    const NvrCodeRow* row = &kOtherNvr;
    for (const NvrCodeRow& r : kNvrCodes) {
        if (r.wDeviceType == deviceType) {
            row = &r;
            break;
        }
    }
    byNvrCode = row->byCode;
    if (row->nChannels != kKeep) byNvrNum = static_cast<uint8_t>(row->nChannels);
}

void TSDK_DevcieChannelNo::SetNull() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

TSDK_DevcieChannelNo TSDK_DevcieChannelBase::GetChnNo() const {
    TSDK_DevcieChannelNo no;
    no.byId = tChnNo.byId;
    no.byType = tChnNo.byType;
    no.byChnType = tChnNo.byChnType;
    no.byChnId = tChnNo.byChnId;
    return no;
}
void TSDK_DevcieChannelBase::SetChnNo(const TSDK_DevcieChannelBase* other) {
    if (other != nullptr) std::memcpy(static_cast<void*>(this), other, sizeof *this);
}
void TSDK_DevcieChannelBase::SetChnAddr(const TSDK_NvrTransAddress* addr) {
    if (addr == nullptr) return;
    tChnAddr.dwIpAddr = addr->dwIpAddr;
    tChnAddr.wPort = addr->wPort;
}

TSDK_DevcieChannelBase TSDK_DeviceChannel::GetTDevChn() const {
    TSDK_DevcieChannelBase base;
    std::memcpy(static_cast<void*>(&base), &tDevChn, sizeof base);
    base.tChnNo = tDevChn.GetChnNo();
    return base;
}
void TSDK_DeviceChannel::SetReserved2(int half, uint32_t value) {
    const uint32_t v = value & 0xFFFF;
    dwReserved2 = half == 0 ? ((dwReserved2 & 0xFFFF0000u) | v) : ((dwReserved2 & 0xFFFFu) | (v << 16));
}
uint16_t TSDK_DeviceChannel::GetReserved2(int half) const {
    return static_cast<uint16_t>(half == 0 ? (dwReserved2 & 0xFFFF) : (dwReserved2 >> 16));
}

int TSDK_NVRDeviceSearch::GetGuIDString(char* out) const {
    if (out == nullptr) return 0;
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[abyGuid[i] >> 4];
        out[2 * i + 1] = kHex[abyGuid[i] & 0xF];
    }
    out[32] = '\0';
    return 1;
}

int TSDK_PtzUserDefineCommand::SetCmdId(uint8_t id) {
    if (id > 7) return 0;
    byCmdId = id;
    return 1;
}
int TSDK_PtzUserDefineCommand::SetCmdNote(const char* text, uint8_t length) {
    if (text == nullptr || length > 16 || std::strlen(text) != length) return 0;
    std::memcpy(achCmdNote, text, length);
    return 1;
}
int TSDK_PtzUserDefineCommand::SetCmdData(const uint8_t* data, uint8_t length) {
    if (data == nullptr || length > sizeof abyCmdData) return 0;
    std::memcpy(abyCmdData, data, length);
    return 1;
}
void TSDK_PtzUserDefineCommand::ClearCmd() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    byCmdId = 255;
}
char* TSDK_PtzUserDefineCommand::CommandCpy(char* destination, const char* source, unsigned count) {
    if (destination == nullptr || source == nullptr) return nullptr;
    return std::strncpy(destination, source, count);
}

}  // namespace NORV_RECSDK
