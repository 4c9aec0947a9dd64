// The record of a document's command field: the prompt, the text typed, the values evaluated from
// it and the history of committed inputs; made and freed with the document.
#pragma once

#include "Platform/MacTypes.h"

struct DocWindowRecord;
struct OpaqueTXNObject;

constexpr int kTypedValueCapacity = 4;
constexpr int kCommandHistoryCapacity = 9;

// One per document, owned by its DrawingRecord. The field stays for the document's whole life: it is
// emptied and closed between steps, never freed while a key for it is handled.
struct CommandFieldRecord {
    Str255 prompt;     // without its three prefix characters
    SInt16 inputKind;  // what the field accepts (kInput...)
    SInt16 valueCount; // values of the last evaluation; -1 for an empty field or a text
    Float64 values[kTypedValueCapacity];
    Boolean relative[kTypedValueCapacity];   // typed after "@" or "*": offset by the reference point
    SInt16 promptCursor;                     // 0, 138, 128, or -1 for none
    Str255 history[kCommandHistoryCapacity]; // oldest first
    SInt16 historyCount;
    Boolean liveSnap;  // the idle live snap of snap mode 3 runs for this step
    SInt16 typingFont; // the font a text is typed in while a text tool waits for it; 0 the field's own

    // The editable text: open while the kind is not 0. In a window it is a text object made once and
    // kept; without one (documents with no window) the text, selection and caret live here.
    Boolean open;
    Str255 text;             // as last read from the text object
    SInt16 selStart, selEnd; // characters from 0
    OpaqueTXNObject* textObject;
    UInt32 textFrame;
};

CommandFieldRecord* NewCommandFieldRecord();
void DisposeCommandFieldRecord(CommandFieldRecord** slot);
CommandFieldRecord* CommandFieldOf(DocWindowRecord* doc);
