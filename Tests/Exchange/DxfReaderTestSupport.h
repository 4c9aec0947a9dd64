// Shared by the DXF reader tests: a fresh environment per test, DXF text made from group-code pairs,
// the import of a text or a file, and what came of it (elements, log, alerts).
#pragma once

#include "Exchange/DxfReader.h"
#include "Model/DocumentHooks.h"
#include "Model/DocumentRecords.h"
#include "Model/NewDocument.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

using DxfCodePairs = std::vector<std::pair<int, std::string>>;

// The pairs, each on two lines ending in "\n".
std::string DxfText(const DxfCodePairs& pairs);
// An ENTITIES section holding the pairs, and the end mark.
std::string DxfEntities(const DxfCodePairs& pairs);
// Files of several sections: the pairs one after the other, a section of its name round a body, a
// block with its base point, the sections and the end mark as text.
DxfCodePairs operator+(DxfCodePairs a, const DxfCodePairs& b);
DxfCodePairs Section(const char* name, const DxfCodePairs& body);
DxfCodePairs Block(const std::string& name, const DxfCodePairs& body, double bx = 0, double by = 0);
std::string File(std::initializer_list<DxfCodePairs> sections);

class DxfReaderTest : public ::testing::Test {
  protected:
    std::string folder;
    DocWindowRecord* doc = nullptr;
    void SetUp() override;
    void TearDown() override;
    // Writes the text to a file of that name and imports it; doc is the new document (or null).
    Boolean Import(const std::string& text, const std::string& name = "drawing.dxf");
    Boolean ImportFile(const std::string& path);
    std::string Log() const;
    // Numbers of the STR# 200 messages shown so far, found by their texts.
    std::vector<int> Messages() const;
};

// Files another program writes at test time: each script of Tests/Interop, run by the system's
// python, writes its files into the folder. False when python, ezdxf or a script fails.
bool MakeDxfFiles(std::initializer_list<const char*> scripts, const std::string& folder);

// Reader tests of such files, skipped when they could not be made. Texts are measured, which takes
// the application.
class DxfMadeFilesTest : public DxfReaderTest {
  protected:
    virtual bool FilesMade() const = 0;
    void SetUp() override;
    void TearDown() override;
    // The drawing written in the flavour into the test's folder as name-flavour.dxf; its path.
    std::string Export(DocWindowRecord* d, UInt16 flavour, const std::string& name);
};

// What a peer script of Tests/Interop (run by the system's python) prints of each file, by file: the
// lines after its "FILE <path>" line, split at blanks. Empty without python.
using PeerLines = std::vector<std::vector<std::string>>;
std::map<std::string, PeerLines> PeerReport(const char* script, const std::vector<std::string>& paths);
// The lines of one kind (their first word).
PeerLines PeerLinesOf(const PeerLines& lines, const std::string& kind);

template <class T> std::vector<T*> ListOf(T* head) {
    std::vector<T*> v;
    for (T* e = head ? head->next : nullptr; e != nullptr; e = e->next)
        v.push_back(e);
    return v;
}

std::vector<std::pair<double, double>> PointsOf(const PolylineRecord* p);
// The texts of the alerts shown so far, and the names of the drawing's symbols in list order.
std::vector<std::string> AlertTexts();
std::vector<std::string> SymbolNames(DocWindowRecord* doc);
