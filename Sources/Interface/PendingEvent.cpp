/*
 * Defines the one shared pending-event record.
 */
#include "Interface/PendingEvent.h"

MenuCommandGlobalsRecord MenuCommandGlobals;
