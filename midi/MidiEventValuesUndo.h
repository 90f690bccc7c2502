#pragma once
// Undoing the delete of an event makes a bare event of its class again with
// its id and tick. Before the delete, the event's own values are therefore
// set back to a bare event's through value steps, whose inverses give the
// re-made event its values back.

class CEditTransaction;
class CMidiTrackEvent;

// Records (and applies) the steps that give the event a bare event's
// values: controller number and value, pressures, key, pitch bend, meta
// number, text, tempo, SMPTE offset, key signature and data bytes. Notes,
// instruments and program changes are recorded by their own deleting
// routines. Nothing on a direct transaction.
void RecordMidiEventValues(CEditTransaction& transaction, CMidiTrackEvent& event);
