// The title of a document window: its name with the changed mark, kept in step with the changed flag.
#pragma once

#include "Platform/Windows.h"

#include <string>

struct DocWindowRecord;

void RefreshWindowTitle(DocWindowRecord* doc);
// The document's name as its title shows it, in UTF-8: the long name as the system spells it when the
// document has one, else the short name.
std::string DocumentTitleName(const DocWindowRecord* doc);
void SetTitleWithDirtyMark(WindowRef window, ConstStr255Param shortName, const char* unicodeName,
                           UInt32 unicodeFlag, Boolean modified);
void SetDocWindowTitle(DocWindowRecord* doc, ConstStr255Param text);
void MarkDocumentDirty(DocWindowRecord* doc);
void MarkDocumentClean(DocWindowRecord* doc);
