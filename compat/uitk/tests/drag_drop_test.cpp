// In-process drag and drop: the data block, the enumerator, the drop effect rules and a drag
// between two windows through the real message path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compat/com/drag_drop.h"
#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

// Data objects, format enumerators, drop sources and drop targets are first called directly and
// checked by return codes, out values and reference counts. The later tests join them into a whole
// drag: DragStarter, a message filter on the source window, enters UiDoDragValue on a held mouse
// move and keeps its result and effect, while RecordingTarget, registered on another window, keeps
// the text and point it receives. The COM objects are held by raw pointers, so a test must release
// its own reference to what it creates.
std::string BlockOf(IDataObject* data) {
    FORMATETC fmt = CDataObject::TextFormat();
    STGMEDIUM medium{};
    if (data->GetData(&fmt, &medium) != S_OK) return "<failed>";
    EXPECT_EQ(medium.tymed, DWORD(TYMED_HGLOBAL));
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    // GlobalSize takes in the whole block, trailing zeros included, which a read up to the first
    // zero would lose.
    std::string bytes(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
    // The bytes are already copied, and with a null pUnkForRelease this frees the global block
    // itself.
    ReleaseStgMedium(&medium);
    return bytes;
}

TEST(DataObject, BlockIsFiftyOneBytesOfTextAndZeros) {
    auto* tag = new CMDLDragDataObject(MDL_DRAG_TAG);
    // "MDLDragDataObject" (17 bytes) then zeros up to byte 50.
    const std::string golden("MDLDragDataObject\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
                             51);
    EXPECT_EQ(BlockOf(tag), golden);
    EXPECT_EQ(tag->m_nKind, 0);
    EXPECT_EQ(tag->m_pData, nullptr);
    tag->Release();

    auto* value = new CDataObject("-2147483648");
    // The longest decimal text of a 32-bit value, 11 characters with its sign, leaves 40 zeros: 11
    // + 40 = 51.
    EXPECT_EQ(BlockOf(value), std::string("-2147483648") + std::string(40, '\0'));
    value->Release();

    // A text longer than 50 characters is cut so that the block still ends in a zero.
    auto* longText = new CDataObject(std::string(60, 'x').c_str());
    EXPECT_EQ(BlockOf(longText), std::string(50, 'x') + std::string(1, '\0'));
    longText->Release();
}

TEST(DataObject, OffersOnlyTextInGlobalMemory) {
    auto* data = new CDataObject("7");
    struct Case {
        CLIPFORMAT cf;
        DWORD aspect;
        // A bit mask of media the caller can take: TYMED_HGLOBAL | 4 still matches, 4 alone does
        // not.
        DWORD tymed;
        HRESULT query;
    };
    const Case cases[] = {
        {CF_TEXT, DVASPECT_CONTENT, TYMED_HGLOBAL, S_OK},
        {CF_TEXT, DVASPECT_CONTENT, TYMED_HGLOBAL | 4, S_OK},
        {CF_UNICODETEXT, DVASPECT_CONTENT, TYMED_HGLOBAL, S_FALSE},
        {CF_TEXT, 2, TYMED_HGLOBAL, S_FALSE},
        {CF_TEXT, DVASPECT_CONTENT, 4, S_FALSE},
    };
    for (const Case& c : cases) {
        FORMATETC fmt{c.cf, nullptr, c.aspect, -1, c.tymed};
        EXPECT_EQ(data->QueryGetData(&fmt), c.query) << c.cf << "/" << c.aspect << "/" << c.tymed;
        // The made-up handle shows whether a refused GetData clears the medium; it must never
        // reach ReleaseStgMedium.
        STGMEDIUM medium{7, reinterpret_cast<HGLOBAL>(1), nullptr};
        HRESULT hr = data->GetData(&fmt, &medium);
        EXPECT_EQ(hr, c.query == S_OK ? S_OK : DV_E_FORMATETC);
        if (hr == S_OK)
            ReleaseStgMedium(&medium);
        else
            EXPECT_EQ(medium.hGlobal, nullptr);  // cleared first
    }
    FORMATETC fmt = CDataObject::TextFormat(), out{};
    STGMEDIUM medium{};
    EXPECT_EQ(data->GetDataHere(&fmt, &medium), DV_E_FORMATETC);
    out.ptd = reinterpret_cast<DVTARGETDEVICE*>(&out);
    EXPECT_EQ(data->GetCanonicalFormatEtc(&fmt, &out), E_NOTIMPL);
    EXPECT_EQ(out.ptd, nullptr);
    EXPECT_EQ(data->SetData(&fmt, &medium, TRUE), E_NOTIMPL);
    EXPECT_EQ(data->DAdvise(&fmt, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data->EnumDAdvise(nullptr), OLE_E_ADVISENOTSUPPORTED);
    // A junk pointer, so the null check below proves that a refused call writes it; it is never
    // dereferenced here.
    IEnumFORMATETC* e = reinterpret_cast<IEnumFORMATETC*>(&out);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &e), E_NOTIMPL);
    EXPECT_EQ(data->EnumFormatEtc(3, &e), E_INVALIDARG);
    EXPECT_EQ(e, nullptr);
    data->Release();
}

