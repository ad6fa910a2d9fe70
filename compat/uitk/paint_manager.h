// CPaintManagerUI: one per window. Routes the window's messages to its controls, paints
// them into the window surface, owns the window's fonts, images and default attributes,
// and keeps the process-wide language, skin and resource state.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compat/uitk/anim_spooler.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/text_engine.h"
#include "compat/uitk/ui_base.h"

class CControlUI;
class CToolTipWnd;

// A font made for one code page.
struct TFontInfo {
    HFONT hFont = nullptr;
    CDuiString sFontName;
    int iSize = 0;
    bool bBold = false, bUnderline = false, bItalic = false;
    int tmHeight = 0;  // measured lazily
    int codePage = 0;
    std::shared_ptr<CUiFont> font;
};

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Attaches the manager to its window; creates the per-language default fonts.
    void Init(HWND hWnd);
    HWND GetPaintWindow() const { return m_hWndPaint; }
    HWND GetTooltipWindow() const;
    CUiCanvas* GetPaintDC() { return nullptr; }

    // Controls.
    bool AttachDialog(CControlUI* root);
    bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
    void ReapObjects(CControlUI* control);
    CControlUI* GetRoot() const { return m_pRoot; }
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindControl(const char* name) const;
    CControlUI* FindSubControlByPoint(CControlUI* parent, POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* parent, const char* name) const;
    CControlUI* GetFocus() const { return m_pFocus; }
    // True once the keyboard has moved the focus (Tab), until the next mouse press, while
    // this window takes the keys: the focused button, edit or combo then draws its focus
    // frame. A window that has given the keyboard to another (a child page, its owner after
    // a click there) shows no frame, as Return and Space no longer reach its control.
    bool ShowsFocusCues() const { return m_bFocusCues && TakesKeys(); }
    // Whether the keys typed now reach this window's controls: the window with the keyboard
    // is this one or, for one without a manager (a native edit), its nearest parent that
    // has one is.
    bool TakesKeys() const;
    void SetFocus(CControlUI* control);
    void SetFocusNeeded(CControlUI* control) { SetFocus(control); }
    void NeedUpdate() { m_bUpdateNeeded = true; }
    void Invalidate(RECT& rcItem);
    void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const { return m_bMouseCapture; }
    POINT GetMousePos() const { return m_ptLastMouse; }
    void AddDelayedCleanup(CControlUI* control);

    // Notifications and message filters.
    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    void SendNotify(TNotifyUI& msg, bool async = false);
    void SendNotify(CControlUI* control, const char* message, WPARAM wParam = 0, LPARAM lParam = 0, bool async = false);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    bool AddPreMessageFilter(IMessageFilterUI* filter);
    bool RemovePreMessageFilter(IMessageFilterUI* filter);
    bool AddTranslateAccelerator(ITranslateAccelerator* accelerator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* accelerator);
    bool TranslateAccelerator(MSG* msg);

    // Control timers, delivered to the control as UIEVENT_TIMER.
    bool SetTimer(CControlUI* control, UINT timerId, UINT elapse);
    bool KillTimer(CControlUI* control, UINT timerId);
    void KillTimer(CControlUI* control);
    void RemoveAllTimers();

    // Animation jobs drawn over the window's paints until they end (a window timer repaints
    // meanwhile); false without a window.
    bool AddAnimJob(const TAnimJobUI& job);
    const CAnimationSpooler& GetAnimSpooler() const { return m_anim; }
    static constexpr UINT_PTR kAnimTimerId = 0xFFFF0A01;
    static constexpr UINT kAnimFrameMs = 15;

    // Window attributes of the skin's root element.
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetInitSize(int cx, int cy) { m_szInitWindowSize = SIZE{cx, cy}; }
    RECT& GetSizeBox() { return m_rcSizeBox; }
    void SetSizeBox(const RECT& rc) { m_rcSizeBox = rc; }
    RECT& GetCaptionRect() { return m_rcCaption; }
    void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void SetRoundCorner(int cx, int cy) { m_szRoundCorner = SIZE{cx, cy}; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy) { m_szMinWindow = SIZE{cx, cy}; }
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    void SetMaxInfo(int cx, int cy) { m_szMaxWindow = SIZE{cx, cy}; }
    void SetTransparent(int alpha);
    void SetWindowAttribute(const char* name, const char* value);

    // Default colours.
    DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
    DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
    DWORD GetDefaultLinkFontColor() const { return m_dwDefaultLinkFontColor; }
    DWORD GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }

    // Fonts, one list per code page.
    HFONT AddFont(const char* face, int size, bool bold, bool underline, bool italic, int codePage);
    void AddFontAllCodePages(const char* face, int size, bool bold, bool underline, bool italic);
    HFONT GetFont(int index);
    HFONT GetFont(const char* face, int size, bool bold, bool underline, bool italic);
    const TFontInfo* GetFontInfo(int index);
    const TFontInfo* GetFontInfo(HFONT font);
    const TFontInfo* GetDefaultFontInfo();
    int GetFontCount(int codePage) const;
    void RemoveAllFonts();
    static void InitLangDefaultFont(CUiCanvas* dc);

    // Images.
    const TImageInfo* GetImage(const char* bitmap);
    const TImageInfo* GetImageEx(const char* bitmap, const char* type = nullptr, DWORD mask = 0);
    const TImageInfo* AddImage(const char* bitmap, const char* type = nullptr, DWORD mask = 0);
    bool RemoveImage(const char* bitmap);
    void RemoveAllImages();

    // Default attribute lists per element name.
    void AddDefaultAttributeList(const char* controlName, const char* attrList);
    const char* GetDefaultAttributeList(const char* controlName) const;
    void RemoveAllDefaultAttributeList();

    // The manager whose images, fonts and defaults this one falls back to.
    bool SetResourceParent(CPaintManagerUI* parent) {
        m_pParentResourcePM = parent;
        return true;
    }
    CPaintManagerUI* GetResourceParent() const { return m_pParentResourcePM; }

    // Tooltips. The pointer resting over a control for the hover time shows the control's
    // tooltip text; ShowToolTip shows a text over a rectangle at once. The text (in the
    // current code page) goes to the tooltip window as UTF-16; a text that converts to
    // nothing shows nothing. Moving onto another control, leaving the window and HideToolTip
    // hide it, and so does a press, after which the pressed control shows no tip until the
    // pointer has left it. GetToolTipText is the text shown, empty while hidden.
    void ShowToolTip(const char* text, const RECT& rc);
    void HideToolTip();
    // A control that is hidden, itself or with any container it sits in, while the pointer
    // rests on it is no longer the hover control: it gets its mouse-leave, and the tip shown
    // for it goes, as it would stay over what takes its place.
    void OnControlHidden(CControlUI* control);
    const char* GetToolTipText() const { return m_sToolTip.GetData(); }
    CToolTipWnd* GetToolTipWnd() const { return m_pToolTip.get(); }
    // The time the pointer must rest before a tooltip shows.
    static constexpr UINT kHoverTime = 400;

    // Messages of the window.
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // Lays out and paints the whole window into its surface now.
    void PaintNow();
    void SetBackgroundTransparent(bool b) { m_bTransparent = b; }

    // The manager attached to a window, or null.
    static CPaintManagerUI* FromWindow(HWND hwnd);
    // The window inside `hwnd` (or `hwnd` itself) whose controls last took the keyboard there:
    // where the keys go back to when a window over it ends.
    static HWND KeysWindowIn(HWND hwnd);

    // Process-wide: resources.
    static HINSTANCE GetInstance();
    static void SetInstance(HINSTANCE instance);
    // The module whose program resources (skins, menus, images, language files given by
    // number) the toolkit reads: the one set here, else the instance, else the program.
    static HINSTANCE GetResourceDll();
    static void SetResourceDll(HINSTANCE instance);
    static CDuiString GetInstancePath();
    static void SetResourcePath(const char* path);
    static const CDuiString& GetResourcePath();
    static void SetResourceZip(const char* zip, bool cached = false);
    static const CDuiString& GetResourceZip();
    static bool IsCachedResourceZip();
    static void MessageLoop();
    static bool TranslateMessage(const MSG* msg);
    static void Term();

    // Process-wide: language tables.
    static bool LoadLangStrings();
    static bool LoadLangFile(const char* source, int language);
    // A program's own set of tables (language number, file): each file is read for its
    // language, and the tables count as loaded once all of them were read.
    static bool LoadLangFiles(const std::vector<std::pair<int, std::string>>& files);
    static const char* GetLangString(int number);
    static const char* GetLangStringIn(int language, int number);
    static bool FreeLangStrings();
    static bool IsLangLoaded();
    // Process-wide: current language, code page and skin image, and the windows told of
    // changes.
    static void SetLanguage(int language);
    static int GetLanguage();
    static void SetLangCodePage(int language);
    static int GetLangCodePage();
    static int GetCurrentCodePage();
    static int CodePageOfLanguage(int language);
    static void AddLangWindow(HWND hwnd);
    static void RemoveLangWindow(HWND hwnd);
    static void SetSkinImage(const char* image);
    static const char* GetSkinImage();
    static void AddSkinWindow(HWND hwnd);
    static void RemoveSkinWindow(HWND hwnd);
    // Process-wide: the hue (0-360, 180 unchanged), saturation and lightness (0-200, 100
    // unchanged) that controls with colour adjustment on draw their colours with; `use` false
    // leaves every colour as given. GetHSL is false while the adjustment is off.
    static void SetHSL(bool use, short hue, short saturation, short lightness);
    static bool GetHSL(short* hue, short* saturation, short* lightness);
    // Code-page face table, ascending code page order.
    static const std::map<int, std::string>& CodePageFaces();

