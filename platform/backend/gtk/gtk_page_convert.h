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
// A copy of `chosen` when it is that paper the same way round (it keeps
// the paper's name, by which a printer knows its media), else a new page
// of that size; the caller owns the reference.
GtkPageSetup* PageSetupFor(const PageSettings& page, GtkPageSetup* chosen);

}  // namespace platform
