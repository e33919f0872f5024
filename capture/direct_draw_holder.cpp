/*
 * Loads the DirectDraw library at start-up, creates one object from it and releases both at exit.
 * Each step depends on the one before, and a failure leaves the holder empty without reporting an
 * error.
 */
#include "capture/direct_draw_holder.h"

#include "platform/win/guid.h"

namespace Screenshot {

namespace {

// The "device" that asks DirectDraw for its software emulation only.
void* const kEmulationOnly = reinterpret_cast<void*>(static_cast<ULONG_PTR>(2));

// {15E65EC0-3B9C-11D2-B92F-00609797EA5B}
const IID kDirectDraw7Interface{0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

// The object is an interface whose third slot is Release.
void ReleaseInterface(void* object) {
    using ReleaseFunction = ULONG (*)(void*);
    // The object begins with a pointer to its function table, so one read gives the table.
    auto** table = *static_cast<ReleaseFunction**>(object);
    table[2](object);
}

// The instance is a local static, built on first use; this reference makes that use happen during
// static initialisation.
DirectDrawHolder& startupInstance = DirectDrawHolder::Instance();

}  // namespace

DirectDrawHolder& DirectDrawHolder::Instance() {
    static DirectDrawHolder holder;
    return holder;
}

DirectDrawHolder::DirectDrawHolder() {
    Load();
    if (!loaded_) return;
    void* object = nullptr;
    // Failure codes are negative, and a success without an object isn't counted as created.
    if (directDrawCreateEx_(kEmulationOnly, &object, &kDirectDraw7Interface, nullptr) >= 0 && object) {
        directDraw_ = object;
        created_ = true;
    }
}

DirectDrawHolder::~DirectDrawHolder() { Free(); }

void DirectDrawHolder::Load() {
    library_ = LoadLibraryW(L"ddraw.dll");
    if (!library_) return;
    directDrawCreate_ = reinterpret_cast<DirectDrawCreateFunction>(GetProcAddress(library_, "DirectDrawCreate"));
    directDrawCreateEx_ =
        reinterpret_cast<DirectDrawCreateExFunction>(GetProcAddress(library_, "DirectDrawCreateEx"));
    // Both entry points are required; with just one, the library is let go again.
    loaded_ = directDrawCreate_ && directDrawCreateEx_;
    if (loaded_) return;
    directDrawCreate_ = nullptr;
    directDrawCreateEx_ = nullptr;
    FreeLibrary(library_);
    library_ = nullptr;
}

void DirectDrawHolder::Free() {
    // Release runs code inside the library, so it must come before FreeLibrary.
    if (directDraw_) ReleaseInterface(directDraw_);
    directDraw_ = nullptr;
    created_ = false;
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
    loaded_ = false;
}

}  // namespace Screenshot