private:
    void EndTipOnPress(LPARAM lParam);
    // A wheel over a window placed in this one (a page, a picture) is that window's, though
    // the keyboard stayed here; true when it was handed on.
    bool PassWheelToWindowUnder(WPARAM wParam, LPARAM lParam);
    struct Timer {
        CControlUI* control;
        UINT localId;
        UINT_PTR winId;
    };
    void SetNextTabControl(bool forward);
    void DispatchMouse(int type, WPARAM wParam, LPARAM lParam);
    void UpdateHover(POINT pt);
    void OnMouseHover(POINT pt);
    void DrainAsyncNotify();

    HWND m_hWndPaint = nullptr;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CDuiStringPtrMap m_mNameHash;
    std::vector<INotifyUI*> m_aNotifiers;
    std::vector<IMessageFilterUI*> m_aMessageFilters, m_aPreMessageFilters;
    std::vector<ITranslateAccelerator*> m_aTranslateAccelerators;
    std::vector<TNotifyUI> m_aAsyncNotify;
    std::vector<CControlUI*> m_aDelayedCleanup;
    // How deep this window is in its own message handling, shared with the guards that count
    // it so that a guard still ends right when a handler destroyed the window under it.
    struct TDispatchDepth {
        int depth = 0;
        bool gone = false;
    };
    std::shared_ptr<TDispatchDepth> m_pDispatch = std::make_shared<TDispatchDepth>();
    bool HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    std::vector<Timer> m_aTimers;
    UINT_PTR m_nextTimerId = 0x1000;
    bool m_bUpdateNeeded = true, m_bFirstLayout = true, m_bMouseCapture = false, m_bTransparent = false;
    bool m_bMouseTracking = false;
    bool m_bHoverArmed = false;
    bool m_bFocusCues = false;
    void SetFocusCues(bool on);
    POINT m_ptHover{-1, -1};
    POINT m_ptLastMouse{-1, -1};
    SIZE m_szInitWindowSize{0, 0}, m_szRoundCorner{0, 0}, m_szMinWindow{0, 0}, m_szMaxWindow{0, 0};
    RECT m_rcSizeBox{0, 0, 0, 0}, m_rcCaption{0, 0, 0, 0};
    DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA, m_dwDefaultFontColor = 0xFF000000;
    DWORD m_dwDefaultLinkFontColor = 0xFF0000FF, m_dwDefaultSelectedBkColor = 0xFFBAE4FF;
    std::map<int, std::vector<std::unique_ptr<TFontInfo>>> m_fonts;
    std::map<std::string, std::unique_ptr<TImageInfo>> m_images;
    std::map<std::string, std::string> m_defaultAttrs;
    CPaintManagerUI* m_pParentResourcePM = nullptr;
    CDuiString m_sToolTip;
    std::unique_ptr<CToolTipWnd> m_pToolTip;
    // A press ends the tip of the control under the pointer; that control shows none again
    // until the pointer has left it (only compared, never used).
    const CControlUI* m_pTipPressed = nullptr;
    std::vector<uint32_t> m_backing;  // used when the window has no surface
    CAnimationSpooler m_anim;
};
