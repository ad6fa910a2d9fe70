// A control object registered by class id, hosted by a skin's ActiveX element: it is
// created, activated in a child window inside the element, drawn, moved with the layout,
// called by name and id, heard through its events, and closed with the window.
#include <atomic>

#include "compat/com/connection_point.h"
#include "compat/com/ole_inplace.h"
#include "compat/com/tests/test_dispatch.h"
#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;
using corvane::com::CVariant;

// {5CD6B1E4-C6EF-4F3B-AC01-613C9FB8C6DD}
const CLSID kPaintClsid = {0x5CD6B1E4, 0xC6EF, 0x4F3B, {0xAC, 0x01, 0x61, 0x3C, 0x9F, 0xB8, 0xC6, 0xDD}};
const IID kPaintEvents = {0x51CF0EB3, 0xCCDC, 0x4A16, {0x9E, 0x8F, 0xFC, 0x80, 0xF4, 0x36, 0x18, 0xF2}};
std::atomic<int> g_live{0};

// Fills its own window (a child of the site's window) with one colour. Members:
// 1 SetColor(long 0xRRGGBB), which fires event 1 ColorChanged(long); 2 Color (property).
class CPaintControl final : public IOleObject,
                            public IOleInPlaceObject,
                            public IDispatch,
                            public IConnectionPointContainer {
public:
    CPaintControl() : events_(static_cast<IConnectionPointContainer*>(this), kPaintEvents) {
        g_live++;
        table_.Add({"SetColor", 1, DISPATCH_METHOD, {VT_I4}, [this](const std::vector<CVariant>& a, VARIANT*) {
                        color_ = static_cast<uint32_t>(a[0].lVal) | 0xFF000000u;
                        Paint();
                        return events_.Fire(1, {CVariant(static_cast<LONG>(color_ & 0xFFFFFF))});
                    }});
        table_.Add({"Color", 2, DISPATCH_PROPERTYGET, {}, [this](const std::vector<CVariant>&, VARIANT* r) {
                        r->vt = VT_I4;
                        r->lVal = static_cast<LONG>(color_ & 0xFFFFFF);
                        return S_OK;
                    }});
    }
    ~CPaintControl() override { g_live--; }
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject))
            *object = static_cast<IOleObject*>(this);
        else if (IsEqualIID(riid, IID_IOleInPlaceObject) || IsEqualIID(riid, IID_IOleWindow))
            *object = static_cast<IOleInPlaceObject*>(this);
        else if (IsEqualIID(riid, IID_IDispatch))
            *object = static_cast<IDispatch*>(this);
        else if (IsEqualIID(riid, IID_IConnectionPointContainer))
            *object = static_cast<IConnectionPointContainer*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    // IOleObject.
    HRESULT SetClientSite(IOleClientSite* site) override {
        if (site) site->AddRef();
        if (site_) site_->Release();
        site_ = site;
        return S_OK;
    }
    HRESULT GetClientSite(IOleClientSite** site) override {
        if (!site) return E_POINTER;
        if (site_) site_->AddRef();
        *site = site_;
        return S_OK;
    }
    HRESULT Close(DWORD) override {
        if (IsWindow(wnd_)) DestroyWindow(wnd_);
        wnd_ = nullptr;
        closed = true;
        return S_OK;
    }
    HRESULT DoVerb(LONG verb, IOleClientSite* site, HWND parent, const RECT* pos) override {
        if (verb != OLEIVERB_INPLACEACTIVATE || !site || !parent || !pos) return OLEOBJ_E_INVALIDVERB;
        IOleInPlaceSite* ip = nullptr;
        if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&ip)))) return E_NOINTERFACE;
        HWND siteWnd = nullptr;
        ip->GetWindow(&siteWnd);
        EXPECT_EQ(siteWnd, parent);
        ip->OnInPlaceActivate();
        ip->Release();
        RegisterClass();
        wnd_ = CreateWindowExA(0, "PaintControlWindow", "", WS_CHILD | WS_VISIBLE, pos->left, pos->top,
                               pos->right - pos->left, pos->bottom - pos->top, parent, nullptr, nullptr, nullptr);
        Paint();
        return wnd_ ? S_OK : E_FAIL;
    }
    HRESULT SetExtent(DWORD, SIZE*) override { return E_NOTIMPL; }
    HRESULT GetExtent(DWORD, SIZE*) override { return E_NOTIMPL; }
    HRESULT GetMiscStatus(DWORD, DWORD* status) override {
        if (status) *status = OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
        return S_OK;
    }
    // IOleInPlaceObject.
    HRESULT GetWindow(HWND* hwnd) override {
        if (!hwnd) return E_POINTER;
        *hwnd = wnd_;
        return wnd_ ? S_OK : E_FAIL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT InPlaceDeactivate() override { return S_OK; }
    HRESULT UIDeactivate() override { return S_OK; }
    HRESULT SetObjectRects(const RECT* pos, const RECT*) override {
        if (!pos) return E_POINTER;
        if (wnd_) MoveWindow(wnd_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        Paint();
        return S_OK;
    }
    HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }
    // IDispatch.
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return table_.GetIDsOfNames(riid, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* p, VARIANT* r, EXCEPINFO*,
                   UINT* argErr) override {
        return table_.Invoke(id, riid, flags, p, r, argErr);
    }
    // IConnectionPointContainer.
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        if (points) *points = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
        if (!point) return E_POINTER;
        *point = nullptr;
        if (!IsEqualIID(riid, kPaintEvents)) return CONNECT_E_NOCONNECTION;
        events_.AddRef();
        *point = &events_;
        return S_OK;
    }
    HWND Window() const { return wnd_; }
    bool closed = false;

