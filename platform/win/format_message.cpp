/*
 * Turns a Windows error code into its English text. FormatMessageW checks the flags, finds the
 * text by a linear search of a fixed table, adds a line ending unless told not to, and copies the
 * result either into the caller's buffer or into a block it allocates. The source, language and
 * argument parameters are ignored. Failures return 0, and the caller then reads the last error.
 */
#include "platform/win/format_message.h"

#include "platform/win/error.h"
#include "platform/win/memory.h"

#include <cstring>
#include <string>

namespace {

struct Message {
    DWORD code;
    const wchar_t* text;
};

// The texts carry no line ending, since FormatMessageW adds it, and no % inserts, so there is
// nothing for the ignored arguments to fill. The search takes the first match, so a code should
// appear once; the order is otherwise free.
constexpr Message kMessages[] = {
    {ERROR_SUCCESS, L"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, L"Incorrect function."},
    {ERROR_FILE_NOT_FOUND, L"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, L"The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, L"Access is denied."},
    {ERROR_INVALID_HANDLE, L"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, L"Not enough memory resources are available to process this command."},
    {ERROR_INVALID_DATA, L"The data is invalid."},
    {ERROR_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation."},
    {ERROR_NOT_SAME_DEVICE, L"The system cannot move the file to a different disk drive."},
    {ERROR_WRITE_FAULT, L"The system cannot write to the specified device."},
    {ERROR_READ_FAULT, L"The system cannot read from the specified device."},
    {ERROR_SHARING_VIOLATION, L"The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_EOF, L"Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, L"The request is not supported."},
    {ERROR_FILE_EXISTS, L"The file exists."},
    {ERROR_INVALID_PARAMETER, L"The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, L"The pipe has been ended."},
    {ERROR_DISK_FULL, L"There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, L"The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, L"The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, L"The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, L"The specified procedure could not be found."},
    {ERROR_DIR_NOT_EMPTY, L"The directory is not empty."},
    {ERROR_BAD_PATHNAME, L"The specified path is invalid."},
    {ERROR_ALREADY_EXISTS, L"Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, L"The program is not a valid application."},
    {ERROR_ENVVAR_NOT_FOUND, L"The system could not find the environment option that was entered."},
    {ERROR_FILENAME_EXCED_RANGE, L"The filename or extension is too long."},
    {ERROR_MORE_DATA, L"More data is available."},
    {ERROR_NO_MORE_ITEMS, L"No more data is available."},
    {ERROR_DIRECTORY, L"The directory name is invalid."},
    {ERROR_NOT_OWNER, L"Attempt to release mutex not owned by caller."},
    {ERROR_OPERATION_ABORTED, L"The I/O operation has been aborted because of either a thread exit or an application request."},
    {ERROR_INVALID_WINDOW_HANDLE, L"Invalid window handle."},
    {ERROR_TIMEOUT, L"This operation returned because the timeout period expired."},
};

const wchar_t* TextOf(DWORD code) {
    for (const Message& message : kMessages) {
        if (message.code == code) return message.text;
    }
    return nullptr;
}

}  // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, va_list*) {
    // The string and module sources are refused even when combined with the system flag. The
    // buffer is needed in both modes: allocation mode stores the new block's address through it.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
        !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const wchar_t* found = TextOf(messageId);
    if (!found) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    std::wstring text = found;
    // Any bit of the width mask drops the CR LF; the width itself is not used to wrap the text.
    if (!(flags & FORMAT_MESSAGE_MAX_WIDTH_MASK)) text += L"\r\n";
    WCHAR* target = buffer;
    // In this mode size is not consulted, because the block is made to fit the text and its
    // terminator.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        target = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(WCHAR)));
        if (!target) return 0;
        *reinterpret_cast<LPWSTR*>(buffer) = target;
    } else if (size <= text.size()) {
        // The length excludes the terminator, hence <= above: "The file exists." has 16
        // characters, 18 with CR LF, so a size of 18 fails and 19 succeeds. Nothing is written to
        // the buffer on failure.
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The extra character copies the terminator, which the returned length leaves out.
    std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return static_cast<DWORD>(text.size());
}
