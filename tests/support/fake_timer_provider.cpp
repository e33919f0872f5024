/*
 * Hands out rising timer ids and keeps each period until its timer is killed; nothing here fires a
 * timer.
 */
#include "support/fake_timer_provider.h"

namespace CairoEditor::Testing {

int FakeTimerProvider::SetTimer(int periodMilliseconds) {
    const int id = nextId_++;
    active_[id] = periodMilliseconds;
    return id;
}

void FakeTimerProvider::KillTimer(int timerId) {
    // Logged whether or not the id is running, so killing one timer twice leaves two entries.
    killed_.push_back(timerId);
    active_.erase(timerId);
}

std::optional<int> FakeTimerProvider::GetPeriod(int timerId) const {
    const auto found = active_.find(timerId);
    if (found == active_.end()) return std::nullopt;
    return found->second;
}

std::vector<int> FakeTimerProvider::GetActiveTimers() const {
    std::vector<int> ids;
    for (const auto& [id, period] : active_) ids.push_back(id);
    return ids;
}

}  // namespace CairoEditor::Testing
