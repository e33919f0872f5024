/*
 * Plays whole drags through the headless backend and checks which registered drop target is
 * called, in what order, with what data, and what answer goes back to the source. A frame, a view
 * inside it and a child inside the view give the places to drag over, and RecordingTarget notes
 * each call it gets. A test registers the target, starts and moves a drag, ends it by a drop or a
 * cancel, and pumps before looking at the results. The last test needs no windows and reads file
 * lists straight from memory blocks.
 */
#include "support/headless_fixture.h"

#include "platform/win/cursor.h"
#include "platform/win/drag_drop.h"
#include "platform/win/global_memory.h"
#include "platform/win/input.h"
#include "platform/win/text.h"

#include <cstring>
#include <functional>

using headless::HeadlessTest;
using platform::DragData;

namespace {

// Copies the contents out, so the result stays valid after the block is released. A failed copy is
// reported but does not stop the test, since a fatal assertion cannot be used in a function that
// returns a value.
std::vector<std::uint8_t> BytesOf(HGLOBAL block) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(platform::CopyGlobalBlock(block, bytes));
    return bytes;
}

std::vector<std::wstring> FilesOf(HGLOBAL block) {
    const HDROP drop = static_cast<HDROP>(block);
    std::vector<std::wstring> files;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // A null buffer asks for the length without the closing zero, hence the extra element in
        // the buffer below. The string made here serves only for its size.
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        std::vector<WCHAR> buffer(name.size() + 1);
        EXPECT_EQ(DragQueryFileW(drop, i, buffer.data(), static_cast<UINT>(buffer.size())), name.size());
        files.emplace_back(buffer.data());
    }
    return files;
}

FORMATETC Format(UINT format, DWORD tymed = TYMED_HGLOBAL) {
    FORMATETC f;
    f.cfFormat = static_cast<CLIPFORMAT>(format);
    f.tymed = tymed;
    return f;
}

// A drop target as a program writes one, living on the stack of its owner:
// it records each call, answers a fixed effect and fetches what it is told to.
class RecordingTarget final : public IDropTarget {
public:
    struct Call {
        std::string what;
        DWORD keyState = 0;
        POINTL point;
        DWORD offered = 0;
    };
    // Each call is recorded before its callback runs, so the entry is there even if the callback
    // revokes the target or destroys its window.
    std::vector<Call> calls;
    DWORD answer = DROPEFFECT_COPY;
    std::function<void(IDataObject*)> onEnter;
    std::function<void(IDataObject*)> onDrop;
    // Starts at 0 and not at 1, so it counts only the references others hold: 1 while registered,
    // 0 after the revoke.
    int references = 0;

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (riid != IID_IUnknown && riid != IID_IDropTarget) return E_NOINTERFACE;
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    // Never deletes the object, because its owner holds it by value. The count is there for the
    // tests to compare.
    ULONG Release() override { return static_cast<ULONG>(--references); }
    // On entry *effect holds what the source allows, and it is recorded before it is changed. On
    // return it holds only the bits that answer has too, which may be none.
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override {
        calls.push_back({"enter", keyState, point, *effect});
        if (onEnter) onEnter(data);
        *effect &= answer;
        return S_OK;
    }
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override {
        calls.push_back({"over", keyState, point, *effect});
        *effect &= answer;
        return S_OK;
    }
    HRESULT DragLeave() override {
        calls.push_back({"leave", 0, {}, 0});
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override {
        calls.push_back({"drop", keyState, point, *effect});
        // Runs before the effect is worked out, and the object is used again after it. A callback
        // may therefore revoke the target but must not end its life.
        if (onDrop) onDrop(data);
        *effect &= answer;
        return S_OK;
    }
    std::vector<std::string> Sequence() const {
        std::vector<std::string> names;
        for (const Call& c : calls) names.push_back(c.what);
        return names;
    }
};

class DragDropTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        top_ = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 500, 400});
        view_ = MakeWindow(WS_CHILD | WS_VISIBLE, top_, RECT{0, 0, 200, 300});
        inner_ = MakeWindow(WS_CHILD | WS_VISIBLE, view_, RECT{10, 10, 60, 60});
        Pump();
    }
    // A registration keeps a pointer to target_, so it is revoked while that member still exists.
    // The results are ignored because a test may have revoked the target, destroyed the view or
    // never registered the frame.
    void TearDown() override {
        (void)RevokeDragDrop(view_);
        (void)RevokeDragDrop(top_);
        HeadlessTest::TearDown();
    }
    // Over the view, its child, and the frame beside the view.
    static constexpr POINT kOverView{250, 300};
    // Counted from the frame's corner at (100, 100), the child covers 110 to 160 both ways, so
    // this point is in the child and also in the view beneath it.
    static constexpr POINT kOverInner{120, 120};
    // The view ends at x = 300 and the frame at 500, so x = 450 is over the frame alone.
    static constexpr POINT kBesideView{450, 200};

    HWND top_ = nullptr;
    HWND view_ = nullptr;
    HWND inner_ = nullptr;
    RecordingTarget target_;
};

