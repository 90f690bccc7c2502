#pragma once
// The measure ('meas'): the cell of one bar column and one staff. Its bar
// column owns it; its staff keeps a pointer to it in the slot of the column.

#include <cstdint>

#include "score/model/ScoreObject.h"

class CChunk;
class CEditTransaction;
class CStaff;
class CSystem;
class CZidWriter;

class CMeasure : public CScoreObject {
 public:
  explicit CMeasure(uint32_t id);
  // A staff that still holds the measure forgets it.
  ~CMeasure() override;

  CSystem* GetSystem() const { return m_system; }
  CStaff* GetStaff() const { return m_staff; }
  // Plain setters used when a column or a staff fills a slot.
  void SetBarColumn(CSystem* column, bool visible);
  void SetStaff(CStaff* staff) { m_staff = staff; }
  bool IsVisible() const { return m_visible; }
  void SetVisibleDirect(bool visible) { m_visible = visible; }
  // One step "Show / hide measure".
  void SetVisible(CEditTransaction* transaction, bool visible);

  // Places the measure in the cell of the column and the staff; the column
  // takes it over. A freshly attached measure is hidden until it is shown.
  void Attach(CSystem* column, CStaff* staff);
  // Takes the measure out of its cell and deletes it.
  void RemoveFromGrid();
  // Removes it undoably; undo brings it back shown or hidden as it was.
  void DeleteUndoable(CEditTransaction* transaction);

  // No chunks are held yet.
  CChunk* FindChunkById(uint32_t id) const;
  // A measure collects what it holds, not itself.
  void Collect(CScoreObjectList& list) override { (void)list; }
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;

 private:
  CSystem* m_system = nullptr;
  CStaff* m_staff = nullptr;
  bool m_visible = true;
};
