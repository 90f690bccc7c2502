// Turns the string-table files (one "id<TAB>text" a line; '#' starts a comment
// line; C escapes such as \n allowed in the text) into a C++ source file with
// one sorted table, so the program carries its texts without a file to find.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: strgen OUT.cpp IN.tsv...\n";
    return 2;
  }
  std::map<long, std::string> table;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i]);
    if (!in) {
      std::cerr << "strgen: cannot read " << argv[i] << "\n";
      return 1;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      auto tab = line.find('\t');
      if (tab == std::string::npos) {
        std::cerr << argv[i] << ":" << lineNo << ": no tab\n";
        return 1;
      }
      long id = std::stol(line.substr(0, tab));
      std::string text = line.substr(tab + 1);
      if (!table.emplace(id, text).second && table[id] != text) {
        std::cerr << argv[i] << ":" << lineNo << ": id " << id << " defined twice\n";
        return 1;
      }
    }
  }
  std::ofstream out(argv[1]);
  out << "// Generated from resources/strings; do not edit.\n";
  out << "#include \"platform/strings/StringTable.h\"\n\n";
  out << "namespace string_table_data {\n";
  out << "extern const StringEntry kEntries[] = {\n";
  for (const auto& [id, text] : table) {
    std::string quoted;
    for (char c : text) {
      if (c == '"') quoted += "\\\"";
      else quoted += c;
    }
    out << "  {" << id << ", \"" << quoted << "\"},\n";
  }
  out << "  {-1, nullptr}};\n";
  out << "extern const int kEntryCount = " << table.size() << ";\n";
  out << "}  // namespace string_table_data\n";
  return out ? 0 : 1;
}
