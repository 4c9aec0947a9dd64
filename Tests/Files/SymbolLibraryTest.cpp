/*
 * Drives the symbol library code through temporary files: creating, opening and recognising
 * libraries, reading records of older versions and number formats, refusing damaged or full
 * libraries, and copying, renaming, deleting and replacing symbols in a library and in a drawing.
 * The anonymous namespace builds library bytes by hand, big-endian, so the reader meets exact
 * layouts: LibraryHeader makes the directory, OldRecord makes one record, and Bytes writes the
 * words and reals. DefinitionBytes flattens a definition so one read back can be compared with its
 * source. ScriptedClash answers name clashes from the shared gAnswers queue and logs every name it
 * is asked about in gAsked. Each test therefore refills both before each copy.
 */
#include "Files/SymbolLibrary.h"

#include "FilesFixture.h"
#include "TestSupport.h"

#include "Model/ElementEncoding.h"
#include "Model/ElementLists.h"
#include "Model/ElementRecords.h"
#include "Model/Streams.h"
#include "Model/Symbols.h"
#include "Model/UndoJournal.h"
#include "Platform/AppleDouble.h"
#include "Platform/PascalBytes.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads a Pascal string: the first byte is the length and the text follows it.
std::string Name(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s) + 1, s[0]);
}
// Writes the length byte and then the text, the same layout that Name reads.
void SetName(StringPtr s, const std::string& text) {
    s[0] = UInt8(text.size());
    std::memcpy(s + 1, text.data(), text.size());
}

// The stored bytes of a definition's elements and fields, the name and the file number left out.
std::vector<UInt8> DefinitionBytes(const SymbolDefRecord* def) {
    // The memory stream collects every record the loops below write, so the whole definition can
    // be compared as one byte run.
    StreamClearError();
    SInt16 s = OpenMemoryStream();
    SymbolDefRecord copy = *def;
    // The name and number are zeroed in a copy, so a definition read back under a clamped name or
    // a new number still compares equal to its source.
    std::memset(copy.name, 0, sizeof copy.name);
    copy.number = 0;
    WriteSymbolDefRecord(s, &copy);
    // Each group is written in a fixed order, lines first and areas last, starting after the list
    // head, so equal definitions give equal bytes.
    for (const LineRecord* e = def->lineHead->next; e; e = e->next)
        WriteLineRecord(s, e);
    for (const ArcRecord* e = def->arcHead->next; e; e = e->next)
        WriteCircleRecord(s, e);
    for (const TextRecord* e = def->textHead->next; e; e = e->next)
        WriteTextRecord(s, e);
    for (const DimensionRecord* e = def->dimensionHead->next; e; e = e->next)
        WriteDimensionRecord(s, e);
    for (const PolylineRecord* e = def->polylineHead->next; e; e = e->next)
        WritePolylineRecord(s, e);
    for (const AreaRecord* e = def->areaHead->next; e; e = e->next)
        WriteAreaRecord(s, e);
    SInt64 size = 0;
    // The bytes are copied into the vector before the stream is closed, because the data pointer
    // comes from the stream.
    const UInt8* data = MemoryStreamData(s, &size);
    std::vector<UInt8> bytes(data, data + size);
    CloseMemoryStream(s);
    return bytes;
}

// A definition holding every element kind a drawing has: the filled document's own elements.
SymbolDefRecord* EveryKindDefinition(DocWindowRecord* doc, const std::string& name) {
    // FillDocument supplies at least one element of each kind, and these are moved into the
    // definition below.
    FillDocument(doc);
    SymbolDefRecord* def = nullptr;
    NewSymbolDefElement(&def);
    SetName(def->name, name);
    // The bounds and the scale are set off their defaults, so a library that dropped them would
    // fail the comparison on read back.
    def->minX = -1, def->minY = -2, def->maxX = 100, def->maxY = 50, def->scale = 2.5;
    // Swapping the list heads moves the document's elements into the definition and leaves it the
    // definition's empty lists, so each element belongs to one list only.
    std::swap(def->lineHead->next, doc->lineHead->next);
    std::swap(def->arcHead->next, doc->arcHead->next);
    std::swap(def->textHead->next, doc->textHead->next);
    std::swap(def->dimensionHead->next, doc->dimensionHead->next);
    std::swap(def->polylineHead->next, doc->polylineHead->next);
    std::swap(def->areaHead->next, doc->areaHead->next);
    return def;
}

// Builds a definition holding one line from the origin along x, of the given length, with pen 1
// and a width of 25. Tests tell stored symbols apart by that length.
SymbolDefRecord* LineDefinition(const std::string& name, Float64 length) {
    SymbolDefRecord* def = nullptr;
    NewSymbolDefElement(&def);
    SetName(def->name, name);
    LineRecord* l = NewLineRecord();
    l->x2 = length, l->pen = 1, l->penBlock.penWidth100 = 25;
    def->lineHead->next = l;
    return def;
}

