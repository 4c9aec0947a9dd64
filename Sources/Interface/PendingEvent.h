// The pending event: what the input handlers hand to the tool dispatcher.
#pragma once

#include "Platform/MacTypes.h"

// Kinds of the pending event.
enum : SInt16 {
    kPendingClick = 0,            // code x, param y counted up from the drawing area's bottom
    kPendingMenu = 100,           // code menu, param item
    kPendingVerticalScroll = 200, // code the control part, param the value
    kPendingHorizontalScroll = 201,
    kPendingKey = 400,        // code the character, param the key class
    kPendingStripClick = 450, // code x
    kPendingStatusAction = 500,
};

// Key classes of kind 400.
enum : SInt16 {
    kKeyPlain = 0,
    kKeyRightArrow = 1,
    kKeyLeftArrow = 2,
    kKeyForwardDelete = 3,
    kKeyDelete = 4,
    kKeyReturn = 5,
    kKeyOptionLeft = 8,
    kKeyOptionRight = 9,
    kKeyPageUp = 10,
    kKeyPageDown = 11,
};

struct MenuCommandGlobalsRecord {
    SInt16 kind;
    SInt16 code;
    SInt16 param;
};

extern MenuCommandGlobalsRecord MenuCommandGlobals;
