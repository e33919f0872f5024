/*
 * Wraps the options object's GetOption for callers that want a plain value back. The scalar and
 * text readers share one template that starts from a value-initialised result, lets GetOption fill
 * it and ignores whether it did. Colour bypasses the template and writes into the caller's object.
 */
#include "services/default_option_readers.h"

namespace {

template <typename Value>
Value ReadDefault(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options) {
    // The braces matter: without them a null options would return an indeterminate bool, int or
    // double.
    Value value{};
    if (options) options->GetOption(key, value);
    return value;
}

}  // namespace

bool ReadDefaultBoolOption(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options) {
    return ReadDefault<bool>(key, std::move(options));
}

int ReadDefaultIntOption(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options) {
    return ReadDefault<int>(key, std::move(options));
}

double ReadDefaultDoubleOption(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options) {
    return ReadDefault<double>(key, std::move(options));
}

std::string ReadDefaultStringOption(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options) {
    return ReadDefault<std::string>(key, std::move(options));
}

void ReadDefaultColorOption(const std::string& key, std::shared_ptr<CairoEditor::OptionsInterface> options,
                            CairoEditor::Color* out) {
    if (options && out) options->GetOption(key, *out);
}
