#pragma once

// The commands the tool strip and the footer send to the frame.

namespace panel_commands {

constexpr int kArrowTool = 32777;
constexpr int kHideTool = 32778;
constexpr int kCropTool = 32779;
constexpr int kPenTool = 32782;
constexpr int kShapeTool = 32784;
constexpr int kTextTool = 32786;
constexpr int kUndo = 57643;
constexpr int kRedo = 57644;
constexpr int kToolStripGap = 32797;
constexpr int kSettings = 32798;

constexpr int kCopy = 32792;
constexpr int kSave = 57603;
constexpr int kUpload = 32787;
constexpr int kZoomPlaceholder = 32793;
constexpr int kFooterSpacer = 32794;
constexpr int kZoomIn = 1007;
constexpr int kZoomOut = 1008;
constexpr int kZoomSlider = 1009;

}  // namespace panel_commands
