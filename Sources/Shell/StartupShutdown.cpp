// The program's run from start to end: the application-wide records and the model's hooks, the event
// loop, and the release of the cursors, menus and tables afterwards.
#include "Dialogs/AskingDialogs.h"
#include "Shell/StartupShutdown.h"
#include "Platform/ScriptBridge.h"
#include "Dialogs/Palettes.h"
#include "Shell/FrameMenus.h"
#include "Dialogs/FrameDialogs.h"
#include "Dialogs/SymbolLibraryDialogs.h"
#include "Files/SymbolLibrary.h"
#include "Tools/PendingCommands.h"
#include "Files/Printing.h"
#include "Exchange/DxfReader.h"

#include "Platform/AppResources.h"
#include "Shell/AppleEvents.h"
#include "Exchange/DxfCodePages.h"
#include "Exchange/DxfWriter.h"
#include "Exchange/HpglReader.h"
#include "Exchange/HpglWriter.h"
#include "Exchange/IgesReader.h"
#include "Exchange/IgesWriter.h"
#include "Exchange/HoleList.h"
#include "View/ContentPasses.h"
#include "Other/CursorsAndMouse.h"
#include "Platform/DialogManager.h"
#include "Model/DocumentHooks.h"
#include "Files/NativeDocument.h"
#include "Model/DocumentRecords.h"
#include "Shell/DocumentWindow.h"
#include "View/ElementDrawing.h"
#include "Shell/EventLoop.h"
#include "Platform/FileManager.h"
#include "Shell/LiveSnap.h"
#include "Files/PdfOutput.h"
#include "Files/PictureFiles.h"
#include "Interface/ProgressWindow.h"
#include "Files/Preferences.h"
#include "Shell/MenuBar.h"
#include "Shell/MenuCommands.h"
#include "Shell/KeyDispatch.h"
#include "View/ShellHooks.h"
#include "Interface/ModalDialogs.h"
#include "Model/NewDocument.h"
#include "Model/SharedUtilities.h"
#include "Tools/StatusArea.h"
#include "View/SavedViews.h"
#include "Dialogs/CoordinateBar.h"

#include <cfenv>
#include <cstring>

namespace {

constexpr SInt16 kAppFontString = 128;
constexpr SInt16 kAppSmallFontString = 129;

// The document whose window is the front document window, or null when none is in front.
DocWindowRecord* FrontDocumentWindow() {
    return DocumentOfWindow(GetFrontWindowOfClass(kDocumentWindowClass, true));
}

void MarkWindowTitleChanged(DocWindowRecord* doc) {
    const DrawingRecord* d = doc->drawing;
    SetTitleWithDirtyMark(doc->window, d->documentName, d->unicodeName, d->unicodeNameFlag, true);
}

void ActivateWindow(DocWindowRecord* doc, Boolean active) {
    if (doc == nullptr || doc->window == nullptr) return;
    if (active) SelectWindow(doc->window);
    for (ControlRef bar : {doc->drawing->layout.verticalScrollBar, doc->drawing->layout.horizontalScrollBar})
        if (bar != nullptr) HiliteControl(bar, active ? 0 : kControlInactivePart);
}

void FlushMouseDowns() {
    FlushEvents(mDownMask, 0);
}

// A menu of the bar of a drawing behind shows that drawing's state: a choice there acts on it.
void AdjustMenusForBar(WindowRef barWindow) {
    DocWindowRecord* doc = DocumentOfWindow(barWindow);
    AdjustMenus(doc != nullptr ? doc : FrontDocument());
}

// Windows behind a modal dialog are redrawn by the same update handler as in the loop.
void UpdateBehindDialog(WindowRef window) {
    HandleUpdateEvent(window);
}

void InstallShellHooks() {
    InstallShellHooksBelow();
    gDocumentHooks.newDocumentWindow = NewDocumentWindow;
    gDocumentHooks.markWindowTitleChanged = MarkWindowTitleChanged;
    gDocumentHooks.showStatusMessage = ShowStatusMessage;
    gDocumentHooks.drawStatusArea = DrawWindowStatusArea;
    gDocumentHooks.updateStatusArea = UpdateStatusArea;
    gDocumentHooks.refreshPalettes = RefreshPalettes;
    gDocumentHooks.symbolsChanged = [](DocWindowRecord*) {
        if (PaletteWindowRef(PaletteId::symbols) != nullptr) InvalidatePalette(PaletteId::symbols);
    };
    gDocumentHooks.rebuildViewsMenu = RebuildViewsMenu;
    gDocumentHooks.activateWindow = ActivateWindow;
    gDocumentHooks.flushMouseDowns = FlushMouseDowns;
    gDocumentHooks.frontDocument = FrontDocumentWindow;
    gDocumentHooks.rebuildFrameMenus = RebuildFrameMenus;
    gDocumentHooks.openProgress = [](ConstStr255Param title) { OpenProgress(title, false); };
    gDocumentHooks.setProgressPercent = SetProgressPercent;
    gDocumentHooks.closeProgress = CloseProgress;
    SetPrintFrameChooser(FrameListDialog);
    InstallDialogHooks();
    SetSymbolChooser(ChooseSymbolDialog);
    gViewHooks.updateScrollBars = UpdateScrollBars;
    gViewHooks.drawViewMarks = RedrawFixedPointMarker;
    gViewHooks.showZoomPercent = ShowZoomPercent;
    InstallViewDrawingHooks();
    SetMenuOpenHook(AdjustMenusForBar);
    SetOtherWindowUpdateHandler(UpdateBehindDialog);
}

} // namespace

