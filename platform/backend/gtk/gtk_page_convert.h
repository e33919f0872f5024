#pragma once

// Paper sizes and orientation between the layer's page settings
// (thousandths of a millimetre) and GTK's page setups.

#include "platform/backend/backend_services.h"

typedef struct _GtkPageSetup GtkPageSetup;

namespace platform {

// A new page setup (the caller owns the reference).
GtkPageSetup* PageSetupFrom(const PageSettings& page);
// The default A4 portrait page for null.
PageSettings PageSettingsFrom(GtkPageSetup* setup);

}  // namespace platform
