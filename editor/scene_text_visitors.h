#pragma once

#include "editor/draw_object.h"

#include <string>

namespace CairoEditor {

// Reads the text of a text object; other kinds do not accept it.
class GetTextVisitor : public DrawObject::Visitor {
public:
    explicit GetTextVisitor(std::string* target) : target_(target) {}
    bool VisitText(DrawObject::TextContent& text) override;

private:
    std::string* target_;
};

// Replaces the text of a text object; other kinds do not accept it.
class SetTextVisitor : public DrawObject::Visitor {
public:
    explicit SetTextVisitor(const std::string* source) : source_(source) {}
    bool VisitText(DrawObject::TextContent& text) override;

private:
    const std::string* source_;
};

}  // namespace CairoEditor
