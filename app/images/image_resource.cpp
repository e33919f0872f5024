/*
 * Decodes a picture from a program resource. The resource's bytes are copied into a global memory
 * block, a COM stream is laid over the block, and GDI+ reads the image from that stream. A step
 * that fails gives an empty pointer.
 */
#include "app/images/image_resource.h"

#include "app/images/module_resource.h"
#include "platform/win/global_memory.h"

#include <cstring>

namespace {

// The resource's bytes in a movable block under a stream that frees it;
// the caller owns the stream's reference.
IStream* StreamOverCopy(const IModuleResource& resource) {
    IStream* none = nullptr;
    const void* bytes = resource.Data();
    if (!bytes) return none;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, resource.Size());
    if (!block) return none;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return none;
    }
    if (resource.Size() > 0) std::memcpy(target, bytes, resource.Size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last release. Only after a failure
    // is it still ours to free.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return none;
    }
    return stream;
}

}  // namespace

std::shared_ptr<Gdiplus::Image> LoadImageResource(UINT id) {
    // A numeric resource name holds 16 bits: without this check 0x10001 would be cut to 1 by the
    // cast.
    if (id == 0 || id > 0xFFFF) return {};
    const std::shared_ptr<IModuleResource> resource = FindModuleResource(MAKEINTRESOURCEW(static_cast<WORD>(id)));
    if (!resource) return {};
    platform::ComPtr<IStream> stream(StreamOverCopy(*resource));
    if (!stream.Get()) return {};
    auto image = std::make_shared<Gdiplus::Image>(stream.Get());
    if (image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) return {};
    return image;
}
