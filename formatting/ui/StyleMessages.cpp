/*
 * Fills message texts from the string table with a style name or library path, and shows the
 * unreadable-library warning.
 */
#include "formatting/ui/StyleMessages.h"

#include "formatting/styles/ETextStyleLib.h"
#include "platform/strings/StringTable.h"
#include "platform/text/TextConvert.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr long kLibraryUnreadable = 9248;

// Replaces the first "%s" only; a text without one comes back unchanged. The argument is not
// searched, so a "%s" inside it stays literal.
std::string WithArgument(std::string text, const std::string& argument) {
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

}  // namespace

std::string StyleMessageText(long stringId, const std::string& styleName) {
  std::string name;
  ConvertToUtf8(styleName, kEncodingWestern, name);
  return WithArgument(LoadString(stringId), name);
}

void ReportUnreadableLibrary(wxWindow* parent) {
  (void)ShowMessage(WithArgument(LoadString(kLibraryUnreadable), CETextStyleLib::GetLibraryPath()),
                    EMessageIcon::kExclamation, EMessageButtons::kOk, parent);
}
