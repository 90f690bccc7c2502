#pragma once
// The application's commands that need no open document: new MIDI documents
// (also for MIDI input), the last document again, the printer set-up, how
// scans reach the program, how the MIDI views show times and velocities,
// the about box, the dealers list and the help commands.

#include <functional>

#include "platform/hooks/ProgramHook.h"

class CMainFrame;
class wxPrintData;
class wxWindow;

// The about box (57664), run modally over the window, and the dealers list
// (32948), run modally without a parent; tests replace them.
using TAboutBoxCommand = std::function<void(wxWindow* parent)>;
using TDealersListRunner = std::function<void()>;
CProgramHook<TAboutBoxCommand>& AboutBoxHook();
CProgramHook<TDealersListRunner>& DealersListHook();

// The printer settings of the run, which printing starts from: the printer's
// defaults until Print Setup chose others.
wxPrintData& GetProgramPrintData();

// Binds the commands and their menu states on the main window.
void InstallApplicationCommands(CMainFrame& frame);
