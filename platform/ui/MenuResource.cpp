/*
 * Builds a menu bar from a line-based text file and ties its items to the frame's command
 * handlers. The parser keeps a stack of open menus: "menu" pushes one, entries go into the top
 * one, and "end" hands it to its parent or to the bar. Command ids too high for a menu item are
 * replaced by fresh control ids, noted in a map. That map must then go to RouteMenuCommands, which
 * sends the events of the fresh ids on under the command ids.
 */
#include "platform/ui/MenuResource.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/paths/ReadFile.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr std::size_t kMenuFileLimit = 1u << 20;
// The highest id a menu item may have.
constexpr long kHighestItemId = 0x7ffe;
constexpr int kMaxDepth = 8;

// Turns a written \t into a real tab, which wxWidgets takes as the divider between label and
// shortcut. Other backslashes stay as they are.
std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 't') {
      out += '\t';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Keeps the spacing inside the rest, which reading word by word would lose: "item 100 Save As"
// with 2 words skipped gives "Save As".
std::string RestAfter(const std::string& line, size_t words) {
  size_t at = 0;
  for (size_t w = 0; w < words; ++w) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos) return {};
    at = line.find_first_of(" \t", at);
    if (at == std::string::npos) return {};
  }
  at = line.find_first_not_of(" \t", at);
  return at == std::string::npos ? std::string() : line.substr(at);
}

// Good for one Parse, since the stack of open menus is not cleared at its start. The command map
// is the caller's and must outlive the parser.
class CMenuParser {
 public:
  CMenuParser(std::string path, TMenuCommandMap& commands) : m_path(std::move(path)), m_commands(commands) {}

  // Stops at the first bad line and answers null with path, line number and reason in error; the
  // bar and the menus still open are then freed by their owners. On success the caller owns the
  // bar.
  wxMenuBar* Parse(const std::string& text, std::string& error) {
    auto bar = std::make_unique<wxMenuBar>();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      // getline removes only the line feed, so a file with CR LF endings would otherwise keep the
      // CR in its labels.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line[first] == '#') continue;
      std::istringstream words(line);
      std::string keyword;
      words >> keyword;
      if (!ParseLine(keyword, words, line, *bar)) {
        error = m_path + ":" + std::to_string(number) + ": " + m_why;
        return nullptr;
      }
    }
    if (!m_open.empty()) {
      error = m_path + ":" + std::to_string(number) + ": a menu is not closed by \"end\"";
      return nullptr;
    }
    return bar.release();
  }

 private:
  struct TOpenMenu {
    std::unique_ptr<wxMenu> menu;
    std::string title;
  };

  bool Fail(const char* why) {
    m_why = why;
    return false;
  }

  bool ParseLine(const std::string& keyword, std::istringstream& words, const std::string& line, wxMenuBar& bar) {
    if (keyword == "menu") {
      if (m_open.size() >= kMaxDepth) return Fail("menus nest too deep");
      const std::string title = Unescaped(RestAfter(line, 1));
      if (title.empty()) return Fail("a menu without a title");
      m_open.push_back({std::make_unique<wxMenu>(), title});
      return true;
    }
    if (m_open.empty()) return Fail("an entry outside every menu");
    wxMenu& menu = *m_open.back().menu;
    if (keyword == "item" || keyword == "check") {
      std::string idText;
      words >> idText;
      char* end = nullptr;
      const long id = std::strtol(idText.c_str(), &end, 10);
      // The end check refuses "12x", and the separate empty test is needed because strtol also
      // stops at the terminator of an empty text. A number too large for long saturates and fails
      // the range check.
      if (idText.empty() || *end != '\0' || id <= 0 || id > 65535) return Fail("an item without a command id");
      const std::string label = Unescaped(RestAfter(line, 2));
      if (label.empty()) return Fail("an item without a text");
      int item = static_cast<int>(id);
      if (id > kHighestItemId) {
        // A command such as 40000 is above 0x7ffe (32766), so the item gets a reserved id and the
        // map leads back to 40000. The prompt is still looked up by the command id.
        item = wxWindow::NewControlId();
        m_commands[item] = static_cast<int>(id);
      }
      // The item's prompt shows in the status bar while the item is chosen.
      const wxString help = wxString::FromUTF8(LoadPrompt(id));
      if (keyword == "check") menu.AppendCheckItem(item, wxString::FromUTF8(label), help);
      else menu.Append(item, wxString::FromUTF8(label), help);
      return true;
    }
    if (keyword == "separator") {
      menu.AppendSeparator();
      return true;
    }
    if (keyword == "end") {
      // Popped before it is attached, so that back() is now the parent. Once released, the menu
      // belongs to the bar or the parent menu.
      TOpenMenu closed = std::move(m_open.back());
      m_open.pop_back();
      const wxString title = wxString::FromUTF8(closed.title);
      if (m_open.empty()) bar.Append(closed.menu.release(), title);
      else m_open.back().menu->AppendSubMenu(closed.menu.release(), title);
      return true;
    }
    return Fail("an unknown keyword");
  }

  std::string m_path;
  TMenuCommandMap& m_commands;
  std::string m_why;
  std::vector<TOpenMenu> m_open;
};

}  // namespace

wxMenuBar* LoadMenuBar(const std::string& path, std::string& error, TMenuCommandMap& commands) {
  std::string text;
  if (!ReadWholeFile(path, text, kMenuFileLimit)) {
    error = path + ": cannot be read";
    return nullptr;
  }
  // Collected apart from the caller's map, so a failed parse leaves that map unchanged and the
  // control ids it reserved can be given back.
  TMenuCommandMap mapped;
  wxMenuBar* bar = CMenuParser(path, mapped).Parse(text, error);
  if (bar) commands.insert(mapped.begin(), mapped.end());
  else for (const auto& [item, command] : mapped) wxWindow::UnreserveControlId(item);
  return bar;
}

void RouteMenuCommands(wxFrame& frame, const TMenuCommandMap& commands) {
  for (const auto& [item, command] : commands) {
    // A plain copy, because lambdas cannot capture a structured binding before C++20.
    const int id = command;
    frame.Bind(
        wxEVT_MENU,
        [&frame, id](wxCommandEvent& chosen) {
          // Sent as a new event under the command id, so handlers bound to that id run as if the
          // item carried it.
          wxCommandEvent event(wxEVT_MENU, id);
          event.SetEventObject(&frame);
          event.SetInt(chosen.GetInt());
          // A command nobody carries out stays unhandled for the menu too.
          if (!frame.ProcessWindowEvent(event)) chosen.Skip();
        },
        item);
    frame.Bind(
        wxEVT_UPDATE_UI,
        [&frame, id](wxUpdateUIEvent& update) {
          wxUpdateUIEvent asked(id);
          asked.SetEventObject(&frame);
          if (!frame.ProcessWindowEvent(asked)) return;
          // Only states the command's handler really set are passed on; the others keep what the
          // item shows.
          if (asked.GetSetEnabled()) update.Enable(asked.GetEnabled());
          if (asked.GetSetChecked()) update.Check(asked.GetChecked());
        },
        item);
  }
}