void InstallShellHooksBelow() {
    gShellHooks.relayoutDocumentWindow = RelayoutDocumentWindow;
    gShellHooks.layoutDocumentWindow = LayoutDocumentWindow;
    gShellHooks.closeDocumentWindow = CloseDocumentWindow;
    gShellHooks.fitExtentsButton = FitExtentsButton;
    gShellHooks.doMenuCommand = DoMenuCommand;
    gDocumentHooks.documentDisposing = [](DocWindowRecord* doc) { GiveUpAutoSave(doc); };
}

void InitColorTables() {
    // Entry 0 stays black; the other colours come from the bundle's DXF colour table when read.
    std::memset(ElementPalette, 0, sizeof ElementPalette);
    LoadACIPalette(ElementPalette);
    BuildSystemColorTable();
}

void InitApplication() {
    LoadAppResources();
    GetStringResource(kAppFontString, GeneralPrefs.appFont1);
    GetStringResource(kAppSmallFontString, GeneralPrefs.appFont2);
    SetAppFontNames(GeneralPrefs.appFont1, GeneralPrefs.appFont2);
    GeneralPrefs.autoUpdateCheck = 1;
    GeneralPrefs.lastUpdateCheck = 0;
    InstallShellHooks();
    RegisterDXFImporter();
    RegisterDXFExport();
    RegisterPDFExport();
    RegisterHPGLExport();
    RegisterIGESExport();
    RegisterHPGLImporter();
    RegisterIGESImporter();
    RegisterPictureImporter();
    RegisterListFormats();
    InitMenusAndCursors();
    InitSymbolLibraryList();
    std::fesetround(FE_TONEAREST);
    GeneralPrefs.recentFullPaths = 1;
}

void ReleaseApplication() {
    SetCursorById(kArrowCursorId);
    DisposeCursors();
    RemoveMenuBar();
    ResetAppleEvents();
    std::memset(DialogPositionTable, 0, sizeof DialogPositionTable);
    SetMenuOpenHook(nullptr);
    SetOtherWindowUpdateHandler(nullptr);
    gDocumentHooks = DocumentHooks{};
    gViewHooks = ViewHooks{};
    SetPrintFrameChooser(nullptr);
    SetSymbolChooser(nullptr);
    DisposeSymbolLibraryList();
}

void DeleteTemporaryItems() {
    DisposePrivateTempFolder();
}

CommandLineFiles ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineFiles files;
    bool printing = false;
    for (const std::string& arg : args) {
        if (arg == "--print")
            printing = true;
        else
            (printing ? files.print : files.open).push_back(arg);
    }
    return files;
}

void SendCommandLineEvents(const CommandLineFiles& files) {
    if (!files.open.empty()) AESendToSelf(kCoreEventClass, kAEOpenDocuments, files.open);
    if (files.print.empty()) return;
    AESendToSelf(kCoreEventClass, kAEPrintDocuments, files.print);
    // Started only to print, as the desktop starts a program to print files: done when they are.
    if (files.open.empty()) AESendToSelf(kCoreEventClass, kAEQuitApplication, {});
}

int AppMain(const std::vector<std::string>& args) {
    // Temporary folders (undo journals among them) of runs that crashed or were killed.
    RemoveLeftoverTempFolders();
    InitCursor();
    FlushEvents(everyEvent, 0);
    InitApplication();
    StartMenuBarHost();
    // Scripts outside reach the object model over the session bus, when there is one.
    StartScriptBridge(QueueBridgeCall);
    std::memset(DialogPositionTable, 0, sizeof DialogPositionTable);
    SendCommandLineEvents(ParseCommandLine(args));
    RunEventLoop();
    StopScriptBridge();
    StopMenuBarHost();
    ReleaseApplication();
    return LastPrintDocumentsResult() == noErr ? 0 : 1;
}
