#include "app/application/ZidFileType.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/paths/AtomicFile.h"
#include "platform/paths/Paths.h"
#include "platform/paths/ReadFile.h"

namespace {

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] == '/' ? home : "/tmp") + "/.local/share";
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A desktop entry's Exec key quotes the program when it holds a space or a
// character the key reserves.
std::string ExecQuoted(const std::string& program) {
  if (program.find_first_of(" \t\"'\\$`") == std::string::npos) return program;
  std::string out = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool WriteWhenChanged(const std::string& path, const std::string& text) {
  std::string before;
  if (ReadWholeFile(path, before, 1u << 20) && before == text) return true;
  if (!CreateFolderPath(std::filesystem::path(path).parent_path().string())) return false;
  return WriteFileAtomically(path, text);
}

}  // namespace

std::string ZidMimePackagePath() { return DataHome() + "/mime/packages/varentolio-zid.xml"; }
std::string ZidDesktopEntryPath() { return DataHome() + "/applications/varentolio.desktop"; }

bool RegisterZidFileType(const std::string& docStrings, const std::string& program) {
  const std::vector<std::string> parts = SplitLines(docStrings);
  if (parts.size() < 7 || parts[4].size() < 2 || parts[4][0] != '.') return false;
  const std::string& extension = parts[4];
  const std::string& typeName = parts[6];
  const std::string mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + std::string(kZidMimeType) + "\">\n"
      "    <comment>" + XmlEscaped(typeName) + "</comment>\n"
      "    <glob pattern=\"*" + XmlEscaped(extension) + "\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  const std::string desktop =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Varentolio\n"
      "Comment=" + typeName + "\n"
      "Exec=" + ExecQuoted(program) + " %f\n"
      "MimeType=" + kZidMimeType + ";\n"
      "Terminal=false\n"
      "Categories=AudioVideo;Music;\n";
  return WriteWhenChanged(ZidMimePackagePath(), mime) && WriteWhenChanged(ZidDesktopEntryPath(), desktop);
}
