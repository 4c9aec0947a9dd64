// Formula variables: checks through the evaluator's chain, and the table kept within its limit.
#include "Model/FormulaVariables.h"

#include "Model/Formula.h"
#include "Other/ZEZUdivari.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Only the ASCII letters A–Z and a–z count; any other byte, accented letters included, is refused.
bool Letter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool Digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Name and formula of "name=formula"; false without "=".
bool Split(ConstStr255Param text, Str63 name, Str255 formula) {
    // The name is everything before the first '=', cut to 63 characters, and the formula is
    // everything after it. For "ab=1+2", eq is 3, the name is "ab" and the formula is the 3
    // characters from position 4, "1+2".
    const SInt16 eq = PosChar('=', text);
    if (eq < 1) return false;
    const SInt16 length = SInt16(eq - 1 > 63 ? 63 : eq - 1);
    std::memcpy(name + 1, text + 1, size_t(length));
    name[0] = UInt8(length);
    CopySubStr(formula, text, eq + 1, text[0] - eq);
    return true;
}

// Names of different lengths never match; only ASCII a–z are folded to upper case, so "Ab1" equals
// "aB1".
bool SameName(ConstStr255Param a, ConstStr255Param b) {
    if (a[0] != b[0]) return false;
    for (int i = 1; i <= a[0]; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = UInt8(x - 32);
        if (y >= 'a' && y <= 'z') y = UInt8(y - 32);
        if (x != y) return false;
    }
    return true;
}

} // namespace

SInt16 VariableCountOf(const DocWindowRecord* doc) {
    if (doc == nullptr || doc->drawing == nullptr || doc->drawing->variables == nullptr) return 0;
    const SInt16 n = doc->drawing->variableCount;
    // A stored count outside 0..kVariableCapacity is clamped into it, so callers can index the
    // table with the result.
    return n < 0 ? SInt16(0) : n > kVariableCapacity ? SInt16(kVariableCapacity) : n;
}

SInt16 CheckVariableText(const DocWindowRecord* doc, ConstStr255Param text, SInt16 replacing) {
    VariableRecord own{};
    if (!Split(text, own.name, own.formula)) return kVariableNoEquals;
    // Trailing spaces are dropped from the name, but leading ones are kept and then fail the
    // letter test.
    while (own.name[0] > 0 && own.name[own.name[0]] == ' ')
        --own.name[0];
    if (own.name[0] == 0) return kVariableNoName;
    if (!Letter(own.name[1])) return kVariableBadName;
    for (int i = 2; i <= own.name[0]; ++i)
        if (!Letter(own.name[i]) && !Digit(own.name[i]) && own.name[i] != '_') return kVariableBadName;

    // The chain: every other variable in table order, the new one in its place (last when new).
    const SInt16 count = VariableCountOf(doc);
    // Only a new variable can overflow the table; replacing one keeps the count.
    if (replacing < 0 && count >= kVariableLimit) return kVariableTableFull;
    std::vector<VariableRecord> chain;
    chain.reserve(size_t(count) + 1);
    size_t mine = 0;
    for (SInt16 i = 0; i < count; ++i) {
        if (i == replacing) {
            mine = chain.size();
            chain.push_back(own);
            continue;
        }
        VariableRecord r{};
        // Entries without '=' or with an empty name are left out, so chain positions, including
        // mine and the index the evaluator reports, can differ from table positions.
        if (!Split(doc->drawing->variables->entries[i], r.name, r.formula) || r.name[0] == 0) continue;
        if (SameName(r.name, own.name)) return kVariableNameTaken;
        chain.push_back(r);
    }
    // A replacing index at or past the count is treated as a new variable, appended last.
    if (replacing < 0 || replacing >= count) {
        mine = chain.size();
        chain.push_back(own);
    }
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i].next = &chain[i + 1];
    // The check always evaluates with pi and degrees as the angle unit.
    FormulaPi = M_PI;
    FormulaAngleFactor = M_PI / 180.0;
    // A variable before this one that fails (read from a file unchecked) counts as 0 and is passed.
    for (;;) {
        SInt16 index = 0, error = 0, position = 0;
        // Each pass that fails on an earlier record fixes that record at 0 and marks it known,
        // then runs again. The loop ends because every pass marks one more record known.
        EvalFormulaChain(&chain[0], &index, &error, &position);
        if (error == 0) return 0;
        // An error in this variable, or in any variable after it, is returned as it is.
        if (index < 0 || size_t(index) >= mine) return error;
        chain[size_t(index)].alreadyKnown = true;
        chain[size_t(index)].value = 0;
    }
}

Boolean AppendVariable(DocWindowRecord* doc, ConstStr255Param text) {
    const SInt16 count = VariableCountOf(doc);
    if (doc == nullptr || doc->drawing == nullptr || doc->drawing->variables == nullptr ||
        count >= kVariableLimit)
        return false;
    AssignStr255(doc->drawing->variables->entries[count], text);
    doc->drawing->variableCount = SInt16(count + 1);
    return true;
}

void ReplaceVariable(DocWindowRecord* doc, SInt16 index, ConstStr255Param text) {
    if (index < 0 || index >= VariableCountOf(doc)) return;
    // The text is stored without a check, so callers run CheckVariableText first.
    AssignStr255(doc->drawing->variables->entries[index], text);
}

void DeleteVariable(DocWindowRecord* doc, SInt16 index) {
    const SInt16 count = VariableCountOf(doc);
    if (index < 0 || index >= count) return;
    Str255* entries = doc->drawing->variables->entries;
    // The later entries move up one slot. With a count of 5 and index 1, the 3 entries 2..4 move
    // to 1..3, and slot 4 is then zeroed.
    std::memmove(entries[index], entries[index + 1], sizeof(Str255) * size_t(count - 1 - index));
    std::memset(entries[count - 1], 0, sizeof(Str255));
    doc->drawing->variableCount = SInt16(count - 1);
}
