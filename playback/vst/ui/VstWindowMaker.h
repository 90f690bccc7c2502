#pragma once
// The user interface's side of the built-in player's plug-in windows: the
// maker of editor windows and parameter dialogs the player asks, and the
// main window's plug-in set-up and editor services over the player in use.

#include <memory>

class IPluginEditor;
class IPluginSetup;
class IVstWindowMaker;

// The maker of the program's windows, with the main window as their parent.
IVstWindowMaker& GetProgramVstWindowMaker();

std::unique_ptr<IPluginSetup> MakeNativePluginSetup();
std::unique_ptr<IPluginEditor> MakeNativePluginEditor();
