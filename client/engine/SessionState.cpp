/*
 * Defines the one Session object that its header declares extern.
 */
#include "client/engine/SessionState.h"

SessionState Session;
