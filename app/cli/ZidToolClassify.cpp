// zidtool --classify: what every net of the recognition engine answers about
// one rectangle of a page file (BMP or TIFF), the page prepared and the
// engine built as a recognition worker prepares and builds them; with
// --text the characters the text reader reads there, with --digit the one
// digit it reads with the all-symbol net.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli/ZidToolCommands.h"
#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/pipeline/RecognitionDriver.h"

namespace zidtool {

namespace {

// "LEFT,TOP,WIDTH,HEIGHT" in page pixels, the size at least 1 by 1.
bool ParseClassifyRect(const std::string& text, TLocRect& rect) {
  int32_t values[4] = {};
  const char* at = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    if (end == at || value < -1000000 || value > 1000000) return false;
    values[i] = static_cast<int32_t>(value);
    if (*end != (i < 3 ? ',' : '\0')) return false;
    at = end + 1;
  }
  rect = {values[0], values[1], values[2], values[3]};
  return rect.width > 0 && rect.height > 0;
}

int ReadPageRectangle(const std::string& path, int page, const TLocRect& rect, bool digit) {
  std::vector<ocr::TTextGlyph> results;
  if (!ReadPageRectText(path, page, rect, digit, results)) {
    std::fprintf(stderr, "%s: page %d cannot be loaded for recognition\n", path.c_str(), page);
    return kExitFailed;
  }
  std::printf("File:     %s, page %d, rectangle %d,%d %d x %d\n", path.c_str(), page, rect.left, rect.top, rect.width,
              rect.height);
  std::string text;
  int line = 0;
  for (const ocr::TTextGlyph& g : results) {
    if (!text.empty() && g.lineId != line) text += ' ';
    line = g.lineId;
    if (g.status > 0) text += g.text;
  }
  std::printf("Text:     \"%s\"\n", text.c_str());
  for (const ocr::TTextGlyph& g : results) {
    std::printf("  %-4s alternative %-4s status %2d  line %d  box %d,%d %d x %d\n", ("\"" + g.text + "\"").c_str(),
                ("\"" + g.alternative + "\"").c_str(), g.status, g.lineId, g.left, g.top, g.right - g.left,
                g.bottom - g.top);
  }
  return 0;
}

}  // namespace

int ClassifyPageRectangle(const std::vector<std::string>& args) {
  bool text = false;
  bool digit = false;
  int page = 1;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--text") text = true;
    else if (args[i] == "--digit") digit = true;
    else if (args[i] == "--page" && i + 1 < args.size()) page = std::atoi(args[++i].c_str());
    else return Usage();
  }
  if (args.size() < 2 || page < 1 || (text && digit)) return Usage();
  TLocRect rect;
  if (!ParseClassifyRect(args[1], rect)) {
    std::fprintf(stderr, "%s: not a rectangle LEFT,TOP,WIDTH,HEIGHT of page pixels\n", args[1].c_str());
    return kExitUsage;
  }
  if (text || digit) return ReadPageRectangle(args[0], page, rect, digit);
  std::string failure;
  const std::vector<TNetAnswer> answers = ClassifyPageRect(args[0], page, rect, &failure);
  if (answers.empty()) {
    std::fprintf(stderr, "%s: page %d cannot be loaded for recognition%s%s\n", args[0].c_str(), page,
                 failure.empty() ? "" : ": ", failure.c_str());
    return kExitFailed;
  }
  std::printf("File:     %s, page %d, rectangle %d,%d %d x %d\n", args[0].c_str(), page, rect.left, rect.top,
              rect.width, rect.height);
  for (const TNetAnswer& a : answers) {
    if (a.loaded) {
      std::printf("  %-22s class %3d  score %.3f\n", a.net, a.answer.classId, a.answer.score);
    } else {
      std::printf("  %-22s not loaded\n", a.net);
    }
  }
  return 0;
}

}  // namespace zidtool
