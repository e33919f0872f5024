#pragma once

// Two value handlers of the command-line parser.

#include <string>
#include <vector>

// Stores the first value in `target` when there is one; clears `flag`. Returns 0.
int ParseStringOption(const std::vector<std::wstring>& values, std::wstring& target, bool& flag);

// The capture action named by the first value, without regard to case:
// "CaptureArea" 1, "CaptureScreen" 6, "OpenFile" 8, anything else (or no
// value) 0. Returns 0.
int ParseCaptureAction(const std::vector<std::wstring>& values, int& action);
