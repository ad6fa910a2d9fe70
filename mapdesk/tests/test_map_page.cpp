// The map page in the headless browser: the viewer's six functions with their JSON texts,
// icons by state, the hemisphere signs kept, bad texts refused without harm, and a click on
// an icon asking the viewer for the device's live view.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "compat/webview/web_view.h"
#include "compat/com/tests/test_dispatch.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/tests/test_support.h"

namespace {

using corvane::webview::CWebView;

constexpr int kW = 480, kH = 360;

using win32test::PumpUntil;

class MapPage : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::win32::SelectBackend("headless");
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "MapPageTestHost";
        RegisterClassExA(&wc);
        host_ = CreateWindowExA(0, "MapPageTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
        ASSERT_TRUE(view_.Create(host_, RECT{0, 0, kW, kH}));
        view_.SetExternal(&external_);
        ASSERT_TRUE(view_.Navigate(MAPDESK_MAP_PAGE));
        ASSERT_TRUE(view_.WaitLoaded(30000));
        ASSERT_TRUE(PumpUntil([&] { return view_.HasFunction("createIpc"); }));
    }
    void TearDown() override {
        view_.Destroy();
        if (IsWindow(host_)) DestroyWindow(host_);
    }
    // True when the function ran and took the text (it answers true).
    bool Call(const char* function, const std::string& text) {
        Json::Value args(Json::arrayValue), result;
        args.append(text);
        return view_.CallFunction(function, args, &result) && result.isBool() && result.asBool();
    }
    Json::Value Eval(const std::string& expr) {
        Json::Value v;
        return view_.Evaluate(expr, &v) ? v : Json::Value();
    }
    HWND host_ = nullptr;
    CWebView view_;
    comtest::CPreviewExternal external_;
};

TEST_F(MapPage, IconsArePlacedMovedColouredAndRemovedWithTheirSigns) {
    ASSERT_TRUE(Call("createIpc", "{\"nvrid\":1,\"devid\":1,\"lng\":-0.5,\"lat\":-31.5}"));
    ASSERT_TRUE(Call("createIpc", "{\"nvrid\":1,\"devid\":2,\"lng\":-0.42,\"lat\":-31.45}"));
    ASSERT_TRUE(Call("createIpc", "{\"nvrid\":2,\"devid\":1,\"lng\":2.35,\"lat\":48.85}"));
    Json::Value at = Eval("ipcs['1:1'].marker.getLatLng()");
    EXPECT_NEAR(at["lat"].asDouble(), -31.5, 1e-9);
    EXPECT_NEAR(at["lng"].asDouble(), -0.5, 1e-9);
    // The first placement centres the map there.
    EXPECT_NEAR(Eval("map.getCenter().lat").asDouble(), -31.5, 1e-6);

    // An alarm on device 1 for the picture.
    ASSERT_TRUE(Call("setIconByIpcState", "{\"nvrid\":1,\"devid\":1,\"ipcState\":3}"));
    if (const char* keep = getenv("CORVANE_KEEP_SCREENSHOTS")) {
        const int frames = view_.FramesShown();
        PumpUntil([&] { return view_.FramesShown() > frames + 2; }, 5000);
        corvane::win32::SnapshotPng(host_, std::string(keep) + "/map_page.png");
    }

    ASSERT_TRUE(Call("resetIpcPosition", "{\"nvrid\":1,\"devid\":1,\"lng\":-0.75,\"lat\":-32.25}"));
    at = Eval("ipcs['1:1'].marker.getLatLng()");
    EXPECT_NEAR(at["lat"].asDouble(), -32.25, 1e-9);
    EXPECT_NEAR(at["lng"].asDouble(), -0.75, 1e-9);

    // States: 3 an alarm, 4 its end, 2 offline.
    const struct {
        int state;
        const char* cls;
    } states[] = {{3, "ipc-state-3"}, {4, "ipc-state-1"}, {2, "ipc-state-2"}};
    for (const auto& s : states) {
        ASSERT_TRUE(
            Call("setIconByIpcState", "{\"nvrid\":1,\"devid\":2,\"ipcState\":" + std::to_string(s.state) + "}"));
        EXPECT_TRUE(Eval(std::string("ipcs['1:2'].marker.getElement().classList.contains('") + s.cls + "')").asBool())
            << s.state;
    }

    // Zoom by the viewer's wheel.
    const int zoom = Eval("map.getZoom()").asInt();
    Json::Value none(Json::arrayValue);
    ASSERT_TRUE(view_.CallFunction("mapZoomIn", none));
    EXPECT_TRUE(PumpUntil([&] { return Eval("map.getZoom()").asInt() == zoom + 1; }));
    ASSERT_TRUE(view_.CallFunction("mapZoomOut", none));
    EXPECT_TRUE(PumpUntil([&] { return Eval("map.getZoom()").asInt() == zoom; }));

    // An NVR's reset removes its icons only.
    ASSERT_TRUE(Call("deleteIpcInNvr", "{\"nvrid\":1}"));
    EXPECT_EQ(Eval("Object.keys(ipcs).join(',')").asString(), "2:1");
    EXPECT_EQ(Eval("document.querySelectorAll('.ipc').length").asInt(), 1);
}

