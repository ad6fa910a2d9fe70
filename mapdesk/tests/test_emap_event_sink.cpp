// The viewer's listener on a connection point of the control's event interface: each
// event as the control fires it, and what the owner and the page are asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compat/com/connection_point.h"
#include "mapdesk/app/emap_control_ids.h"
#include "mapdesk/app/emap_event_sink.h"

namespace {

using corvane::com::CVariant;

// The connection point's container: lives on the test's stack.
class CContainer final : public IConnectionPointContainer {
public:
    // No request for an interface succeeds here, and the out pointer is set to null, as COM
    // requires of a failed QueryInterface.
    HRESULT QueryInterface(REFIID, void** o) override {
        *o = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts that never reach 0: the object is on the stack and must not delete itself.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    HRESULT FindConnectionPoint(REFIID, IConnectionPoint**) override { return E_NOTIMPL; }
};

// The low parts count millionths of a degree: 32 and 250000 make 32.25, 0 and 750000 make 0.75.
// The indicators 83 and 87 are the character codes of S and W and turn both values negative. With
// 0 whole degrees of longitude the sign has to go on the sum, as a negated integer 0 would lose
// it.
const char kSouthWest[] =
    "{\"nNvrID\":1,\"eGpsDvsType\":1,\"byId\":2,\"devGpsInfo\":{\"byAvailability\":1,\"byLatitudeHigh\":32,"
    "\"dwLatitudeLow\":250000,\"chNSIndicator\":83,\"byLongitudeHigh\":0,\"dwLongitudeLow\":750000,"
    "\"chEWIndicator\":87}}";

TEST(EmapEventSink, EventsBecomeAlarmsResetsAndPageCalls) {
    // The callbacks write to this one list, so comparing it checks the order too: the alarm is
    // stored before the icon changes, and the loss is reported before the NVR's icons are deleted.
    std::vector<std::string> heard;
    mapdesk::TEmapSinkEnv env;
    env.storeAlarm = [&](const mapdesk::TEmapAlarm& a) {
        // The start time comes last, so an alarm without one ends in a space, as the second case
        // expects.
        heard.push_back("alarm " + std::to_string(a.nNvrId) + " " + std::to_string(a.nType) + " " +
                        std::to_string(a.nOrigin) + " " + std::to_string(a.nEnd) + " " + std::to_string(a.nDetail) +
                        " " + a.strStart);
    };
    env.nvrLost = [&](int nvr) { heard.push_back("lost " + std::to_string(nvr)); };
    env.callPage = [&](const char* f, const std::string& t) { heard.push_back(std::string(f) + " " + t); };
    // Only device 2 of NVR 1 counts as placed, which is why the position of device 3 below leads
    // to no page call.
    env.placed = [](int nvr, int dev) { return nvr == 1 && dev == 2; };
    mapdesk::CNvrOcxEventListener sink(env);

    CContainer container;
    corvane::com::CConnectionPoint point(&container, mapdesk::kDispNvrOcxEvents);
    DWORD cookie = 0;
    ASSERT_EQ(point.Advise(&sink, &cookie), S_OK);
    EXPECT_GE(sink.References(), 1u);

    // An empty expected list means the event is ignored. Fire must still return S_OK then, also
    // for text that is not JSON or a number in its place.
    const struct {
        DISPID id;
        CVariant arg;
        std::vector<std::string> expected;
    } cases[] = {
        {mapdesk::kOcxOnAlarm,
         CVariant(std::string("{\"NvrID\":1,\"AlarmType\":306,\"AlarmOrigin\":2,\"bAlarmEnd\":0,\"OriginDetail\":1,"
                              "\"starttime\":\"2026-12-30 10:00:00\"}")),
         {"alarm 1 306 2 0 1 2026-12-30 10:00:00", "setIconByIpcState {\"nvrid\":1,\"devid\":2,\"ipcState\":3}"}},
        // The NVR's own alarm enters the list and changes no icon.
        {mapdesk::kOcxOnAlarm,
         CVariant(std::string("{\"NvrID\":1,\"AlarmType\":3,\"AlarmOrigin\":0}")),
         {"alarm 1 3 0 0 0 "}},
        {mapdesk::kOcxOnAlarm,
         CVariant(std::string("{\"NvrID\":1,\"AlarmType\":4,\"AlarmOrigin\":2,\"bAlarmEnd\":0}")),
         {"alarm 1 4 2 0 0 ", "setIconByIpcState {\"nvrid\":1,\"devid\":2,\"ipcState\":2}"}},
        {mapdesk::kOcxOnAlarm,
         CVariant(std::string("{\"NvrID\":1,\"AlarmType\":4,\"AlarmOrigin\":2,\"bAlarmEnd\":1}")),
         {"alarm 1 4 2 1 0 ", "setIconByIpcState {\"nvrid\":1,\"devid\":2,\"ipcState\":4}"}},
        {mapdesk::kOcxOnAlarm, CVariant(std::string("{\"AlarmType\":4}")), {}},  // no NVR
        {mapdesk::kOcxOnAlarm, CVariant(std::string("not json")), {}},
        {mapdesk::kOcxOnAlarm, CVariant(LONG(7)), {}},
        // The first placement's hemispheres stay with the moved icon.
        {mapdesk::kOcxOnGpsInfo,
         CVariant(std::string(kSouthWest)),
         {"resetIpcPosition {\"devid\":2,\"lat\":-32.25,\"lng\":-0.75,\"nvrid\":1}"}},
        {mapdesk::kOcxOnGpsInfo,
         CVariant(std::string("{\"nNvrID\":1,\"eGpsDvsType\":1,\"byId\":3,\"devGpsInfo\":{}}")),
         {}},  // never placed
        {mapdesk::kOcxOnGpsInfo, CVariant(std::string("{\"nNvrID\":1,\"eGpsDvsType\":2,\"byId\":2}")), {}},
        {mapdesk::kOcxOnGpsInfo,
         CVariant(std::string("{\"nNvrID\":1,\"eGpsDvsType\":1,\"byId\":2,\"devGpsInfo\":{\"byAvailability\":0,"
                              "\"byLatitudeHigh\":0,\"dwLatitudeLow\":0,\"byLongitudeHigh\":0,\"dwLongitudeLow\":0}}")),
         {}},  // no fix: the icon stays
        {mapdesk::kOcxOnGpsInfo, CVariant(std::string("[")), {}},
        {mapdesk::kOcxOnDownloadProgress, CVariant(std::string("{\"NvrID\":1}")), {}},
        {mapdesk::kOcxOnDisconnect, CVariant(LONG(1)), {"lost 1", "deleteIpcInNvr {\"nvrid\":1}"}},
    };
    for (const auto& c : cases) {
        heard.clear();
        EXPECT_EQ(point.Fire(c.id, {c.arg}), S_OK);
        EXPECT_EQ(heard, c.expected) << "event " << c.id;
    }

    // Without an owner the events change nothing.
    mapdesk::CNvrOcxEventListener orphan{mapdesk::TEmapSinkEnv{}};
    // Invoke is called directly here, with one positional argument. None of this sink's callbacks
    // is set, so S_OK with no exception shows that it copes without them.
    DISPPARAMS p{};
    CVariant arg(LONG(1));
    p.rgvarg = &arg;
    p.cArgs = 1;
    EXPECT_EQ(orphan.Invoke(mapdesk::kOcxOnDisconnect, IID_NULL, 0, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr),
              S_OK);

    // Unadvise has to give back each reference that Advise took, which brings the count to 0.
    ASSERT_EQ(point.Unadvise(cookie), S_OK);
    EXPECT_EQ(sink.References(), 0u);
}

TEST(EmapEventSink, AnswersOnlyItsInterfaces) {
    mapdesk::CNvrOcxEventListener sink{mapdesk::TEmapSinkEnv{}};
    void* o = nullptr;
    // Each successful QueryInterface adds a reference, and the Release in the loop returns it. The
    // count drops to 0 without destroying the sink, which lives on the stack.
    for (const IID& iid : {IID_IUnknown, IID_IDispatch, mapdesk::kDispNvrOcxEvents}) {
        EXPECT_EQ(sink.QueryInterface(iid, &o), S_OK);
        EXPECT_EQ(o, static_cast<IDispatch*>(&sink));
        sink.Release();
    }
    // Before this call o still holds the sink's address from the loop, so the null check proves
    // that a refusal clears it.
    EXPECT_EQ(sink.QueryInterface(mapdesk::kDispNvrOcx, &o), E_NOINTERFACE);
    EXPECT_EQ(o, nullptr);
    EXPECT_EQ(sink.References(), 0u);
}

}  // namespace
