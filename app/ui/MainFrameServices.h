#pragma once
// What the main window reaches through others: the plug-in set-up and the
// plug-in editor of the built-in sounds player, the jukebox's windows and the
// transport of the active score document. Each is one small interface; the
// main window starts with stand-ins that have nothing to show, and the
// program installs the real ones where they exist.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/bars/DocumentTransport.h"
#include "playback/devices/MidiDeviceDialog.h"

class wxDocument;
class wxRect;
class wxWindow;

class IPluginSetup {
 public:
  virtual ~IPluginSetup() = default;
  // Runs the playback set-up modally; useForAll is its check box, in and
  // out. True for OK.
  virtual bool RunSetup(wxWindow* parent, bool& useForAll) = 0;
};

class IPluginEditor {
 public:
  virtual ~IPluginEditor() = default;
  // Whether the program plays through the built-in sounds player.
  virtual bool HasSoundHost() const = 0;
  virtual bool IsEditorVisible(int plugin) const = 0;
  // top: the editor's top on the screen; none lets the editor choose.
  virtual void ShowEditor(int plugin, std::optional<int> top) = 0;
  virtual void HideEditor(int plugin) = 0;
};

class IJukeboxWindows {
 public:
  virtual ~IJukeboxWindows() = default;
  virtual bool HasFloatingWindow() const = 0;
  virtual void RaiseFloatingWindow() = 0;
  // The jukebox dialog, modally; true for OK.
  virtual bool RunDialog(wxWindow* parent) = 0;
  virtual void ShowFloatingWindow() = 0;
};

// The drop-down list of the steps that Undo (57643) or Redo (57644) would
// take, placed under the button.
class IUndoRedoList {
 public:
  virtual ~IUndoRedoList() = default;
  // lines: the steps' names, nearest first; count: how many there are;
  // button: the button's rectangle on the screen.
  virtual void ShowList(int command, const std::vector<std::string>& lines, std::size_t count,
                        const wxRect& button) = 0;
  virtual bool IsListShown() const = 0;
};

struct TMainFrameServices {
  std::unique_ptr<IPluginSetup> pluginSetup;
  std::unique_ptr<IPluginEditor> pluginEditor;
  std::unique_ptr<IJukeboxWindows> jukebox;
  // The transport of a score document; AbsentDocumentTransport where the
  // document has no player.
  std::function<IDocumentTransport&(wxDocument&)> transportOf;
  std::unique_ptr<IUndoRedoList> undoRedoList;
  // The MIDI device set-up and the instrument settings dialogs, modally
  // over the main window; true for OK. Empty: the set-up is cancelled.
  std::function<bool(wxWindow*, CMidiDeviceDialog&)> runMidiDevices;
  std::function<bool(wxWindow*, std::vector<TMidiOutDevice>&)> runInstrumentSettings;
  // Runs the task window modally over the main window; empty: none.
  std::function<void(wxWindow*)> runTaskWindow;
};

// Services whose every part is missing from this program: no set-up, no
// sound host, no jukebox windows and a transport that plays nothing. The
// undo list is the main window's own (CDialogUndoRedo).
TMainFrameServices MakeAbsentMainFrameServices();
