#pragma once
// A MIDI document for the grid tests: one part of bars at division 120, the
// tracks asked for, and a grid whose rows are the part's tracks, laid out on
// a client area of a given size.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midiui/MidiOverGrid.h"
#include "platform/gfx/DeviceContext.h"

struct MidiGridModel {
  MidiGridModel(std::initializer_list<std::pair<int, int>> metres, int tracks) : model({}) {
    model.root->SetDivision(120);
    for (int i = 1; i < tracks; ++i)
      (void)model.part->InsertTrack(i, std::make_unique<CMidiTrack>(model.root->NewObjectId()));
    AppendBars(*model.part, metres);
    grid.SetDocument(&model.doc);
    grid.SetShowMasterTrack(true);
    grid.SetClientSize({640, 400});
    // A quarter of a pixel a tick and a row unit: bars of 4/4 are 120
    // pixels wide, rows 64 pixels high, with no rounding on the way.
    grid.SetScales(0.25, 0.25);
  }
  ~MidiGridModel() { grid.SetPart(nullptr); }

  // A note of the track in the bar; play values equal the written ones.
  CMidiNote* AddNote(int track, int bar, int32_t tick, int32_t length, int32_t pitch = 60) {
    auto* note = new CMidiNote(model.root->NewObjectId(), pitch, 90, tick, length);
    model.part->GetSystem(bar)->GetTrackMeasureAt(track)->InsertEvent(note);
    return note;
  }
  void Show() { grid.SetPart(model.part); }
  // The whole client area painted into an image of its size.
  std::unique_ptr<CDeviceContext> Paint() {
    const TGfxSize client = grid.GetClientSize();
    auto dc = std::make_unique<CDeviceContext>(client.cx, client.cy);
    grid.OnPrepareDC(*dc, false);
    grid.Paint(*dc, 96);
    return dc;
  }

  MidiDocumentModel model;
  CMidiOverGrid grid;
};
