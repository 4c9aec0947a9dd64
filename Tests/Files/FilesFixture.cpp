// Helpers of the file tests.
#include "FilesFixture.h"
#include "TestSupport.h"
#include "FileFaults.h"

#include "Platform/AppResources.h"
#include "Model/ElementLists.h"
#include "Platform/FileManager.h"
#include "Platform/MemoryManager.h"
#include "Files/NativeFile.h"
#include "Model/NewDocument.h"
#include "Files/PrintRecords.h"
#include "Model/Streams.h"
#include "Other/ZEZUdivari.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

// Resets the document hooks, recorded alerts and injected file faults, so no test inherits what an
// earlier one set.
void FilesTest::SetUp() {
    gDocumentHooks = DocumentHooks{};
    ClearRecordedAlerts();
    FSClearFaultInjection();
}

void FilesTest::TearDown() {
    // The loop ends only once disposal has emptied OpenDocumentList, so each call must unlink the
    // document it frees from that list.
    while (OpenDocumentList != nullptr)
        DisposeDocumentRecords(OpenDocumentList);
    gDocumentHooks = DocumentHooks{};
    // Tests install their own alert responders; clearing it here keeps the next test from getting
    // the previous answers.
    SetAlertResponder(nullptr);
    ClearRecordedAlerts();
    FSClearFaultInjection();
}

DocWindowRecord* FilesTest::NewDoc() {
    DocWindowRecord* doc = nullptr;
    // EXPECT rather than ASSERT because ASSERT_* works only in functions returning void; on
    // failure the test goes on with whatever NewDocument left in doc, null if it set nothing.
    EXPECT_TRUE(NewDocument(&doc, nullptr, 0));
    return doc;
}

namespace {

void SetName(StringPtr s, const char* text) {
    // Writes a Pascal string into a buffer taken to hold 256 bytes, length byte included.
    CStrToPStr(s, 256, text);
}

Handle Points(std::initializer_list<Float64> xy) {
    // Eight bytes per Float64: {0, 0, 1, 1, 2, 0} gives a 48-byte handle of three x,y pairs.
    Handle h = NewHandleClear(Size(xy.size() * 8));
    std::copy(xy.begin(), xy.end(), reinterpret_cast<Float64*>(*h));
    return h;
}

Handle Outline(SInt16 last, std::initializer_list<Float64> xy) {
    Handle h = NewOutlineHandle(last);
    // Copies without a bounds check, so the caller must pass no more values than
    // NewOutlineHandle(last) makes room for; below, last 3 takes eight values and last -1 takes
    // four.
    std::copy(xy.begin(), xy.end(), OutlinePoints(h));
    return h;
}

} // namespace