TEST_F(DragDropTest, RegistrationHoldsOneReferenceAndMakesTheTopLevelWindowAcceptDrops) {
    // Three refusals while nothing is registered: no target, a handle that is no window, and a
    // revoke without a registration.
    EXPECT_EQ(RegisterDragDrop(view_, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x7777), &target_), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RevokeDragDrop(view_), DRAGDROP_E_NOTREGISTERED);

    ASSERT_EQ(RegisterDragDrop(view_, &target_), S_OK);
    EXPECT_EQ(target_.references, 1);
    // The target belongs to a child, but it is the top-level window that the system sees, so the
    // flag is looked up there. It has to go again with the last registration.
    EXPECT_TRUE(backend_->WindowState(NativeOf(top_))->acceptsDrops);
    EXPECT_EQ(RegisterDragDrop(view_, &target_), DRAGDROP_E_ALREADYREGISTERED);
    // A refused second registration must not keep a reference, or the single revoke below would
    // leave one behind.
    EXPECT_EQ(target_.references, 1);

    EXPECT_EQ(RevokeDragDrop(view_), S_OK);
    EXPECT_EQ(target_.references, 0);
    EXPECT_FALSE(backend_->WindowState(NativeOf(top_))->acceptsDrops);
    EXPECT_EQ(RevokeDragDrop(view_), DRAGDROP_E_NOTREGISTERED);
}

TEST_F(DragDropTest, TheRegisteredWindowOrItsNearestAncestorGetsTheDragInOrder) {
    ASSERT_EQ(RegisterDragDrop(view_, &target_), S_OK);
    DragData files;
    files.files = {L"/tmp/a.png"};
    // The drag starts over the child, which has no target, so the search goes up to the view.
    // Moving from the child to the view proper is then an "over" and not a new "enter", because
    // the target stays the same.
    const auto id = backend_->StartDrag(files, DROPEFFECT_COPY | DROPEFFECT_MOVE, kOverInner);
    backend_->MoveDrag(kOverView);
    backend_->MoveDrag(kBesideView);  // the frame has no target of its own
    backend_->MoveDrag(kOverView);
    backend_->DropDrag();
    Pump();

    EXPECT_EQ(target_.Sequence(), (std::vector<std::string>{"enter", "over", "leave", "enter", "drop"}));
    ASSERT_EQ(target_.calls.size(), 5u);
    EXPECT_EQ(target_.calls[0].point.x, kOverInner.x);
    EXPECT_EQ(target_.calls[0].point.y, kOverInner.y);
    EXPECT_EQ(target_.calls[0].offered, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(target_.calls[0].keyState & MK_LBUTTON, MK_LBUTTON);
    // There is one answer for each step of the drag. The third is DROPEFFECT_NONE because neither
    // the frame nor anything above it has a target.
    EXPECT_EQ(backend_->DragAnswers(id),
              (std::vector<DWORD>{DROPEFFECT_COPY, DROPEFFECT_COPY, DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_COPY}));
    EXPECT_EQ(target_.references, 1) << "only the registration's reference is left";
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, kOverView.x) << "the pointer moved with the drag";
}

