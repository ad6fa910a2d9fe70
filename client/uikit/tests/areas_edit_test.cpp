// The area editor: cells from and to the camera's area record, editing by mouse, painting
// and the messages handed to the owning page.
#include "client/uikit/areas_edit.h"
#include "client/uikit/data_page.h"
#include "uikit_test_support.h"
#include "nvrlink/core/nclib_wm.h"

namespace uikittest {
namespace {

// Lays out an area record: one count byte, then x, y, width and height of each area as 16-bit
// values, low byte first. One area takes 1 + 4 * 2 = 9 bytes.
std::vector<uint8_t> Record(std::initializer_list<TAreaRect> areas) {
    std::vector<uint8_t> r{uint8_t(areas.size())};
    for (const TAreaRect& a : areas)
        for (int v : {a.x, a.y, a.w, a.h}) {
            r.push_back(uint8_t(v));
            r.push_back(uint8_t(v >> 8));
        }
    return r;
}

// Holds an editable area window of 720 by 576, the size of the picture the records describe. Its
// grid has 16 columns of 45 and 12 rows of 48, the numbers behind the cell counts in the tests.
class AreasEditTest : public UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        parent = std::make_unique<TestWnd>("<Window size=\"800,640\"><VerticalLayout/></Window>");
        ASSERT_TRUE(parent->Open(0, 0, 800, 640));
        edit.m_bEditable = 1;
        ASSERT_TRUE(edit.Create(*parent, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 720, 576));
        SetWindowPos(edit, nullptr, 0, 0, 720, 576, SWP_NOZORDER);
        ua::PumpMessages();
    }
    void TearDown() override {
        if (IsWindow(edit)) DestroyWindow(edit);
        parent.reset();
        UikitTest::TearDown();
    }
    // Reads the cells back as a record and cuts the buffer to the length its count byte calls for,
    // so that it compares equal to a record built by hand. With `expectOk` false it checks only
    // that GetAreas refuses, and returns nothing.
    std::vector<uint8_t> Read(bool expectOk = true) {
        std::vector<uint8_t> out(kAreaRecordSize(4), 0xEE);
        uint8_t flag = 0;
        EXPECT_EQ(edit.GetAreas(out.data(), out.size(), &flag), expectOk);
        if (!expectOk) return {};
        EXPECT_EQ(flag, 1);
        out.resize(kAreaRecordSize(out[0]));
        return out;
    }
    POINT CellCentre(int row, int col) {
        RECT r = edit.CellRect(row, col);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    std::unique_ptr<TestWnd> parent;
    CWndAreasEdit edit;
};

TEST_F(AreasEditTest, WholePictureIsOneArea) {
    auto rec = Record({{0, 0, 720, 576}});
    edit.SetAreas(rec.data(), rec.size(), 4);
    // 16 columns by 12 rows are 192 cells.
    EXPECT_EQ(edit.GetMarkedCellCount(), 192);
    // One area, (0, 0, 720, 576), little-endian.
    EXPECT_EQ(Read(), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x02, 0x40, 0x02}));
}

TEST_F(AreasEditTest, CellsBecomeRectanglesUpperLeftFirst) {
    // An L of two blocks.
    auto rec = Record({{0, 0, 180, 96}, {0, 96, 90, 96}});
    edit.SetAreas(rec.data(), rec.size(), 4);
    // 180 by 96 covers 4 columns and 2 rows, 90 by 96 covers 2 and 2.
    EXPECT_EQ(edit.GetMarkedCellCount(), 8 + 4);
    EXPECT_EQ(Read(), rec);
    // A narrow area inside one cell marks it; one crossing a border by less than 5 does not
    // mark the neighbour.
    auto small = Record({{50, 50, 8, 8}, {270, 0, 49, 48}});
    edit.SetAreas(small.data(), small.size(), 4);
    EXPECT_EQ(edit.GetMarkedCellCount(), 2);
    EXPECT_EQ(edit.m_aCells[1][1], 1u);
    EXPECT_EQ(edit.m_aCells[0][6], 1u);
    // What comes back is whole cells, not the areas put in: 8 by 8 has grown to 45 by 48. The cell
    // in the top row now comes first, whatever the order in the record.
    EXPECT_EQ(Read(), Record({{270, 0, 45, 48}, {45, 48, 45, 48}}));
    // A record shorter than its count is read no further than its bytes.
    auto cut = Record({{0, 0, 90, 96}, {360, 288, 90, 96}});
    // The count says two areas but the length covers one, so only the first one's 2 by 2 cells are
    // marked.
    edit.SetAreas(cut.data(), kAreaRecordSize(1), 4);
    EXPECT_EQ(edit.GetMarkedCellCount(), 4);
}

TEST_F(AreasEditTest, MoreRectanglesThanTheLimitAreRefused) {
    // A clear column lies between neighbouring cells, so the five cannot be joined into fewer
    // rectangles.
    auto rec = Record({{0, 0, 45, 48}, {90, 0, 45, 48}, {180, 0, 45, 48}, {270, 0, 45, 48}, {360, 0, 45, 48}});
    rec[0] = 5;
    edit.SetAreas(rec.data(), rec.size(), 4);
    // The limit of 4 does not stop the marking; it is GetAreas that refuses five rectangles.
    EXPECT_EQ(edit.GetMarkedCellCount(), 5);
    std::vector<uint8_t> out(kAreaRecordSize(4), 0xEE);
    uint8_t flag = 0;
    EXPECT_FALSE(edit.GetAreas(out.data(), out.size(), &flag));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(out[0], 0xEE);  // nothing written
    // A limit of 5 lets them through, and the first four are kept.
    edit.SetAreas(rec.data(), rec.size(), 5);
    EXPECT_EQ(Read()[0], 4);
    // Not editable: nothing is marked and nothing written.
    edit.m_bEditable = 0;
    edit.SetAreas(rec.data(), rec.size(), 4);
    EXPECT_EQ(edit.GetMarkedCellCount(), 0);
    flag = 0;
    // True does not mean that a record was written: here the flag stays 0, and a caller has to
    // look at it as well.
    EXPECT_TRUE(edit.GetAreas(out.data(), out.size(), &flag));
    EXPECT_EQ(flag, 0);
}