TEST(DataObject, ReferenceCountsAndInterfaces) {
    auto* data = new CDataObject("1");
    void* p = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IDataObject, &p), S_OK);
    EXPECT_EQ(p, static_cast<IDataObject*>(data));
    EXPECT_EQ(data->QueryInterface(IID_IUnknown, &p), S_OK);
    p = data;
    EXPECT_EQ(data->QueryInterface(IID_IDropTarget, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    // The new object starts at 1 and the two granted queries make it 3; the refused one adds
    // nothing, so this AddRef returns 4.
    EXPECT_EQ(data->AddRef(), 4u);
    EXPECT_EQ(data->Release(), 3u);
    data->Release();
    data->Release();
    EXPECT_EQ(data->Release(), 0u);  // deleted (the sanitizer build checks)

    auto* source = new CDropSource;
    EXPECT_EQ(source->QueryInterface(IID_IDropSource, &p), S_OK);
    EXPECT_EQ(source->QueryInterface(IID_IEnumFORMATETC, &p), E_NOINTERFACE);
    source->Release();
    EXPECT_EQ(source->Release(), 0u);
}

TEST(FormatEtcEnum, WalksTheSingleTextFormat) {
    auto* data = new CDataObject("1");
    IEnumFORMATETC* e = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), S_OK);
    FORMATETC got[2]{};
    // A start value that no call here returns, so fetched must really be written.
    ULONG fetched = 9;
    EXPECT_EQ(e->Next(2, got, &fetched), S_FALSE);  // only one there
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].cfFormat, CF_TEXT);
    EXPECT_EQ(got[0].dwAspect, DWORD(DVASPECT_CONTENT));
    EXPECT_EQ(got[0].lindex, -1);
    EXPECT_EQ(got[0].tymed, DWORD(TYMED_HGLOBAL));
    EXPECT_EQ(got[0].ptd, nullptr);
    EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_INVALIDARG);
    EXPECT_EQ(e->Reset(), S_OK);
    // The count pointer may be null when a single element is asked for.
    EXPECT_EQ(e->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(e->Reset(), S_OK);
    // Skipping too far reports S_FALSE but still moves to the end, so the next read finds nothing.
    EXPECT_EQ(e->Skip(5), S_FALSE);
    EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(1), S_OK);
    IEnumFORMATETC* clone = nullptr;
    EXPECT_EQ(e->Clone(nullptr), E_INVALIDARG);
    ASSERT_EQ(e->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, got, &fetched), S_FALSE);  // the clone is at the end as well
    clone->Reset();
    EXPECT_EQ(clone->Next(1, got, &fetched), S_OK);
    clone->Release();
    e->Release();
    data->Release();
}

