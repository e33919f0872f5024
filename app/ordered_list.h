#pragma once

// The frame's lists of subscribers and message filters: kept in the order
// they were added, duplicates allowed, never owned.

#include <algorithm>
#include <vector>

template <typename T>
class OrderedList {
public:
    void Add(T* item) { items_.push_back(item); }

    // Removes the first equal entry; an unknown one changes nothing.
    void RemoveFirst(T* item) {
        const auto found = std::find(items_.begin(), items_.end(), item);
        if (found != items_.end()) items_.erase(found);
    }

    // Calls each entry in order. An entry may remove itself or others while
    // it is called: entries removed before their turn are skipped, and none
    // is called that was added during the walk.
    template <typename Function>
    void ForEach(Function&& function) {
        const std::vector<T*> snapshot = items_;
        for (auto next = snapshot.begin(); next != snapshot.end(); ++next) {
            if (StillListed(*next, next + 1, snapshot.end())) function(*next);
        }
    }

    const std::vector<T*>& Items() const { return items_; }

private:
    // Whether the list holds more copies of item than are still to come in
    // this walk, that is, whether this turn's copy was not removed.
    template <typename Iterator>
    bool StillListed(T* item, Iterator laterBegin, Iterator laterEnd) const {
        return std::count(items_.begin(), items_.end(), item) > std::count(laterBegin, laterEnd, item);
    }

    std::vector<T*> items_;
};
