// Speech dialogs: the one instance.
#include "client/core/clsDialogs.h"

clsDialogs CharDialogs;