private:
    static void RegisterClass() {
        static bool done = [] {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "PaintControlWindow";
            return RegisterClassExA(&wc) != 0;
        }();
        (void)done;
    }
    void Paint() {
        corvane::win32::SurfaceLock lock;
        if (!wnd_ || !corvane::win32::LockWindowSurface(wnd_, &lock)) return;
        for (int y = 0; y < lock.height; y++)
            for (int x = 0; x < lock.width; x++) lock.pixels[y * lock.pitch + x] = color_;
        corvane::win32::UnlockWindowSurface(wnd_, true);
    }
    std::atomic<ULONG> refs_{1};
    IOleClientSite* site_ = nullptr;
    HWND wnd_ = nullptr;
    uint32_t color_ = 0xFF00C000;
    corvane::com::CDispatchTable table_;
    corvane::com::CConnectionPoint events_;
};

CPaintControl* g_made = nullptr;

class CPaintFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ComQueryInterface<IClassFactory>(this, riid, IID_IClassFactory, object);
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        g_made = new CPaintControl();
        HRESULT hr = g_made->QueryInterface(riid, object);
        static_cast<IOleObject*>(g_made)->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

class CColorSink final : public comtest::CStackDispatch {
public:
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
        if (id == 1 && p->cArgs == 1 && p->rgvarg[0].vt == VT_I4) colors.push_back(p->rgvarg[0].lVal);
        return S_OK;
    }
    std::vector<LONG> colors;
};

class ActiveXTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(CoRegisterClassObject(kPaintClsid, &factory_, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
                  S_OK);
        g_made = nullptr;
    }
    void TearDown() override {
        CoRevokeClassObject(cookie_);
        CoUninitialize();
        EXPECT_EQ(g_live.load(), 0);
        UiTest::TearDown();
    }
    uint32_t PixelAt(HWND w, int x, int y) {
        corvane::win32::Image img;
        EXPECT_TRUE(ua::Capture(w, &img));
        return (x < img.width && y < img.height) ? img.pixels[static_cast<size_t>(y) * img.width + x] : 0;
    }
    CPaintFactory factory_;
    DWORD cookie_ = 0;
};

const char kSkin[] =
    "<Window size=\"300,200\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
    "<Control height=\"40\"/>"
    "<ActiveX name=\"ax\" height=\"100\" clsid=\"{5CD6B1E4-C6EF-4F3B-AC01-613C9FB8C6DD}\" delaycreate=\"false\"/>"
    "<Control/></VerticalLayout></Window>";

