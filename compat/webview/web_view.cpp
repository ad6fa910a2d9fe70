/*
 * Keeps a page of a separate browser process on show in a window and carries calls between host
 * and page. Commands go out through a pipe. The pipe's reader thread decodes pictures and queues
 * page events, then posts one message; the window thread takes them over in ProcessEvents, draws,
 * and calls the host. m_queueLock guards what both threads touch: the queue, the newest picture
 * and the session id. The window must exist before the first navigation, which starts the browser,
 * and Evaluate works only after the load event has been handled.
 */
#include "compat/webview/web_view.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "compat/json/json_read.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "compat/webview/script_dispatch.h"

namespace corvane::webview {
namespace {

const char kViewClass[] = "CorvaneWebView";
// Carries no data: the queue and the frame hold it, so one message can stand for many events.
const UINT kEventsMessage = WM_APP + 0x3A0;
// kExternalScript spells this name out too, so the two must change together.
const char kBinding[] = "__corvaneExternal";
// The browser sends a changed page's picture only while few of its earlier pictures wait
// for their acknowledgement, and never sends a skipped one later: a busy host would keep an
// old picture of a page that a call or an input changed. A while after such a change the
// view asks for the page's picture itself.
const UINT_PTR kRefreshTimer = 0x3A1;
// A running timer is not started again, so steady changes give a picture about every 400 ms
// instead of putting it off until they stop.
const UINT kRefreshDelayMs = 400;
// Both the command Refresh sends and the event name under which OnPipeEvent gets the answer.
const char kScreenshot[] = "Page.captureScreenshot";

// Keys whose default action the browser takes by their name (focus moves with Tab, editing
// keys act on the field): each virtual key with the page's key and code names.
struct TNamedKey {
    int vk;
    const char* key;
    const char* code;
};
constexpr TNamedKey kNamedKeys[] = {
    {VK_BACK, "Backspace", "Backspace"}, {VK_TAB, "Tab", "Tab"},          {VK_RETURN, "Enter", "Enter"},
    {VK_ESCAPE, "Escape", "Escape"},     {VK_SPACE, " ", "Space"},        {VK_PRIOR, "PageUp", "PageUp"},
    {VK_NEXT, "PageDown", "PageDown"},   {VK_END, "End", "End"},          {VK_HOME, "Home", "Home"},
    {VK_LEFT, "ArrowLeft", "ArrowLeft"}, {VK_UP, "ArrowUp", "ArrowUp"},   {VK_RIGHT, "ArrowRight", "ArrowRight"},
    {VK_DOWN, "ArrowDown", "ArrowDown"}, {VK_DELETE, "Delete", "Delete"},
};
// The browser's modifier bits.
constexpr int kModAlt = 1, kModCtrl = 2, kModShift = 8;

// The high bit of GetKeyState tells that a key is down; the low bit is its toggle state and is
// masked out. Ctrl with Shift gives 2 | 8 = 10.
int KeyModifiers() {
    int mods = 0;
    if (GetKeyState(VK_MENU) & 0x8000) mods |= kModAlt;
    if (GetKeyState(VK_CONTROL) & 0x8000) mods |= kModCtrl;
    if (GetKeyState(VK_SHIFT) & 0x8000) mods |= kModShift;
    return mods;
}

// The page's external object: any method name called with any arguments reaches the host
// through the binding as {"id": n, "name": ..., "args": [...]} and gives the page a promise,
// which the host settles with the call's result (a text or a number) or its error. The
// object is no promise itself ("then" is not a method of it).
const char kSettle[] = "__corvaneExternalSettle";
// Each call stores its promise's two functions under the next id. The settle function deletes the
// entry before using it, so a second answer to one id does nothing. The first call,
// external.Add(2,3), sends id 1, name Add and args [2,3]; a result of 5 comes back as
// __corvaneExternalSettle(1,true,5).
const char kExternalScript[] =
    "(function(){var n=0,p={};"
    "Object.defineProperty(window,'__corvaneExternalSettle',{configurable:true,value:function(id,ok,v){"
    "var e=p[id];if(!e)return;delete p[id];if(ok)e[0](v);else e[1](new Error(v));}});"
    "var e=new Proxy({},{get:function(t,m){if(typeof m!=='string'||m==='then')return undefined;"
    "return function(){var a=Array.prototype.slice.call(arguments),id=++n;"
    "return new Promise(function(res,rej){p[id]=[res,rej];"
    "window.__corvaneExternal(JSON.stringify({id:id,name:m,args:a}));});};}});"
    "Object.defineProperty(window,'external',{value:e,configurable:true,writable:true});})();";

// WM_NCCREATE brings the view pointer that Create passed along, and the window's user data keeps
// it. Messages that come before it, or after Destroy has cleared it, get the default handling.
LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* view = reinterpret_cast<CWebView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return TRUE;
    }
    if (view) return view->HandleMessage(msg, wp, lp);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The static runs the registration once in the process and keeps its outcome for later views, a
// failure included.
bool RegisterViewClass() {
    static const bool ok = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ViewProc;
        wc.lpszClassName = kViewClass;
        return RegisterClassExA(&wc) != 0;
    }();
    return ok;
}

