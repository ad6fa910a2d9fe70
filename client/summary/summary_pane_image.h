// The object pictures of the synopsis player's picture mode: each object's best picture,
// copied from the composer, and the pane that shows one converted to 24-bit colour and
// fitted into its rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "compat/uitk/container.h"
#include "synopsis/condenser/condenser.h"

// One object's picture: the composer's record and the window's own copy of its frame,
// whose three planes are the copies below (rows packed).
struct SnapshotImage {
    TOASavePicOut tSavePicOut{};
    TAlgFrame tFrame{};
    std::vector<uint8_t> aPlanes[3];
    // Copies the composer's frame; false when it has no picture.
    bool CopyFrame(const TAlgFrame& frame);
    int64_t Seconds() const { return tFrame.s64TimeStamp / 1000; }
};

// Y, U and V planes of a width x height picture into rows of width x 3 bytes (blue, green,
// red). The chroma of a pixel pair is read at (row / 2) x (width / 2) + column / 2; the last
// column of an odd width takes the pair's before it and nothing is written outside its row.
// Always true.
bool I420ToRGB24(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width, int height, uint8_t* out, int uLen,
                 int vLen);

// Where a w x h picture is drawn in a pane: at its own size, centred, when it fits;
// otherwise as wide (w > h) or as high as the pane, centred the other way.
RECT SummaryPictureFit(const RECT& pane, int w, int h);

class CSummaryPaneImage : public CHorizontalLayoutUI {
public:
    static constexpr size_t kStartCapacity = 102400;
    static constexpr DWORD kSelectedColour = 0xFF00FF00;

    CSummaryPaneImage();
    const char* GetClass() const override { return "SummaryPaneImage"; }
    LPVOID GetInterface(const char* name) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;

    void SetSnapshotImage(const SnapshotImage* snapshot) { m_pSnapshot = snapshot; }
    const SnapshotImage* Snapshot() const { return m_pSnapshot; }
    // Converts the snapshot's picture; false without one.
    bool SetSnapshot();
    void DropBitmap();
    void SetSelected(bool on) { m_bSelected = on; }
    bool Selected() const { return m_bSelected; }
    bool HasBitmap() const { return !m_vecBitmap.empty(); }

private:
    const SnapshotImage* m_pSnapshot = nullptr;
    std::vector<uint32_t> m_vecBitmap;  // the converted picture, opaque ARGB
    int m_nBitmapW = 0, m_nBitmapH = 0;
    bool m_bSelected = false;
    std::vector<uint8_t> m_vecPixels;  // conversion buffer, reused and only grown
};
