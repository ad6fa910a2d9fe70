// The records of the e-map: maps and areas, the points placed on them, the cameras' alarm
// records, the index entries of a map data file, and the observer event codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int EMAP_MAX_MAPS = 128;
constexpr int EMAP_NAME_LEN = 261;
// A map data file's head has room for the index entries of this many points.
constexpr int EMAP_MAX_POINTS = 270;

constexpr uint8_t EMAP_TYPE_AREA = 1;
constexpr uint8_t EMAP_TYPE_PICTURE = 2;

// The observer events of the data manager (wParam as given by the operations).
enum EEMapHint : uint32_t {
    HINT_EMAP_RELOAD = 400,
    HINT_EMAP_RELEASE = 401,
    HINT_EMAP_LOADPIC = 402,
    HINT_EMAP_MAPLIST = 403,
    HINT_EMAP_VIEWTYPE_CHANGE = 404,
    HINT_EMAP_LOADPIC_BEGIN = 405,
    HINT_EMAP_LOADPIC_END = 406,
    HINT_EMAP_VIEWTYPE = 407,
    HINT_EMAP_SELECT = 408,
    HINT_EMAP_ADD = 409,
    HINT_EMAP_DELETE = 410,
    HINT_EMAP_MODIFY = 411,
    HINT_EMAP_VIEW = 414,
    HINT_EMAP_EDITMODE = 415,
    HINT_EMAP_SETCHILD = 416,
    HINT_EMAP_CAMERA_ADD = 418,
    HINT_EMAP_CAMERA_DEL = 419,
    HINT_EMAP_CAMERA_MODIFY = 420,
    HINT_EMAP_CAMERA_LOCATE = 421,
    HINT_EMAP_CAMERA_FONT = 422,
    HINT_EMAP_CAMERA_DEVSTATE = 423,
    HINT_EMAP_CAMERA_DEVREPLEASE = 425,
    HINT_EMAP_ALARM_NVRCLEAR = 427,
    HINT_EMAP_ALARM_ADD = 429,
    HINT_EMAP_ALARM_DEL = 430,
    HINT_EMAP_ALARM_CLEAR = 431,
    HINT_EMAP_ALARM_SHOW = 432,
    HINT_EMAP_LITTLEMAP_AREA = 433,
    HINT_EMAP_WND_POS = 436,
    HINT_EMAP_PLAYWND_ACTIVE = 437,
    HINT_EMAP_PLAYWND_HOVER = 438,
    HINT_EMAP_CALLSTATE = 439,
    HINT_EMAP_NVR_DISCONNECT = 441,
};

// A rectangle measured on a picture in fractions 0..1 of its width and height.
struct TEMapRect {
    float left = 0.0f, right = 1.0f, top = 0.0f, bottom = 1.0f;
};

// One area or picture map of a client user.
struct TEMapInfo {
    uint8_t UserID = 0;
    uint8_t EMapID = 0;
    uint8_t EMapPRI = 255;
    uint8_t ParentEMapID = 0;
    uint8_t Type = 0;
    uint8_t DefaultShow = 0;
    uint8_t ShowIndex = 0;
    uint32_t bModified = 0;
    float LeftPos = 0.0f, RightPos = 1.0f, TopPos = 0.0f, BottomPos = 1.0f;
    char EMapName[EMAP_NAME_LEN] = {};
    char EMapConfigFile[EMAP_NAME_LEN] = {};
    char EMapPassword[EMAP_NAME_LEN] = {};
    int32_t SrcPointX = 0, SrcPointY = 0;
    float ZoomFactor = 1.0f;

    TEMapRect Zone() const { return {LeftPos, RightPos, TopPos, BottomPos}; }
    uint32_t Key() const { return uint32_t(ParentEMapID) << 16 | EMapID; }
};

// What the add and edit dialogs hand over to make or change a map.
struct TEMapAddInfo {
    uint8_t byMapId = 0;
    uint8_t Type = 0;
    float LeftPos = 0.0f, RightPos = 1.0f, TopPos = 0.0f, BottomPos = 1.0f;
    char szName[EMAP_NAME_LEN] = {};
    char szPicPath[EMAP_NAME_LEN] = {};
    char szFilePath[EMAP_NAME_LEN] = {};
    char szText[EMAP_NAME_LEN] = {};
};

// A camera channel placed on a map; 824 bytes, the layout of a point item of a data file.
struct TEMapCameraInfoEx {
    int32_t dwImgID = 0;
    uint8_t byEMapId = 0;
    uint8_t byRootEMapId = 0;
    uint8_t byNvrId = 0;
    uint8_t byDevId = 0;
    uint8_t byChnId = 0;
    uint8_t byTemp1 = 0, byTemp2 = 0, byTemp3 = 0, byTemp4 = 0, byTemp5 = 0;
    int32_t nNumber = 0;
    int32_t nAlarmState = 0;
    int32_t bSelect = 0;
    int32_t bShow = 0;
    float fXPos = 0.0f;
    float fYPos = 0.0f;
    char abyEleName[EMAP_NAME_LEN] = {};
    char abyAlias[EMAP_NAME_LEN] = {};
    char abyCameraInfo[EMAP_NAME_LEN] = {};

    uint32_t Key() const {
        return uint32_t(byEMapId) << 24 | uint32_t(byNvrId) << 16 | uint32_t(byDevId) << 8 | byChnId;
    }
};
constexpr size_t EMAP_POINT_SIZE = 824;

inline uint32_t EMapPointKey(uint8_t map, uint8_t nvr, uint8_t dev, uint8_t chn) {
    return uint32_t(map) << 24 | uint32_t(nvr) << 16 | uint32_t(dev) << 8 | chn;
}
inline uint8_t EMapOfPointKey(uint32_t key) { return uint8_t(key >> 24); }
// The alarm of a device: its NVR and device, channel 0.
inline uint32_t EMapAlarmId(uint8_t nvr, uint8_t dev) { return uint32_t(nvr) << 16 | uint32_t(dev) << 8; }

// One linked camera of an alarm notice.
struct TEMapAlarmLink {
    uint32_t dwValue = 0;
    uint8_t byValue1 = 0, byValue2 = 0;
};

// The e-map's copy of an NVR alarm notice, kept while the alarm lasts.
struct TEMapAlarmInfo {
    uint8_t byState = 0;
    uint8_t byCategory = 0;
    uint32_t dwAlarmType = 0;
    uint32_t dwValue1 = 0;
    uint8_t byDevId = 0;
    uint8_t byByte1 = 0, byByte2 = 0;
    uint32_t dwValue2 = 0, dwValue3 = 0;
    TEMapAlarmLink atLink[128] = {};
    uint32_t dwValue4 = 0, dwValue5 = 0;
};

// An index entry of a map data file: nine signed 32-bit numbers, 36 bytes.
struct TEMapFileIndex {
    int32_t Index = 0, Type = 0, Pos = 0, Len = 0;
    int32_t Value1 = 0, Value2 = 0, Value3 = 0, Value4 = 0, Value5 = 0;
};
constexpr size_t EMAP_INDEX_SIZE = 36;

// Copies a text into a 261-byte field, cut to 260 characters and zero-terminated.
inline void CopyEMapText(char* dst, const char* src) {
    const size_t n = src ? strnlen(src, EMAP_NAME_LEN - 1) : 0;
    if (n) memcpy(dst, src, n);
    dst[n] = 0;
}
