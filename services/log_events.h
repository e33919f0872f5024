#pragma once

// Log lines for the user's actions and the picture's file. Each one fills
// a fixed template; none throws.

#include "platform/win/types.h"

#include <string>

void LogScreenshotSavedToTemp(const std::wstring& path);
void LogScreenshotSaveToTempError(const std::wstring& path, DWORD error);
void LogArrowTypeChanging(int index);
// 0 black, 1 white, 2 transparent.
void LogBackgroundColorChanging(int index);
// A palette index 0-7.
void LogColorChanging(int index);
void LogFontChanging(const std::string& fontName);
void LogToolChanging(const std::string& toolName);
void LogWidthChanging(int index);
void LogObjectCreated(const std::string& typeName);
void LogCropApplying();
void LogCropCanceling();
void LogAutoCropApplied();
void LogAutoStrokeApplied();
