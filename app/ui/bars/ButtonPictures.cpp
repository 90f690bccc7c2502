/*
 * Turns a picture id into a drawn button face. DrawButtonPicture offers the id to BarPicture,
 * VoicePicture and TaskPicture in turn, and the first that recognises it answers with a request
 * holding the art, the size and the state. DrawFacePicture then paints the ground, the art and an
 * optional word on a cairo surface, and FaceBitmapOfSurface copies the pixels into a wxBitmap with
 * alpha. Nothing is cached, so each call draws afresh.
 */
#include "app/ui/bars/ButtonPictures.h"

#include <cairo.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/ui/ControlBarFactory.h"
#include "app/ui/ToolModes.h"
#include "app/ui/bars/ButtonArt.h"

namespace {

// The order is part of the numbering: BarPicture casts id % 4 straight to this type. The other two
// lookups map their ids through tables of their own.
enum class EPictureState { kNormal, kHot, kDisabled, kPressed };

struct TPictureRequest {
  EButtonArt art = EButtonArt::kNone;
  int width = 0;
  int height = 0;
  EPictureState state = EPictureState::kNormal;
  // A word beside the picture, for the wide buttons of print preview.
  const char* word = nullptr;
  // Chooses the tile ground and lets the picture grow to 36 pixels instead of 28.
  bool taskTile = false;
};

constexpr int kVoiceShownNormal = 645;
constexpr int kVoiceHiddenNormal = 649;
constexpr int kVoiceButtonSize = 40;
constexpr int kTaskTileSize = 60;

const char* PrintPreviewWord(int command) {
  switch (command) {
    case 33207: return "Hand";
    case 375: return "Zoom";
    case 32818: return "Page";
    case 33199: return "Close";
    // Without a word the button shows its picture alone, centred.
    default: return nullptr;
  }
}

// A tool box's faces are numbered bar * 1000 + 4 * index + state.
std::optional<TPictureRequest> BarPicture(int id) {
  // An id of 2009, for example, splits into bar 2, index 9 / 4 = 2 and state 1, the hot face.
  const int barId = id / 1000;
  if (barId != kBarMain && barId != kBarZid && barId != kBarImage && barId != kBarNavigator &&
      barId != kBarPrintPreview) {
    return std::nullopt;
  }
  const std::vector<int>& commands = ControlBarButtons(barId);
  const size_t index = static_cast<size_t>((id % 1000) / 4);
  const TControlBarSpec* spec = FindControlBarSpec(barId);
  // A command of 0 marks a place in the list that has no face.
  if (!spec || index >= commands.size() || commands[index] == 0) return std::nullopt;
  TPictureRequest request;
  request.art = ButtonArtOfCommand(commands[index]);
  request.width = spec->buttonWidth;
  request.height = spec->buttonHeight;
  // The whole id can be used here because 1000 is a multiple of 4, so the bar's part leaves no
  // remainder.
  request.state = static_cast<EPictureState>(id % 4);
  if (barId == kBarPrintPreview) request.word = PrintPreviewWord(commands[index]);
  return request;
}

// The voice-visibility button's faces are kept normal, hot, disabled and
// pressed as 645, 647, 646, 644 (voices shown) and 649, 651, 650, 648.
std::optional<TPictureRequest> VoicePicture(int id) {
  for (const auto& [normal, art] : {std::pair{kVoiceShownNormal, EButtonArt::kVoiceShown},
                                    std::pair{kVoiceHiddenNormal, EButtonArt::kVoiceHidden}}) {
    // Each group of four starts one below its normal id. For 651 the first pass gives 651 - 644 =
    // 7 and goes on; the second gives 651 - 648 = 3, the hot face.
    const int offset = id - (normal - 1);
    if (offset < 0 || offset > 3) continue;
    static constexpr EPictureState kStates[4] = {EPictureState::kPressed, EPictureState::kNormal,
                                                 EPictureState::kDisabled, EPictureState::kHot};
    return TPictureRequest{art, kVoiceButtonSize, kVoiceButtonSize, kStates[offset], nullptr, false};
  }
  return std::nullopt;
}

// The task window's choices: three faces each, normal, pointed at and
// pressed, from the first id.
std::optional<TPictureRequest> TaskPicture(int id) {
  static constexpr std::pair<int, EButtonArt> kChoices[] = {
      {41712, EButtonArt::kRecentScore}, {41697, EButtonArt::kBrowseFolder}, {41721, EButtonArt::kScan},
      {41718, EButtonArt::kRecognise},   {41709, EButtonArt::kNewScore},     {41706, EButtonArt::kMidiToScore},
      {41703, EButtonArt::kMidiRecord},  {41700, EButtonArt::kImageEditor},
  };
  for (const auto& [first, art] : kChoices) {
    // The first ids lie at least three apart, so the ranges cannot overlap and the order of the
    // table does not matter. 41699 is 41697 + 2, the pressed face of its choice.
    if (id < first || id > first + 2) continue;
    static constexpr EPictureState kStates[3] = {EPictureState::kNormal, EPictureState::kHot,
                                                 EPictureState::kPressed};
    return TPictureRequest{art, kTaskTileSize, kTaskTileSize, kStates[id - first], nullptr, true};
  }
  return std::nullopt;
}

void SetFaceGrey(cairo_t* cr, int level) { cairo_set_source_rgb(cr, level / 255.0, level / 255.0, level / 255.0); }

// A raised or sunken edge one pixel wide around the rectangle.
void DrawFaceEdge(cairo_t* cr, double left, double top, double right, double bottom, bool sunken) {
  cairo_set_line_width(cr, 1);
  SetFaceGrey(cr, sunken ? 110 : 255);
  // The half-pixel offsets put the one-pixel line on pixel centres; on whole coordinates it would
  // be smeared over two rows or columns.
  cairo_move_to(cr, left + 0.5, bottom - 0.5);
  cairo_line_to(cr, left + 0.5, top + 0.5);
  cairo_line_to(cr, right - 0.5, top + 0.5);
  cairo_stroke(cr);
  SetFaceGrey(cr, sunken ? 255 : 110);
  cairo_move_to(cr, right - 0.5, top + 0.5);
  cairo_line_to(cr, right - 0.5, bottom - 0.5);
  cairo_line_to(cr, left + 0.5, bottom - 0.5);
  cairo_stroke(cr);
}

// The ground of a tool box face: none when normal or disabled (the button's
// own face shows), a light one when hot, a darker sunken one when pressed.
void DrawBarGround(cairo_t* cr, const TPictureRequest& request) {
  if (request.state == EPictureState::kHot) {
    cairo_set_source_rgb(cr, 225 / 255.0, 235 / 255.0, 250 / 255.0);
  } else if (request.state == EPictureState::kPressed) {
    SetFaceGrey(cr, 200);
  } else {
    return;
  }
  // The fill stays one pixel inside the button, leaving the border to the edge drawn next.
  cairo_rectangle(cr, 1, 1, request.width - 2, request.height - 2);
  cairo_fill(cr);
  DrawFaceEdge(cr, 0, 0, request.width, request.height, request.state == EPictureState::kPressed);
}

// A task choice is a rounded tile, pale blue while pointed at.
void DrawTaskGround(cairo_t* cr, const TPictureRequest& request, int shift) {
  if (request.state == EPictureState::kHot) cairo_set_source_rgb(cr, 225 / 255.0, 235 / 255.0, 250 / 255.0);
  else SetFaceGrey(cr, request.state == EPictureState::kPressed ? 200 : 235);
  // Two overlapping rectangles make a 56-pixel square without its 2 x 2 corners, which gives the
  // rounded look. Shifted by one when pressed, the tile ends at 59 and still fits its 60 pixels.
  cairo_rectangle(cr, 4 + shift, 2 + shift, 52, 56);
  cairo_rectangle(cr, 2 + shift, 4 + shift, 56, 52);
  cairo_fill(cr);
  DrawFaceEdge(cr, 2 + shift, 2 + shift, 58 + shift, 58 + shift, request.state == EPictureState::kPressed);
}

// Converts cairo's premultiplied 32-bit pixels to the separate, unmultiplied colour and alpha
// planes of wxImage. The surface must be ARGB32 and at least width by height; it stays the
// caller's to destroy.
wxBitmap FaceBitmapOfSurface(cairo_surface_t* surface, int width, int height) {
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(surface);
  wxImage image(width, height);
  image.InitAlpha();
  unsigned char* rgb = image.GetData();
  unsigned char* alpha = image.GetAlpha();
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows are stepped by the stride, as cairo may pad them beyond width * 4 bytes.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = row[x];
      const unsigned a = pixel >> 24;
      // Cairo keeps its colours multiplied by their coverage.
      const auto channel = [a](uint32_t value) {
        // Adding a / 2 rounds to nearest: a value of 64 at coverage 128 becomes (16320 + 64) / 128
        // = 128. Zero coverage is handled apart to avoid dividing by zero.
        return static_cast<unsigned char>(a == 0 ? 0 : std::min(255u, (value * 255 + a / 2) / a));
      };
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
      rgb[3 * at] = channel((pixel >> 16) & 0xFF);
      rgb[3 * at + 1] = channel((pixel >> 8) & 0xFF);
      rgb[3 * at + 2] = channel(pixel & 0xFF);
      alpha[at] = static_cast<unsigned char>(a);
    }
  }
  return wxBitmap(image);
}

