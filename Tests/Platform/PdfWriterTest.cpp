// The PDF writer on its own: compact numbers, files qpdf accepts, one path for a run of one pen,
// dash arrays and alpha as graphics state, nothing that is not finite in the file, a failed sink
// reported; and through the drawing context, texts of several scripts read back by pdftotext from
// fonts embedded as subsets, and JPEG images kept as they are.
#include "Platform/CGContext.h"
#include "Platform/FileManager.h"
#include "Platform/PdfWriter.h"
#include "GuiHarness.h"
#include "TestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes through the writer into a file; the caller draws between.
struct FileWriter {
    explicit FileWriter(const std::string& p) : path(p), out(p, std::ios::binary) {}
    std::string path;
    std::ofstream out; // made before the writer, which writes its header at once
    PdfWriter writer{[this](const void* b, size_t n) {
        out.write(static_cast<const char*>(b), std::streamsize(n));
        return bool(out);
    }};
    bool Finish() {
        bool ok = writer.Finish();
        out.close();
        return ok;
    }
};

// The file's streams uncompressed, as qpdf writes them for reading.
std::string Uncompressed(const std::string& path) {
    const std::string qdf = path + ".qdf";
    CommandOutput("qpdf --qdf --object-streams=disable '" + path + "' '" + qdf + "'");
    return Slurp(qdf);
}

std::string Check(const std::string& path) {
    return CommandOutput("qpdf --check '" + path + "' 2>&1; echo status=$?");
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(PdfNumbers, AsManyDecimalsAsThePointNeedsAndNoMore) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    } cases[] = {
        {0, 3, "0"},
        {12, 3, "12"},
        {12.5, 3, "12.5"},
        {-0.0004, 3, "0"}, // no "-0"
        {-3.14159, 3, "-3.142"},
        {1.0005, 3, "1.001"},
        {0.1 + 0.2, 3, "0.3"}, // no binary noise
        {123456789.123, 2, "123456789.12"},
        {2.5, 0, "3"},
        {std::nan(""), 3, "0"},
        {std::numeric_limits<double>::infinity(), 3, "0"},
        {1e300, 3, "1000000000"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendPdfNumber(out, c.v, c.decimals);
        EXPECT_EQ(out, c.text) << c.v;
    }
}

