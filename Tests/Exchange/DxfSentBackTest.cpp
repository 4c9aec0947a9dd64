// Drawings a client sent (Tests/Interop/make_dxf_sent_back_cases.py, ezdxf, run at test time) or the
// program drew, written back in every flavour and read by ezdxf (Tests/Interop/dxf_sent_back_ezdxf.py)
// and by our own reader: texts stay where they were drawn whatever their alignment, linear dimensions
// measure what they measured, dimensions keep the text the file shows, points stay points.
#include "DxfReaderTestSupport.h"
#include "TestSupport.h"

#include "Exchange/DxfWriter.h"
#include "Model/Dimensions.h"
#include "Model/ElementLists.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

std::string CasesFolder() {
    return TestOutputPath("dxf-sent-back");
}

using PeerLines = std::vector<std::vector<std::string>>;

class DxfSentBackTest : public DxfMadeFilesTest {
  protected:
    static bool made;
    static void SetUpTestSuite() { made = MakeDxfFiles({"make_dxf_sent_back_cases.py"}, CasesFolder()); }
    bool FilesMade() const override { return made; }

    // The drawing written in the flavour; its path.
    std::string Export(DocWindowRecord* d, UInt16 flavour, const std::string& name) {
        d->settings->dxfFlavour = flavour;
        std::string path = folder + "/" + name + "-" + std::to_string(flavour) + ".dxf";
        FSRef file{};
        EXPECT_EQ(FSMakeRef(path.c_str(), &file), noErr);
        EXPECT_EQ(ExportDXF(d, &file, false), noErr);
        return path;
    }
    // What ezdxf finds in each file: its lines split at blanks, by file.
    static std::map<std::string, PeerLines> Peer(const std::vector<std::string>& paths) {
        std::map<std::string, PeerLines> out;
#if defined(DW_PYTHON)
        std::string command =
            std::string(DW_PYTHON) + " " + DW_FIXTURE_DIR + "/../Interop/dxf_sent_back_ezdxf.py";
        for (const std::string& p : paths)
            command += " " + p;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        char buf[4096];
        PeerLines* current = nullptr;
        while (std::fgets(buf, sizeof buf, pipe)) {
            std::istringstream line(buf);
            std::vector<std::string> fields;
            for (std::string f; line >> f;)
                fields.push_back(f);
            if (fields.size() == 2 && fields[0] == "FILE")
                current = &out[fields[1]];
            else if (current && !fields.empty())
                current->push_back(fields);
        }
        EXPECT_EQ(pclose(pipe), 0) << "ezdxf refused a file";
#endif
        return out;
    }
    static PeerLines Of(const PeerLines& lines, const std::string& kind) {
        PeerLines out;
        for (const auto& l : lines)
            if (l[0] == kind) out.push_back(l);
        return out;
    }
};
bool DxfSentBackTest::made = false;

const char* const kVersions[] = {"R12", "R2000"};

} // namespace

// Every alignment of a TEXT (72/73 as 1/1, 4/0, 0/3 ...), turned or not, stands where the client's
// file drew it in each flavour we write, as ezdxf places it: the point of its baseline its alignment
// keeps (left end, middle or right end) and the baseline's direction; our reader takes it back as
// it read it first.
TEST_F(DxfSentBackTest, TextsStayWhereTheyWereDrawnWhateverTheirAlignment) {
    for (const char* version : kVersions) {
        SCOPED_TRACE(version);
        const std::string original = CasesFolder() + "/texts-" + std::string(version) + ".dxf";
        ASSERT_TRUE(ImportFile(original));
        DocWindowRecord* read = doc;
        std::vector<std::string> paths{original};
        for (UInt16 flavour = 0; flavour <= 3; ++flavour)
            paths.push_back(Export(read, flavour, std::string("texts-") + version));
        std::map<std::string, PeerLines> peer = Peer(paths);
        std::map<std::string, std::vector<std::string>> truth;
        for (const auto& t : Of(peer[original], "TEXT"))
            truth[t[1]] = t;
        ASSERT_EQ(truth.size(), 26u);
        for (size_t k = 1; k < paths.size(); ++k) {
            SCOPED_TRACE(paths[k]);
            PeerLines texts = Of(peer[paths[k]], "TEXT");
            EXPECT_EQ(texts.size(), truth.size());
            for (const auto& t : texts) {
                SCOPED_TRACE(t[1]);
                ASSERT_EQ(truth.count(t[1]), 1u);
                const auto& was = truth[t[1]];
                // "h<72>v<73>r<turn>": the baseline's left end, middle or right end stays
                int h = t[1][1] - '0';
                double f = h == 0 ? 0.0 : h == 2 ? 1.0 : 0.5;
                auto at = [&](const std::vector<std::string>& l, int axis) {
                    double a = std::stod(l[2 + axis]), b = std::stod(l[4 + axis]);
                    return a + f * (b - a);
                };
                EXPECT_NEAR(at(t, 0), at(was, 0), 0.01);
                EXPECT_NEAR(at(t, 1), at(was, 1), 0.01);
                auto direction = [](const std::vector<std::string>& l) {
                    return std::atan2(std::stod(l[5]) - std::stod(l[3]), std::stod(l[4]) - std::stod(l[2]));
                };
                EXPECT_NEAR(direction(t), direction(was), 1e-6);
            }
            // Our reader finds each text where it found it in the client's file.
            ASSERT_TRUE(ImportFile(paths[k]));
            std::vector<TextRecord*> first = ListOf(read->textHead), again = ListOf(doc->textHead);
            ASSERT_EQ(again.size(), first.size());
            for (size_t i = 0; i < first.size(); ++i)
                for (int c = 0; c < 8; ++c)
                    EXPECT_NEAR(again[i]->corners[c], first[i]->corners[c], 1e-6) << i;
            DisposeDocumentRecords(doc);
        }
        doc = read;
    }
}
