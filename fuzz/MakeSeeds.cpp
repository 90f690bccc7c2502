// Writes the seed corpora of the fuzz targets from the project's own writers:
// scores with every object kind of the rich sample and as imports make them,
// pages of every compression, each settings-like file as the program writes
// it, and Standard MIDI Files of every event kind the reader knows.
//
// Usage: fuzz_seeds OUTPUT_FOLDER (one sub-folder per target).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "app/settings/PropertyItem.h"
#include "app/settings/PropertySet.h"
#include "editing/undo/EditTransaction.h"
#include "formatting/pages/PagePresets.h"
#include "formatting/styles/ETextStyleLib.h"
#include "import/buffer/MidiByteBuffer.h"
#include "import/niff/NiffBuilder.h"
#include "import/niff/NiffScoreFiles.h"
#include "import/xml/MusicXmlImport.h"
#include "import/xml/MusicXmlSamples.h"
#include "images/library/BmpFile.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "instruments/drums/DrumStyle.h"
#include "instruments/templates/DefaultTemplates.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "instruments/percussion/DrumSetTemplates.h"
#include "instruments/tab/TabTemplates.h"
#include "instruments/templates/NamesIni.h"
#include "platform/paths/Paths.h"
#include "platform/registry/RegistryFile.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/file/ZidWriter.h"
#include "score/layout/PageImageList.h"
#include "support/OldZidFile.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

void Copy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

// A seed that could not be written would leave a corpus that tests less
// than it seems to.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_seeds: could not write %s\n", what);
  std::exit(1);
}

// The rich sample holds every object kind the files know; the small one and
// a single cell give the fuzzer short inputs to start from.
void MakeScores(const fs::path& out) {
  {
    FileDocument rich;
    BuildRichSampleScore(rich);
    WriteFile(out / "rich.zid", ScoreBytes(*rich.score));
  }
  {
    FileDocument small;
    BuildSample(small);
    WriteFile(out / "sample.zid", ScoreBytes(*small.score));
  }
  FileDocument plain;
  WriteFile(out / "one-cell.zid", ScoreBytes(*plain.score));
  // An imported score holds what the importer makes, which edits rarely do.
  const fs::path xml = out / "rich.xml";
  WriteText(xml, RichMusicXml());
  CVarentolio4Doc imported;
  imported.SetScore(std::make_unique<CScore>());
  CMusicXmlImport importer(imported.GetScore(), nullptr);
  {
    CEditTransaction transaction(&imported, nullptr, imported.GetIdCounter());
    Require(importer.Import(transaction, xml.string()) == 1, "the imported score");
  }
  fs::remove(xml);
  WriteFile(out / "imported.zid", ScoreBytes(*imported.GetScore()));
}

// A small page of staff lines and a few note-like blobs.
void DrawPage(TImageRec* page, int type) {
  const int w = ImageGetWidth(page);
  const int h = ImageGetHeight(page);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = ImageGetRow(page, y);
    const int bytes = type == kPixelBilevel ? (w + 7) / 8 : w;
    std::memset(row, 0, static_cast<size_t>(bytes));
    const bool line = y % 8 == 4;
    for (int x = 0; x < w; ++x) {
      const bool ink = line || ((x / 6) % 5 == 0 && (y / 5) % 3 == 1);
      if (!ink) continue;
      if (type == kPixelBilevel) {
        row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
      } else {
        row[x] = 200;
      }
    }
  }
}

void MakePages(const fs::path& out) {
  const struct {
    const char* name;
    int type;
    int format;
  } pages[] = {
      {"bilevel-none.tif", kPixelBilevel, kFormatTiffNone},     {"bilevel-g4.tif", kPixelBilevel, kFormatTiffGroup4},
      {"bilevel-lzw.tif", kPixelBilevel, kFormatTiffLzw},       {"bilevel-packbits.tif", kPixelBilevel, kFormatTiffPackBits},
      {"bilevel.bmp", kPixelBilevel, kFormatBmp},               {"grey-none.tif", kPixelGrey, kFormatTiffNone},
      {"grey-lzw.tif", kPixelGrey, kFormatTiffLzw},             {"grey.bmp", kPixelGrey, kFormatBmp},
  };
  for (const auto& p : pages) {
    TImageRec page{};
    const TImageBlockGuard pageBlock(&page);
    if (ImageCreate(&page, 24, 40, p.type) != kImageOk) continue;
    DrawPage(&page, p.type);
    const TImageRec* records[] = {&page};
    if (SaveImages((out / p.name).string().c_str(), records, 1, p.format) != kImageOk) {
      std::fprintf(stderr, "cannot write %s\n", p.name);
    }
  }
}

