// The JSON texts the viewer exchanges with the browser control and with its map page: the
// texts it builds, the replies and event texts it reads, and the position of a GPS fix.
#pragma once

#include <json/json.h>

#include <functional>
#include <string>

namespace mapdesk {

// Icon states of the map page.
constexpr int kIconNone = 0, kIconOffline = 2, kIconAlarm = 3, kIconAlarmEnded = 4;
// The control's grid for the viewer: four windows in one column.
constexpr int kLayoutRows = 4, kLayoutCols = 1;
// The longest login text the viewer hands the control.
constexpr size_t kLoginTextMax = 1023;
// Entries of the GPS capability table.
constexpr int kGpsCapabilityEntries = 65;

std::string EmapLayoutText();
// The login text; "" when it would pass kLoginTextMax characters. The text carries the
// NVR's password: it goes to the control and is neither logged nor kept.
std::string EmapLoginText(const std::string& address, int port, const std::string& user, const std::string& password);
std::string EmapGpsQueryText(int nvrId, int devId);
std::string EmapPlacementText(int nvrId, int devId, double lng, double lat);
std::string EmapIconStateText(int nvrId, int devId, int state);
std::string EmapNvrText(int nvrId);

// A reply or event text read as JSON; false for an empty text or one that is not JSON.
bool EmapReadText(const std::string& text, Json::Value* out);
// The member is present and its integer value is 0.
bool EmapIsZero(const Json::Value& reply, const char* member);

// The position of a GPS fix ("devGpsInfo"): degrees = low / 1000000 + high, south and west
// (a hemisphere indicator that is not 0) negative. `bRead`: the four members are numbers and
// the position lies on the globe. `bValid`, what a placement needs besides: the
// availability byte is set, or both degree parts are not 0.
struct TEmapPosition {
    bool bValid = false;
    bool bRead = false;
    double dLng = 0, dLat = 0;
};
TEmapPosition EmapPositionOfFix(const Json::Value& devGpsInfo);

// The icon state an alarm gives its device: none for the NVR's own alarm (origin 0), the
// end of any alarm 4, a device that went offline (type 4) 2, any other alarm 3.
int EmapIconStateOfAlarm(int origin, int end, int type);

// The page's live-view request as the control is given it: only the members the control
// reads, each of its own type ("nNvrID", "nDvsID", "bVideo", "bAudio", "bMainStream" and an
// optional "nWndID" whole numbers, an optional "title" a text), for an NVR the viewer is
// logged in to. "" for a text that is not such a request.
std::string EmapPreviewText(const std::string& pageText, const std::function<bool(int nvrId)>& loggedIn);

}  // namespace mapdesk
