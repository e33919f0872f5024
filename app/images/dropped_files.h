#pragma once

#include "platform/win/drag_drop.h"

#include <string>
#include <vector>

// The paths of a CF_HDROP block in drop order, each taken whole however
// long it is; empty names are skipped. A block that is not a file list
// leaves the list empty.
void GetDroppedFiles(HDROP drop, std::vector<std::wstring>& files);
