#include "app/application/ZidFileType.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/paths/AtomicFile.h"
#include "platform/paths/Paths.h"
#include "platform/paths/ReadFile.h"
#include "platform/process/RunAndWait.h"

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
// character the key reserves. The file's string escapes apply before the
// key's quoting, so the quoting's backslash is written twice; a '%' is a field
// code unless doubled.
std::string ExecQuoted(const std::string& program) {
  std::string out;
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += "\\\\";
    if (c == '%') out += '%';
    out += c;
  }
  if (program.find_first_of(" \t\n\"'\\$`><~|&;*?#()") == std::string::npos) return out;
  return "\"" + out + "\"";
}

bool WriteWhenChanged(const std::string& path, const std::string& text, bool& changed) {
  std::string before;
  changed = false;
  if (ReadWholeFile(path, before, 1u << 20) && before == text) return true;
  changed = true;
  if (!CreateFolderPath(std::filesystem::path(path).parent_path().string())) return false;
  return WriteFileAtomically(path, text);
}

// A desktop entry's string value keeps to one line and escapes its
// backslashes.
std::string DesktopValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c != '\r') out += c;
  }
  return out;
}

}  // namespace

std::string ZidMimePackagePath() { return DataHome() + "/mime/packages/varentolio-zid.xml"; }
std::string ZidDesktopEntryPath() { return DataHome() + "/applications/varentolio.desktop"; }
std::string ProgramIconPath() {
  return DataHome() + "/icons/hicolor/scalable/apps/" + std::string(kProgramIconName) + ".svg";
}

bool RegisterDocumentFileType(const std::string& docStrings, const std::string& program) {
  const std::vector<std::string> parts = SplitLines(docStrings);
  // Without a file type id the strings name a kind the desktop is not told of.
  if (parts.size() < 6 || parts[5].empty()) return false;
  if (parts[4].size() < 2 || parts[4][0] != '.') return false;
  const std::string& extension = parts[4];
  const std::string& typeName = parts.size() > 6 && !parts[6].empty() ? parts[6] : parts[5];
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
      "Comment=" + DesktopValue(typeName) + "\n"
      "Exec=" + ExecQuoted(program) + " %f\n"
      "Icon=" + std::string(kProgramIconName) + "\n"
      "MimeType=" + kZidMimeType + ";\n"
      "Terminal=false\n"
      "Categories=AudioVideo;Audio;Music;\n";
  bool mimeChanged = false;
  if (!WriteWhenChanged(ZidMimePackagePath(), mime, mimeChanged)) return false;
  bool desktopChanged = false;
  if (!WriteWhenChanged(ZidDesktopEntryPath(), desktop, desktopChanged)) return false;
  // An installation without its icon still registers; the desktop then shows
  // its generic one.
  std::string icon;
  if (ReadWholeFile(GetProgramFilePath(kProgramIconResource), icon, 1u << 20)) {
    bool iconChanged = false;
    if (!WriteWhenChanged(ProgramIconPath(), icon, iconChanged)) return false;
  }
  // The desktop reads types from the database built out of the packages; it is
  // rebuilt only when the package changed (or was never built), so a start
  // that finds everything in place changes nothing.
  const std::string mimeFolder = DataHome() + "/mime";
  if (!mimeChanged && std::filesystem::exists(mimeFolder + "/mime.cache")) return true;
  return RunAndWait({"update-mime-database", mimeFolder});
}
