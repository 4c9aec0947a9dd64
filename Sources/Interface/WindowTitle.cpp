/*
 * Keeps a document window's title in step with its drawing's changed flag. SetTitleWithDirtyMark
 * has two paths: a drawing with a Unicode name gets its UTF-8 title and the window's modified
 * state, and any other gets its short name with a mark and a space before it while modified.
 * MarkDocumentDirty and MarkDocumentClean change the flag and the title together, and
 * RefreshWindowTitle redraws the title from the stored flag.
 */
#include "Interface/WindowTitle.h"

#include "Model/DocumentRecords.h"
#include "Other/ZEZUdivari.h"
#include "Platform/MacRoman.h"

namespace {
// Put before the short name, followed by a space, while the document is modified.
constexpr unsigned char kChangedMark = 19;
}

void SetTitleWithDirtyMark(WindowRef window, ConstStr255Param shortName, const char* unicodeName,
                           UInt32 unicodeFlag, Boolean modified) {
    if (window == nullptr) return;
    if (unicodeFlag != 0) {
        SetWindowTitleUTF8(window, unicodeName != nullptr ? unicodeName : "");
        SetWindowModified(window, modified);
        return;
    }
    Str255 title = {0};
    if (modified) {
        title[0] = 2;
        title[1] = kChangedMark;
        title[2] = ' ';
    }
    AppendPStr(title, sizeof title, shortName);
    Str255 current;
    GetWTitle(window, current);
    // Comparing first means that setting the same title again, as repeated marks do, leaves the
    // window untouched.
    if (!EqualPStr(current, title)) SetWTitle(window, title);
}

void RefreshWindowTitle(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    const DrawingRecord* d = doc->drawing;
    SetTitleWithDirtyMark(doc->window, d->documentName, d->unicodeName, d->unicodeNameFlag, d->changed);
}

std::string DocumentTitleName(const DocWindowRecord* doc) {
    const DrawingRecord* d = doc->drawing;
    return d->unicodeNameFlag ? std::string(d->unicodeName) : PStrToUTF8(d->documentName);
}

void SetDocWindowTitle(DocWindowRecord* doc, ConstStr255Param text) {
    if (doc != nullptr && doc->window != nullptr) SetWTitle(doc->window, text);
}

void MarkDocumentDirty(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    // The edit count grows on every call, but the title and flag change only on the first edit
    // since the last clean mark.
    ++doc->drawing->editCount;
    if (doc->drawing->changed) return;
    const DrawingRecord* d = doc->drawing;
    SetTitleWithDirtyMark(doc->window, d->documentName, d->unicodeName, d->unicodeNameFlag, true);
    doc->drawing->changed = 1;
}

void MarkDocumentClean(DocWindowRecord* doc) {
    if (doc == nullptr) return;
    DrawingRecord* d = doc->drawing;
    // changed2 is cleared only together with changed; the title is reset to unmarked either way.
    if (d->changed) d->changed = d->changed2 = 0;
    SetTitleWithDirtyMark(doc->window, d->documentName, d->unicodeName, d->unicodeNameFlag, false);
}
