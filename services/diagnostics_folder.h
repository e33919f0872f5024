#pragma once

#include <string>

// The folder the diagnostic log uses, ending in a path separator.
std::wstring GetDiagnosticsFolder();
