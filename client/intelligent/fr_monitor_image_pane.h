// The picture control of the face views: shows one picture file, scaled to the pane's height
// and centred, and keeps the person record of the face it shows.
#pragma once

#include <memory>
#include <string>

#include "client/intelligent/face_person.h"
#include "compat/uitk/container.h"

struct TImageInfo;
class CFaceRecognition;
class CFRAddLocalImageIntoLib;

class CFRMonitorImagePane : public CContainerUI {
public:
    static constexpr char kTag[] = "FRMonitorImagePane";
    CFRMonitorImagePane();
    ~CFRMonitorImagePane() override;
    const char* GetClass() const override { return "FRMonitorImagePaneUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetAttribute(const char* name, const char* value) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    // A hand cursor over a tile with a picture or a file button; a press selects the tile
    // on its page or opens the file dialog of the page or the add-picture dialog.
    void DoEvent(TEventUI& event) override;

    void SetImagePath(const std::string& path);
    // Decodes the picture of a path set since the last load; false when none was decoded.
    bool LoadImage();
    // Drops the picture, the path and the record; the shown flag is the caller's.
    void UnloadImage();
    // Unload, set the path, load, and mark the pane shown.
    void ShowPicture(const std::string& path);
    // Empties the pane and clears its shown flag.
    void Clear();

    // Where a picture of w by h lands in a pane rectangle: the pane's height, the width in
    // proportion but at most the pane's, centred across.
    static RECT TargetRect(const RECT& pane, int w, int h);

    bool m_bShown = false;
    bool m_bNeedFocus = false;
    int m_nFileDlgType = 0;
    TFacePerson m_record;
    CFaceRecognition* m_pOwnerPage = nullptr;
    CFRAddLocalImageIntoLib* m_pOwnerDialog = nullptr;
    // The layout around a library tile that shows its selection border.
    CControlUI* m_pSelFrame = nullptr;
    const std::string& Path() const { return m_path; }
    bool HasPicture() const { return m_picture != nullptr; }

private:
    bool m_bPathChanged = false;
    std::string m_path;
    std::unique_ptr<TImageInfo> m_picture;
};
