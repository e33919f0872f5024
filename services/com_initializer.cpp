/*
 * Ties one CoInitializeEx call to the object's lifetime; S_FALSE, for COM already initialised,
 * also counts as success and is balanced.
 */
#include "services/com_initializer.h"

#include "platform/win/com_init.h"
#include "platform/win/thread.h"

ComInitializer::ComInitializer(DWORD model) : threadId_(GetCurrentThreadId()), result_(CoInitializeEx(nullptr, model)) {}

ComInitializer::~ComInitializer() {
    if (SUCCEEDED(result_) && GetCurrentThreadId() == threadId_) CoUninitialize();
}
