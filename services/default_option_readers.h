#pragma once

// One default option of the editor by key and kind; a key without a value
// of that kind reads as zero, false or empty (a colour leaves *out as it was).

#include "editor/color.h"
#include "editor/options_interface.h"

#include <memory>
#include <string>

bool ReadDefaultBoolOption(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options);
int ReadDefaultIntOption(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options);
double ReadDefaultDoubleOption(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options);
std::string ReadDefaultStringOption(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options);
void ReadDefaultColorOption(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options,
                            CairoEditor::Color* out);
