#pragma once

#include "editor/color.h"

#include <map>
#include <string>

namespace CairoEditor {

// The default style of new objects, one ordered map per value kind. One key
// may stand in several maps; a reader picks the map by the kind it asks for.
struct DefaultOptionMaps {
    template <typename Value>
    using Map = std::map<std::string, Value>;

    Map<bool> bools;
    Map<int> ints;
    Map<double> doubles;
    Map<std::string> strings;
    Map<Color> colors;
    Map<ColorList> colorLists;

    // Fills the value and answers true when the key is present; otherwise
    // the value is left as it was.
    template <typename Value>
    bool Find(const std::string& key, Value& value) const {
        const Map<Value>& map = MapFor(static_cast<const Value*>(nullptr));
        const auto found = map.find(key);
        if (found == map.end()) return false;
        value = found->second;
        return true;
    }

    // Inserts or replaces the entry.
    template <typename Value>
    void Set(const std::string& key, const Value& value) {
        const Map<Value>& map = MapFor(static_cast<const Value*>(nullptr));
        const_cast<Map<Value>&>(map)[key] = value;
    }

private:
    // Picks the map by the value kind alone.
    const Map<bool>& MapFor(const bool*) const { return bools; }
    const Map<int>& MapFor(const int*) const { return ints; }
    const Map<double>& MapFor(const double*) const { return doubles; }
    const Map<std::string>& MapFor(const std::string*) const { return strings; }
    const Map<Color>& MapFor(const Color*) const { return colors; }
    const Map<ColorList>& MapFor(const ColorList*) const { return colorLists; }
};

}  // namespace CairoEditor
