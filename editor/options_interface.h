#pragma once

#include "editor/color.h"

#include <string>

namespace CairoEditor {

// Where a new object takes its initial style: the editor's default options,
// one map per value kind. Each lookup fills the value and answers true when
// the key is present in the map of that kind; otherwise the value is left as
// it was, so that a kind keeps its own constructor value.
class OptionsInterface {
public:
    virtual ~OptionsInterface() = default;
    virtual bool GetOption(const std::string& key, ColorList& value) = 0;
    virtual bool GetOption(const std::string& key, Color& value) = 0;
    virtual bool GetOption(const std::string& key, std::string& value) = 0;
    virtual bool GetOption(const std::string& key, double& value) = 0;
    virtual bool GetOption(const std::string& key, int& value) = 0;
    virtual bool GetOption(const std::string& key, bool& value) = 0;
};

}  // namespace CairoEditor
