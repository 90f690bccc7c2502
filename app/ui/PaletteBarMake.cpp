// The palettes' buttons and flyouts, and the pictures of their faces.

#include <wx/dcscreen.h>
#include <wx/minifram.h>

#include <algorithm>
#include <vector>

#include "app/ui/PaletteBar.h"
#include "app/ui/bars/HideOnClose.h"
#include "app/ui/bars/ToolBox.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "editing/undo/CommandIds.h"
#include "platform/strings/StringTable.h"

namespace {

// Builds the palette windows, their buttons and their flyouts from fixed tables. One table
// describes the palettes by index, another lists a flyout's tools by its window id. CreatePalettes
// makes a frame per palette with a tool box in it, fills the box with buttons, and hangs a flyout
// on those buttons that name one; the face pictures are computed from the command id. The frames,
// boxes, flyouts and rehearsal buttons end up in the bar's member arrays, which the tool selection
// code then works on.
constexpr int kNoFlyout = 0;
constexpr int kPaletteCloseBoxWidth = 18;
constexpr int kPlace = CRVToolBoxBtn::kPlaceHolder;
constexpr int kRehearsalFlyout = 16366;
constexpr int kKeySignatureFlyout = 16380;
// The faces of the tools: four pictures each from here on, in id order;
// the rehearsal marks have faces of their own, eight a mark.
constexpr int kFirstToolFace = 42000;
constexpr int kFirstRehearsalFace = 41577;

// A button whose flyout is kNoFlyout stands alone. In the table below, a button with a flyout
// starts with a command that is also one of that flyout's tools.
struct TPaletteButton {
  int command;
  int flyout;
};

// The width and height are those of one button, not of the palette; the palette's size comes from
// LayoutRows once the buttons are in.
struct TPaletteSpec {
  int width, height, perRow;
  std::vector<TPaletteButton> buttons;
};

// The order of the entries is the palette index, so entry 2 belongs to window id 16386. Moving an
// entry would put its buttons under another palette's id and title. The table is built on the
// first call and lives until the program ends, so references into it stay valid.
const std::vector<TPaletteSpec>& PaletteSpecs() {
  static const std::vector<TPaletteSpec> specs = {
      {23, 23, 2, {{16403, 16378}, {16409, 0}, {16425, 16377}, {16499, 16376}, {16410, 16375}, {16413, 0},
                   {16432, 16374}, {16415, 16373}, {16416, 16372}, {16421, 0}}},
      {23, 36, 2, {{16456, 0}, {16457, 0}, {16459, 0}, {16460, 0}, {16461, 0}, {16458, 0}, {16468, 0},
                   {16469, 0}, {16473, 0}, {16467, 16379}}},
      {23, 36, 2, {{16447, 16383}, {16546, 16382}, {16479, 16381}, {16490, 16380}}},
      {23, 23, 2, {{16436, 0}, {16563, 0}, {16548, 0}, {16439, 0}, {16434, 0}, {16435, 0}, {16437, 0},
                   {16438, 0}, {16440, 0}, {16416, 0}, {16418, 0}, {16420, 0}, {16441, 16371}, {16443, 16370},
                   {16556, 0}, {16557, 0}}},
      {47, 21, 1, {{16504, 0}, {16505, 0}, {16506, 0}, {16507, 0}, {16513, 16367}, {16516, 0}, {16517, 0}}},
      {69, 21, 1, {{16528, 0}, {16522, 16369}, {16527, 16368}}},
      {23, 23, 2, {{kPlace, 0}, {cmd::kNudgeMode, 0}, {16536, kRehearsalFlyout}, {16551, 0},
                   {16534, 0}, {16535, 0}, {16532, 0}, {16533, 0}, {16549, 0}, {16550, 0}}},
  };
  return specs;
}

// Both ends are included: IdRun(16416, 16420) gives five ids. A first above last gives an empty
// list.
std::vector<int> IdRun(int first, int last) {
  std::vector<int> ids;
  for (int id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

std::vector<int> Joined(std::vector<int> head, const std::vector<int>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The tools of a flyout by its window id.
std::vector<int> FlyoutTools(int flyoutId) {
  // The cases run from 16366 to 16383, one for each of the kFlyoutCount slots in m_flyouts. Any
  // other id gives an empty list, so its flyout would have no buttons.
  switch (flyoutId) {
    case 16366: return IdRun(16536, 16545);
    case 16367: return {16555, 16515, 16514, 16513, 16512, 16558, 16511, 16510, 16509, 16508, 16554};
    case 16368: return {16527, 16552, 16526};
    case 16369: return Joined(IdRun(16518, 16525), {16562});
    case 16370: return Joined(IdRun(16443, 16446), IdRun(16564, 16567));
    case 16371: return {16441, 16442};
    case 16372: return IdRun(16416, 16420);
    case 16373: return {16414, 16415};
    case 16374: return {16432, 16433};
    case 16375: return {16410, 16412, 16411};
    case 16376: return Joined(IdRun(16498, 16502), {16561, 16503});
    case 16377: return Joined({16431}, IdRun(16422, 16430));
    case 16378: return IdRun(16400, 16408);
    case 16379: return {16465, 16463, 16470, 16462, 16464, 16559, 16560, 16467, 16466, 16471, 16472};
    case 16380: return Joined(Joined(IdRun(16482, 16489), {kPlace}), IdRun(16490, 16496));
    case 16381: return Joined(IdRun(16474, 16481), {16497});
    case 16382: return {16546, 16547};
    case 16383: return {16447, 16452, 16453, 16448, 16454, 16455, 16450, 16451, 16449};
    default: return {};
  }
}

}  // namespace

// Rehearsal marks are tested first because tool ids in the general range include them. Their four
// pictures are stored as normal, pressed, disabled, hot, hence the reversed tail: the mark at
// offset 2 with numbers has b = 41577 + 16 + 4 = 41597 and returns 41597, 41600, 41599, 41598.
std::array<int, 4> PaletteButtonFaces(int commandId, bool rehearsalNumbers) {
  if (cmd::kToolRehearsalMarks.Contains(commandId)) {
    const int b = kFirstRehearsalFace + 8 * (commandId - cmd::kToolRehearsalMarks.first) + (rehearsalNumbers ? 4 : 0);
    return {b, b + 3, b + 2, b + 1};
  }
  int first = 0;
  // Tool 16403 gets 42000 + 4 * 3 = 42012 to 42015. The last tool, 16573, ends at 42695, so the
  // nudge button's block at 42800 does not overlap it.
  if (commandId >= 16400 && commandId <= 16573) first = kFirstToolFace + 4 * (commandId - 16400);
  else if (commandId == cmd::kNudgeMode) first = kFirstToolFace + 4 * 200;
  else return {0, 0, 0, 0};
  return {first, first + 1, first + 2, first + 3};
}

wxSize CPaletteBar::PaletteClientSize(const wxWindow& frame, wxSize buttons) {
  // The small frame is as wide as its title at least: the toolkit writes the
  // title in the small font six pixels in, the close box in the last 18.
  wxScreenDC measure;
  measure.SetFont(*wxSMALL_FONT);
  // A title 60 pixels wide needs 6 + 60 + 4 + 18 = 88 pixels, so two columns of 23-pixel buttons
  // would be widened to 88. The height is left as it was.
  const int titleWidth = 6 + measure.GetTextExtent(frame.GetLabel()).x + 4 + kPaletteCloseBoxWidth;
  return {std::max(buttons.x, titleWidth), buttons.y};
}

bool CPaletteBar::CreatePalettes(wxWindow* mainWindow) {
  m_mainWindow = mainWindow;
  if (!mainWindow) return false;
  // The first failure ends the loop, and the palettes after it keep null entries in m_windows and
  // m_boxes.
  for (int index : {2, 1, 0, 3, 5, 4, 6}) {
    if (!CreatePalette(index)) return false;
  }
  return true;
}

bool CPaletteBar::CreatePalette(int index) {
  const TPaletteSpec& spec = PaletteSpecs()[static_cast<size_t>(index)];
  const int id = kFirstPaletteId + index;
  auto* frame = new wxMiniFrame();
  // A small tool window above the main window; palettes never dock.
  if (!frame->Create(m_mainWindow, wxID_ANY, wxString::FromUTF8(LoadString(id)), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT |
                         wxFRAME_NO_TASKBAR)) {
    // Nothing refers to the frame yet, so it can be deleted directly, and the palette's slots stay
    // null.
    delete frame;
    return false;
  }
  // By default a closed frame is destroyed, which would leave m_windows and m_boxes pointing at
  // freed windows; this handler takes the close event instead.
  frame->Bind(wxEVT_CLOSE_WINDOW, HideFloatingWindowOnClose);
  // The palette id belongs to the box, while the frame around it has an automatic id. Code that is
  // handed a palette window has to cope with either of the two.
  auto* box = new CRVToolBox(frame, id, m_mainWindow);
  box->SetButtonSize(spec.width, spec.height);
  box->SetControlsPerRow(spec.perRow);
  for (const TPaletteButton& entry : spec.buttons) {
    const std::array<int, 4> faces = PaletteButtonFaces(entry.command);
    CRVToolBoxBtn* button = box->AddButton(entry.command, faces[0], faces[1], faces[2], faces[3]);
    // Kept so that SetRehearsalStyle can change its faces later; buttons start with the faces for
    // the style without numbers.
    if (entry.command == cmd::kToolRehearsalMarks.first) m_rehearsalButton = button;
    if (entry.flyout != kNoFlyout) MakeFlyoutButtons(*button, entry.flyout);
  }
  const wxSize size = box->LayoutRows();
  box->SetSize(size);
  frame->SetClientSize(PaletteClientSize(*frame, size));
  box->Bind(wxEVT_CONTEXT_MENU, [this, box](wxContextMenuEvent& event) {
    // A context menu asked for from the keyboard carries no position, so the pointer's place is
    // used.
    const wxPoint at = event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    OnContextMenu(*box, at);
  });
  frame->Bind(wxEVT_MOUSE_CAPTURE_CHANGED, [this, frame](wxMouseCaptureChangedEvent& event) {
    OnCaptureChanged(*frame);
    // Skipping lets the frame's own handling of the event go on.
    event.Skip();
  });
  m_windows[static_cast<size_t>(index)] = frame;
  m_boxes[static_cast<size_t>(index)] = box;
  return true;
}

void CPaletteBar::MakeFlyoutButtons(CRVToolBoxBtn& button, int flyoutId) {
  CRVToolBox* flyout = button.CreateFlyout(m_mainWindow, flyoutId);
  if (!flyout) return;
  // The key signatures come to 16 entries with the placeholder, which is the ninth, so eight a row
  // makes two full rows with the placeholder opening the second.
  if (flyoutId == kKeySignatureFlyout) flyout->SetControlsPerRow(8);
  for (int tool : FlyoutTools(flyoutId)) {
    const std::array<int, 4> faces = PaletteButtonFaces(tool);
    CRVToolBoxBtn* added = flyout->AddButton(tool, faces[0], faces[1], faces[2], faces[3]);
    // The index is the mark's offset from the first mark, and the array holds ten. A longer list
    // for this flyout needs a larger array, or this writes past its end.
    if (flyoutId == kRehearsalFlyout) m_rehearsalButtons[static_cast<size_t>(tool - cmd::kToolRehearsalMarks.first)] = added;
  }
  m_flyouts[static_cast<size_t>(flyoutId - kFirstFlyoutId)] = flyout;
}