// A PDF of one page of the size (points) with the content stream given, its
// cross-reference table where the offsets are.
std::string OnePagePdf(int width, int height, const std::string& content) {
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
          "] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < std::size(objects); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 5\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

void MakePdfs(const fs::path& out) {
  WriteText(out / "box.pdf", OnePagePdf(144, 108, "0 0 0 rg 18 36 36 36 re f"));
  WriteText(out / "lines.pdf", OnePagePdf(72, 72, "2 w 0 0 m 72 72 l S 0 72 m 72 0 l S"));
  WriteText(out / "text.pdf", OnePagePdf(72, 72, "BT /F1 12 Tf 10 10 Td (a) Tj ET"));
  // Beyond the pixels a page may have at the program's resolution.
  WriteText(out / "wide.pdf", OnePagePdf(6740, 6740, "0 0 0 rg 0 0 10 10 re f"));
}

// A score's page-image list (two length bytes, the list as a score holds
// it) followed by the page file beside the score.
void MakePageImageLists(const fs::path& out) {
  MakePages(out);
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(out)) pages.push_back(entry.path());
  for (const fs::path& path : pages) {
    TPageImageList list;
    (void)list.SetImage(0, "scan.tif", 0);
    (void)list.SetImage(2, "/gone/scan.tif", 1);
    CZidWriter writer;
    list.Write(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    std::ifstream in(path, std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string seed = {static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 0xff)};
    seed.append(bytes.begin(), bytes.end());
    WriteText(path.string() + ".list", seed + page);
    in.close();
    fs::remove(path);
  }
}

void MakeSystemTemplates(const fs::path& out) {
  Copy(fs::path(VARENTOLIO_RESOURCES) / "SysTempl.dat", out / "SysTempl.dat");
  WriteText(out / "one.dat", "1\nSolo Solo 40 42 1 4 - -\n 10 11 12 100 110 00A0B0 1 2\n");
}

void MakeExpressions(const fs::path& out) {
  Copy(fs::path(VARENTOLIO_RESOURCES) / "expressions.dat", out / "expressions.dat");
  WriteText(out / "short.dat", "@GERMAN\nLangsam|Slow\nabc\nno bar here\n@klingon\n|x|y\r\n");
}

void MakeHandOvers(const fs::path& out) {
  for (const std::string& line : {std::string(), std::string("\"/home/u/My Scores/a.zid\""), std::string("-r")}) {
    std::string message = "VRN1";
    for (int shift = 24; shift >= 0; shift -= 8) message.push_back(static_cast<char>((line.size() >> shift) & 0xff));
    WriteText(out / ("handover-" + std::to_string(line.size())), message + line);
  }
}

// The page states the recognition tests start from, as zidtool saved them.
void MakePageStates(const fs::path& out) {
  for (const char* name : {"last-system-hand-over.state", "short-staff-hand-over.state"}) {
    Copy(fs::path(VARENTOLIO_TEST_DATA) / "recognition" / "state" / name, out / name);
    Require(fs::exists(out / name), name);
  }
}

void MakeSettings(const fs::path& out) {
  CRegistryFile file(out / "settings.ini");
  const uint8_t bytes[] = {1, 2, 0xFE};
  Require(file.WriteInt("Settings", "92", 5) && file.WriteString("Settings", "147", "/home/user/names.ini") &&
              file.WriteString("Recent File List", "File1", "score one.zid") &&
              file.WriteBinary("ControlBars\\DefaultToolBar", "Palettes", bytes, sizeof bytes),
          "the settings seed");
}

// Every option the application declares, stored as the program stores it,
// beside a few values a user changed.
void MakeAppSettings(const fs::path& out) {
  CRegistryFile file(out / "application.ini");
  CVarentolio4App app(&file);
  app.InitSettings();
  file.BeginUpdate();
  for (const CPropertySet* set : {app.GetPropertySet(), app.GetSettingsSet()}) {
    for (const auto& [id, item] : set->GetItems()) Require(item->SaveToRegistry(file), "an option");
  }
  Require(file.EndUpdate(), "the application settings seed");
  MakeSettings(out);
}

void MakeTextStyles(const fs::path& out) {
  Require(CreateFolderPath(GetUserDataFolder()), "the user data folder");
  {
    CETextStyleLib library;
    library.RemoveAll();
    tagETextStyle style;
    style.SetName("Title");
    style.crColor = 0x00102030;
    library.Add(style);
    style.SetName("Lyrics");
    library.Add(style);
  }
  Copy(CETextStyleLib::GetLibraryPath(), out / "library.tsl");
}

void MakeTemplates(const fs::path& out) {
  WriteText(out / "instemp.def", kBuiltInTemplatesText);
}

// A style of two measures, and the same cut short after its header.
void MakeDrumStyles(const fs::path& out) {
  CDrumStyle style;
  style.SetCategory(16);
  style.AddEvent({0, 0, 0, 36, 500, 100});
  style.AddEvent({1, 2, 500, 42, 250, 80});
  const std::vector<uint8_t> bytes = style.ToBytes();
  WriteText(out / "swing.rvd", std::string(bytes.begin(), bytes.end()));
  WriteText(out / "empty.rvd", std::string(bytes.begin(), bytes.begin() + 15));
}

// The built-in presets, and a list of one preset with a non-ASCII name.
void MakePagePresets(const fs::path& out) {
  CPagePresetList list;
  list.SetDefaultPresets();
  Require(list.Save((out / "builtin.rvp").string()), "the built-in presets seed");
  TPageSetup mine = list.GetPresets().front();
  mine.Name = "Sch\xf6n";
  mine.PaperKind = kPaperCustom;
  CPagePresetList one;
  Require(one.Add(mine) && one.Save((out / "one.rvp").string()), "the one-preset seed");
}

void MakeTabTemplates(const fs::path& out) {
  TTabTemplateMap map;
  TTabTuning bass;
  bass.count = 4;
  map["Drop D"] = MakeTabTemplate("Drop D", TTabTuning());
  map["My Bass"] = MakeTabTemplate("My Bass", bass);
  WriteText(out / "two.dat", FormatTabTemplates(map));
}

void MakeDrumSetTemplates(const fs::path& out) {
  TDrumSetTemplateMap map;
  map["Jazz Kit"] = TDrumSetTemplate{"Jazz_Kit", TPercussionMaps()};
  map["Jazz Kit"].maps.Map(3)[12] = 0;
  WriteText(out / "one.dat", FormatDrumSetTemplates(map));
}

void MakeNames(const fs::path& out) {
  Require(WriteNamesIni(0, 0, (out / "names.ini").string()), "the names seed");
}

// Old score files: the test writer's sample at each version step of the old
// layout, and current files relabelled as old versions, whose bytes the old
// layout reads as anything but what it expects.
void MakeOldScores(const fs::path& out) {
  for (uint16_t version : {265, 272, 276, 280, 285, 291, 294, 299}) {
    WriteFile(out / ("old-sample-" + std::to_string(version) + ".zid"), OldZidBytes(OldSampleFile(version)));
  }
  FileDocument rich;
  BuildRichSampleScore(rich);
  FileDocument plain;
  const std::pair<const char*, std::vector<uint8_t>> current[] = {{"rich", ScoreBytes(*rich.score)},
                                                                  {"one-cell", ScoreBytes(*plain.score)}};
  for (const auto& [name, bytes] : current) {
    for (uint16_t version : {265, 285, 299}) {
      std::vector<uint8_t> relabelled = bytes;
      relabelled[4] = static_cast<uint8_t>(version >> 8);
      relabelled[5] = static_cast<uint8_t>(version);
      WriteFile(out / (std::string(name) + "-as-version-" + std::to_string(version) + ".zid"), relabelled);
    }
  }
}

// The rich document of the reader's tests and a small one-note file.
void MakeMusicXml(const fs::path& out) {
  WriteText(out / "rich.xml", RichMusicXml());
  WriteText(out / "one-note.xml",
            OnePart({std::string(kFourFour) +
                     "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration></note>"}));
}

// A Standard MIDI File of the given tracks (delta-timed event bytes each).
class CSmfWriter {
 public:
  CSmfWriter(int format, int division) : m_format(format), m_division(division) {}
  // Events of a track: delta time, then the event's bytes.
  CSmfWriter& Track(std::initializer_list<std::pair<int32_t, std::vector<uint8_t>>> events) {
    CMidiByteBuffer track{std::string{}};
    for (const auto& [delta, bytes] : events) {
      Require(track.WriteVarLen(delta) && track.Write(static_cast<int32_t>(bytes.size()), bytes.data()), "a track");
    }
    m_tracks.push_back(track.GetBytes());
    return *this;
  }
  std::vector<uint8_t> Bytes() const {
    CMidiByteBuffer file{std::string{}};
    bool ok = WriteId(file, "MThd") && file.WriteU32BE(6) && file.WriteU16BE(static_cast<uint32_t>(m_format)) &&
              file.WriteU16BE(static_cast<uint32_t>(m_tracks.size())) &&
              file.WriteU16BE(static_cast<uint32_t>(m_division));
    for (const std::vector<uint8_t>& track : m_tracks) {
      ok = ok && WriteId(file, "MTrk") && file.WriteU32BE(static_cast<uint32_t>(track.size())) &&
           file.Write(static_cast<int32_t>(track.size()), track.data());
    }
    Require(ok, "a MIDI file");
    return file.GetBytes();
  }

  static bool WriteId(CMidiByteBuffer& file, const char (&id)[5]) {
    return file.Write(4, reinterpret_cast<const uint8_t*>(id));
  }
  static bool WriteU32LE(CMidiByteBuffer& file, uint32_t value) {
    const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return file.Write(4, bytes);
  }

 private:
  int m_format;
  int m_division;
  std::vector<std::vector<uint8_t>> m_tracks;
};

const std::vector<uint8_t> kEnd = {0xFF, 0x2F, 0x00};

// A conductor track, a melody of straight and triplet notes with running
// status, controllers, a pitch bend and a lyric, and a drum track.
std::vector<uint8_t> RichMidi(int format) {
  CSmfWriter smf(format, 96);
  smf.Track({{0, {0xFF, 0x03, 0x05, 'T', 'i', 't', 'l', 'e'}},
             {0, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}},
             {0, {0xFF, 0x59, 0x02, 0xFE, 0x00}},
             {0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
             {288, {0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08}},
             {0, {0xFF, 0x51, 0x03, 0x05, 0x00, 0x00}},
             {576, kEnd}});
  smf.Track({{0, {0xC0, 0x49}},
             {0, {0xB0, 0x07, 0x64}},
             {0, {0xB0, 0x27, 0x10}},
             {0, {0x90, 0x3C, 0x50}},
             {96, {0x3C, 0x00}},
             {0, {0x40, 0x50}},
             {0, {0xFF, 0x05, 0x02, 'l', 'a'}},
             {32, {0x80, 0x40, 0x40}},
             {0, {0x90, 0x43, 0x50}},
             {32, {0x43, 0x00}},
             {0, {0x45, 0x50}},
             {32, {0x45, 0x00}},
             {0, {0xE0, 0x00, 0x50}},
             {0, {0x90, 0x47, 0x60}},
             {0, {0x90, 0x4A, 0x60}},
             {144, {0x80, 0x47, 0x00}},
             {0, {0x80, 0x4A, 0x00}},
             {0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
             {48, {0x90, 0x30, 0x40}},
             {480, {0x80, 0x30, 0x00}},
             {0, kEnd}});
  smf.Track({{0, {0x99, 0x24, 0x64}},
             {0, {0x99, 0x2A, 0x50}},
             {48, {0x89, 0x24, 0x00}},
             {0, {0x89, 0x2A, 0x00}},
             {48, {0x99, 0x26, 0x64}},
             {48, {0x89, 0x26, 0x00}},
             {0, kEnd}});
  return smf.Bytes();
}

void MakeMidi(const fs::path& out) {
  WriteFile(out / "rich-format1.mid", RichMidi(1));
  WriteFile(out / "rich-format2.mid", RichMidi(2));
  WriteFile(out / "one-note.mid",
            CSmfWriter(0, 480).Track({{0, {0x90, 0x3C, 0x40}}, {480, {0x80, 0x3C, 0x40}}, {0, kEnd}}).Bytes());
  // The same music in a RIFF container.
  const std::vector<uint8_t> smf = RichMidi(1);
  CMidiByteBuffer riff{std::string{}};
  const auto size = static_cast<uint32_t>(smf.size());
  Require(CSmfWriter::WriteId(riff, "RIFF") && CSmfWriter::WriteU32LE(riff, size + 12) && CSmfWriter::WriteId(riff, "RMID") &&
              CSmfWriter::WriteId(riff, "data") && CSmfWriter::WriteU32LE(riff, size) &&
              riff.Write(static_cast<int32_t>(size), smf.data()),
          "the RIFF file");
  WriteFile(out / "rich.rmi", riff.GetBytes());
}

// The MIDI seeds behind the dialog's choices: the defaults, and choices that
// quantise each way with tuplets and several voices.
void MakeMidiOptions(const fs::path& out) {
  const std::vector<uint8_t> choices[] = {{0x21, 0x66, 0x01, 0x03}, {0x00, 0x00, 0x00, 0x00},
                                          {0x12, 0x75, 0x0E, 0x04}};
  const std::vector<uint8_t> music = RichMidi(1);
  int n = 0;
  for (const std::vector<uint8_t>& prefix : choices) {
    std::vector<uint8_t> bytes = prefix;
    bytes.insert(bytes.end(), music.begin(), music.end());
    WriteFile(out / ("choices-" + std::to_string(++n) + ".mid"), bytes);
  }
}

}  // namespace

// NIFF files as the tests build them: header geometry, the time-slice layout,
// 32-bit string offsets, barline groups, notes, rests and chords, and their
// slurs, ties, tuplets, ornaments and other symbols.
void MakeNiff(const fs::path& out) {
  using namespace niff_test;
  const Bytes music = Cat({TimeSlice(1, 0), TimeSlice(2, 0), Barline(2), Barline(1), RepeatDots(), TimeSlice(1, 1000),
                           TimeSlice(2, 40), Barline(1), TimeSlice(2, 990), RepeatDots(), Barline(1), Barline(2)});
  WriteFile(out / "one-staff.nif", OneStaffFile({music}));
  const Bytes sliced = Staff({Chunk("sthd", {}), TimeSlice(1, 1000, 80), TimeSlice(2, 10), TimeSlice(1, 1000, 80)});
  WriteFile(out / "time-slices.nif",
            Form({NiffSetup(Info("6a", 2, 0), 14), Data({Page(2550, 3300, {System({sliced, sliced}), System({sliced})})})}));
  WriteFile(out / "two-pages.nif", TwoPageScore());
  WriteFile(out / "notes.nif", NotesScore());
  WriteFile(out / "symbols.nif", SymbolsScore());
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  ScratchUserFolders folders;
  CProgressTask::SetRunInline(true);
  const fs::path root = argv[1];
  const struct {
    const char* target;
    void (*make)(const fs::path&);
  } makers[] = {
      {"fuzz_score", MakeScores},         {"fuzz_page", MakePages},           {"fuzz_settings", MakeSettings},
      {"fuzz_text_styles", MakeTextStyles}, {"fuzz_templates", MakeTemplates}, {"fuzz_names", MakeNames},
      {"fuzz_musicxml", MakeMusicXml},   {"fuzz_musicxml_score", MakeMusicXml}, {"fuzz_page_turn", MakePages},
      {"fuzz_app_settings", MakeAppSettings}, {"fuzz_midi_file", MakeMidi}, {"fuzz_midi_score", MakeMidi},
      {"fuzz_midi_options", MakeMidiOptions}, {"fuzz_niff", MakeNiff},     {"fuzz_niff_score", MakeNiff},
      {"fuzz_old_zid", MakeOldScores},     {"fuzz_pdf", MakePdfs},             {"fuzz_page_images", MakePageImageLists},
      {"fuzz_system_templates", MakeSystemTemplates}, {"fuzz_handover", MakeHandOvers},
      {"fuzz_page_presets", MakePagePresets}, {"fuzz_expressions", MakeExpressions},
      {"fuzz_tab_templates", MakeTabTemplates}, {"fuzz_drumset_templates", MakeDrumSetTemplates},
      {"fuzz_drum_style", MakeDrumStyles}, {"fuzz_page_state", MakePageStates},
  };
  for (const auto& m : makers) {
    fs::create_directories(root / m.target);
    m.make(root / m.target);
  }
  return 0;
}