// Without indentation the text stays on one line. Callers also paste it into scripts, where the
// JSON quoting keeps a quote or backslash inside its string literal.
std::string JsonText(const Json::Value& v) {
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, v);
}

bool IsRemote(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// A local path becomes a file: URL; anything with a scheme stays as it is.
std::string ToUrl(const std::string& target) {
    if (!target.empty() && target[0] == '/') return "file://" + target;
    return target;
}

// Members of a message by the type the code needs: a member of another type, or of a value
// that is no object, reads as missing (the JSON library throws on the wrong type).
const Json::Value& Member(const Json::Value& object, const char* key) {
    // The result refers either to this static null or into the caller's object, so that object
    // must outlive the reference.
    static const Json::Value none;
    if (!object.isObject()) return none;
    const Json::Value* v = object.find(key, key + strlen(key));
    return v ? *v : none;
}
std::string TextOf(const Json::Value& object, const char* key) {
    const Json::Value& v = Member(object, key);
    return v.isString() ? v.asString() : std::string();
}
int IntOf(const Json::Value& object, const char* key) {
    const Json::Value& v = Member(object, key);
    // Zero also stands for a missing or unfit member; a caller that must tell them apart tests the
    // member itself, as ReadExternalCall does for the id.
    return v.isInt() ? v.asInt() : 0;
}

// The order of the tests matters, since an integer is numeric too: 7 becomes VT_I4, while 2.5 and
// 3000000000, which does not fit an int, become VT_R8. A JSON null leaves the variant as
// constructed.
com::CVariant VariantFromJson(const Json::Value& v) {
    com::CVariant out;
    if (v.isBool()) {
        out.vt = VT_BOOL;
        out.boolVal = v.asBool() ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (v.isInt()) {
        out.vt = VT_I4;
        out.lVal = v.asInt();
    } else if (v.isNumeric()) {
        out.vt = VT_R8;
        out.dblVal = v.asDouble();
    } else if (v.isString()) {
        out = com::CVariant(v.asString());
    } else if (!v.isNull()) {
        out = com::CVariant(JsonText(v));  // objects and arrays as their JSON text
    }
    return out;
}

}  // namespace

CWebView::CWebView() = default;

CWebView::~CWebView() { Destroy(); }

bool CWebView::Create(HWND parent, const RECT& rc, const std::string& browserProgram) {
    if (m_hwnd || !RegisterViewClass()) return false;
    // An empty or reversed rectangle still gives a window of one pixel: left 10 and right 10 make
    // the width 1.
    const int w = rc.right - rc.left > 0 ? rc.right - rc.left : 1, h = rc.bottom - rc.top > 0 ? rc.bottom - rc.top : 1;
    m_hwnd = CreateWindowExA(0, kViewClass, "", (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, rc.left, rc.top, w, h,
                             parent, nullptr, nullptr, this);
    m_program = browserProgram;
    return m_hwnd != nullptr;
}

// The browser starts with the first page: a view that never navigates runs no browser.
bool CWebView::StartBrowser() {
    // A running pipe counts as a finished set-up. That holds because a failed set-up stops the
    // pipe again before returning.
    if (m_pipe.IsRunning()) return true;
    if (!m_hwnd) return false;
    RECT rc{};
    GetClientRect(m_hwnd, &rc);
    const int w = rc.right > 0 ? rc.right : 1, h = rc.bottom > 0 ? rc.bottom : 1;
    m_pipe.SetEventHandler(
        [this](const std::string& m, const Json::Value& p, const std::string& s) { OnPipeEvent(m, p, s); });
    TBrowserOptions options;
    options.program = m_program;
    options.width = w;
    options.height = h;
    Json::Value r;
    // These first calls carry an empty session because they address the browser itself; calls to
    // the page need the session id that attaching gives.
    bool ok = m_pipe.Start(options) && m_pipe.Call("Target.getTargets", Json::Value(Json::objectValue), "", &r);
    std::string target;
    if (ok) {
        for (const auto& t : r["targetInfos"])
            if (t["type"].asString() == "page") target = t["targetId"].asString();
        Json::Value p;
        // A browser that lists no page target gets a blank one. The parameters are emptied
        // afterwards so that the url does not go into the attach call.
        if (target.empty()) {
            p["url"] = "about:blank";
            ok = m_pipe.Call("Target.createTarget", p, "", &r);
            target = r["targetId"].asString();
            p = Json::Value();
        }
        p["targetId"] = target;
        // Flat mode sends the page's messages over this same connection marked with their session
        // id, which OnPipeEvent compares.
        p["flatten"] = true;
        ok = ok && m_pipe.Call("Target.attachToTarget", p, "", &r);
        std::lock_guard<std::mutex> lk(m_queueLock);
        m_session = r["sessionId"].asString();
    }
    // Reads ok by reference: after a failed step the later calls send nothing and return false.
    auto call = [&](const char* method, const Json::Value& params) {
        Json::Value ignored;
        return ok && m_pipe.Call(method, params, m_session, &ignored);
    };
    Json::Value none(Json::objectValue), binding, script, blocked, cast;
    binding["name"] = kBinding;
    script["source"] = kExternalScript;
    // Remote addresses are blocked from the start; each Navigate then sets the list anew for its
    // own target.
    blocked["urls"].append("http://*");
    blocked["urls"].append("https://*");
    cast["format"] = "jpeg";
    cast["quality"] = 95;
    cast["everyNthFrame"] = 1;
    // The binding and the start script must be in place before the first real navigation, or that
    // document would have no working external object.
    ok = call("Page.enable", none) && call("Runtime.enable", none) && call("Network.enable", none) &&
         call("Network.setBlockedURLs", blocked) && call("Runtime.addBinding", binding) &&
         call("Page.addScriptToEvaluateOnNewDocument", script);
    // The first navigation's frameStartedLoading is compared with this id before any
    // frameNavigated event could supply it.
    if (ok) {
        Json::Value tree;
        ok = m_pipe.Call("Page.getFrameTree", none, m_session, &tree);
        m_mainFrame = tree["frameTree"]["frame"]["id"].asString();
    }
    if (ok) {
        // The size is set before the screencast starts, so its pictures fit the window from the
        // beginning.
        SetViewport(w, h);
        ok = call("Page.startScreencast", cast);
    }
    // Taking everything back lets the next Navigate try a complete start again.
    if (!ok) {
        m_pipe.SetEventHandler(nullptr);
        m_pipe.Stop();
        std::lock_guard<std::mutex> lk(m_queueLock);
        m_session.clear();
    }
    return ok;
}

// The pipe goes first, while the window and the queue its handler uses still exist. Clearing the
// user data keeps the messages of DestroyWindow away from this object. After a second call the
// window and the external object are still null.
void CWebView::Destroy() {
    m_pipe.SetEventHandler(nullptr);
    m_pipe.Stop();
    if (m_hwnd) {
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, 0);
        // A parent that was destroyed earlier has taken its child window with it.
        if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
    m_refreshArmed = false;
    if (m_external) {
        m_external->Release();
        m_external = nullptr;
    }
    std::lock_guard<std::mutex> lk(m_queueLock);
    m_queue.clear();
    m_frame.reset();
    m_loaded = false;
}

// The scale of 1 makes a page pixel a window pixel; SendMouse relies on it by passing client
// co-ordinates on unchanged.
void CWebView::SetViewport(int width, int height) {
    Json::Value m;
    m["width"] = width;
    m["height"] = height;
    m["deviceScaleFactor"] = 1;
    m["mobile"] = false;
    m_pipe.Send("Emulation.setDeviceMetricsOverride", m, m_session);
}

void CWebView::SetPos(const RECT& rc) {
    if (!m_hwnd) return;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    MoveWindow(m_hwnd, rc.left, rc.top, w, h, TRUE);
    // An empty size leaves the page at its last one. Before the browser runs nothing need be sent,
    // as StartBrowser reads the window's size itself.
    if (w > 0 && h > 0 && m_pipe.IsRunning()) SetViewport(w, h);
}

bool CWebView::Navigate(const std::string& target) {
    if (target.empty() || !StartBrowser()) return false;
    const std::string url = ToUrl(target);
    // Remote content loads only where the host itself navigates.
    Json::Value blocked;
    // For a remote target the list stays an empty array, which lifts the blocking. It must reach
    // the browser before Page.navigate, or the first requests would meet the previous list.
    blocked["urls"] = Json::Value(Json::arrayValue);
    if (!IsRemote(url)) {
        blocked["urls"].append("http://*");
        blocked["urls"].append("https://*");
    }
    Json::Value r;
    if (!m_pipe.Call("Network.setBlockedURLs", blocked, m_session, &r)) return false;
    FireToSink(kDispBeforeNavigate2, url);
    // Cleared here and not only by the later loading event, or a WaitLoaded straight after this
    // call could return for the old page.
    m_loaded = false;
    Json::Value p;
    p["url"] = url;
    std::string error;
    // The command itself can succeed while the load fails; the answer then holds errorText. True
    // means only that the navigation began.
    if (!m_pipe.Call("Page.navigate", p, m_session, &r, &error) || r.isMember("errorText")) return false;
    return true;
}

bool CWebView::Evaluate(const std::string& expression, Json::Value* result, std::string* error) {
    if (!m_loaded || !m_pipe.IsRunning()) {
        if (error) *error = "no page loaded";
        return false;
    }
    Json::Value p, r;
    p["expression"] = expression;
    // Asks for the value itself as JSON instead of a handle to an object in the page.
    p["returnByValue"] = true;
    if (!m_pipe.Call("Runtime.evaluate", p, m_session, &r, error)) return false;
    // A script that throws still makes a successful pipe call, so the exception has to be looked
    // for in the answer.
    if (r.isMember("exceptionDetails")) {
        if (error) *error = r["exceptionDetails"].get("text", "exception").asString();
        return false;
    }
    // An undefined result has no value member and comes back as null.
    if (result) *result = r["result"].get("value", Json::Value());
    ArmRefresh();
    return true;
}

void CWebView::ArmRefresh() {
    // If SetTimer fails the flag stays false, and the next change tries again.
    if (m_hwnd && !m_refreshArmed) m_refreshArmed = SetTimer(m_hwnd, kRefreshTimer, kRefreshDelayMs, nullptr) != 0;
}

void CWebView::Refresh() {
    // A window timer repeats until killed; this makes it fire once for each arming.
    KillTimer(m_hwnd, kRefreshTimer);
    m_refreshArmed = false;
    if (!m_pipe.IsRunning() || m_session.empty()) return;
    Json::Value p;
    p["format"] = "jpeg";
    p["quality"] = 95;
    m_pipe.SendForEvent(kScreenshot, p, m_session);
}

// For the name init the script is typeof window["init"]==='function'. With no page loaded the
// answer is false, the same as for a missing function.
bool CWebView::HasFunction(const std::string& name) {
    Json::Value r;
    return Evaluate("typeof window[" + JsonText(Json::Value(name)) + "]==='function'", &r) && r.isBool() && r.asBool();
}

// The name add with [2,3] runs f.apply(window,[2,3]). A missing function throws in the page and so
// gives false; arguments that are no array become an empty list.
bool CWebView::CallFunction(const std::string& name, const Json::Value& args, Json::Value* result) {
    // The name and the arguments enter the script as JSON literals only.
    const std::string expr = "(function(){var f=window[" + JsonText(Json::Value(name)) +
                             "];if(typeof f!=='function')throw new Error('no such function');return f.apply(window," +
                             JsonText(args.isArray() ? args : Json::Value(Json::arrayValue)) + ");})()";
    return Evaluate(expr, result);
}

// AddRef comes before Release so that setting the same object again cannot drop its last reference
// on the way.
void CWebView::SetExternal(IDispatch* external) {
    if (external) external->AddRef();
    if (m_external) m_external->Release();
    m_external = external;
}

void CWebView::OnPipeEvent(const std::string& method, const Json::Value& params, const std::string& session) {
    // The pipe's reader thread: the session is set on the window thread once the pipe runs.
    std::string ours;
    {
        std::lock_guard<std::mutex> lk(m_queueLock);
        ours = m_session;
    }
    if (session != ours) return;
    const bool screencast = method == "Page.screencastFrame";
    if (screencast || method == kScreenshot) {
        if (screencast) {
            // The acknowledgement goes out before decoding, so a picture that cannot be decoded
            // does not hold back the following ones. This sessionId is the screencast's own
            // number, not the session text in ours.
            Json::Value ack;
            ack["sessionId"] = Member(params, "sessionId");
            m_pipe.Send("Page.screencastFrameAck", ack, ours);
        }
        std::vector<uint8_t> jpeg;
        auto frame = std::make_unique<TFrame>();
        if (!DecodeBase64(TextOf(params, "data"), &jpeg) ||
            !DecodeJpeg(jpeg.data(), jpeg.size(), &frame->width, &frame->height, &frame->pixels))
            return;
        // A newer picture replaces one not yet drawn, while events are queued in order.
        std::lock_guard<std::mutex> lk(m_queueLock);
        m_frame = std::move(frame);
    } else if (method == "Page.loadEventFired" || method == "Page.frameNavigated" ||
               method == "Page.frameStartedLoading" || method == "Runtime.bindingCalled") {
        std::lock_guard<std::mutex> lk(m_queueLock);
        m_queue.push_back({method, params});
    } else {
        return;
    }
    // Only the event that turns the flag from false to true posts: three events before the window
    // thread wakes give one message.
    if (!m_posted.exchange(true) && m_hwnd) PostMessageA(m_hwnd, kEventsMessage, 0, 0);
}

void CWebView::ProcessEvents() {
    // The flag is cleared before the queue is taken. The other way round, an event arriving in
    // between would post nothing and wait for the next one.
    m_posted = false;
    std::deque<TEvent> events;
    {
        std::lock_guard<std::mutex> lk(m_queueLock);
        // Swapping frees the lock before host code runs, so the reader thread can go on queueing
        // meanwhile.
        events.swap(m_queue);
    }
    for (const auto& e : events) HandleEvent(e);
    DrawFrame();
}

void CWebView::HandleEvent(const TEvent& e) {
    if (e.method == "Page.frameStartedLoading") {
        // An embedded frame that starts loading leaves the page loaded; only the main frame
        // counts.
        if (TextOf(e.params, "frameId") == m_mainFrame) m_loaded = false;
    } else if (e.method == "Page.frameNavigated") {
        const Json::Value& f = Member(e.params, "frame");
        // A frame with a parentId is embedded in another and changes neither the view's URL nor
        // the main frame's id.
        if (!f.isObject() || f.isMember("parentId")) return;
        m_mainFrame = TextOf(f, "id");
        m_url = TextOf(f, "url");
        FireToSink(kDispNavigateComplete2, m_url);
    } else if (e.method == "Page.loadEventFired") {
        // Set before the host hears of it, so its handler can already call Evaluate.
        m_loaded = true;
        FireToSink(kDispDocumentComplete, m_url);
    } else if (e.method == "Runtime.bindingCalled") {
        if (TextOf(e.params, "name") == kBinding)
            OnBindingCalled(TextOf(e.params, "payload"), IntOf(e.params, "executionContextId"));
    }
}

bool ReadExternalCall(const std::string& payload, TExternalCall* out) {
    Json::Value call;
    if (!out || !json::JsonRead(payload, &call) || !call.isObject()) return false;
    *out = TExternalCall{};
    out->name = TextOf(call, "name");
    const Json::Value& args = Member(call, "args");
    if (args.isArray())
        for (const auto& a : args) out->args.push_back(a);
    // Kept apart from the id because IntOf gives 0 both for a missing id and for a real 0.
    out->hasId = Member(call, "id").isInt();
    out->id = IntOf(call, "id");
    return true;
}

void CWebView::OnBindingCalled(const std::string& payload, int context) {
    TExternalCall call;
    if (!ReadExternalCall(payload, &call)) return;
    std::vector<com::CVariant> args;
    for (const auto& a : call.args) args.push_back(VariantFromJson(a));
    // The host answers for its names: an unknown one rejects the page's promise.
    com::CVariant result;
    // Without a host object the page gets E_NOINTERFACE, which rejects its promise with the text
    // 0x80004002.
    HRESULT hr = !m_external         ? E_NOINTERFACE
                 : call.name.empty() ? DISP_E_UNKNOWNNAME
                                     : com::InvokeByName(m_external, call.name, args, &result);
    bool converted = true;
    Json::Value value = SUCCEEDED(hr) ? JsonFromVariant(result, &converted) : Json::Value();
    // A host result with no JSON form counts as a failure, although the host's method has already
    // run.
    if (SUCCEEDED(hr) && !converted) hr = DISP_E_TYPEMISMATCH;
    if (FAILED(hr)) {
        char text[32];
        snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
        value = text;
    }
    if (!call.hasId) return;
    Json::Value p, r;
    p["expression"] = std::string("window.") + kSettle + "(" + std::to_string(call.id) + "," +
                      (SUCCEEDED(hr) ? "true" : "false") + "," + JsonText(value) + ")";
    // The waiting promise lives in the script context that made the call, which may be an embedded
    // frame's, so the answer must run there.
    if (context) p["contextId"] = context;
    // Goes to the pipe directly because Evaluate refuses until the page is loaded, and a script
    // may call the host earlier.
    m_pipe.Call("Runtime.evaluate", p, m_session, &r);
}

// Calls the host on the window thread and ignores the outcome, so a host cannot cancel a
// navigation from kDispBeforeNavigate2.
void CWebView::FireToSink(DISPID id, const std::string& url) {
    if (m_sink) com::InvokeById(m_sink, id, {com::CVariant(url)});
}

void CWebView::DrawFrame() {
    std::unique_ptr<TFrame> frame;
    {
        std::lock_guard<std::mutex> lk(m_queueLock);
        // Moving the picture out leaves none behind, so an event without a new picture redraws
        // nothing.
        frame = std::move(m_frame);
    }
    if (!frame || !m_hwnd) return;
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(m_hwnd, &s)) return;
    for (int y = 0; y < s.height; y++) {
        // Takes the nearest source row when the sizes differ, as just after a resize: with 300
        // picture rows on 600 surface rows, row 401 reads 401 * 300 / 600 = 200.
        const int fy = frame->height > 0 ? y * frame->height / s.height : 0;
        for (int x = 0; x < s.width; x++) {
            const int fx = frame->width > 0 ? x * frame->width / s.width : 0;
            s.pixels[static_cast<size_t>(y) * s.pitch + x] =
                frame->pixels.empty() ? 0xFFFFFFFFu : frame->pixels[static_cast<size_t>(fy) * frame->width + fx];
        }
    }
    corvane::win32::UnlockWindowSurface(m_hwnd, true);
    m_framesShown++;
}

bool CWebView::WaitLoaded(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_loaded) {
        // A browser that has ended can send no load event, so the wait stops before its time is
        // up.
        if (std::chrono::steady_clock::now() > end || !m_pipe.IsRunning()) return false;
        MSG msg;
        // The null window takes messages for all windows of this thread, so other handlers of the
        // host can run during the wait.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void CWebView::SendMouse(const char* type, LPARAM lp, const char* button, int clicks, int deltaY) {
    Json::Value e;
    e["type"] = type;
    // The detour over int16_t keeps the sign: a position left of the window arrives as 0xFFFB and
    // must read as -5, not 65531.
    e["x"] = static_cast<int>(static_cast<int16_t>(LOWORD(lp)));
    e["y"] = static_cast<int>(static_cast<int16_t>(HIWORD(lp)));
    e["button"] = button;
    e["buttons"] = m_buttons;
    e["clickCount"] = clicks;
    if (deltaY) {
        e["deltaX"] = 0;
        e["deltaY"] = deltaY;
    }
    m_pipe.Send("Input.dispatchMouseEvent", e, m_session);
    ArmRefresh();
}

LRESULT CWebView::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case kEventsMessage: ProcessEvents(); return 0;
        case WM_TIMER:
            if (wp != kRefreshTimer) return DefWindowProcA(m_hwnd, msg, wp, lp);
            Refresh();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A click in the page gives it the keyboard (a field clicked takes what is typed).
            // The second press of a double click is a press too: the page's second click.
            if (GetFocus() != m_hwnd) SetFocus(m_hwnd);
            m_buttons |= 1;
            // Remembered for the release, which must report the same click count as its press.
            m_clicks = msg == WM_LBUTTONDBLCLK ? 2 : 1;
            SendMouse("mousePressed", lp, "left", m_clicks);
            return 0;
        case WM_LBUTTONUP:
            m_buttons &= ~1;
            SendMouse("mouseReleased", lp, "left", m_clicks);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            if (GetFocus() != m_hwnd) SetFocus(m_hwnd);
            m_buttons |= 2;
            m_clicks = msg == WM_RBUTTONDBLCLK ? 2 : 1;
            SendMouse("mousePressed", lp, "right", m_clicks);
            return 0;
        case WM_RBUTTONUP:
            m_buttons &= ~2;
            SendMouse("mouseReleased", lp, "right", m_clicks);
            return 0;
        case WM_MOUSEMOVE: SendMouse("mouseMoved", lp, "none", 0); return 0;
        case WM_MOUSEWHEEL: {
            POINT pt{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
            ScreenToClient(m_hwnd, &pt);  // wheel positions come in screen co-ordinates
            const int delta = static_cast<int16_t>(HIWORD(wp));
            // Windows counts a turn away from the user as positive, the page counts scrolling down
            // as positive: 120 becomes -120.
            SendMouse("mouseWheel", MAKELPARAM(pt.x, pt.y), "none", 0, -delta);
            return 0;
        }
        case WM_CHAR: {
            // A control character is no text: its key (Tab, Backspace, Escape, a key with
            // Ctrl) acts through its key down. Return's character submits and presses.
            if (wp < 0x20 && wp != '\r') return 0;
            Json::Value e;
            e["type"] = "char";
            std::u16string one(1, static_cast<char16_t>(wp));
            e["text"] = com::Utf8FromWide(one.data(), 1);
            m_pipe.Send("Input.dispatchKeyEvent", e, m_session);
            ArmRefresh();
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP: {
            Json::Value e;
            // A raw key down produces no text in the page; the text comes from WM_CHAR alone, so a
            // letter is not typed twice.
            e["type"] = msg == WM_KEYDOWN ? "rawKeyDown" : "keyUp";
            e["windowsVirtualKeyCode"] = static_cast<int>(wp);
            e["modifiers"] = KeyModifiers();
            for (const TNamedKey& k : kNamedKeys)
                if (k.vk == static_cast<int>(wp)) {
                    e["key"] = k.key;
                    e["code"] = k.code;
                }
            // Virtual keys of letters equal their capital ASCII codes: 65 gives the key a, or A
            // with Shift, and the code KeyA either way.
            if (wp >= 'A' && wp <= 'Z') {
                // Letters with Ctrl are the page's shortcuts (select all, copy, paste).
                e["key"] = std::string(1, static_cast<char>((KeyModifiers() & kModShift) ? wp : wp - 'A' + 'a'));
                e["code"] = std::string("Key") + static_cast<char>(wp);
            }
            m_pipe.Send("Input.dispatchKeyEvent", e, m_session);
            ArmRefresh();
            return 0;
        }
        default: return DefWindowProcA(m_hwnd, msg, wp, lp);
    }
}

}  // namespace corvane::webview
