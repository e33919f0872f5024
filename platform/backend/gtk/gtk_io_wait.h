#pragma once

// Waiting on the user-interface thread for an answer that arrives through
// GTK's events (another program's selection data, a print job sent), with
// the events going on and a deadline.

#include <chrono>
#include <functional>

namespace platform {

// Runs GTK's main context until done() holds or the deadline passed;
// true when done.
bool RunGtkUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline);

}  // namespace platform