// Appends big-endian words, reals and fixed-size names, which is how the library files are laid
// out.
struct Bytes {
    std::vector<UInt8> b;
    void U16(UInt16 v) { b.insert(b.end(), {UInt8(v >> 8), UInt8(v)}); }
    // The high word goes first, so 0x00010002 becomes the bytes 00 01 00 02.
    void U32(UInt32 v) { U16(UInt16(v >> 16)), U16(UInt16(v)); }
    void Real(Float64 v, SInt16 format) {
        // For this format the IEEE bits of the double are written most significant byte first.
        if (format == kRealDouble) {
            UInt64 bits;
            std::memcpy(&bits, &v, 8);
            for (int i = 0; i < 8; ++i)
                b.push_back(UInt8(bits >> (56 - 8 * i)));
            return;
        }
        // Extended: sign and exponent word, (two pad bytes,) 64-bit significand.
        int exponent = 0;
        // frexp gives a fraction in [0.5, 1). The extended form keeps an explicit integer bit, so
        // the biased exponent is exponent − 1 + 16383. For 7.0 the fraction is 0.875 and the
        // exponent 3, which gives the word 0x4001 and the significand 0xE000000000000000.
        Float64 fraction = std::frexp(std::fabs(v), &exponent);
        UInt16 word = v == 0 ? 0 : UInt16((v < 0 ? 0x8000 : 0) | (exponent - 1 + 16383));
        UInt64 significand = v == 0 ? 0 : UInt64(std::ldexp(fraction, 64));
        U16(word);
        // Only the 96-bit form has two zero pad bytes after the word. Any other format that is not
        // double gets the 10-byte form.
        if (format == kRealExtended96) U16(0);
        for (int i = 0; i < 8; ++i)
            b.push_back(UInt8(significand >> (56 - 8 * i)));
    }
    // Writes a length byte, the text, and zeros up to capacity, 1 + capacity bytes in all. With a
    // capacity of 19 this gives the 20-byte name field.
    void Name(const std::string& name, size_t capacity) {
        b.push_back(UInt8(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        b.insert(b.end(), capacity - name.size(), 0);
    }
};

// A library's header and directory; slots given as {name, offset, format, scale flag}.
struct Slot {
    std::string name;
    UInt32 offset;
    UInt8 format = 2, scale = 1;
};
// Writes the version word and the last-slot word, then zero-fills up to kLibraryDirectoryBytes.
// Slots not named in the call stay empty. The defaults give the header of a new, empty library.
std::vector<UInt8> LibraryHeader(const std::vector<std::pair<int, Slot>>& slots, UInt16 lastSlot = 1023,
                                 UInt16 version = 258) {
    Bytes h;
    h.U16(version), h.U16(lastSlot);
    h.b.resize(kLibraryDirectoryBytes, 0);
    for (const auto& [i, s] : slots) {
        // Each slot takes 26 bytes after the 4 header bytes: the length byte, 19 name bytes, a
        // 4-byte offset, then the format and the scale flag.
        UInt8* p = h.b.data() + 4 + i * 26;
        p[0] = UInt8(s.name.size());
        // The copy is held to 19 bytes, but the length byte keeps the full size, so the reader is
        // the one that must clamp it.
        std::memcpy(p + 1, s.name.data(), s.name.size() < 19 ? s.name.size() : 19);
        p[20] = UInt8(s.offset >> 24), p[21] = UInt8(s.offset >> 16), p[22] = UInt8(s.offset >> 8);
        p[23] = UInt8(s.offset);
        p[24] = s.format, p[25] = s.scale;
    }
    return h.b;
}

// A record of an older program: definition, marker (none for 0x119), one line of that version.
std::vector<UInt8> OldRecord(SInt16 version, SInt16 format, bool scaleStored) {
    // Builds one record of an old version, in the given real format, that holds a single line and
    // no other elements. A reader that mistakes the layout of any field will land off by some
    // bytes.
    Bytes r;
    // Bounds; the tests check that the third of these, 7, comes back as maxX.
    for (Float64 v : {0.0, 0.0, 7.0, 3.0})
        r.Real(v, format);
    r.Name("Old", 19);
    r.U16(0);
    // The scale of 4 is stored only when the slot's scale flag says it is. Without it the reader
    // must give 1.
    if (scaleStored) r.Real(4.0, format);
    if (version == 0x700) r.U16(0xFFFE);
    if (version == 0x211) r.U16(0xFFFF);
    // The count of the line group. The line's own fields follow it.
    r.U16(1); // one line
    // Of these words, the tests check only the third, 5, which comes back as the layer.
    r.U16(UInt16(-3)), r.U16(0), r.U16(5), r.U16(2), r.U16(0);
    // The tests check that the first two reals come back as x1 = 1.5 and y1 = −2.
    for (Float64 v : {1.5, -2.0, 7.0, 3.0, 1.0})
        r.Real(v, format);
    if (version >= kPenFlagsVersion) r.U16(0);
    // The pen block exists only from kPenBlockVersion on. Its fourth word, 35, is the width that
    // the tests expect.
    if (version >= kPenBlockVersion) r.U16(1), r.U16(2), r.U16(3), r.U16(35), r.U32(0);
    // Five zero counts close the record: arc, text, dimension, polyline and area, in that order.
    // The damaged-library test patches them through this fixed tail.
    for (int g = 0; g < 5; ++g)
        r.U16(0);
    return r.b;
}

class SymbolLibraryTest : public FilesTest {
  protected:
    // The base setup runs before the library list is made, and TearDown disposes the list before
    // the base teardown, in the reverse order.
    void SetUp() override {
        FilesTest::SetUp();
        InitSymbolLibraryList();
        folder = MakeTestFolder("SymbolLibrary");
    }
    void TearDown() override {
        DisposeSymbolLibraryList();
        FilesTest::TearDown();
    }
    // Each call overwrites the same leaf, so the cases of a loop reuse one file.
    std::string Write(const std::string& leaf, const std::vector<UInt8>& bytes) {
        std::string path = folder + "/" + leaf;
        WriteFileBytes(path, bytes);
        return path;
    }
    // EXPECT rather than ASSERT is used here, so a failed create still returns the path, and the
    // caller's checks report what went wrong.
    std::string NewLibrary(const std::string& leaf = "Parts.lib") {
        FSRef ref = RefFor(folder + "/" + leaf);
        EXPECT_EQ(CreateSymbolLibrary(&ref), noErr);
        EXPECT_EQ(OpenSymbolLibraryFile(&ref), noErr);
        return ref.path;
    }
    // Walks the open library's list until SymbolLibraryNodeAt gives null. The list is in name
    // order, which the expected results in these tests rely on.
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (SInt16 i = 0; SymbolLibraryNodeAt(i) != nullptr; ++i)
            names.push_back(Name(SymbolLibraryNodeAt(i)->name));
        return names;
    }
    std::string folder;
};

// A scripted clash dialog: answers in turn, each with a new name and the apply-to-all box.
struct ClashAnswer {
    SInt16 outcome;
    std::string newName;
    Boolean all;
};
std::vector<ClashAnswer> gAnswers;
std::vector<std::string> gAsked;
// Takes the next queued answer and records each name asked. When the queue runs out it answers
// stop, so a test that asks more often than it planned ends the copy instead of looping.
SInt16 ScriptedClash(Boolean, ConstStr255Param name, Str255 newName, Boolean* all) {
    gAsked.push_back(Name(name));
    if (gAnswers.empty()) return kClashStop;
    ClashAnswer a = gAnswers.front();
    gAnswers.erase(gAnswers.begin());
    SetName(newName, a.newName);
    *all = a.all;
    return a.outcome;
}

} // namespace

