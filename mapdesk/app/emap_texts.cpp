#include "mapdesk/app/emap_texts.h"

#include <memory>

#include "compat/json/json_read.h"

namespace mapdesk {
namespace {

constexpr double kMicroDegrees = 1000000.0;
constexpr size_t kTitleMax = 127;

std::string Compact(const Json::Value& v) {
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    b["precision"] = 12;  // degrees to well below a millionth
    return Json::writeString(b, v);
}

std::string Quoted(const std::string& s) { return Compact(Json::Value(s)); }

bool WholeNumber(const Json::Value& v) { return v.isInt() || (v.isUInt() && v.asUInt() <= 0x7FFFFFFFu); }

// Degrees of one axis: the members taken as unsigned as the control writes them.
double Degrees(const Json::Value& fix, const char* high, const char* low) {
    return static_cast<double>(fix[low].asUInt()) / kMicroDegrees + static_cast<double>(fix[high].asUInt() & 0xFF);
}

// Whether a member the control sends as a number (an indicator, the availability) is set;
// one of another type, or out of range, is read for what it says instead of ending the reader.
bool NonZero(const Json::Value& v) {
    if (v.isNumeric()) return v.asDouble() != 0;
    if (v.isString()) return !v.asString().empty() && v.asString() != "0";
    return v.isBool() && v.asBool();
}

}  // namespace

std::string EmapLayoutText() {
    return "{\"row\":" + std::to_string(kLayoutRows) + ",\"col\":" + std::to_string(kLayoutCols) + "}";
}

std::string EmapLoginText(const std::string& address, int port, const std::string& user, const std::string& password) {
    const std::string text = "{\"nvrip\":" + Quoted(address) + ",\"port\":" + std::to_string(port) +
                             ",\"username\":" + Quoted(user) + ",\"password\":" + Quoted(password) + "}";
    return text.size() <= kLoginTextMax ? text : std::string();
}

std::string EmapGpsQueryText(int nvrId, int devId) {
    Json::Value v;
    v["nNvrID"] = nvrId;
    v["nDevID"] = devId;
    return Compact(v);
}

std::string EmapPlacementText(int nvrId, int devId, double lng, double lat) {
    Json::Value v;
    v["nvrid"] = nvrId;
    v["devid"] = devId;
    v["lng"] = lng;
    v["lat"] = lat;
    return Compact(v);
}

std::string EmapIconStateText(int nvrId, int devId, int state) {
    return "{\"nvrid\":" + std::to_string(nvrId) + ",\"devid\":" + std::to_string(devId) +
           ",\"ipcState\":" + std::to_string(state) + "}";
}

std::string EmapNvrText(int nvrId) { return "{\"nvrid\":" + std::to_string(nvrId) + "}"; }

bool EmapReadText(const std::string& text, Json::Value* out) {
    if (text.empty()) return false;
    return json::JsonRead(text, out, {.allowComments = true});
}

bool EmapIsZero(const Json::Value& reply, const char* member) {
    if (!reply.isObject() || !reply.isMember(member)) return false;
    const Json::Value& v = reply[member];
    return (v.isIntegral() || v.isDouble()) && v.asDouble() == 0;
}

TEmapPosition EmapPositionOfFix(const Json::Value& fix) {
    TEmapPosition p;
    if (!fix.isObject()) return p;
    for (const char* m : {"byLongitudeHigh", "dwLongitudeLow", "byLatitudeHigh", "dwLatitudeLow"})
        if (!fix[m].isUInt() && !(fix[m].isInt() && fix[m].asInt() >= 0)) return p;
    p.dLng = Degrees(fix, "byLongitudeHigh", "dwLongitudeLow");
    p.dLat = Degrees(fix, "byLatitudeHigh", "dwLatitudeLow");
    if (NonZero(fix["chEWIndicator"])) p.dLng = -p.dLng;
    if (NonZero(fix["chNSIndicator"])) p.dLat = -p.dLat;
    // A fix counts when the receiver says it has one, or when both degree parts are there:
    // some NVRs leave the availability byte 0 with good positions, and a position within a
    // degree of the equator or the prime meridian has a degree part of 0.
    p.bRead = p.dLat >= -90 && p.dLat <= 90 && p.dLng >= -180 && p.dLng <= 180;
    const bool degrees = fix["byLongitudeHigh"].asUInt() != 0 && fix["byLatitudeHigh"].asUInt() != 0;
    p.bValid = p.bRead && (NonZero(fix["byAvailability"]) || degrees);
    return p;
}

int EmapIconStateOfAlarm(int origin, int end, int type) {
    constexpr int kDeviceOffline = 4;
    if (origin <= 0) return kIconNone;
    if (end != 0) return kIconAlarmEnded;
    return type == kDeviceOffline ? kIconOffline : kIconAlarm;
}

std::string EmapPreviewText(const std::string& pageText, const std::function<bool(int nvrId)>& loggedIn) {
    Json::Value in;
    if (!EmapReadText(pageText, &in) || !in.isObject()) return std::string();
    Json::Value out;
    for (const char* m : {"nNvrID", "nDvsID", "bVideo", "bAudio", "bMainStream"}) {
        if (!WholeNumber(in[m])) return std::string();
        out[m] = in[m].asInt();
    }
    if (in.isMember("nWndID")) {
        if (!WholeNumber(in["nWndID"])) return std::string();
        out["nWndID"] = in["nWndID"].asInt();
    }
    if (in.isMember("title")) {
        if (!in["title"].isString() || in["title"].asString().size() > kTitleMax) return std::string();
        out["title"] = in["title"].asString();
    }
    if (!loggedIn || !loggedIn(out["nNvrID"].asInt())) return std::string();
    return Compact(out);
}

}  // namespace mapdesk
