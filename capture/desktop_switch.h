#pragma once

// After a capture has opened the editor, brings the desktop back in front
// of a full-screen app or the launcher, so that the editor is seen: a tiny
// window of ours shows for a moment and closes itself. Where no full-screen
// app hides the desktop (the service says so), nothing is shown.

namespace Screenshot {

void SwitchFromMetroToDesktop();

}  // namespace Screenshot