// A new library is only a header with an empty directory. Definitions copied into it read back
// byte for byte, listed by name and with names clamped.
TEST_F(SymbolLibraryTest, ANewLibraryIsEmptyTypedAndEveryKindReadsBackEqual) {
    std::string path = NewLibrary();
    std::vector<UInt8> fresh = ReadFileBytes(path);
    // A new file holds the directory and nothing more, version 258 with every slot empty.
    ASSERT_EQ(fresh.size(), size_t(kLibraryDirectoryBytes));
    EXPECT_EQ(fresh, LibraryHeader({}));
    FSRef ref = RefFor(path);
    FInfo info{};
    FSGetFinderInfo(&ref, &info);
    EXPECT_EQ(info.fdType, 0x4673796DU);
    EXPECT_EQ(info.fdCreator, kSymbolLibraryCreator);
    EXPECT_TRUE(Listed().empty());
    // No partly written file is left beside the library after it is created.
    EXPECT_FALSE(FileExists(path + ".lib-part"));

    DocWindowRecord* doc = NewDoc();
    SymbolDefRecord* every = EveryKindDefinition(doc, "Every kind");
    // This name has 24 characters. It is listed as its first 19, the most a slot holds.
    SymbolDefRecord* longName = LineDefinition("A name of twenty-five ch", 3);
    SymbolDefRecord* bolt = LineDefinition("Bolt", 9);
    SymbolDefRecord* defs[] = {every, longName, bolt};
    EXPECT_EQ(CopySymbolsToLibrary(defs, 3, nullptr, nullptr), 3);
    // The list is sorted by name and not by the order of the copy, so list index 0 is longName, 1
    // is bolt and 2 is every.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A name of twenty-fi", "Bolt", "Every kind"}));

    for (SInt16 i = 0; i < 3; ++i) {
        SymbolDefRecord* back = nullptr;
        ASSERT_EQ(ReadLibrarySymbol(doc, i, &back), noErr);
        // Maps each list index back to its source definition, following the sorted order above.
        const SymbolDefRecord* original = i == 0 ? longName : i == 1 ? bolt : every;
        EXPECT_EQ(DefinitionBytes(back), DefinitionBytes(original)) << i;
        EXPECT_EQ(back->scale, original->scale);
        DisposeSymbolDefRecord(&back);
    }
    // Closed and opened again, the library lists the same.
    CloseSymbolLibrary();
    EXPECT_EQ(OpenSymbolLibraryFile(&ref), noErr);
    EXPECT_EQ(Listed().size(), 3U);
    for (SymbolDefRecord* d : defs)
        DisposeSymbolDefRecord(&d);
    EXPECT_TRUE(ErrorMessagesShown().empty());
}

