/*
 * Finds dialog templates by id or name and starts dialogs from them. DialogBoxParamW and
 * CreateDialogParamW both go through LoadTemplate, which returns its own copy, so a template
 * replaced meanwhile doesn't affect the dialog being built. The registry behind it is shared by
 * all threads under one mutex and holds registered templates together with packed ones parsed on
 * demand.
 */
#include "platform/wtl/dialog_resources.h"

#include "platform/win/error.h"
#include "platform/win/resource.h"
#include "platform/wtl/dialog_resource_parser.h"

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
    // Only integer names can be in the registry; a string name goes straight to the packed
    // resources.
    if (!name || !IsIntegerName(name)) return nullptr;
    return FindDialogResource(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
}

std::optional<DLGTEMPLATE> LoadPackedTemplate(HINSTANCE instance, LPCWSTR name) {
    HRSRC found = FindResourceW(instance, name, RT_DIALOG);
    if (!found) return std::nullopt;
    HGLOBAL data = LoadResource(instance, found);
    auto* bytes = static_cast<const std::uint8_t*>(LockResource(data));
    DWORD size = SizeofResource(instance, found);
    if (!bytes || size == 0) return std::nullopt;
    return ParseDialogResource(std::span<const std::uint8_t>(bytes, size));
}

// A registered template first, else the module's packed RT_DIALOG resource.
std::optional<DLGTEMPLATE> LoadTemplate(HINSTANCE instance, LPCWSTR name) {
    // Also covers the program's own packed templates, because FindDialogResource parses and stores
    // them on a miss.
    if (LPCDLGTEMPLATEW registered = FindByName(name)) return *registered;
    return LoadPackedTemplate(instance, name);
}

}  // namespace

void RegisterDialogResource(WORD id, DLGTEMPLATE dialogTemplate) {
    auto& registry = Templates();
    std::lock_guard lock(registry.mutex);
    // Creates an empty slot for a new id, hence the test before retiring the old template.
    auto& slot = registry.templates[id];
    if (slot) registry.retired.push_back(slot);
    slot = std::make_shared<const DLGTEMPLATE>(std::move(dialogTemplate));
}

LPCDLGTEMPLATEW FindDialogResource(WORD id) {
    auto& registry = Templates();
    {
        std::lock_guard lock(registry.mutex);
        auto it = registry.templates.find(id);
        if (it != registry.templates.end()) return it->second.get();
    }
    // The program's own packed template, parsed once and kept like a
    // registered one.
    std::optional<DLGTEMPLATE> packed = LoadPackedTemplate(nullptr, MAKEINTRESOURCEW(id));
    // A miss isn't stored, so a template registered later under this id will be found.
    if (!packed) return nullptr;
    std::lock_guard lock(registry.mutex);
    auto& slot = registry.templates[id];
    // The lock was free during parsing, so another thread may have filled the slot; its template
    // stays and this one is dropped.
    if (!slot) slot = std::make_shared<const DLGTEMPLATE>(std::move(*packed));
    return slot.get();
}

}  // namespace platform

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
    auto found = platform::LoadTemplate(instance, templateName);
    if (!found) {
        SetLastError(platform::kResourceNameNotFound);
        return -1;
    }
    // The pointer refers to the local copy and is good only until this function returns.
    return DialogBoxIndirectParamW(instance, &*found, owner, procedure, initParam);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
    auto found = platform::LoadTemplate(instance, templateName);
    if (!found) {
        SetLastError(platform::kResourceNameNotFound);
        return nullptr;
    }
    return CreateDialogIndirectParamW(instance, &*found, owner, procedure, initParam);
}
