#pragma once
// Message boxes with the string table's texts: a stop sign for critical
// errors, an exclamation mark for warnings, an information sign, and yes/no
// questions. They are modal dialogs, so a dialog hook sees each one.

#include <string>

class wxWindow;

enum class EMessageIcon { kStop, kExclamation, kInformation, kQuestion };
enum class EMessageButtons { kOk, kYesNo, kOkCancel };
// The answers, as the buttons give them.
enum class EMessageAnswer { kOk, kCancel, kYes, kNo };

EMessageAnswer ShowMessage(const std::string& text, EMessageIcon icon,
                           EMessageButtons buttons = EMessageButtons::kOk, wxWindow* parent = nullptr);
// The text of the string id, "%1" replaced by the argument when one is given.
EMessageAnswer ShowMessageId(long id, EMessageIcon icon, EMessageButtons buttons = EMessageButtons::kOk,
                             const std::string& argument = std::string(), wxWindow* parent = nullptr);
