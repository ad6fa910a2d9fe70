/*
 * Unpacks each control event from its dispatch arguments and passes it on through the owner's
 * hooks. Invoke picks the handler by dispatch id once the single argument has converted to text or
 * a number; alarm and GPS events carry JSON, a disconnect a bare NVR id. The handlers keep nothing
 * between events: what they learn goes to the alarm store, the NVR reset or the map page. Input
 * that cannot be read is dropped without an error to the control.
 */
#include "mapdesk/app/emap_event_sink.h"

#include "mapdesk/app/emap_control_ids.h"
#include "mapdesk/app/emap_texts.h"

namespace mapdesk {
namespace {

constexpr int kGpsDeviceType = 1;

// The event's one argument as a text or a number; false when it is not one.
bool TextArg(const DISPPARAMS* p, std::string* out) {
    if (!p || p->cArgs != 1) return false;
    corvane::com::CVariant v;
    if (FAILED(VariantChangeType(&v, &p->rgvarg[0], 0, VT_BSTR)) || !v.bstrVal) return false;
    *out = corvane::com::Utf8FromBstr(v.bstrVal);
    return true;
}

bool IntArg(const DISPPARAMS* p, int* out) {
    if (!p || p->cArgs != 1) return false;
    corvane::com::CVariant v;
    if (FAILED(VariantChangeType(&v, &p->rgvarg[0], 0, VT_I4))) return false;
    *out = v.lVal;
    return true;
}

// A number beyond int, such as 4000000000, and a member that is missing or of another type read as
// 0; asInt is reached only for values it can convert, as it throws on others.
int IntOf(const Json::Value& o, const char* member) {
    const Json::Value& v = o[member];
    return v.isInt() ? v.asInt() : (v.isUInt() && v.asUInt() <= 0x7FFFFFFFu ? static_cast<int>(v.asUInt()) : 0);
}

}  // namespace

HRESULT CNvrOcxEventListener::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The event interface gets the IDispatch pointer too, since its events arrive through Invoke.
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, kDispNvrOcxEvents))
        return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

HRESULT CNvrOcxEventListener::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return E_NOTIMPL;
}

HRESULT CNvrOcxEventListener::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    std::string text;
    int number = 0;
    switch (id) {
        case kOcxOnAlarm:
            if (TextArg(params, &text)) OnAlarm(text);
            break;
        case kOcxOnDisconnect:
            if (IntArg(params, &number)) OnDisconnect(number);
            break;
        case kOcxOnGpsInfo:
            if (TextArg(params, &text)) OnGps(text);
            break;
        default: break;  // playback and download progress: not the viewer's
    }
    return S_OK;
}

void CNvrOcxEventListener::OnAlarm(const std::string& text) {
    Json::Value v;
    if (!EmapReadText(text, &v) || !v.isObject() || !v.isMember("NvrID")) return;
    TEmapAlarm a;
    a.nNvrId = IntOf(v, "NvrID");
    a.nType = IntOf(v, "AlarmType");
    a.nOrigin = IntOf(v, "AlarmOrigin");
    a.nEnd = IntOf(v, "bAlarmEnd");
    a.nDetail = IntOf(v, "OriginDetail");
    if (v["starttime"].isString()) a.strStart = v["starttime"].asString();
    if (!m_env.storeAlarm) return;
    m_env.storeAlarm(a);
    // An origin of 0 is the NVR itself and has no icon, so such an alarm is only stored. Origin 7
    // with end 0 and type 4 sends the offline state; with a nonzero end it sends the ended state
    // whatever the type.
    const int state = EmapIconStateOfAlarm(a.nOrigin, a.nEnd, a.nType);
    if (state != kIconNone && m_env.callPage)
        m_env.callPage("setIconByIpcState", EmapIconStateText(a.nNvrId, a.nOrigin, state));
}

void CNvrOcxEventListener::OnDisconnect(int nvrId) {
    if (m_env.nvrLost) m_env.nvrLost(nvrId);
    if (m_env.callPage) m_env.callPage("deleteIpcInNvr", EmapNvrText(nvrId));
}

void CNvrOcxEventListener::OnGps(const std::string& text) {
    Json::Value v;
    if (!EmapReadText(text, &v) || !v.isObject()) return;
    // Only the low byte counts: 257 & 0xFF is 1 and passes.
    if ((IntOf(v, "eGpsDvsType") & 0xFF) != kGpsDeviceType) return;
    const int nvr = IntOf(v, "nNvrID"), dev = IntOf(v, "byId") & 0xFF;
    if (!m_env.placed || !m_env.placed(nvr, dev) || !m_env.callPage) return;
    // The update keeps the hemispheres of the first placement and moves the icon to the
    // position the report holds; a report without one (members unread, or all 0) leaves it
    // where it is.
    const TEmapPosition p = EmapPositionOfFix(v["devGpsInfo"]);
    if (!p.bRead || (p.dLat == 0 && p.dLng == 0)) return;
    m_env.callPage("resetIpcPosition", EmapPlacementText(nvr, dev, p.dLng, p.dLat));
}

}  // namespace mapdesk