TEST_F(ActiveXTest, HostedControlDrawsFollowsTheLayoutAnswersCallsAndFiresEvents) {
    auto owned = std::make_unique<SkinWindow>(kSkin);
    SkinWindow& w = *owned;
    ASSERT_TRUE(w.Open(300, 200));
    ua::PumpMessages();
    auto* ax = static_cast<CActiveXUI*>(w.Manager().FindControl("ax"));
    ASSERT_NE(ax, nullptr);
    ASSERT_TRUE(ax->IsControlCreated());
    ASSERT_NE(g_made, nullptr);
    HWND host = ax->GetHostWindow();
    EXPECT_EQ(GetParent(host), HWND(w));
    EXPECT_EQ(GetParent(g_made->Window()), host);
    RECT rc{};
    GetWindowRect(host, &rc);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(rc.top - origin.y, 40);
    EXPECT_EQ(rc.bottom - rc.top, 100);
    // Its pixels are in the window, inside the element only.
    EXPECT_EQ(PixelAt(w, 150, 90), 0xFF00C000u);
    EXPECT_EQ(PixelAt(w, 150, 20), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(w, 150, 170), 0xFFFFFFFFu);

    IDispatch* d = nullptr;
    ASSERT_EQ(ax->GetControl(IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
    IConnectionPointContainer* cpc = nullptr;
    ASSERT_EQ(ax->GetControl(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc)), S_OK);
    IConnectionPoint* cp = nullptr;
    ASSERT_EQ(cpc->FindConnectionPoint(kPaintEvents, &cp), S_OK);
    CColorSink sink;
    DWORD adv = 0;
    ASSERT_EQ(cp->Advise(&sink, &adv), S_OK);
    ASSERT_EQ(corvane::com::InvokeByName(d, "setcolor", {CVariant(0xFF0000)}), S_OK);
    ua::PumpMessages();
    EXPECT_EQ(PixelAt(w, 150, 90), 0xFFFF0000u);
    EXPECT_EQ(sink.colors, std::vector<LONG>({0xFF0000}));
    CVariant color;
    ASSERT_EQ(corvane::com::InvokeById(d, 2, {}, &color, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(color.lVal, 0xFF0000);
    EXPECT_EQ(corvane::com::InvokeByName(d, "Blink", {}), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(corvane::com::InvokeById(d, 1, {CVariant(std::string("blue"))}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(corvane::com::InvokeById(d, 9, {}), DISP_E_MEMBERNOTFOUND);
    cp->Unadvise(adv);
    cp->Release();
    cpc->Release();
    d->Release();

    // The layout moves and sizes it; hiding the element hides it.
    ax->SetFixedHeight(60);
    ua::PumpMessages();
    GetWindowRect(g_made->Window(), &rc);
    EXPECT_EQ(rc.bottom - rc.top, 60);
    EXPECT_EQ(PixelAt(w, 150, 120), 0xFFFFFFFFu);
    ax->SetVisible(false);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindowVisible(host));
    EXPECT_EQ(PixelAt(w, 150, 60), 0xFFFFFFFFu);
    ax->SetVisible(true);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindowVisible(host));
    // The window and its controls going close and release the object.
    CPaintControl* made = g_made;
    made->AddRef();
    owned.reset();
    ua::PumpMessages();
    EXPECT_TRUE(made->closed);
    EXPECT_FALSE(IsWindow(host));
    static_cast<IOleObject*>(made)->Release();
}

TEST_F(ActiveXTest, DelayedObjectIsMadeWithItsPlaceAndUnknownClassesAreRefused) {
    SkinWindow w(
        "<Window size=\"200,100\"><VerticalLayout>"
        "<ActiveX name=\"late\" height=\"50\" clsid=\"{5CD6B1E4-C6EF-4F3B-AC01-613C9FB8C6DD}\"/>"
        "<ActiveX name=\"unknown\" height=\"20\" clsid=\"{01234567-89AB-CDEF-0123-456789ABCDEF}\" "
        "delaycreate=\"false\"/>"
        "<ActiveX name=\"bad\" clsid=\"not a class id\" delaycreate=\"false\"/>"
        "</VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 100));
    ua::PumpMessages();
    auto* late = static_cast<CActiveXUI*>(w.Manager().FindControl("late"));
    auto* unknown = static_cast<CActiveXUI*>(w.Manager().FindControl("unknown"));
    auto* bad = static_cast<CActiveXUI*>(w.Manager().FindControl("bad"));
    EXPECT_TRUE(late->IsControlCreated());
    EXPECT_FALSE(unknown->IsControlCreated());
    EXPECT_EQ(unknown->GetHostWindow(), nullptr);
    EXPECT_FALSE(bad->IsControlCreated());
    void* p = nullptr;
    EXPECT_EQ(unknown->GetControl(IID_IDispatch, &p), E_FAIL);
    // Without COM on the thread nothing is created.
    CoUninitialize();
    EXPECT_FALSE(late->CreateControl(nullptr));
    EXPECT_FALSE(late->IsControlCreated());
    CoInitialize(nullptr);
    EXPECT_TRUE(late->CreateControl(nullptr));
    late->ReleaseControl();
    EXPECT_FALSE(late->IsControlCreated());
}

}  // namespace
}  // namespace uitktest
