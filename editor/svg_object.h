#pragma once

#include "editor/svg_path.h"

#include <memory>
#include <vector>

namespace CairoEditor {

// A container of shapes given as SVG path data. Nothing produces one yet; it
// is kept for drawings made of several paths.
class SvgObject {
public:
    class Object {
    public:
        virtual ~Object() = default;
        SvgPath path;
    };

    virtual ~SvgObject() = default;

    std::vector<std::shared_ptr<Object>> objects;
};

}  // namespace CairoEditor
