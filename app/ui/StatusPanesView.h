#pragma once
// A view that writes the main window's status panes. The main window clears
// the panes whenever another view becomes active, so that nothing of the
// previous one stays (its page count, image size or zoom), and then asks the
// active view to write its own.

class IStatusPanesView {
 public:
  virtual ~IStatusPanesView() = default;
  virtual void ShowStatusPanes() = 0;
};
