#pragma once

// Dialog resources by id: templates registered here (a resource id maps
// to one template), else the packed RT_DIALOG resources of the module;
// DialogBoxParamW and CreateDialogParamW find them by id.

#include "platform/wtl/dialog_manager.h"

// -1 with ERROR_RESOURCE_NAME_NOT_FOUND for an unknown id.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam);
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam);

namespace platform {

// Replaces a template of the same id.
void RegisterDialogResource(WORD id, DLGTEMPLATE dialogTemplate);
// A registered template, else the program's packed RT_DIALOG resource of
// that id; null when neither exists. Stays valid until the id is replaced.
LPCDLGTEMPLATEW FindDialogResource(WORD id);

}  // namespace platform