TEST_F(DragDropTest, AnswersNeverExceedWhatTheSourceAllows) {
    struct Case {
        DWORD allowed;
        DWORD targetWants;
        DWORD answered;
    };
    const Case cases[] = {
        {DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_NONE},
        {DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_SCROLL, DROPEFFECT_COPY},
    };
    ASSERT_EQ(RegisterDragDrop(view_, &target_), S_OK);
    for (const Case& c : cases) {
        target_.answer = c.targetWants;
        // Without this the checks on the last call could be met by the case before.
        target_.calls.clear();
        DragData files;
        files.files = {L"/tmp/a.png"};
        const auto id = backend_->StartDrag(files, c.allowed, kOverView);
        backend_->DropDrag();
        Pump();
        const auto answers = backend_->DragAnswers(id);
        ASSERT_FALSE(answers.empty());
        EXPECT_EQ(answers.front(), c.answered) << c.allowed << " " << c.targetWants;
        // The first answer is to entering and the last to the end of the drag. With only a move
        // allowed and a copy wanted, no bit is shared, so both are none and the target is left.
        EXPECT_EQ(answers.back(), c.answered);
        // A target that answered none is left, not dropped on.
        EXPECT_EQ(target_.calls.back().what, c.answered ? "drop" : "leave");
    }
}

TEST_F(DragDropTest, TheDataObjectOffersTheDragsKindsAndHandsTheContentsOverAtTheDrop) {
    const UINT png = RegisterClipboardFormatW(L"PNG");
    // The name has 409 characters, longer than the usual MAX_PATH of 260, so a buffer of fixed
    // size on the way would cut it.
    const std::wstring longName = L"/tmp/" + std::wstring(400, L'n') + L".png";
    DragData data;
    data.files = {L"/tmp/one.png", longName};
    data.png = {0x89, 'P', 'N', 'G'};
    data.offersDib = true;  // offered, but it never arrives
    data.text = L"héllo";

    struct Query {
        UINT format;
        DWORD tymed;
        DWORD aspect;
        LONG index;
        HRESULT expected;
    };
    // The media are a set of bits and one match is enough, as the file list query shows. The three
    // last queries each spoil one field of the valid PNG query at the top, so each error can be
    // tied to its field.
    const Query queries[] = {
        {png, TYMED_HGLOBAL, DVASPECT_CONTENT, -1, S_OK},
        {CF_HDROP, TYMED_HGLOBAL | TYMED_ISTREAM, DVASPECT_CONTENT, -1, S_OK},
        {CF_DIB, TYMED_HGLOBAL, DVASPECT_CONTENT, -1, S_OK},
        {CF_UNICODETEXT, TYMED_HGLOBAL, DVASPECT_CONTENT, -1, S_OK},
        {CF_BITMAP, TYMED_GDI, DVASPECT_CONTENT, -1, DV_E_FORMATETC},
        {RegisterClipboardFormatW(L"KORVEL_VIMO_PICTRIX_OBJECT"), TYMED_HGLOBAL, DVASPECT_CONTENT, -1, DV_E_FORMATETC},
        {png, TYMED_ISTREAM, DVASPECT_CONTENT, -1, DV_E_TYMED},
        {png, TYMED_HGLOBAL, 4, -1, DV_E_DVASPECT},
        {png, TYMED_HGLOBAL, DVASPECT_CONTENT, 0, DV_E_LINDEX},
    };
    std::vector<HRESULT> atEnter;
    // Starts as success, the opposite of what is expected, so the check below also fails if the
    // callback never runs. dibAtDrop does the same.
    HRESULT getAtEnter = S_OK;
    // Runs while the drag is only entering: the kinds can already be asked about, but the contents
    // cannot be fetched.
    target_.onEnter = [&](IDataObject* d) {
        for (const Query& q : queries) {
            FORMATETC f = Format(q.format, q.tymed);
            f.dwAspect = q.aspect;
            f.lindex = q.index;
            atEnter.push_back(d->QueryGetData(&f));
        }
        FORMATETC f = Format(png);
        STGMEDIUM medium;
        getAtEnter = d->GetData(&f, &medium);
    };
    std::vector<std::wstring> droppedFiles;
    std::vector<std::uint8_t> droppedPng;
    std::vector<std::uint8_t> droppedText;
    HRESULT dibAtDrop = S_OK;
    target_.onDrop = [&](IDataObject* d) {
        FORMATETC f = Format(CF_HDROP);
        STGMEDIUM medium;
        // A failed assertion leaves only this callback, and the test body goes on to check
        // whatever was gathered until then.
        ASSERT_EQ(d->GetData(&f, &medium), S_OK);
        EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
        droppedFiles = FilesOf(medium.hGlobal);
        // The contents are copied before the medium is released, and it is released before it is
        // filled again. Releasing also resets it to TYMED_NULL, which is checked once.
        ReleaseStgMedium(&medium);
        EXPECT_EQ(medium.tymed, TYMED_NULL);
        f = Format(png);
        ASSERT_EQ(d->GetData(&f, &medium), S_OK);
        droppedPng = BytesOf(medium.hGlobal);
        ReleaseStgMedium(&medium);
        f = Format(CF_UNICODETEXT);
        ASSERT_EQ(d->GetData(&f, &medium), S_OK);
        droppedText = BytesOf(medium.hGlobal);
        ReleaseStgMedium(&medium);
        f = Format(CF_DIB);
        dibAtDrop = d->GetData(&f, &medium);
    };
    ASSERT_EQ(RegisterDragDrop(view_, &target_), S_OK);
    backend_->StartDrag(data, DROPEFFECT_COPY, kOverView);
    backend_->DropDrag();
    Pump();

    // Shows that the target was really entered and keeps the loop below within both lists.
    ASSERT_EQ(atEnter.size(), std::size(queries));
    for (std::size_t i = 0; i < atEnter.size(); ++i) EXPECT_EQ(atEnter[i], queries[i].expected) << "query " << i;
    EXPECT_EQ(getAtEnter, E_UNEXPECTED) << "the contents come with the drop";
    EXPECT_EQ(droppedFiles, (std::vector<std::wstring>{L"/tmp/one.png", longName})) << "names are taken whole";
    EXPECT_EQ(droppedPng, data.png);
    auto expectedText = platform::WideToUtf16LeBytes(L"héllo");
    // The text arrives with its closing zero, two bytes in UTF-16: five letters make 10 bytes, so
    // 12 are expected.
    expectedText.insert(expectedText.end(), {0, 0});
    EXPECT_EQ(droppedText, expectedText);
    EXPECT_EQ(dibAtDrop, E_FAIL) << "an offered kind that did not arrive";
}

