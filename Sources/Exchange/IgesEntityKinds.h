// IGES entity kinds by what they are, for what a read tells the user it left out.
#pragma once

#include "Platform/MacTypes.h"

#include <string>

// "4 copious-data curves (106)", "1 conic arc (104)"; a type without a name: "2 entities of type 999".
std::string IGESEntityKindCount(SInt32 type, SInt32 count);
// Curves draw ink: one left out is always told, whatever the report preference.
bool IGESEntityIsCurve(SInt32 type);
