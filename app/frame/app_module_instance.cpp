/*
 * Hands every caller the same module object, built on the first call.
 */
#include "app/frame/app_module_instance.h"

WTL::CAppModule& AppModule() {
    static WTL::CAppModule module;
    return module;
}