void FillDocument(DocWindowRecord* doc) {
    DrawingRecord* d = doc->drawing;
    SetName(d->titleBlock->field4, "Bracket, left");
    doc->settings->unitCode = 1;
    doc->settings->drawingScale = 2.5;
    SetLayerVisible(doc->layerVisible, 7, false);
    doc->layerColors->colors[3] = RGBColor{1, 2, 3};
    SetName(doc->layerNames->names[5], "Hidden edges");
    // A zero length byte leaves name 6 empty beside the named layer 5.
    doc->layerNames->names[6][0] = 0;

    // Each Append…AtCursor call is preceded by a Seek… call that moves the cursor to the end of
    // that element list.
    SeekLastLine(doc);
    LineRecord* line = AppendLineAtCursor(doc, 0, 0, 100, 50, false);
    line->group = 7;
    line->penBlock.penWidth100 = 50;
    SeekLastArc(doc);
    AppendArcAtCursor(doc, 10, 20, 5, 0, 90, false);

    TextRecord* text = nullptr;
    TextRecord* last = nullptr;
    LastText(doc, &last);
    NewTextElement(doc, &text);
    // The literal is split so the hex escape ends at "\xBC"; otherwise "be" would be read as more
    // hex digits.
    SetName(text->text, "D\xC3\xBC"
                        "bel");
    text->x = 3, text->y = 4;
    last->next = text;
    TextRecord* box = nullptr;
    NewTextElement(doc, &box);
    box->textFlags = kFramedTextBoxFlags;
    // Nine bytes are copied, exactly the characters of "two\rlines" without a terminator.
    PtrToHand("two\rlines", &box->boxText, 9);
    text->next = box;

    DimensionRecord* dim = nullptr;
    NewDimensionElement(doc, &dim);
    dim->x2 = 30, dim->kind = 1;
    SetName(dim->text, "30");
    // Setting head->next replaces whatever followed the list head, leaving this dimension the
    // list's only element.
    doc->dimensionHead->next = dim;

    PolylineRecord* poly = nullptr;
    NewPolylineElement(doc, &poly);
    poly->pointCount = 3;
    poly->points = Points({0, 0, 1, 1, 2, 0});
    doc->polylineHead->next = poly;

    AreaRecord* area = nullptr;
    NewAreaElement(doc, &area);
    area->outline = Outline(3, {0, 0, 10, 0, 10, 10, 0, 10});
    area->lastHoleIndex = 0;
    // One Handle slot, matching lastHoleIndex 0, for a single hole.
    area->holes = NewHandleClear(sizeof(Handle));
    reinterpret_cast<Handle*>(*area->holes)[0] = Outline(-1, {5, 5, 1, 2});
    doc->areaHead->next = area;

    SymbolDefRecord* def = nullptr;
    NewSymbolDefElement(&def);
    SetName(def->name, "Screw");
    def->maxX = def->maxY = 4;
    // Each line is pushed at the front, so the list ends up as x2 = 2 then x2 = 1.
    for (int i = 0; i < 2; ++i) {
        LineRecord* l = NewLineRecord();
        l->x2 = i + 1, l->layer = 2, l->pen = 1, l->penBlock.penWidth100 = 25;
        l->next = def->lineHead->next;
        def->lineHead->next = l;
    }
    ArcRecord* a = NewArcRecord();
    a->radius = 2, a->endAngle = 360, a->penBlock.penWidth100 = 25;
    def->arcHead->next = a;
    doc->symbolDefHead->next = def;
    SymbolInstanceRecord* inst = nullptr;
    NewInstanceElement(doc, &inst);
    inst->x = 50, inst->y = 60, inst->xScale = inst->yScale = 1;
    inst->definition = def;
    doc->instanceHead->next = inst;

    AttributePreset* preset = NewAttributePreset();
    SetName(preset->name, "Thick");
    preset->mask = 0x80000000, preset->pen = 3, preset->scale = 1.5, preset->color = RGBColor{9, 8, 7};
    d->attributePresets = preset;
    LayerSetRecord* set = NewLayerSetRecord();
    SetName(set->name, "Walls");
    set->layers[0] = 0x81;
    d->layerSets = set;
    const char* viewNames[] = {"A", "b", "c"};
    // viewSlot always points at the link to fill next, so the views are appended in the order A,
    // b, c.
    SavedViewRecord** viewSlot = &d->savedViews;
    for (const char* n : viewNames) {
        SavedViewRecord* v = NewSavedView();
        SetName(v->name, n);
        v->rect[2] = 100;
        *viewSlot = v;
        viewSlot = &v->next;
    }
    FrameRecord* frame = NewFrameRecord();
    SetName(frame->name, "Sheet 1");
    frame->scale = 1, frame->rect[2] = 297, frame->rect[3] = 210, frame->scaleX = frame->scaleY = 1;
    PageFormatData page = DefaultPageFormat();
    page.orientation = 2;
    frame->pageFormat = NewPageFormatHandle(page);
    frame->printSettings = NewPrintSettingsHandle(DefaultPrintSettings());
    d->frames = frame;
    CStrToPStr(d->variables->entries[1], 256, "W=12");
    d->variableCount = 2;

    doc->imageCount = 1;
    ImageRecord& image = doc->images[0];
    image.x = 1, image.y = 2, image.resolution = 72;
    image.width = 2, image.height = 2, image.bytesPerRow = 8;
    image.pixels = NewHandleClear(16);
    (*image.pixels)[5] = 42;
    SetName(image.fileName, "scan.tif");

    SetName(d->headerFooter.texts[0], "Header");
    SetName(d->headerFooter.texts[5], "Footer 3");
    NamedTableRecord* table = NewNamedTableRecord();
    SetName(table->name, "Red lines");
    table->kind = 2, table->rowCount = 1, table->rows[0].criterion = 5;
    SetName(table->rows[0].condition, "= 2");
    d->criteriaTables = table;
}

std::vector<UInt8> DataForkBytes(DocWindowRecord* doc) {
    // Fixing both values lets the bytes of two documents compare equal whenever they were saved at
    // different times; the document itself keeps the new values.
    doc->settings->saveDate = 1;
    doc->settings->editingSeconds = 2;
    return NativeDataFork(doc);
}

std::vector<UInt8> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector.
    return std::vector<UInt8>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<UInt8>& bytes) {
    // trunc discards any older, longer contents; an empty vector leaves an empty file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool FileExists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened yields an empty list; sorting makes the result independent of
    // readdir's order.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

FSRef RefFor(const std::string& path) {
    FSRef ref;
    EXPECT_EQ(FSMakeRef(path.c_str(), &ref), noErr);
    return ref;
}

std::string DocumentLog(const DocWindowRecord* doc) {
    return DocumentLogText(doc);
}

void TakeFileAsItIs(DocWindowRecord* doc) {
    FSIORefNum fork = 0;
    // ASSERT returns from this void helper at once if the fork cannot be opened, leaving the stamp
    // and stampedFile untouched.
    ASSERT_EQ(FSOpenFork(&doc->drawing->file, fsRdPerm, &fork), noErr);
    EXPECT_EQ(FSGetForkStamp(fork, &doc->drawing->fileStamp), noErr);
    FSCloseFork(fork);
    doc->drawing->stampedFile = doc->drawing->file;
}

std::vector<SInt16> ErrorMessagesShown() {
    std::vector<SInt16> numbers;
    for (int n : RecordedErrorMessages())
        numbers.push_back(SInt16(n));
    return numbers;
}