// Paints from back to front: ground, picture, word. A pressed face moves its picture and word one
// pixel right and down.
wxBitmap DrawFacePicture(const TPictureRequest& request) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, request.width, request.height);
  cairo_t* cr = cairo_create(surface);
  const int shift = request.state == EPictureState::kPressed ? 1 : 0;
  if (request.taskTile) DrawTaskGround(cr, request, shift);
  else DrawBarGround(cr, request);
  // The picture is as large as the button leaves room for, at whole pixels
  // so that the 28-unit square's lines stay sharp on the usual buttons.
  const int side = std::min(request.height - (request.word ? 5 : 12), request.taskTile ? 36 : 28);
  // A voice button 40 pixels high gets min(40 - 12, 28) = 28, and a task tile of 60 gets min(48,
  // 36) = 36.
  const double scale = side / kButtonArtSize;
  const int left = request.word ? 4 : (request.width - side) / 2;
  const int top = (request.height - side) / 2;
  // The shift and scale are for the art only; the word below is placed in plain button pixels, so
  // they must be undone first.
  cairo_save(cr);
  cairo_translate(cr, left + shift, top + shift);
  cairo_scale(cr, scale, scale);
  DrawButtonArt(cr, request.art, request.state == EPictureState::kDisabled);
  cairo_restore(cr);
  if (request.word) {
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_font_extents_t font{};
    cairo_font_extents(cr, &font);
    SetFaceGrey(cr, request.state == EPictureState::kDisabled ? 150 : 40);
    // The baseline is set so that the font's ascent and descent together are centred in the
    // height, whatever letters the word has.
    cairo_move_to(cr, left + side + 4 + shift,
                  shift + (request.height + font.ascent - font.descent) / 2);
    cairo_show_text(cr, request.word);
  }
  // The surface holds the pixels and must outlive the copy; the context is no longer needed once
  // the drawing is done.
  cairo_destroy(cr);
  wxBitmap bitmap = FaceBitmapOfSurface(surface, request.width, request.height);
  cairo_surface_destroy(surface);
  return bitmap;
}

}  // namespace

wxBitmap DrawButtonPicture(int id) {
  std::optional<TPictureRequest> request = BarPicture(id);
  if (!request) request = VoicePicture(id);
  if (!request) request = TaskPicture(id);
  // A recognised id whose command has no art ends here too, without trying the other lookups.
  if (!request || request->art == EButtonArt::kNone) return wxBitmap();
  return DrawFacePicture(*request);
}

std::string ButtonPictureName(int command) { return ButtonArtName(ButtonArtOfCommand(command)); }
