#include "app/ui/dialogs/TrackToStaff.h"

#include "import/midi/MidiMeasureReconverter.h"

void InstallTrackToStaffWriter() {
  (void)TrackToStaffWriterHook().Exchange(ReconvertTrack);  // the program had none before
}