// A new library made over an existing name goes through the same safe write as every export.
TEST_F(SymbolLibraryTest, ANewLibraryKeepsTheModeAndLinkOfTheFileItReplacesAndRefusesAFolder) {
    // The old file has mode 0600. A library written over it must keep that mode rather than take
    // the process default.
    std::string kept = Write("Kept.lib", {1, 2, 3});
    ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
    std::string made = NewLibrary("Kept.lib");
    struct stat st {};
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U);
    EXPECT_EQ(ReadFileBytes(made).size(), size_t(kLibraryDirectoryBytes));

    ASSERT_EQ(mkdir((folder + "/real").c_str(), 0700), 0);
    std::string target = Write("real/Linked.lib", {4, 5});
    // Linked.lib is a symlink. After the library is created it is still a link, and the library
    // bytes are in its target.
    ASSERT_EQ(symlink("real/Linked.lib", (folder + "/Linked.lib").c_str()), 0);
    NewLibrary("Linked.lib");
    struct stat link {};
    ASSERT_EQ(lstat((folder + "/Linked.lib").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(ReadFileBytes(target), LibraryHeader({}));

    ASSERT_EQ(mkdir((folder + "/Folder.lib").c_str(), 0700), 0);
    FSRef dir = RefFor(folder + "/Folder.lib");
    // A folder with a library name is refused, and it is left as a folder.
    EXPECT_NE(CreateSymbolLibrary(&dir), noErr);
    ASSERT_EQ(stat((folder + "/Folder.lib").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // No temporary file is left in the folder by any of the three writes.
    for (const std::string& leaf : FolderEntries(folder))
        EXPECT_EQ(leaf.find(".tmp"), std::string::npos) << leaf << " left behind";
}

TEST_F(SymbolLibraryTest, OlderRecordsOfEveryVersionAndNumberFormatAreRead) {
    DocWindowRecord* doc = NewDoc();
    struct Case {
        SInt16 version, format;
        bool scaleStored;
    } cases[] = {
        {0x700, 2, true},  {0x700, 0, true}, {0x700, 1, false}, {0x211, 2, true}, {0x211, 1, true},
        {0x211, 0, false}, {0x119, 2, true}, {0x119, 0, true},  {0x119, 1, true}, {0x119, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version << " format " << c.format);
        // The single record sits at slot 4 at offset 26628, which is 4 + 1024 × 26, the first byte
        // after the directory where the record is appended. The slot's format and scale flag match
        // how OldRecord wrote it.
        std::vector<UInt8> file = LibraryHeader({{4, {"Old", 26628, UInt8(c.format), UInt8(c.scaleStored)}}});
        std::vector<UInt8> record = OldRecord(c.version, c.format, c.scaleStored);
        file.insert(file.end(), record.begin(), record.end());
        FSRef ref = RefFor(Write("old.LIB", file));
        ASSERT_EQ(OpenSymbolLibraryFile(&ref), noErr);
        SymbolDefRecord* def = nullptr;
        // Index 0 is the list position and not the slot: slot 4 is the only entry listed.
        ASSERT_EQ(ReadLibrarySymbol(doc, 0, &def), noErr);
        EXPECT_EQ(def->scale, c.scaleStored ? 4.0 : 1.0);
        EXPECT_EQ(def->maxX, 7.0);
        const LineRecord* l = def->lineHead->next;
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->next, nullptr);
        EXPECT_EQ(l->x1, 1.5);
        EXPECT_EQ(l->y1, -2.0);
        EXPECT_EQ(l->layer, 5);
        // Before the pen block the width comes from the drawing's pen table.
        if (c.version >= kPenBlockVersion) {
            EXPECT_EQ(l->penBlock.penWidth100, 35);
        }
        EXPECT_EQ(def->arcHead->next, nullptr);
        DisposeSymbolDefRecord(&def);
    }
    EXPECT_TRUE(ErrorMessagesShown().empty());
}

TEST_F(SymbolLibraryTest, ALibraryIsRecognisedByTypeOrExtension) {
    struct Case {
        const char* leaf;
        OSType type;
        bool library;
    } cases[] = {
        {"a.lib", 0, true},
        {"b.BiB", 0x54455854, true},
        {"c.txt", 0x4673796D, true},
        {"d", 0x4653594D, true},
        {"e.lib.txt", 0, false},
        {"f.libx", 0, false},
        {"g.cadx", 0x46534D59, false},
    };
    // Each case sets a Finder type only when its type is nonzero. Only the trailing extension
    // counts, so e.lib.txt and f.libx are refused.
    for (const Case& c : cases) {
        ClearRecordedAlerts();
        // Every file holds a valid empty header, so a refusal comes from the type and the name
        // alone.
        FSRef ref = RefFor(Write(c.leaf, LibraryHeader({})));
        if (c.type != 0) {
            FInfo info{};
            info.fdType = c.type;
            FSSetFinderInfo(&ref, info);
        }
        EXPECT_EQ(IsSymbolLibraryFile(&ref), c.library) << c.leaf;
        EXPECT_EQ(OpenSymbolLibraryFile(&ref) == noErr, c.library) << c.leaf;
        // A refused file shows message 55 and leaves no library open. An accepted one shows
        // nothing.
        EXPECT_EQ(ErrorMessagesShown(), c.library ? std::vector<SInt16>{} : std::vector<SInt16>{55})
            << c.leaf;
        EXPECT_EQ(SymbolLibraryIsOpen(), c.library);
        CloseSymbolLibrary();
    }
}

TEST_F(SymbolLibraryTest, DamagedLibrariesListWhatCanBeReadAndChangeNothing) {
    DocWindowRecord* doc = NewDoc();
    std::vector<UInt8> good = OldRecord(0x700, 2, true);
    auto with = [&](std::vector<UInt8> header, const std::vector<UInt8>& tail) {
        header.insert(header.end(), tail.begin(), tail.end());
        return header;
    };
    // Cutting 30 bytes loses the record's tail, so the slot still lists but the symbol can't be
    // read.
    std::vector<UInt8> cutRecord(good.begin(), good.end() - 30);
    std::vector<UInt8> cutDirectory = LibraryHeader({});
    cutDirectory.pop_back();
    std::vector<UInt8> hugeCount = good;
    // This sets the arc count to 0xFFF0, 65520 arcs, which is far more than the file holds.
    hugeCount[hugeCount.size() - 10] = 0xFF; // the arc group's count
    hugeCount[hugeCount.size() - 9] = 0xF0;
    std::vector<UInt8> badPolyline = good;
    // The last two counts are dropped and replaced by a polyline count of 1, then 20 bytes that
    // end inside that polyline's fixed fields.
    badPolyline.resize(badPolyline.size() - 4); // the polyline and area counts
    Bytes poly;
    poly.U16(1);
    poly.b.insert(poly.b.end(), 20, 0x7F); // a polyline cut inside its fixed fields
    badPolyline.insert(badPolyline.end(), poly.b.begin(), poly.b.end());

    struct Case {
        const char* what;
        std::vector<UInt8> file;
        OSErr open;
        std::vector<SInt16> messages;
        std::vector<std::string> listed;
        bool readable; // the first listed symbol
    } cases[] = {
        {"garbage", std::vector<UInt8>(300, 0xA5), eofErr, {90}, {}, false},
        {"cut directory", cutDirectory, eofErr, {90}, {}, false},
        {"version", LibraryHeader({}, 1023, 257), paramErr, {11}, {}, false},
        {"last slot 0 lists nothing",
         with(LibraryHeader({{0, {"A", 26628}}}, 0), good),
         noErr,
         {},
         {},
         false},
        {"last slot past the directory",
         with(LibraryHeader({{1022, {"A", 26628}}, {1023, {"B", 26628}}}, 65535), good),
         noErr,
         {},
         {"A"},
         true},
        {"long slot name clamped",
         with(LibraryHeader({{0, {std::string(19, 'N'), 26628}}}), good),
         noErr,
         {},
         {std::string(19, 'N')},
         true},
        {"offsets and formats checked",
         with(LibraryHeader({{0, {"In directory", 100}},
                             {1, {"Past end", 99999}},
                             {2, {"Format 3", 26628, 3}},
                             {3, {"Good", 26628}}}),
              good),
         noErr,
         {6},
         {"Good"},
         true},
        {"record cut short",
         with(LibraryHeader({{0, {"Cut", 26628}}}), cutRecord),
         noErr,
         {},
         {"Cut"},
         false},
        {"group count past the end",
         with(LibraryHeader({{0, {"Huge", 26628}}}), hugeCount),
         noErr,
         {},
         {"Huge"},
         false},
        {"failed polyline",
         with(LibraryHeader({{0, {"Poly", 26628}}}), badPolyline),
         noErr,
         {},
         {"Poly"},
         false},
    };
    // Byte 4 is slot 0's length byte. Setting it to 200, past the 19-byte field, checks that the
    // listed name is clamped to 19 characters.
    cases[5].file[4] = 200; // the slot's length byte says 200
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearRecordedAlerts();
        std::string path = Write("bad.lib", c.file);
        FSRef ref = RefFor(path);
        EXPECT_EQ(OpenSymbolLibraryFile(&ref), c.open);
        EXPECT_EQ(ErrorMessagesShown(), c.messages);
        EXPECT_EQ(SymbolLibraryIsOpen(), c.open == noErr);
        EXPECT_EQ(Listed(), c.listed);
        if (!c.listed.empty()) {
            SymbolDefRecord* def = nullptr;
            EXPECT_EQ(ReadLibrarySymbol(doc, 0, &def) == noErr, c.readable);
            EXPECT_EQ(def != nullptr, c.readable);
            if (def != nullptr) DisposeSymbolDefRecord(&def);
        }
        // Opening, listing and reading a damaged file never write to it.
        EXPECT_EQ(ReadFileBytes(path), c.file);
        CloseSymbolLibrary();
    }
    // None of the failed reads added a definition to the drawing.
    EXPECT_EQ(CountAfter(doc->symbolDefHead), 0);
}

TEST_F(SymbolLibraryTest, AFullLibraryRefusesTheCopyAndKeepsEverySymbol) {
    std::vector<UInt8> good = OldRecord(0x700, 2, true);
    // The last-slot word lists two slots, both used; a third symbol has no listed slot to go to.
    std::vector<UInt8> file = LibraryHeader({{0, {"A", 26628}}, {1, {"B", 26628}}}, 2);
    file.insert(file.end(), good.begin(), good.end());
    std::string path = Write("full.lib", file);
    FSRef ref = RefFor(path);
    // The last-slot word of 2 lists slots 0 and 1, both taken, so the copy has no free slot.
    ASSERT_EQ(OpenSymbolLibraryFile(&ref), noErr);
    SymbolDefRecord* def = LineDefinition("C", 1);
    // The copy of the third symbol returns 0, shows message 8 and leaves the file byte for byte as
    // it was.
    EXPECT_EQ(CopySymbolsToLibrary(&def, 1, nullptr, nullptr), 0);
    EXPECT_EQ(ErrorMessagesShown(), std::vector<SInt16>{8});
    EXPECT_EQ(ReadFileBytes(path), file);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "B"}));
    DisposeSymbolDefRecord(&def);
}

