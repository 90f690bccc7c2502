#pragma once
// What opens the property-grid dialog of a settings store. The dialog is a
// window of the user interface, which installs the runner at start; without
// one every dialog counts as cancelled.

#include <cstdint>
#include <functional>

#include "platform/hooks/ProgramHook.h"

class IPropertiesOwner;

// The dialog's results.
inline constexpr int kPropertiesDialogOk = 1;
inline constexpr int kPropertiesDialogCancel = 2;

// owner: the store whose property set is shown; target: the user
// interface's handler of the command items' commands (null: the main
// window); documentFlag: a document's options; startPage: the string id of
// the page title shown first, -1 for none.
using TPropertiesDialogRunner =
    std::function<int(IPropertiesOwner& owner, void* target, bool documentFlag, int32_t startPage)>;
CProgramHook<TPropertiesDialogRunner>& ThePropertiesDialogRunner();
