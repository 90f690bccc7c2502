// Writes the seed corpora of the fuzz targets from the project's own writers:
// scores with every object kind of the rich sample, pages of every
// compression, and each settings-like file as the program writes it.
//
// Usage: fuzz_seeds OUTPUT_FOLDER (one sub-folder per target).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "formatting/styles/ETextStyleLib.h"
#include "import/xml/MusicXmlSamples.h"
#include "images/library/BmpFile.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "instruments/templates/DefaultTemplates.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "instruments/templates/NamesIni.h"
#include "platform/paths/Paths.h"
#include "platform/registry/RegistryFile.h"
#include "score/file/ScoreFileTestSupport.h"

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
    if (ImageCreate(&page, 24, 40, p.type) != kImageOk) continue;
    DrawPage(&page, p.type);
    const TImageRec* records[] = {&page};
    if (SaveImages((out / p.name).string().c_str(), records, 1, p.format) != kImageOk) {
      std::fprintf(stderr, "cannot write %s\n", p.name);
    }
    ImageRelease(&page);
  }
}

// A seed that could not be written would leave a corpus that tests less
// than it seems to.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_seeds: could not write %s\n", what);
  std::exit(1);
}

void MakeSettings(const fs::path& out) {
  CRegistryFile file(out / "settings.ini");
  const uint8_t bytes[] = {1, 2, 0xFE};
  Require(file.WriteInt("Settings", "92", 5) && file.WriteString("Settings", "147", "/home/user/names.ini") &&
              file.WriteString("Recent File List", "File1", "score one.zid") &&
              file.WriteBinary("ControlBars\\DefaultToolBar", "Palettes", bytes, sizeof bytes),
          "the settings seed");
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

void MakeNames(const fs::path& out) {
  Require(WriteNamesIni(0, 0, (out / "names.ini").string()), "the names seed");
}

// The rich document of the reader's tests and a small one-note file.
void MakeMusicXml(const fs::path& out) {
  WriteText(out / "rich.xml", RichMusicXml());
  WriteText(out / "one-note.xml",
            OnePart({std::string(kFourFour) +
                     "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration></note>"}));
}

}  // namespace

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
      {"fuzz_musicxml", MakeMusicXml},
  };
  for (const auto& m : makers) {
    fs::create_directories(root / m.target);
    m.make(root / m.target);
  }
  return 0;
}
