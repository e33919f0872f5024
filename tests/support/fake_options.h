/*
 * Serves option lookups from six public maps, one per value type, which a test fills directly. The
 * type of the output argument selects the overload and so the map, and all six share one lookup
 * template; the same key can therefore hold unrelated values in different maps.
 */
#pragma once

// Default options held in plain maps, as the editor's default-option maps
// hold them, for tests of object construction.

#include "editor/options_interface.h"

#include <map>
#include <string>

namespace CairoEditor::Testing {

class MapOptions : public OptionsInterface {
public:
    bool GetOption(const std::string& key, ColorList& value) override { return Find(colorLists, key, value); }
    bool GetOption(const std::string& key, Color& value) override { return Find(colors, key, value); }
    bool GetOption(const std::string& key, std::string& value) override { return Find(strings, key, value); }
    bool GetOption(const std::string& key, double& value) override { return Find(doubles, key, value); }
    bool GetOption(const std::string& key, int& value) override { return Find(ints, key, value); }
    bool GetOption(const std::string& key, bool& value) override { return Find(bools, key, value); }

    std::map<std::string, ColorList> colorLists;
    std::map<std::string, Color> colors;
    std::map<std::string, std::string> strings;
    std::map<std::string, double> doubles;
    std::map<std::string, int> ints;
    std::map<std::string, bool> bools;

private:
    template <typename T>
    static bool Find(const std::map<std::string, T>& map, const std::string& key, T& value) {
        const auto found = map.find(key);
        // A miss leaves value untouched, so a default preset by the caller survives. There is no
        // conversion between maps: a key stored only in ints is not found as a double.
        if (found == map.end()) return false;
        value = found->second;
        return true;
    }
};

}  // namespace CairoEditor::Testing
