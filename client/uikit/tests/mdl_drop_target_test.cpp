// The device-drag drop target: a drop reaches the window under the point when that window
// is in the drop-window table, with the drag's item type and payload.
#include "client/uikit/mdl_drop_target.h"
#include "compat/uitk/data_object.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

const char kWnd[] = "<Window size=\"300,200\"><VerticalLayout/></Window>";

struct Receiver : IMDLDropWnd {
    bool take = true;
    std::vector<std::string> drops;
    bool OnMDLDrop(const char* text, uint32_t type, uintptr_t payload, POINT) override {
        drops.push_back(std::string(text) + ":" + std::to_string(type) + ":" + std::to_string(payload));
        return take;
    }
};

using MdlDropTargetTest = UikitTest;

TEST_F(MdlDropTargetTest, DropsGoToTheRegisteredWindowUnderThePoint) {
    TestWnd wnd(kWnd);
    ASSERT_TRUE(wnd.Open(100, 100, 300, 200));
    Receiver receiver;
    CMDLDropRegistration registration;
    registration.Register(wnd.GetHWND(), &receiver);
    EXPECT_EQ(FindDropWnd(wnd.GetHWND()), &receiver);

    auto* target = new CMDLDropTarget();
    auto drop = [&](IDataObject* data, POINTL pt, DWORD* effect) {
        *effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
        target->DragEnter(data, 0, pt, effect);
        *effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
        return target->Drop(data, 0, pt, effect);
    };
    auto* data = new CMDLDragDataObject();
    data->m_nKind = 3;
    data->m_pData = reinterpret_cast<void*>(uintptr_t(1 << 16 | 2 << 8 | 5));
    DWORD effect = 0;
    EXPECT_EQ(drop(data, POINTL{150, 150}, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_LINK));
    EXPECT_EQ(receiver.drops, std::vector<std::string>{"MDLDragDataObject:3:" + std::to_string(1 << 16 | 2 << 8 | 5)});

    // Refused by the window, or no registered window under the point: no effect, a failure.
    receiver.take = false;
    EXPECT_EQ(drop(data, POINTL{150, 150}, &effect), E_FAIL);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    receiver.take = true;
    EXPECT_EQ(drop(data, POINTL{1000, 900}, &effect), E_FAIL);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    // Revoked at the window's close: the table forgets it.
    registration.Revoke();
    EXPECT_EQ(FindDropWnd(wnd.GetHWND()), nullptr);
    EXPECT_EQ(drop(data, POINTL{150, 150}, &effect), E_FAIL);
    EXPECT_EQ(receiver.drops.size(), 2u);
    data->Release();
    target->Release();
}

}  // namespace
}  // namespace uikittest
