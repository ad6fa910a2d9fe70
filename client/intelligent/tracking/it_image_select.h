// The picture controls of the tracking view: the grid of result pictures with its panes and
// check boxes, the big picture, and the content area that gives its wait layer the whole area.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compat/uitk/container.h"

struct TImageInfo;
class CCheckButtonUI;
class CUIIntelligentTracking;
class CUIITImageSelectBody;
class CUIITImageBrowseControl;

// Shared by the UI thread and the image-load thread: the load thread loads (or is about to
// load) the grid's pictures; the UI thread asks it to stop.
extern std::atomic<uint8_t> g_bITLoading;
extern std::atomic<uint8_t> g_bITLoadAbort;
// The UNC paths of the last query's pictures.
extern std::vector<std::string> g_ITResultFiles;
// Asks the load thread to stop and waits until it is idle; a page handed to the load
// thread marks it loading, and the thread's end of the page marks it idle again.
void ITWaitLoadIdle();
void ITBeginLoad();
void ITEndLoad();
// Reads a whole file through the file layer (an NVR share path reaches its mapped folder);
// 0 not opened, 1 empty, 2 read.
int ITReadFile(const std::string& path, std::vector<uint8_t>* data);

class CUIITContentArea : public CHorizontalLayoutUI {
public:
    static constexpr char kTag[] = "UIITContentArea";
    const char* GetClass() const override { return "UIITContentAreaUI"; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

class CUIITImageBrowseControlContainer : public CVerticalLayoutUI {
public:
    static constexpr char kTag[] = "UIITImageBrowseControlContainer";
    const char* GetClass() const override { return "UIITImageBrowseControlContainerUI"; }
};

class CUIITImageSelectPane : public CContainerUI {
public:
    static constexpr char kTag[] = "ITImageSelectPane";
    CUIITImageSelectPane();
    ~CUIITImageSelectPane() override;
    const char* GetClass() const override { return "UIITImageSelectPaneUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;

    // Decodes the pane's picture when its path was set and it is not loaded yet (UI thread).
    bool LoadImage();
    // Takes a picture decoded elsewhere for `path`: kept when the pane still waits for that
    // file, dropped otherwise (the page changed meanwhile); true when kept.
    bool TakePicture(const std::string& path, std::shared_ptr<TImageInfo> picture);
    void ShowInBrowser();
    std::string GetFileName() const { return m_strFile; }
    // Empties the path and drops the picture.
    void ClearImage();
    void SetFile(const std::string& path, int index);
    bool HasPicture() const;
    CCheckButtonUI* Check();

    CUIITImageBrowseControl* m_pBrowse = nullptr;
    CUIITImageSelectBody* m_pBody = nullptr;
    CUIIntelligentTracking* m_pView = nullptr;
    std::string m_strFile;
    bool m_bNeedLoad = false;
    int m_nFileIndex = 1;
    int m_nPaneId = -1;
    bool m_bOccupied = false;
    char m_szLiveText[128] = {};

private:
    // Only the UI thread touches a pane: the load thread hands its pictures over through the
    // grid (CUIITImageSelectBody::TakeDecodedImages).
    std::shared_ptr<TImageInfo> m_pImage;
    CCheckButtonUI* m_pCheck = nullptr;
};

class CUIITImageSelectBody : public CVerticalLayoutUI {
public:
    static constexpr char kTag[] = "ITImageSelectBody";
    static constexpr int kRows = 12, kPanesPerRow = 6;
    const char* GetClass() const override { return "UIITImageSelectBodyUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;

    void BindPanes(CUIITImageBrowseControl* browse, CUIIntelligentTracking* view);
    void SetImage(int page);
    void PushMonitorImage(const std::string& path, const std::string& text);
    void SelectPane(CUIITImageSelectPane* pane);
    void MoveSelectionBack(int step);
    void MoveSelectionForward(int step);
    void EnsureVisible(CUIITImageSelectPane* pane);
    void ShowImageName(CUIITImageSelectPane* pane);
    void SetLargeMode(bool on);
    void ShowCheckBoxes(bool show);
    void CheckAll(bool state);
    bool HasImages() const;
    bool GetCheckedFiles(std::vector<std::string>* out) const;
    void ClearPanes();
    void ClearMonitorPanes();
    // Decodes the pictures of the page last shown on the calling thread (the image-load
    // thread), touching no pane: each decoded picture is queued and `decoded` is called, which
    // tells the window thread to run TakeDecodedImages.
    void DelayLoadImage(const std::atomic<bool>* quit, const std::function<void()>& decoded);
    // On the UI thread: the queued pictures go into their panes; the selected pane's picture
    // also goes to the big picture.
    void TakeDecodedImages();

    int RowsPerPage() const { return m_bLargeMode ? kRows / 2 : kRows; }
    int PageSize() const { return RowsPerPage() * kPanesPerRow; }
    int PageCount() const;
    static int RowHeight(int width, bool large);
    std::vector<CUIITImageSelectPane*> VisiblePanes() const;
    CUIITImageSelectPane* Selected() const { return m_pSelPane; }

    std::vector<CUIITImageSelectPane*> m_vecPanes;
    CUIITImageSelectPane* m_pSelPane = nullptr;
    bool m_bLargeMode = false;
    bool m_bLive = true;

private:
    struct TLoad {
        int paneId;
        std::string file;
    };
    struct TDecoded {
        int paneId;
        std::string file;
        std::shared_ptr<TImageInfo> picture;
    };
    void LayoutRows(int width);
    CControlUI* Row(int row) const;
    // A control of the view the grid sits in, by name.
    CControlUI* Find(const char* name) const;

    // Between the UI thread and the load thread: the panes of the shown page and their files,
    // and the pictures decoded for them, not yet taken.
    std::mutex m_loadLock;
    std::vector<TLoad> m_vecToLoad;
    std::vector<TDecoded> m_vecDecoded;
};

class CUIITImageBrowseControl : public CControlUI {
public:
    static constexpr char kTag[] = "ITImageBrowseControl";
    CUIITImageBrowseControl();
    ~CUIITImageBrowseControl() override;
    const char* GetClass() const override { return "UIITImageBrowseControlUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;

    bool SetImage(const std::string& path, int index);
    void Clear();
    const std::string& File() const { return m_strFile; }
    bool HasPicture() const;

    CUIIntelligentTracking* m_pView = nullptr;
    float m_fZoom = 1.0f;
    int m_nFileIndex = -1;

private:
    mutable std::mutex m_lock;
    std::shared_ptr<TImageInfo> m_pImage;
    std::string m_strFile;
};
