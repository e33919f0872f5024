/*
 * Turns the way the editor was left into one log line and one or two usage events, taken from a
 * fixed record for each kind of exit. Saving an edited picture counts 26510 and then 26506, while
 * closing an unedited one counts only 26512.
 */
#include "app/frame/exit_log.h"

#include "services/log.h"
#include "services/usage_events.h"

#include <cstdint>
#include <string>

namespace {

struct ExitRecord {
    const char* command;
    std::int32_t notEditedEvent;
    std::int32_t editedEvent;
    std::int32_t commonEvent;  // 0 for none
};

const ExitRecord& RecordOf(int kind) {
    static const ExitRecord save{"Save", 26513, 26510, 26506};
    static const ExitRecord share{"Share", 26514, 26511, 26507};
    static const ExitRecord close{"Close", 26512, 26501, 0};
    if (kind == kExitBySave) return save;
    if (kind == kExitByShare) return share;
    // Unknown kinds end up here and are recorded as a close.
    return close;
}

}  // namespace

void LogEditorExit(int kind, bool edited) {
    const ExitRecord& record = RecordOf(kind);
    Log(std::string("Exiting by ") + record.command + " command (screenshot was " + (edited ? "edited" : "not edited") +
        ")");
    CountUsageEvent(edited ? record.editedEvent : record.notEditedEvent);
    if (record.commonEvent != 0) CountUsageEvent(record.commonEvent);
}
