#include "services/control_pipe_archive.h"

namespace ControlPipe::archive {

bool StringLengthFits(std::wistream& stream) {
    const std::wistream::pos_type start = stream.tellg();
    if (start == std::wistream::pos_type(-1)) return false;
    std::size_t length = 0;
    stream >> length;
    if (stream.fail()) return false;
    // One separating space comes between the length and the characters.
    std::size_t left = 0;
    if (!stream.eof()) {
        const std::wistream::pos_type after = stream.tellg();
        stream.seekg(0, std::ios_base::end);
        const std::wistream::pos_type end = stream.tellg();
        if (after == std::wistream::pos_type(-1) || end == std::wistream::pos_type(-1)) return false;
        const auto tail = static_cast<std::size_t>(end - after);
        left = tail == 0 ? 0 : tail - 1;
    }
    stream.clear();
    stream.seekg(start);
    return length <= left;
}

}  // namespace ControlPipe::archive
