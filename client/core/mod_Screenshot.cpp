// Screenshots: the one instance of the screenshot settings.
#include "client/core/mod_Screenshot.h"

namespace mod_Screenshot {

ScreenshotSettings Settings;

}  // namespace mod_Screenshot