// A page of every kind of drawing, and a second of another size: qpdf accepts the file, a run of
// lines of one pen is one path, dashes and alpha are the file's own operators, no coordinate has
// more than three decimals and no point that is not finite gets in.
TEST(PdfWriterFile, EveryKindOfDrawingInAFileThatQpdfAccepts) {
    const std::string path = MakeTestFolder("pdf-writer") + "/all.pdf";
    FileWriter f(path);
    PdfWriter& w = f.writer;
    w.BeginPage(595.276, 841.89);
    w.SetLineWidth(0.5);
    for (int i = 0; i < 1000; ++i) {
        w.MoveTo(10 + i * 0.1, 10);
        w.LineTo(300, 20 + i * 0.3333333);
        w.PaintPath(PdfWriter::PaintKind::stroke);
    }
    const double dash[] = {7.3, 2.1};
    w.SetDash(dash, 2, 1.5);
    w.MoveTo(10, 500);
    w.LineTo(500, 500);
    w.LineTo(500, 700);
    w.PaintPath(PdfWriter::PaintKind::stroke);
    w.SetDash(nullptr, 0, 0);
    w.SetStrokeColour(1, 0, 0, 0.5);
    w.MoveTo(std::nan(""), 3);
    w.LineTo(std::numeric_limits<double>::infinity(), 4);
    w.LineTo(20, 600);
    w.LineTo(40, 620);
    w.PaintPath(PdfWriter::PaintKind::stroke);
    w.Save();
    w.Rect(100, 100, 200, 200);
    w.PaintPath(PdfWriter::PaintKind::clip);
    w.SetFillColour(0, 0, 1, 1);
    w.Rect(50, 50, 100, 100);
    w.Rect(70, 70, 20, 20);
    w.PaintPath(PdfWriter::PaintKind::eoFill);
    const std::uint8_t bricks[8] = {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
    w.SetFillPattern8x8(bricks, 0.5, 0.25, 0, 1, 1.5);
    w.Rect(150, 150, 100, 100);
    w.PaintPath(PdfWriter::PaintKind::fill);
    w.Restore();
    const std::uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 0, 0, 0, 0};
    const double at[6] = {100, 0, 0, 50, 300, 300};
    w.DrawImageRGBA(pixels, 2, 2, 8, false, at);
    const double turned[6] = {2, 0, 0, 1, 0, 0}; // widths bend with a stretch
    w.MoveTo(10, 10);
    w.LineTo(10, 100);
    w.PaintPathTransformed(PdfWriter::PaintKind::stroke, turned);
    w.BeginPage(14400, 200);          // the largest page a reader takes, a strip
    for (int i = 0; i < 40000; ++i) { // content in several streams
        w.MoveTo(i * 0.36, 0);
        w.LineTo(14400 - i * 0.36, 200);
        w.PaintPath(PdfWriter::PaintKind::stroke);
    }
    ASSERT_TRUE(f.Finish());

    const std::string check = Check(path);
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    EXPECT_NE(check.find("status=0"), std::string::npos) << check;
    const std::string info = CommandOutput("pdfinfo -f 1 -l 2 '" + path + "'");
    EXPECT_NE(info.find("595.276 x 841.89 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("14400 x 200 pts"), std::string::npos) << info;

    EXPECT_TRUE(std::regex_search(Slurp(path), std::regex(R"(/Contents \[(\d+ 0 R ){3,}\])")));

    const std::string content = Uncompressed(path);
    // The run, the dashed, the red, the stretched; on page 2 a path closed every 65536 elements.
    EXPECT_EQ(Count(content, "\nS\n"), 4 + 2);
    EXPECT_EQ(Count(content, " w\n"), 1); // the width once, not once a line
    EXPECT_NE(content.find("[7.3 2.1] 1.5 d"), std::string::npos);
    EXPECT_NE(content.find("/CA 0.5"), std::string::npos);
    EXPECT_NE(content.find("W n"), std::string::npos);
    EXPECT_NE(content.find("f*"), std::string::npos);
    EXPECT_NE(content.find("/Pattern cs /P0 scn"), std::string::npos);
    EXPECT_NE(content.find("/SMask"), std::string::npos);
    EXPECT_NE(content.find("20 600 m\n40 620 l"), std::string::npos); // the stretch after the bad points
    for (const char* bad : {"nan", "inf", "NaN"})
        EXPECT_EQ(content.find(bad), std::string::npos) << bad;
    EXPECT_FALSE(std::regex_search(content, std::regex(R"(\d\.\d{4,} [mlc]\n)")));
}

// A sink that stops taking bytes (a full disk) fails the file, wherever it stops.
TEST(PdfWriterFile, ASinkThatFailsFailsTheFile) {
    for (size_t budget : {size_t(0), size_t(20), size_t(200), size_t(2000)}) {
        size_t taken = 0;
        PdfWriter w([&](const void*, size_t n) {
            taken += n;
            return taken <= budget;
        });
        w.BeginPage(100, 100);
        for (int i = 0; i < 2000; ++i) {
            w.MoveTo(i, 0);
            w.LineTo(0, i);
            w.PaintPath(PdfWriter::PaintKind::stroke);
        }
        EXPECT_FALSE(w.Finish()) << budget;
        EXPECT_TRUE(w.Failed());
    }
}

namespace {

class PdfTextTest : public GuiTest {};

OSErr WriteTextPage(const std::string& path, const char* utf8, CGImageRef image) {
    FSIORefNum fork = 0;
    OSErr err = FSOpenForkPath(path.c_str(), fsWrPerm | fsCreateMissing, &fork);
    if (err != noErr) return err;
    CGRect media = CGRectMake(0, 0, 400, 200);
    CGContextRef pdf = CGPDFContextCreateWithFork(fork, &media);
    if (!pdf) return ioErr;
    CGContextBeginPage(pdf, &media);
    CGContextSelectFont(pdf, "Helvetica", 14, kCGEncodingUTF8);
    CGContextSetTextDrawingMode(pdf, kCGTextFill);
    CGContextShowTextAtPoint(pdf, 20, 150, utf8, std::strlen(utf8));
    if (image) CGContextDrawImage(pdf, CGRectMake(20, 20, 100, 60), image);
    CGContextEndPage(pdf);
    err = OSErr(CGContextRelease(pdf));
    OSErr closeErr = FSCloseFork(fork);
    return err != noErr ? err : closeErr;
}

} // namespace

TEST_F(PdfTextTest, TextsOfEveryScriptReadBackFromSubsetFonts) {
    const std::string folder = MakeTestFolder("pdf-text");
    const std::string path = folder + "/scripts.pdf";
    const char* text = "Łódź Žluťoučký Ωμέγα Щука 東京";
    ASSERT_EQ(WriteTextPage(path, text, nullptr), noErr);
    EXPECT_NE(Check(path).find("status=0"), std::string::npos) << Check(path);
    const std::string back = CommandOutput("pdftotext -enc UTF-8 '" + path + "' -");
    EXPECT_NE(back.find(text), std::string::npos) << back;
    // Every font embedded, each as a subset (the "emb sub" columns of pdffonts say yes, yes).
    const std::string fonts = CommandOutput("pdffonts '" + path + "'");
    std::regex row(R"((\S+)\s+CID TrueType\s+Identity-H\s+(yes|no)\s+(yes|no)\s+(yes|no))");
    int rows = 0;
    for (std::sregex_iterator it(fonts.begin(), fonts.end(), row), end; it != end; ++it, ++rows) {
        EXPECT_EQ((*it)[2], "yes") << fonts;
        EXPECT_EQ((*it)[3], "yes") << fonts;
        EXPECT_EQ((*it)[1].str()[6], '+') << fonts;
    }
    EXPECT_GE(rows, 2) << fonts; // the CJK characters come from a font of their own
}

TEST_F(PdfTextTest, AJpegImageGoesInAsItIs) {
    const std::string folder = MakeTestFolder("pdf-jpeg");
    // A JPEG made by another program: a page of ours rasterised by pdftoppm.
    ASSERT_EQ(WriteTextPage(folder + "/source.pdf", "JPEG", nullptr), noErr);
    CommandOutput("pdftoppm -jpeg -r 30 -singlefile '" + folder + "/source.pdf' '" + folder + "/picture'");
    const std::string jpeg = Slurp(folder + "/picture.jpg");
    ASSERT_GT(jpeg.size(), 100u);
    CGImageRef image = CGImageCreateWithFile((folder + "/picture.jpg").c_str());
    ASSERT_NE(image, nullptr);
    const std::string path = folder + "/with-image.pdf";
    EXPECT_EQ(WriteTextPage(path, "Image", image), noErr);
    CGImageRelease(image);
    EXPECT_NE(Check(path).find("status=0"), std::string::npos) << Check(path);
    const std::string bytes = Slurp(path);
    EXPECT_NE(bytes.find("/DCTDecode"), std::string::npos);
    EXPECT_NE(bytes.find(jpeg), std::string::npos); // the file's bytes, not decoded and coded again
}
