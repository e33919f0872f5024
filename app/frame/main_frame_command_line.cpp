// The frame's options and the start the command line asks for.

#include "app/frame/main_frame.h"

bool CMainFrame::ProcessCommandLine() { return true; }