TEST_F(SymbolLibraryTest, AFailedWriteLeavesTheLibraryAsItWas) {
    DocWindowRecord* doc = NewDoc();
    std::string path = NewLibrary();
    SymbolDefRecord* first = LineDefinition("Nut", 1);
    ASSERT_EQ(StoreLibrarySymbol(first, first->name, false), noErr);
    std::vector<UInt8> before = ReadFileBytes(path);
    SymbolDefRecord* second = LineDefinition("Nut", 2);

    FSFaultInjection full;
    // The first fault ends the record write after 40 bytes. The second fails the directory's
    // flush, which comes after the record's. In both cases the file must stay unchanged.
    full.writeBudget = 40; // the record does not fit
    FSFaultInjection flush;
    flush.failFlushAt = 2; // the directory's flush fails after the record's
    for (const FSFaultInjection& f : {full, flush}) {
        ClearRecordedAlerts();
        FSSetFaultInjection(f);
        // The third argument asks StoreLibrarySymbol to replace the stored "Nut". Each failure
        // shows message 10, and the old Nut, with length 1, is still what reads back.
        EXPECT_NE(StoreLibrarySymbol(second, second->name, true), noErr);
        FSClearFaultInjection();
        EXPECT_EQ(ErrorMessagesShown(), std::vector<SInt16>{10});
        EXPECT_EQ(ReadFileBytes(path), before);
        SymbolDefRecord* back = nullptr;
        ASSERT_EQ(ReadLibrarySymbol(doc, 0, &back), noErr);
        EXPECT_EQ(back->lineHead->next->x2, 1.0); // the replaced symbol is still there
        DisposeSymbolDefRecord(&back);
    }
    DisposeSymbolDefRecord(&first);
    DisposeSymbolDefRecord(&second);
}