TEST_F(AreasEditTest, DraggingDownRightMarksAndUpLeftClears) {
    edit.SetAreas(nullptr, 0, 4);
    // Rows 1 to 3 by columns 1 to 4 make 12 cells.
    ASSERT_TRUE(ua::Drag(edit, CellCentre(1, 1), CellCentre(3, 4)));
    EXPECT_EQ(edit.GetMarkedCellCount(), 12);
    EXPECT_EQ(edit.m_aCells[3][4], 1u);
    EXPECT_EQ(edit.m_bModified, 1);
    // The direction of the drag decides: going up and left clears rows 2 to 3 by columns 2 to 4,
    // which is 6 cells, and leaves cell (1, 1) marked.
    ASSERT_TRUE(ua::Drag(edit, CellCentre(3, 4), CellCentre(2, 2)));
    EXPECT_EQ(edit.GetMarkedCellCount(), 12 - 6);
    EXPECT_EQ(edit.m_aCells[1][1], 1u);
    EXPECT_EQ(edit.m_aCells[2][2], 0u);
    // A click toggles one cell.
    ASSERT_TRUE(ua::ClickAt(edit, CellCentre(10, 15)));
    EXPECT_EQ(edit.m_aCells[10][15], 1u);
    ASSERT_TRUE(ua::ClickAt(edit, CellCentre(10, 15)));
    EXPECT_EQ(edit.m_aCells[10][15], 0u);
    // Points beyond the grid count as its last row and column.
    EXPECT_EQ(edit.PointToCell(5000, -3).x, 15);
    EXPECT_EQ(edit.PointToCell(5000, -3).y, 0);
}

TEST_F(AreasEditTest, PaintsTheGridAndTheMarkedCells) {
    auto rec = Record({{0, 0, 45, 48}});
    edit.SetAreas(rec.data(), rec.size(), 4);
    ua::PumpMessages();
    InvalidateRect(edit, nullptr, TRUE);
    // Paints at once, so the surface holds the new picture before its pixels are read.
    UpdateWindow(edit);
    corvane::win32::SurfaceLock lock;
    ASSERT_TRUE(corvane::win32::LockWindowSurface(edit, &lock));
    // The pitch is counted in pixels here, and the mask drops the top byte, leaving the colour
    // alone.
    auto at = [&](int x, int y) { return lock.pixels[y * lock.pitch + x] & 0xFFFFFF; };
    POINT inMarked = CellCentre(0, 0), inClear = CellCentre(5, 5);
    // The drawn columns are (720 - 34) / 16 + 2 = 44 pixels apart, so the line looked for lies at
    // x = 132.
    int pw = (720 - 34) / 16 + 2;
    // The pixels are copied out while the surface is locked; the checks follow after it is
    // released.
    uint32_t marked = at(inMarked.x, inMarked.y), clear = at(inClear.x, inClear.y), line = at(pw * 3, 200);
    corvane::win32::UnlockWindowSurface(edit, false);
    EXPECT_EQ(marked, 0x00FF00u);
    EXPECT_EQ(clear, 0xFFFFFFu);
    EXPECT_EQ(line, 0xFFFF00u);
}

// A page that notes what reaches Notify. The window message arrives with its number in
// dwTimestamp, an empty type and no sender, so the pair of number and wParam identifies it.
struct Handler : INvrDataPage {
    Handler() : INvrDataPage("h", nullptr) {}
    bool LoadData(CControlUI*) override { return true; }
    bool SaveData(CControlUI*) override { return true; }
    bool UpdateData(CControlUI*, bool) override { return true; }
    bool CheckData(CControlUI*) override { return true; }
    bool InitPage() override { return true; }
    bool Notify(TNotifyUI& msg) override {
        seen.emplace_back(msg.dwTimestamp, msg.wParam);
        EXPECT_TRUE(msg.sType.IsEmpty());
        EXPECT_EQ(msg.pSender, nullptr);
        return true;
    }
    std::vector<std::pair<DWORD, WPARAM>> seen;
};

TEST_F(AreasEditTest, TimerAndLiveViewMessagesGoToThePage) {
    Handler h;
    edit.m_pViewHandler = &h;
    SendMessageA(edit, WM_NCLIB_END_VIEW_RES, 77, 0);
    SendMessageA(edit, WM_TIMER, 9, 0);
    SendMessageA(edit, WM_NCLIB_END_VIEW_NTY, 1, 0);
    // Two entries for three messages: WM_NCLIB_END_VIEW_NTY is not handed on to the page.
    EXPECT_EQ(h.seen, (std::vector<std::pair<DWORD, WPARAM>>{{5302, 77}, {WM_TIMER, 9}}));
}

}  // namespace
}  // namespace uikittest
