#pragma once

// Looking tools up by name, and the font faces a text may use.

#include <string>
#include <vector>

// The first tool in list order whose name equals the name exactly; null
// when none does. Serves lists of Tool* and of GlobalTool* alike.
template <typename ToolType>
ToolType* FindToolByName(const std::vector<ToolType*>& tools, const std::string& name) {
    for (ToolType* tool : tools)
        if (tool && tool->GetName() == name) return tool;
    return nullptr;
}

// "Arial", "Comic Sans MS" or "Georgia", in any case.
bool IsAllowedFontName(const std::wstring& faceName);