TEST(FormatEtcEnum, CopiesTargetDevicesDeeplyAndSurvivesShortMemory) {
    struct {
        DVTARGETDEVICE head;
        BYTE more[11];
    } device{};
    // tdSize covers the header and the extra bytes, so it tells the copy how much to take; the
    // mark in the last extra byte fails the comparison if only the header is copied.
    device.head.tdSize = sizeof(device);
    device.more[10] = 0x5A;
    FORMATETC fmt{CF_TEXT, &device.head, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    CFormatEtcEnum* e = CreateEnumFormatEtc(1, &fmt);
    ASSERT_NE(e, nullptr);
    FORMATETC got{};
    ASSERT_EQ(e->Next(1, &got, nullptr), S_OK);
    ASSERT_NE(got.ptd, nullptr);
    EXPECT_NE(got.ptd, &device.head);
    EXPECT_EQ(memcmp(got.ptd, &device, sizeof(device)), 0);
    IMalloc* m = nullptr;
    ASSERT_EQ(CoGetMalloc(1, &m), S_OK);
    m->Free(got.ptd);  // the caller owns what Next hands out
    m->Release();
    e->Release();

    // Each pass lets one more allocation through, so each of the three fails once, and the
    // function must return null every time.
    for (int allowed : {0, 1, 2}) {  // the object, the array, the device block
        CoSetTaskAllocFailAfter(allowed);
        EXPECT_EQ(CreateEnumFormatEtc(1, &fmt), nullptr) << allowed;
    }
    // The limit is 0 before the data object is made, and its creation still succeeds; the
    // enumerator's allocation is what fails, reported as E_OUTOFMEMORY.
    CoSetTaskAllocFailAfter(0);
    auto* data = new CDataObject("1");
    IEnumFORMATETC* out = nullptr;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_GET, &out), E_OUTOFMEMORY);
    // Takes the limit off again, so that later allocations are not refused.
    CoSetTaskAllocFailAfter(-1);
    data->Release();
}

TEST(DropSource, EscapeCancelsAndReleaseDrops) {
    auto* source = new CDropSource;
    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    // A held Shift does not keep the drag going once the left button is up.
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_SHIFT), DRAGDROP_S_DROP);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON | MK_CONTROL), S_OK);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    source->Release();
}

// A drop target that records what its window's handler would receive.
class RecordingTarget : public CDropTarget {
public:
    int drops = 0;
    std::string text;
    POINTL pt{};
    HRESULT answer = S_OK;

protected:
    // The text is copied into a string, so it can be checked after the data object is gone.
    HRESULT OnDrop(const char* t, IDataObject*, POINTL p) override {
        ++drops;
        text = t;
        pt = p;
        return answer;
    }
};