TEST_F(SymbolLibraryTest, ClashesIntoTheLibraryStopRenameOrReplaceOnceOrForAll) {
    DocWindowRecord* doc = NewDoc();
    std::string path = NewLibrary();
    SymbolDefRecord* a = LineDefinition("A", 1);
    SymbolDefRecord* b = LineDefinition("B", 1);
    SymbolDefRecord* c = LineDefinition("C", 1);
    SymbolDefRecord* all[] = {a, b, c};
    ASSERT_EQ(CopySymbolsToLibrary(all, 3, nullptr, nullptr), 3);
    SInt16 slotOfB = SymbolLibraryNodeAt(1)->slot;
    a->lineHead->next->x2 = b->lineHead->next->x2 = c->lineHead->next->x2 = 2;

    // Stop ends the whole copy.
    gAnswers = {{kClashStop, "", false}}, gAsked.clear();
    // Stop on the first clash ends the whole copy: nothing is stored and only "A" is asked about.
    EXPECT_EQ(CopySymbolsToLibrary(all, 3, ScriptedClash, nullptr), 0);
    EXPECT_EQ(gAsked, std::vector<std::string>{"A"});

    // A rename that is taken too asks again; then replace for all settles B and C unasked.
    gAnswers = {{kClashRename, "B", false}, {kClashRename, "A2", false}, {kClashReplace, "", true}};
    gAsked.clear();
    size_t sizeBefore = ReadFileBytes(path).size();
    // A is renamed to "B", which is taken, so the same clash is asked again under "B". The second
    // answer stores A as "A2". Replace with the all box set then settles B and C without a further
    // question, which is why three names are asked and three symbols are stored.
    EXPECT_EQ(CopySymbolsToLibrary(all, 3, ScriptedClash, nullptr), 3);
    EXPECT_EQ(gAsked, (std::vector<std::string>{"A", "B", "B"}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "A2", "B", "C"}));
    // The file grows, which shows that the replaced symbols were written as new records and not
    // over the old ones.
    EXPECT_GT(ReadFileBytes(path).size(), sizeBefore);
    // List index 2 is B after "A2" sorts in, and the replaced B keeps the directory slot it had.
    EXPECT_EQ(SymbolLibraryNodeAt(2)->slot, slotOfB); // the replaced symbol keeps its slot
    SymbolDefRecord* back = nullptr;
    ASSERT_EQ(ReadLibrarySymbol(doc, 2, &back), noErr);
    EXPECT_EQ(back->lineHead->next->x2, 2.0);
    DisposeSymbolDefRecord(&back);
    for (SymbolDefRecord* d : all)
        DisposeSymbolDefRecord(&d);
}

