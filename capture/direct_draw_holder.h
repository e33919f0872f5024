#pragma once

// A process-wide holder that, at start-up, loads the DirectDraw library and
// makes one emulation-only DirectDraw object, kept until exit. Nothing
// reads the object; where the library is missing (it always is here) the
// holder holds nothing and says nothing.

#include "platform/win/module.h"
#include "platform/win/types.h"

namespace Screenshot {

class DirectDrawHolder {
public:
    DirectDrawHolder();
    ~DirectDrawHolder();
    DirectDrawHolder(const DirectDrawHolder&) = delete;
    DirectDrawHolder& operator=(const DirectDrawHolder&) = delete;

    bool IsLoaded() const { return loaded_; }
    bool IsCreated() const { return created_; }

    // The one instance, made before the entry routine runs.
    static DirectDrawHolder& Instance();

private:
    using DirectDrawCreateFunction = HRESULT (*)(void* guid, void** directDraw, void* outer);
    using DirectDrawCreateExFunction = HRESULT (*)(void* guid, void** directDraw, const void* iid, void* outer);

    void Load();
    void Free();

    HMODULE library_ = nullptr;
    DirectDrawCreateFunction directDrawCreate_ = nullptr;
    DirectDrawCreateExFunction directDrawCreateEx_ = nullptr;
    bool loaded_ = false;
    void* directDraw_ = nullptr;
    bool created_ = false;
};

}  // namespace Screenshot
