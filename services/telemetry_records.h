#pragma once

// The records of the usage-counter store: one activity item per counter,
// and a chunk of items keyed by name.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace core_utils {

// Item kinds: a counter adds on merge; the other two keep the first stored value.
enum activity_item_type : int { activity_item_first_value = 1, activity_item_counter = 2, activity_item_fixed = 3 };

struct activity_item {
    activity_item() = default;
    // A counter of one occurrence.
    explicit activity_item(std::string itemName) : name(std::move(itemName)), type(activity_item_counter), value(1) {}

    std::string name;  // UTF-8; for a usage event, the decimal text of its id
    int type = 0;
    std::int32_t value = 0;
    std::string extra;

    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& name;
        archive& type;
        archive& value;
        archive& extra;
    }
};

// Items by name, in name order. Archived as the list of the items (empty
// pointers left out); reading builds the map from each item's own name.
struct telemetry_chunk {
    std::map<std::string, std::shared_ptr<activity_item>> items;

    bool empty() const { return items.empty(); }
};

}  // namespace core_utils