TEST_F(SymbolLibraryTest, ReplacingInTheDrawingMovesEveryInstanceToTheNewDefinition) {
    DocWindowRecord* doc = NewDoc();
    NewLibrary();
    SymbolDefRecord* stored = LineDefinition("Screw", 8);
    ASSERT_EQ(StoreLibrarySymbol(stored, stored->name, false), noErr);
    DisposeSymbolDefRecord(&stored);

    FillDocument(doc); // a "Screw" with one instance
    // "\x05Screw" is a Pascal string: a length byte of 5 followed by the name.
    SymbolDefRecord* old = FindSymbolDefinition(doc, reinterpret_cast<const unsigned char*>("\x05Screw"));
    ASSERT_NE(old, nullptr);
    SymbolInstanceRecord* second = CreateSymbolInstance(doc, 5, 5, 0, 1, 1, old);
    ASSERT_NE(second, nullptr);

    SInt16 first = 0;
    gAnswers = {{kClashRename, "Screw 2", false}}, gAsked.clear();
    // Rename adds the library's Screw as "Screw 2". The old definition and both of its instances
    // are left alone.
    EXPECT_EQ(CopySymbolsToDrawing(doc, &first, 1, ScriptedClash, nullptr), 1);
    EXPECT_EQ(CountSymbolDefinitions(doc), 2);
    EXPECT_EQ(CountSymbolInstances(doc, old), 2);

    gAnswers = {{kClashReplace, "", false}};
    // Replace swaps in the library's Screw, whose line length of 8 identifies it, and moves both
    // instances onto it. The definition count stays 2, and the drawing is marked changed.
    EXPECT_EQ(CopySymbolsToDrawing(doc, &first, 1, ScriptedClash, nullptr), 1);
    EXPECT_EQ(CountSymbolDefinitions(doc), 2);
    SymbolDefRecord* fresh = FindSymbolDefinition(doc, reinterpret_cast<const unsigned char*>("\x05Screw"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->lineHead->next->x2, 8.0);
    // Every instance in the drawing now points at the new definition, so none still points at the
    // one that was replaced.
    for (SymbolInstanceRecord* s = doc->instanceHead->next; s; s = s->next)
        EXPECT_EQ(s->definition, fresh);
    EXPECT_EQ(CountSymbolInstances(doc, fresh), 2);
    EXPECT_TRUE(doc->drawing->changed);

    gAnswers = {{kClashStop, "", false}};
    // Stop returns 0 and adds no definition.
    EXPECT_EQ(CopySymbolsToDrawing(doc, &first, 1, ScriptedClash, nullptr), 0);
    EXPECT_EQ(CountSymbolDefinitions(doc), 2);
}

TEST_F(SymbolLibraryTest, RenamingAndDeletingInBothLists) {
    DocWindowRecord* doc = NewDoc();
    std::string path = NewLibrary();
    SymbolDefRecord* a = LineDefinition("Anchor", 1);
    SymbolDefRecord* b = LineDefinition("Bolt", 1);
    SymbolDefRecord* both[] = {a, b};
    ASSERT_EQ(CopySymbolsToLibrary(both, 2, nullptr, nullptr), 2);

    // Renaming Anchor, at list index 0, to the name Bolt already has returns dupFNErr and shows
    // message 3.
    EXPECT_EQ(RenameLibrarySymbol(0, reinterpret_cast<const unsigned char*>("\x04"
                                                                            "Bolt")),
              dupFNErr);
    EXPECT_EQ(ErrorMessagesShown(), std::vector<SInt16>{3});
    // After the rename the list re-sorts, so Zinc moves to index 1, the index that is deleted
    // next.
    ASSERT_EQ(RenameLibrarySymbol(0, reinterpret_cast<const unsigned char*>("\x04Zinc")), noErr);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Bolt", "Zinc"}));
    SInt16 zinc = 1;
    ASSERT_EQ(DeleteLibrarySymbols(&zinc, 1), noErr);
    EXPECT_EQ(Listed(), std::vector<std::string>{"Bolt"});
    FSRef ref = RefFor(path);
    CloseSymbolLibrary();
    // Closing and reopening shows that the rename and the delete reached the file.
    ASSERT_EQ(OpenSymbolLibraryFile(&ref), noErr);
    EXPECT_EQ(Listed(), std::vector<std::string>{"Bolt"});

    // A failed directory write is told and changes nothing.
    std::vector<UInt8> before = ReadFileBytes(path);
    FSFaultInjection f;
    f.failFlushAt = 1;
    FSSetFaultInjection(f);
    ClearRecordedAlerts();
    // The first flush fails, so the rename of Bolt to Pin fails too and shows message 10.
    EXPECT_NE(RenameLibrarySymbol(0, reinterpret_cast<const unsigned char*>("\x03Pin")), noErr);
    FSClearFaultInjection();
    EXPECT_EQ(ErrorMessagesShown(), std::vector<SInt16>{10});

    FillDocument(doc);
    SymbolDefRecord* screw = doc->symbolDefHead->next;
    ClearRecordedAlerts();
    // The rename takes effect on the definition record in place, and its instances keep pointing
    // at it.
    EXPECT_TRUE(RenameDrawingSymbol(doc, screw, reinterpret_cast<const unsigned char*>("\x06Washer")));
    EXPECT_EQ(Name(screw->name), "Washer");
    CreateSymbolInstance(doc, 1, 1, 0, 1, 1, screw);
    CreateSymbolInstance(doc, 2, 1, 0, 1, 1, screw);
    EXPECT_EQ(CountSymbolInstances(doc, screw), 3);
    // Deleting the definition also removes all three of its instances, the one from FillDocument
    // and the two made above.
    DeleteDrawingSymbol(doc, screw);
    EXPECT_EQ(CountSymbolDefinitions(doc), 0);
    EXPECT_EQ(CountAfter(doc->instanceHead), 0);
    for (SymbolDefRecord* d : both)
        DisposeSymbolDefRecord(&d);
}

// Undo finds a symbol's instances by the definition's name: after a rename it has nothing to give
// back, rather than the elements beside an instance it can no longer take out.
TEST_F(SymbolLibraryTest, UndoAfterRenamingASymbolKeepsTheDrawing) {
    DocWindowRecord* doc = NewDoc();
    CreateUndoJournal(doc);
    for (int i = 0; i < 2; ++i)
        AppendLineAtCursor(doc, 0, i, 10, i, false)->selected = 1;
    SymbolDefRecord* def =
        CreateSymbolFromSelection(doc, 0, 0, reinterpret_cast<const unsigned char*>("\x04Hole"), true);
    ASSERT_NE(def, nullptr);
    ASSERT_TRUE(RenameDrawingSymbol(doc, def, reinterpret_cast<const unsigned char*>("\x05Hole6")));
    // The undo step looks for instances under the old name "Hole". After the rename it finds none,
    // so it neither restores the lines nor removes the instance.
    UndoLastStep(doc);
    EXPECT_EQ(CountAfter(doc->lineHead), 0);
    EXPECT_EQ(CountSymbolInstances(doc, def), 1);
    DeleteUndoJournal(doc);
}

// A symbol keeps the size of what it shows: made from a 10 mm square on the sheet of a 1:50 drawing
// (a 500 mm part), taken through the library into drawings at 1:100, 2:1 and in inches, it is
// placed as 500 mm of the part, whatever that is on their sheets.
TEST_F(SymbolLibraryTest, ASymbolKeepsItsSizeThroughTheLibraryBetweenScales) {
    NewLibrary();
    DocWindowRecord* from = NewDoc();
    // A drawing scale of 0.02 makes the 10-unit square on the sheet a 500-unit part.
    from->settings->drawingScale = 0.02;
    for (const auto& s :
         {std::array<Float64, 4>{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}})
        AppendLineAtCursor(from, s[0], s[1], s[2], s[3], false)->selected = 1;
    SymbolDefRecord* def =
        CreateSymbolFromSelection(from, 0, 0, reinterpret_cast<const unsigned char*>("\x04Slab"), true);
    ASSERT_NE(def, nullptr);
    SymbolDefRecord* const defs[1] = {def};
    ASSERT_EQ(CopySymbolsToLibrary(defs, 1, nullptr, nullptr), 1);
    const struct {
        Float64 scale;
        SInt16 unit;
        Float64 side; // on the sheet
    } cases[] = {{0.01, 0, 5}, {2, 0, 1000}, {1, 8, 500}, {1.0 / 48, 8, 500.0 / 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        DocWindowRecord* to = NewDoc();
        to->settings->drawingScale = c.scale;
        to->settings->unitCode = c.unit;
        const SInt16 index = 0;
        ASSERT_EQ(CopySymbolsToDrawing(to, &index, 1, nullptr, nullptr), 1);
        // The instance is placed at unit scale, so its box shows only the size that the definition
        // carries.
        SymbolInstanceRecord* s = CreateSymbolInstance(to, 100, 100, 0, 1, 1, to->symbolDefHead->next);
        ASSERT_NE(s, nullptr);
        Float64 box[4];
        InstanceBox(s, box);
        // Width and height are taken from the box's opposite corners. Both must equal the expected
        // side within 1e-9.
        EXPECT_NEAR(box[2] - box[0], c.side, 1e-9);
        EXPECT_NEAR(box[3] - box[1], c.side, 1e-9);
    }
}
