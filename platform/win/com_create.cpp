/*
 * Finds the class id in a small table, lets the matching factory make the object and asks that
 * object for the wanted interface.
 */
#include "platform/win/com_create.h"

#include "platform/win/shell_file_dialog.h"

namespace {

using Factory = IUnknown* (*)();

struct ClassEntry {
    const CLSID* classId;
    Factory make;
};

IUnknown* MakeOpenDialog() { return platform::CreateShellFileDialog(false); }
IUnknown* MakeSaveDialog() { return platform::CreateShellFileDialog(true); }

constexpr ClassEntry kClasses[] = {
    {&CLSID_FileOpenDialog, &MakeOpenDialog},
    {&CLSID_FileSaveDialog, &MakeSaveDialog},
};

}  // namespace

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD, REFIID interfaceId, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    for (const ClassEntry& entry : kClasses) {
        if (!IsEqualGUID(*entry.classId, classId)) continue;
        IUnknown* made = entry.make();
        if (!made) return E_OUTOFMEMORY;
        const HRESULT result = made->QueryInterface(interfaceId, object);
        // Drops the factory's reference. After a successful query the caller's reference keeps the
        // object alive; after a failed one nothing else holds it, so it goes away here.
        made->Release();
        return result;
    }
    return REGDB_E_CLASSNOTREG;
}
