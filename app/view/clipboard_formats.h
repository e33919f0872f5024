#pragma once

// The one place that knows the clipboard formats of the editor. Written,
// in this order: the picture as a bitmap (for programs that know no PNG),
// the PNG bytes under "PNG", the editor's object token under
// "KORVEL_VIMO_PICTRIX_OBJECT" (exactly four bytes) and the text as UTF-16
// with a terminator. Read back in order of preference: "PNG", then a
// bitmap, then a device-independent bitmap for the picture; Unicode text,
// then single-byte text. The clipboard is opened without an owner and
// closed before each call returns.

#include "editor/callback_interface.h"

#include "platform/win/types.h"

#include <string>

// The object token is compared only for equality; any other length than
// this means the clipboard holds no object of ours.
inline constexpr std::size_t kClipboardObjectTokenSize = 4;

// Replaces the clipboard with the picture, the object token (when it has
// the right length) and the text (UTF-8, no terminator; when not empty).
// Nothing is written, and false returned, when the PNG bytes are empty or
// do not decode, or the clipboard can't be opened. A format whose memory
// can't be had is skipped; the others are still written.
bool SetClipboardContents(const CairoEditor::ByteVector& png, const CairoEditor::ByteVector& objects,
                          const CairoEditor::ByteVector& text);
// All three cleared first; each stays empty where its format is absent,
// unreadable, or the clipboard can't be opened. Pictures of other programs
// are converted to PNG through the layer's bounds-checked decoders; text is
// valid UTF-8.
void GetClipboardContents(CairoEditor::ByteVector& png, CairoEditor::ByteVector& objects,
                          CairoEditor::ByteVector& text);
// Whether any format the editor pastes is offered, without opening it.
bool ClipboardHasPasteableData();

// The registered ids, 0 when registration failed.
UINT GetPngClipboardFormat();
UINT GetObjectClipboardFormat();

// One copy of a text for a thread-pool work item; the record is released
// by the job.
struct CopyTextToClipboardRecord {
    HWND owner = nullptr;
    std::wstring text;
};
// Puts the text on the clipboard as Unicode text; false when it could not.
bool CopyTextToClipboardJob(CopyTextToClipboardRecord* record);
