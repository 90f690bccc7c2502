#pragma once
// What the undo history tells the document's autosave: one more edit was
// recorded, undone or redone. The autosave counts these and saves a recovery
// copy now and then.

class IAutosaveTick {
 public:
  virtual ~IAutosaveTick() = default;
  virtual void OnUndoTick() = 0;
};
