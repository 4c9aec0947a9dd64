// The bridge of scripts outside the program: one interface on the desktop's session bus whose method
// Send(s class, s id, a{sv} parameters) carries an Apple event and answers (i error, v result).
//
// Values: a string is "utxt", an integer "long", a Boolean "bool", a double "doub", an array a list,
// a{sv} a record; a (sv) structure gives a value its type: ('type', <'cwin'>) a four-character code,
// ('obj ', <{...}>) an object specifier, ('qdrt', <[t, l, b, r]>) a rectangle, ('QDpt', <[v, h]>)
// a point, ('TEXT', <'...'>) a text in the system encoding, ('null', <''>) the null descriptor.
// Replies use the same forms.
#pragma once

#include "Platform/AEDescriptors.h"

#include <string>

constexpr char kScriptBridgePath[] = "/org/draftwerk/Draftwerk";
constexpr char kScriptBridgeInterface[] = "org.draftwerk.Scripting";
constexpr char kScriptBridgeDefaultName[] = "org.draftwerk.Draftwerk";
// The variable that hands the bus name to the scripts the program starts.
constexpr char kScriptBridgeNameVariable[] = "DRAFTWERK_BUS_NAME";

// Called in the main thread for each call; the program answers it later with ScriptBridgeReply.
using ScriptBridgeHandler = void (*)(UInt32 call, UInt32 eventClass, UInt32 eventID,
                                     const AEDesc& parameters);

// Serves the interface under the default name, or under one with the process id when another copy
// of the program holds it. False without a session bus.
Boolean StartScriptBridge(ScriptBridgeHandler handler);
void StopScriptBridge();
// The bus name served, empty when the bridge does not run.
std::string ScriptBridgeBusName();
void ScriptBridgeReply(UInt32 call, SInt32 error, const AEDesc& result);
// Asked as the loop takes the call up: whether its caller still waits for the reply. Not a call
// answered already, nor one whose caller has left the bus (gave up), nor one that waited longer than
// callers wait unless they ask otherwise (25 s), which is answered errAETimeout here. A call not
// awaited is not carried out.
Boolean ScriptBridgeCallAwaited(UInt32 call);
