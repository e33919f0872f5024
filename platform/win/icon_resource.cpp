/*
 * Turns an icon or cursor resource into a handle. LoadImageW checks the arguments, fetches the
 * file's bytes with ResourceFile and settles the size with ResolvedSize; MakeIcon then decodes,
 * scales and places the hot spot. With LR_SHARED the request goes through LoadShared, which calls
 * MakeIcon only when its process-wide map has no handle for the same resource and size. LoadIconW
 * and LoadResourceCursor are shared loads at the system size.
 */
#include "platform/win/icon_resource.h"

#include "platform/imaging/ico_decoder.h"
#include "platform/imaging/image_limits.h"
#include "platform/imaging/image_scaling.h"
#include "platform/imaging/png_decoder.h"
#include "platform/win/cursor_object.h"
#include "platform/win/error.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "platform/win/system_metrics.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>

namespace platform {
namespace {

// Any bit outside this set makes LoadImageW fail rather than be ignored.
constexpr UINT kKnownFlags = LR_DEFAULTCOLOR | LR_DEFAULTSIZE | LR_SHARED;

// Shared handles by what was loaded: the file's bytes stand in for the
// resource, so a test that swaps resource tables never meets an icon of
// another table's resource.
using SharedKey = std::tuple<UINT, WORD, int, int, std::size_t, std::size_t>;

struct SharedIcons {
    std::mutex mutex;
    std::map<SharedKey, HICON> handles;
};

// Never destroyed, and its entries are never removed, so a shared handle stays in the map until
// the process ends.
SharedIcons& Shared() {
    static SharedIcons* shared = new SharedIcons;
    return *shared;
}

// Nothing, with the lookup's error, when there is no such resource.
std::optional<std::span<const std::uint8_t>> ResourceFile(HINSTANCE instance, WORD name, UINT type) {
    LPCWSTR group = type == IMAGE_CURSOR ? RT_GROUP_CURSOR : RT_GROUP_ICON;
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(name), group);
    if (!resource) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, resource)));
    // A resource that exists but yields no bytes becomes an empty file, not a missing one, so it
    // goes on to the decoder.
    if (!bytes) return std::span<const std::uint8_t>{};
    return std::span<const std::uint8_t>{bytes, SizeofResource(instance, resource)};
}

// A bare PNG is one picture with its hot spot at the corner.
std::optional<DecodedIcon> Decode(std::span<const std::uint8_t> file, int width, int height) {
    if (HasPngSignature(file)) {
        auto image = DecodePng(file);
        if (!image) return std::nullopt;
        return DecodedIcon{std::move(*image), false, 0, 0};
    }
    return DecodeIcon(file, width, height);
}

struct Size {
    int width;
    int height;
};

// LR_DEFAULTSIZE turns a side of 0 into the system size; a 0 left over
// takes the picture's own side.
Size ResolvedSize(UINT type, int cx, int cy, UINT flags) {
    // Each side is resolved alone: cx 48 and cy 0 keep the 48 and take only the height from the
    // system. Without the flag the 0 passes through to MakeIcon.
    if (flags & LR_DEFAULTSIZE) {
        if (cx == 0) cx = GetSystemMetrics(type == IMAGE_CURSOR ? SM_CXCURSOR : SM_CXICON);
        if (cy == 0) cy = GetSystemMetrics(type == IMAGE_CURSOR ? SM_CYCURSOR : SM_CYICON);
    }
    return {cx, cy};
}

HICON MakeIcon(std::span<const std::uint8_t> file, UINT type, Size size) {
    const int cx = size.width;
    const int cy = size.height;
    // With one side given the decoder is asked for a square.
    auto icon = Decode(file, cx ? cx : cy, cy ? cy : cx);
    if (!icon) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const int ownWidth = icon->image.Width();
    const int ownHeight = icon->image.Height();
    // For cx 48 and cy 0 the decoder is asked for 48 x 48; if it returns a 32 x 32 picture, the
    // result is 48 wide and 32 high.
    const int width = cx ? cx : ownWidth;
    const int height = cy ? cy : ownHeight;
    SurfacePtr pixels = std::move(icon->image.surface);
    POINT hotSpot{icon->hotspotX, icon->hotspotY};
    if (width != ownWidth || height != ownHeight) {
        pixels = ScaleSurface(pixels.get(), width, height, ScaleQuality::Best);
        if (!pixels) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // The hot spot moves with the scaling, rounded down: (5, 4) in a 32 x 32 picture scaled to
        // 48 x 48 becomes (7, 6).
        hotSpot = POINT{hotSpot.x * width / ownWidth, hotSpot.y * height / ownHeight};
    }
    // Icons ignore the file's hot spot and use the centre of the final size, so this has to follow
    // the scaling.
    if (type == IMAGE_ICON) hotSpot = POINT{width / 2, height / 2};
    return CreateIconFromSurface(pixels.get(), hotSpot, type == IMAGE_ICON);
}

// By the size it resolves to, so a change of the system sizes loads anew.
HICON LoadShared(std::span<const std::uint8_t> file, UINT type, WORD name, Size size) {
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    const SharedKey key{type, name, size.width, size.height, file.size(), std::hash<std::string_view>{}(bytes)};
    auto& shared = Shared();
    // Held while the icon is made, so two threads asking for the same one at once get a single
    // handle. A failed load is not stored and the next call tries again.
    std::lock_guard lock(shared.mutex);
    if (auto found = shared.handles.find(key); found != shared.handles.end()) return found->second;
    HICON icon = MakeIcon(file, type, size);
    if (!icon) return nullptr;
    // Marked before the handle is stored or returned, so no caller receives it unmarked.
    LookupCursor(icon)->shared = true;
    shared.handles.emplace(key, icon);
    return icon;
}

bool IsOwnModule(HINSTANCE instance) { return instance == nullptr || instance == ProgramModule(); }

}  // namespace

HCURSOR LoadResourceCursor(HINSTANCE instance, LPCWSTR name) {
    return static_cast<HCURSOR>(LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

}  // namespace platform

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    // The combined size check needs both sides, so a request with one side left at 0 is held only
    // to the limit for a single side.
    if ((type != IMAGE_ICON && type != IMAGE_CURSOR) || (flags & ~platform::kKnownFlags) || cx < 0 || cy < 0 ||
        (cx && cy && !platform::IsAcceptableImageSize(cx, cy)) || cx > int(platform::kMaxImageSide) ||
        cy > int(platform::kMaxImageSide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!platform::IsOwnModule(instance)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Loses nothing: IS_INTRESOURCE has just established that the value fits in 16 bits.
    const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    const auto file = platform::ResourceFile(instance, id, type);
    if (!file) return nullptr;
    // Resolved before the shared lookup, so where the system icon size is 32 x 32, a default-size
    // request and an explicit 32 x 32 one share a handle.
    const platform::Size size = platform::ResolvedSize(type, cx, cy, flags);
    if (flags & LR_SHARED) return platform::LoadShared(*file, type, id, size);
    return platform::MakeIcon(*file, type, size);
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
