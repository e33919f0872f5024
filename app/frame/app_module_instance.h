#pragma once

// The process's one application module: the frame finds the thread's
// message loop through it, and the entry routine registers that loop.

#include "platform/wtl/app_module.h"

WTL::CAppModule& AppModule();