TEST(DropTarget, EffectFollowsTheKeysAndTheAllowedEffects) {
    auto* target = new RecordingTarget;
    auto* data = new CDataObject("5");
    struct Case {
        DWORD keys, allowed, effect;
        bool granted;
    };
    // The keys pick the wanted effect and the allowed ones can only veto it: Shift asks for a move
    // and gets none when only copy is allowed, and Ctrl with Shift gets none even with copy and
    // link allowed. Without keys, move goes before copy if both are allowed.
    const Case cases[] = {
        {0, DROPEFFECT_COPY, DROPEFFECT_COPY, true},
        {MK_CONTROL, DROPEFFECT_COPY, DROPEFFECT_COPY, true},
        {MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_NONE, false},
        {MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_NONE, false},
        {0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE, true},
        {MK_SHIFT, DROPEFFECT_MOVE, DROPEFFECT_MOVE, true},
        {0, DROPEFFECT_NONE, DROPEFFECT_NONE, false},
    };
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(data, 0, POINTL{1, 2}, &effect), S_OK);
    EXPECT_TRUE(target->IsAccepting());
    for (const Case& c : cases) {
        // The same variable carries the allowed effects in and the chosen one out, so it is filled
        // again before each call.
        effect = c.allowed;
        EXPECT_EQ(target->GetDropEffect(c.keys, &effect), c.granted) << c.keys << "/" << c.allowed;
        EXPECT_EQ(effect, c.effect) << c.keys << "/" << c.allowed;
        effect = c.allowed;
        target->DragOver(c.keys, POINTL{0, 0}, &effect);
        EXPECT_EQ(effect, c.effect);
    }
    EXPECT_EQ(target->DragLeave(), S_OK);
    effect = DROPEFFECT_COPY;
    EXPECT_FALSE(target->GetDropEffect(0, &effect));  // nothing accepted after leaving
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));

    // Data without the text format is not accepted; its drop does nothing.
    class NoText : public CDataObject {
    public:
        NoText() : CDataObject("") {}
        // Refusing every format in the query is what makes DragEnter turn this object down.
        HRESULT QueryGetData(FORMATETC*) override { return S_FALSE; }
    };
    auto* other = new NoText;
    effect = DROPEFFECT_COPY;
    target->DragEnter(other, 0, POINTL{}, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(target->Drop(other, 0, POINTL{}, &effect), S_OK);
    EXPECT_EQ(target->drops, 0);
    other->Release();

    // A drop whose handler fails reports no effect and the failure.
    effect = DROPEFFECT_COPY;
    target->DragEnter(data, 0, POINTL{}, &effect);
    target->answer = E_FAIL;
    // DragEnter wrote to effect, so it is filled anew; the NONE after the drop then comes from the
    // failing handler.
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->Drop(data, 0, POINTL{3, 4}, &effect), E_FAIL);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(target->text, "5");
    data->Release();
    target->Release();
}

// The source window starts a drag of a list value on the first move with the button held.
class DragStarter : public IMessageFilterUI {
public:
    explicit DragStarter(int value) : value_(value) {}
    // The filter owns one reference to the source for its whole life and lends it to each drag.
    ~DragStarter() override { source_->Release(); }
    LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM, bool& handled) override {
        if (msg == WM_LBUTTONDOWN) armed_ = true;
        if (msg == WM_MOUSEMOVE && armed_ && (wParam & MK_LBUTTON)) {
            // UiDoDragValue returns only when the drag is over, so armed_ is cleared first; a move
            // that reaches this filter meanwhile cannot start a second drag.
            armed_ = false;
            ++started;
            result = UiDoDragValue(value_, source_, &effect);
            handled = true;
        }
        return 0;
    }
    int started = 0;
    HRESULT result = E_FAIL;
    DWORD effect = 99;

private:
    int value_;
    bool armed_ = false;
    CDropSource* source_ = new CDropSource;
};

const char kSourceSkin[] =
    "<Window size=\"300,200\"><VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
    "<List name=\"list\"><ListLabelElement name=\"row\" text=\"camera\" height=\"30\"/></List>"
    "</VerticalLayout></Window>";
const char kTargetSkin[] = "<Window size=\"300,200\"><VerticalLayout name=\"pane\" bkcolor=\"#FF000000\"/></Window>";

class DragBetweenWindows : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // RegisterDragDrop needs OLE initialised on the calling thread.
        OleInitialize(nullptr);
        src_ = std::make_unique<SkinWindow>(kSourceSkin);
        dst_ = std::make_unique<SkinWindow>(kTargetSkin);
        other_ = std::make_unique<SkinWindow>(kTargetSkin);
        ASSERT_TRUE(src_->Open(300, 200));
        ASSERT_TRUE(dst_->Open(300, 200));
        ASSERT_TRUE(other_->Open(300, 200));
        // The two windows cover 500..800 by 30..230 and 40..340 by 400..600, so they do not
        // overlap and a drop point belongs to one of them.
        SetWindowPos(*dst_, nullptr, 500, 30, 300, 200, SWP_NOZORDER);
        SetWindowPos(*other_, nullptr, 40, 400, 300, 200, SWP_NOZORDER);
        ua::PumpMessages();
        src_->Manager().AddMessageFilter(&starter_);
        target_ = new RecordingTarget;
        ASSERT_EQ(RegisterDragDrop(*dst_, target_), S_OK);
    }
    void TearDown() override {
        // starter_ is declared after the windows and so destroyed before them; without this the
        // source window would be left with a dangling filter pointer.
        src_->Manager().RemoveMessageFilter(&starter_);
        RevokeDragDrop(*dst_);
        target_->Release();
        // Covers a test that stops with Shift still down, so the key state does not leak into the
        // next one.
        corvane::win32::InjectKey(VK_SHIFT, false);
        UiTest::TearDown();
    }
    POINT RowCenter() {
        RECT rc = src_->Manager().FindControl("row")->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    std::unique_ptr<SkinWindow> src_, dst_, other_;
    DragStarter starter_{4096};
    RecordingTarget* target_ = nullptr;
};

