#pragma once

// A timer provider whose timers never fire by themselves: tests look at the
// timers asked for and dispatch a TimerEvent with the id when they choose.

#include "editor/timer_event.h"

#include <map>
#include <optional>
#include <vector>

namespace CairoEditor::Testing {

class FakeTimerProvider : public TimerEvent::ProviderInterface {
public:
    // Ids count up from 1 and are never reused, as the view's are.
    int SetTimer(int periodMilliseconds) override;
    // Unknown ids are recorded and otherwise ignored.
    void KillTimer(int timerId) override;

    bool IsActive(int timerId) const { return active_.count(timerId) != 0; }
    std::optional<int> GetPeriod(int timerId) const;
    // Ids of the running timers, ascending.
    std::vector<int> GetActiveTimers() const;
    const std::vector<int>& GetKilledTimers() const { return killed_; }
    int GetTimersStarted() const { return nextId_ - 1; }

private:
    int nextId_ = 1;
    std::map<int, int> active_;
    std::vector<int> killed_;
};

}  // namespace CairoEditor::Testing
