/*
 * Appends each callback's arguments to public lists, in call order, for a test to inspect
 * afterwards.
 */
#pragma once

// A changes recorder that keeps every report, for tests of objects.

#include "editor/draw_object.h"

#include <string>
#include <vector>

namespace CairoEditor::Testing {

class RecordingChangesRecorder : public DrawObject::ChangesRecorder {
public:
    // Begin and end reports share one list, so their interleaving stays visible; a begin entry
    // carries reason -1.
    struct PointsReport {
        bool begin = false;
        std::vector<Point> points;
        int reason = -1;
    };

    // Logs the pair even when the texts are equal, the one case that returns true.
    bool RecordTextChange(const std::string& oldText, const std::string& newText) override {
        texts.emplace_back(oldText, newText);
        return oldText == newText;
    }
    void BeginPointsChange(const std::vector<Point>& points) override { reports.push_back({true, points, -1}); }
    void EndPointsChange(const std::vector<Point>& points, int reason) override {
        reports.push_back({false, points, reason});
    }

    std::vector<PointsReport> reports;
    std::vector<std::pair<std::string, std::string>> texts;
};

}  // namespace CairoEditor::Testing