TEST_F(DragDropTest, NothingArrivesOverDisabledWindowsOrAfterTheDragLeftOrWasCancelled) {
    ASSERT_EQ(RegisterDragDrop(view_, &target_), S_OK);
    DragData files;
    files.files = {L"/tmp/a.png"};
    // Disabling the frame shuts off the view inside it too, although the view itself is still
    // enabled and registered.
    EnableWindow(top_, FALSE);
    const auto refused = backend_->StartDrag(files, DROPEFFECT_COPY, kOverView);
    backend_->DropDrag();
    Pump();
    EXPECT_TRUE(target_.calls.empty());
    EXPECT_EQ(backend_->DragAnswers(refused).back(), DROPEFFECT_NONE);
    EnableWindow(top_, TRUE);

    backend_->StartDrag(files, DROPEFFECT_COPY, kOverView);
    backend_->CancelDrag();
    Pump();
    EXPECT_EQ(target_.Sequence(), (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(DragDropTest, ATargetRevokedOrDestroyedDuringTheDragIsLeftAndNeverCalledAgain) {
    ASSERT_EQ(RegisterDragDrop(view_, &target_), S_OK);
    DragData files;
    files.files = {L"/tmp/a.png"};
    backend_->StartDrag(files, DROPEFFECT_COPY, kOverView);
    // The target has to be entered before the revoke, otherwise there would be nothing to leave.
    Pump();
    EXPECT_EQ(RevokeDragDrop(view_), S_OK);
    // No pump comes between the revoke and this check, so the "leave" has to be delivered inside
    // RevokeDragDrop itself. The reference held for the drag is gone by then as well.
    EXPECT_EQ(target_.Sequence(), (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(target_.references, 0);
    backend_->MoveDrag(kOverInner);
    backend_->DropDrag();
    Pump();
    EXPECT_EQ(target_.calls.size(), 2u);

    // A drop that destroys the window and revokes its target on the way.
    ASSERT_EQ(RegisterDragDrop(view_, &target_), S_OK);
    target_.calls.clear();
    // The window goes first and the revoke still succeeds, so the registration has to last beyond
    // the window. No "leave" may follow the drop, and the answer the target gave still reaches the
    // source.
    target_.onDrop = [&](IDataObject*) {
        DestroyWindow(view_);
        EXPECT_EQ(RevokeDragDrop(view_), S_OK);
    };
    const auto id = backend_->StartDrag(files, DROPEFFECT_COPY, kOverView);
    backend_->DropDrag();
    Pump();
    EXPECT_EQ(target_.Sequence(), (std::vector<std::string>{"enter", "drop"}));
    EXPECT_EQ(target_.references, 0);
    EXPECT_EQ(backend_->DragAnswers(id).back(), DROPEFFECT_COPY);
}

TEST(DragQueryFile, ReadsWellFormedListsAndRefusesDamagedOnes) {
    HGLOBAL block = platform::MakeFileDropBlock({L"/a", L"", L"/tmp/b c.png"});
    const HDROP drop = static_cast<HDROP>(block);
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0), 2u) << "empty names are left out";
    WCHAR small[4];
    // The size counts the closing zero, so four places hold three characters of the second name,
    // and the return value is the number copied.
    EXPECT_EQ(DragQueryFileW(drop, 1, small, 4), 3u);
    EXPECT_STREQ(small, L"/tm");
    EXPECT_EQ(DragQueryFileW(drop, 2, small, 4), 0u);
    EXPECT_EQ(DragQueryFileW(drop, 0, small, 0), 0u);
    GlobalFree(block);

    // Puts raw bytes into a global block, so that lists no proper source would write can be
    // tested. The caller frees the block.
    auto blockOf = [](const std::vector<std::uint8_t>& bytes) {
        HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (!bytes.empty()) std::memcpy(GlobalLock(b), bytes.data(), bytes.size());
        GlobalUnlock(b);
        return b;
    };
    // Makes only the head of a file list: where the names start, counted from the beginning of the
    // block, and whether they are wide. The names are appended by the caller.
    auto head = [](DWORD offset, BOOL wide) {
        DROPFILES h;
        h.pFiles = offset;
        h.fWide = wide;
        std::vector<std::uint8_t> bytes(sizeof(h));
        std::memcpy(bytes.data(), &h, sizeof(h));
        return bytes;
    };
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        UINT count;
    };
    auto narrow = head(sizeof(DROPFILES), FALSE);
    for (char c : std::string("/x\xC3\xA9")) narrow.push_back(static_cast<std::uint8_t>(c));
    // The first zero ends the name and the second ends the list.
    narrow.insert(narrow.end(), {0, 0});
    auto unterminated = head(sizeof(DROPFILES), FALSE);
    unterminated.insert(unterminated.end(), {'/', 'a', 0, '/', 'b'});
    // An offset of 4096 lies past the block and one of 4 lies inside the 20-byte head, so both
    // lists read as empty. In the last case "/a" is complete and counts, while "/b" runs into the
    // end of the block and is left out.
    const Case cases[] = {
        {"shorter than its head", {1, 2, 3}, 0},
        {"names past the end", head(4096, TRUE), 0},
        {"names inside the head", head(4, TRUE), 0},
        {"narrow names", narrow, 1},
        {"last name without its zero", unterminated, 1},
    };
    for (const Case& c : cases) {
        HGLOBAL b = blockOf(c.bytes);
        EXPECT_EQ(DragQueryFileW(static_cast<HDROP>(b), 0xFFFFFFFFu, nullptr, 0), c.count) << c.name;
        GlobalFree(b);
    }
    HGLOBAL b = blockOf(narrow);
    WCHAR name[8];
    // The narrow name is four bytes, but its last two are one letter in UTF-8, so three characters
    // come back.
    EXPECT_EQ(DragQueryFileW(static_cast<HDROP>(b), 0, name, 8), 3u);
    EXPECT_STREQ(name, L"/xé");
    GlobalFree(b);
    // A null handle counts as an empty list.
    EXPECT_EQ(DragQueryFileW(nullptr, 0xFFFFFFFFu, nullptr, 0), 0u);
}

}  // namespace
