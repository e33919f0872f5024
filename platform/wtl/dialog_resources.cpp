#include "platform/wtl/dialog_resources.h"

#include "platform/win/error.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

constexpr DWORD kResourceNameNotFound = 1814;

struct Registry {
    std::mutex mutex;
    std::map<WORD, std::shared_ptr<const DLGTEMPLATE>> templates;
    // Replaced templates stay alive: a dialog may still be built from one.
    std::vector<std::shared_ptr<const DLGTEMPLATE>> retired;
};

Registry& Templates() {
    static Registry* registry = new Registry;
    return *registry;
}

LPCDLGTEMPLATEW FindByName(LPCWSTR name) {
    if (!name || !IsIntegerName(name)) return nullptr;
    return FindDialogResource(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
}

}  // namespace

void RegisterDialogResource(WORD id, DLGTEMPLATE dialogTemplate) {
    auto& registry = Templates();
    std::lock_guard lock(registry.mutex);
    auto& slot = registry.templates[id];
    if (slot) registry.retired.push_back(slot);
    slot = std::make_shared<const DLGTEMPLATE>(std::move(dialogTemplate));
}

LPCDLGTEMPLATEW FindDialogResource(WORD id) {
    auto& registry = Templates();
    std::lock_guard lock(registry.mutex);
    auto it = registry.templates.find(id);
    return it == registry.templates.end() ? nullptr : it->second.get();
}

}  // namespace platform

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
    LPCDLGTEMPLATEW found = platform::FindByName(templateName);
    if (!found) {
        SetLastError(platform::kResourceNameNotFound);
        return -1;
    }
    return DialogBoxIndirectParamW(instance, found, owner, procedure, initParam);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
    LPCDLGTEMPLATEW found = platform::FindByName(templateName);
    if (!found) {
        SetLastError(platform::kResourceNameNotFound);
        return nullptr;
    }
    return CreateDialogIndirectParamW(instance, found, owner, procedure, initParam);
}
