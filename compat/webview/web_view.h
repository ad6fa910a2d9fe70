// CWebView: a page of the headless browser shown in a child window. The browser renders
// into frames that are drawn into the window's surface; mouse, wheel and key input of the
// window go to the page. The host navigates it, runs the page's script functions with JSON
// arguments, gives the page an external object (`window.external.Name(args)` in the page
// calls the host's IDispatch by name and gives a promise of its result) and hears its
// navigation events. UI thread only.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compat/com/dispatch.h"
#include "compat/webview/devtools_pipe.h"

namespace corvane::webview {

// The browser events a host's IDispatch receives (with the URL as its one text argument).
constexpr DISPID kDispBeforeNavigate2 = 250;
constexpr DISPID kDispNavigateComplete2 = 252;
constexpr DISPID kDispDocumentComplete = 259;

class CWebView {
public:
    CWebView();
    ~CWebView();
    CWebView(const CWebView&) = delete;
    CWebView& operator=(const CWebView&) = delete;

    // Makes the view's window, a child of `parent` at `rc` (parent client co-ordinates); the
    // browser (the given program, else the one found on PATH) starts with the first page.
    bool Create(HWND parent, const RECT& rc, const std::string& browserProgram = "");
    // Ends the browser (its profile folder goes with it) and the window.
    void Destroy();
    HWND GetWindow() const { return m_hwnd; }
    void SetPos(const RECT& rc);
    // Opens a local file path, a file: URL or a URL the host chose; the page is "loaded" when
    // its load event has come. False when the browser cannot be started or refuses the URL.
    bool Navigate(const std::string& url);
    bool IsLoaded() const { return m_loaded; }
    const std::string& GetUrl() const { return m_url; }
    // Runs a script expression; false (and nothing shown) when no page is loaded or the script
    // threw. The result comes back as JSON.
    bool Evaluate(const std::string& expression, Json::Value* result, std::string* error = nullptr);
    bool HasFunction(const std::string& name);
    // Calls the page's global function with the arguments of a JSON array.
    bool CallFunction(const std::string& name, const Json::Value& args, Json::Value* result = nullptr);
    // The host's external object (a reference is kept) and event sink (not kept).
    void SetExternal(IDispatch* external);
    void SetEventSink(IDispatch* sink) { m_sink = sink; }
    // Handles the view's own queued events now (the window does this on its message).
    void ProcessEvents();
    // Waits (pumping this thread's messages) until the page has loaded; false at the time-out.
    bool WaitLoaded(int timeoutMs);
    pid_t BrowserPid() const { return m_pipe.BrowserPid(); }
    const std::string& ProfileDir() const { return m_pipe.ProfileDir(); }
    int FramesShown() const { return m_framesShown; }
    // Window messages of the view (called by its window procedure).
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

private:
    struct TEvent {
        std::string method;
        Json::Value params;
    };
    struct TFrame {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
    };
    void OnPipeEvent(const std::string& method, const Json::Value& params, const std::string& session);
    void HandleEvent(const TEvent& e);
    void DrawFrame();
    void FireToSink(DISPID id, const std::string& url);
    void OnBindingCalled(const std::string& payload, int context);
    void SendMouse(const char* type, LPARAM lp, const char* button, int clicks, int deltaY = 0);
    void SetViewport(int width, int height);
    bool StartBrowser();
    // A fresh picture of the page a while after a change the browser may not have sent.
    void ArmRefresh();
    void Refresh();

    CDevToolsPipe m_pipe;
    HWND m_hwnd = nullptr;
    std::string m_program, m_mainFrame, m_url;
    std::string m_session;  // written on the window thread under m_queueLock, read by the pipe's thread
    std::atomic<bool> m_loaded{false};
    IDispatch* m_external = nullptr;
    IDispatch* m_sink = nullptr;
    std::mutex m_queueLock;
    std::deque<TEvent> m_queue;
    std::unique_ptr<TFrame> m_frame;  // the newest decoded frame, under m_queueLock
    std::atomic<bool> m_posted{false};
    int m_framesShown = 0;
    int m_buttons = 0;
    int m_clicks = 1;  // of the last press: 2 for the second press of a double click
    bool m_refreshArmed = false;
};

// A call of the page's external object as the page's script wrote it: false for a text that
// is no JSON object. A name that is no text is left empty (no host member has that name),
// arguments other than an array are none, and an id that is no integer means no answer.
struct TExternalCall {
    std::string name;
    std::vector<Json::Value> args;
    bool hasId = false;
    int id = 0;
};
bool ReadExternalCall(const std::string& payload, TExternalCall* call);

// Decoding of the browser's frames (JPEG in base64), kept apart for its fuzz target.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>* out);
bool DecodeJpeg(const uint8_t* data, size_t size, int* width, int* height, std::vector<uint32_t>* argb);

}  // namespace corvane::webview
