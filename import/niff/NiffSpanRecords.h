#pragma once
// What a NIFF import keeps of slurs, ties, tuplets and ornament lines while
// their other end is still to come: ties until the whole file is read,
// slurs and ornament lines until their staff is done, tuplets for one pass
// over one staff.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class CNoteChunk;
class CStemChunk;

// The note heads whose tie to the next note waits for the whole file.
class CTieBegs {
 public:
  struct tie_beg {
    CNoteChunk* note = nullptr;
    // -1 above, 1 below, 0 as the tie chooses.
    int32_t side = 0;
    bool hidden = false;
  };
};

// A slur of one staff: its first and last chord as they come.
class CSlurData {
 public:
  struct data {
    CStemChunk* first = nullptr;
    CStemChunk* last = nullptr;
    // -1 above, 1 below.
    int32_t side = -1;
    bool hidden = false;
  };
};

// A trill line of one staff, in layout units from the system's left edge.
class CTrilData {
 public:
  struct data {
    std::optional<int32_t> start;
    std::optional<int32_t> end;
    uint8_t accidental = 0;
    // -1 for a line without identifier.
    int32_t identifier = -1;
    bool hidden = false;
  };
};

// The open tuplets of one pass over one staff.
class CTuplData {
 public:
  struct data {
    int32_t identifier = -1;
    int32_t notes = 0;
    int32_t seen = 0;
    int32_t actual = 0;
    int32_t normal = 0;
    int32_t side = 0;
    bool hidden = false;
  };

  // A tuplet of that many notes; it waits for its first chord.
  void Open(const data& tuplet);
  // One more note of the tuplet; done with its last one.
  void Advance(int32_t identifier);
  // The tuplets waiting for the next chord, last first, each once; the list
  // is emptied, and identifiers no longer open are dropped.
  std::vector<data*> TakePending();

 private:
  std::vector<int32_t> m_pending;
  std::map<int32_t, data> m_open;
};