TEST_F(MapPage, BadTextsAreRefusedAndThePageGoesOn) {
    for (const char* bad :
         {"abc", "[1,2]", "{\"nvrid\":1,\"devid\":1}", "{\"nvrid\":\"1\",\"devid\":1,\"lng\":1,\"lat\":1}",
          "{\"nvrid\":1,\"devid\":1,\"lng\":1,\"lat\":95}", "null"})
        EXPECT_FALSE(Call("createIpc", bad)) << bad;
    EXPECT_FALSE(Call("resetIpcPosition", "{\"nvrid\":9,\"devid\":9,\"lng\":1,\"lat\":1}"));  // not placed
    EXPECT_FALSE(Call("setIconByIpcState", "{\"nvrid\":9,\"devid\":9,\"ipcState\":3}"));
    EXPECT_FALSE(Call("deleteIpcInNvr", "{}"));
    EXPECT_EQ(Eval("Object.keys(ipcs).length").asInt(), 0);
    EXPECT_TRUE(Call("createIpc", "{\"nvrid\":1,\"devid\":1,\"lng\":0.25,\"lat\":0.5}"));
}

// The grid's labels keep their hemisphere; a latitude label whose line lies near the tile's
// top goes below it and below the longitudes' labels there.
TEST_F(MapPage, GridLabelsKeepTheirSignAndLatitudesStayInsideTheirTile) {
    const struct {
        const char* expr;
        const char* want;
    } texts[] = {
        {"degreeText(-0.55, 'E', 'W')", "0.55\u00b0W"},
        {"degreeText(-0.45, 'E', 'W')", "0.45\u00b0W"},
        {"degreeText(0.53, 'E', 'W')", "0.53\u00b0E"},
        {"degreeText(0, 'E', 'W')", "0\u00b0"},
    };
    for (const auto& t : texts) EXPECT_EQ(Eval(t.expr).asString(), t.want) << t.expr;
    EXPECT_EQ(Eval("labelBaseline(100)").asInt(), 98);
    EXPECT_EQ(Eval("labelBaseline(5)").asInt(), 24);  // above it would be cut, or lie on the longitudes
}

TEST_F(MapPage, AClickOnAnIconAsksForTheDevicesLiveView) {
    ASSERT_TRUE(Call("createIpc", "{\"nvrid\":3,\"devid\":2,\"lng\":-0.5,\"lat\":-31.5}"));
    const Json::Value p = Eval("map.latLngToContainerPoint(ipcs['3:2'].marker.getLatLng())");
    const int x = p["x"].asInt(), y = p["y"].asInt();
    ASSERT_TRUE(x > 0 && x < kW && y > 0 && y < kH) << x << "," << y;
    for (int i = 0; i < 2; i++) {
        corvane::win32::InjectMouseMove(x, y);
        corvane::win32::InjectMouseButton(x, y, 0, true);
        corvane::win32::InjectMouseButton(x, y, 0, false);
        ASSERT_TRUE(PumpUntil([&] { return external_.previews.size() == size_t(i + 1); }));
    }
    // The control's windows in turn.
    EXPECT_EQ(external_.previews[0],
              "{\"nNvrID\":3,\"nDvsID\":2,\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1,\"nWndID\":1}");
    EXPECT_EQ(external_.previews[1],
              "{\"nNvrID\":3,\"nDvsID\":2,\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1,\"nWndID\":2}");
}

}  // namespace