TEST_F(DragBetweenWindows, DropDeliversTheValueAndThePoint) {
    ASSERT_TRUE(ua::DragBetween(*src_, RowCenter(), *dst_, POINT{120, 80}));
    EXPECT_EQ(starter_.started, 1);
    EXPECT_EQ(starter_.result, DRAGDROP_S_DROP);
    EXPECT_EQ(starter_.effect, DWORD(DROPEFFECT_COPY));
    ASSERT_EQ(target_->drops, 1);
    EXPECT_EQ(target_->text, "4096");
    EXPECT_EQ(atoi(target_->text.c_str()), 4096);
    // The target receives screen coordinates: the client point plus the window's corner, 620 and
    // 110.
    EXPECT_EQ(target_->pt.x, 500 + 120);
    EXPECT_EQ(target_->pt.y, 30 + 80);
    EXPECT_FALSE(target_->IsAccepting());
    // The windows keep working after the drag: a click on the row selects it.
    ua::ClickAt(*src_, RowCenter());
    EXPECT_TRUE(ua::IsSelected(*src_, "row"));
}

TEST_F(DragBetweenWindows, ShiftEscapeAndForeignWindowsDropNothing) {
    corvane::win32::InjectKey(VK_SHIFT, true);
    ua::DragBetween(*src_, RowCenter(), *dst_, POINT{120, 80});
    corvane::win32::InjectKey(VK_SHIFT, false);
    ua::PumpMessages();
    // The button release ends this drag as a drop, but Shift asks for a move that is not among the
    // allowed effects, so the effect is NONE and OnDrop is not called. The result alone does not
    // tell whether anything was delivered.
    EXPECT_EQ(starter_.result, DRAGDROP_S_DROP);
    EXPECT_EQ(starter_.effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(target_->drops, 0);

    ua::DragBetween(*src_, RowCenter(), *dst_, POINT{120, 80}, true);
    EXPECT_EQ(starter_.result, DRAGDROP_S_CANCEL);
    EXPECT_EQ(starter_.effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(target_->drops, 0);
    EXPECT_FALSE(target_->IsAccepting());

    ua::DragBetween(*src_, RowCenter(), *other_, POINT{50, 50});  // no target registered there
    // Three drags, three starts: each press arms the filter again, and the further moves of a drag
    // start nothing.
    EXPECT_EQ(starter_.started, 3);
    EXPECT_EQ(starter_.result, DRAGDROP_S_DROP);
    EXPECT_EQ(starter_.effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(target_->drops, 0);
}

TEST_F(DragBetweenWindows, RegistrationRules) {
    auto* second = new RecordingTarget;
    EXPECT_EQ(RegisterDragDrop(*dst_, second), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RegisterDragDrop(nullptr, second), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(*other_, nullptr), E_INVALIDARG);
    EXPECT_EQ(RevokeDragDrop(*other_), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(RegisterDragDrop(*other_, second), S_OK);
    // The test's own reference, the one from the registration and this AddRef make 3, so the
    // refused registrations kept none.
    EXPECT_EQ(second->AddRef(), 3u);  // the registration holds one
    second->Release();
    EXPECT_EQ(RevokeDragDrop(*other_), S_OK);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(DoDragDrop(nullptr, nullptr, DROPEFFECT_COPY, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace uitktest
