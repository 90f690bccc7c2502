/*
 * Holds text styles in a vector and finds, adds or merges them by index. FindOrAddFrom and
 * FindOrAdd search first and append when nothing matches, so repeated requests share an entry.
 * Appending leaves existing indices as they are, while removing an entry shifts the later ones,
 * which matters because texts store indices.
 */
#include "formatting/styles/ETextStyleMgr.h"

#include <cassert>
#include <cstdio>

#include "platform/strings/StringTable.h"

namespace {

struct TStandardStyle {
  long nameStringId;
  int32_t height;
  int32_t weight;
  uint8_t italic;
  uint32_t color;
};

// The order fixes the indices of the standard styles. Colours hold blue in the highest of their
// three bytes, so 0xFF0000 is blue, not red.
constexpr TStandardStyle kStandardStyles[CETextStyleMgr::kStandardStyleCount] = {
    {24580, -16, 0, 0, 0x000000},   // "Default"
    {24581, -13, 0, 0, 0xFF0000},   // "Lyric", blue
    {33209, -32, 700, 1, 0x000000},  // " Title"
    {33208, -18, 700, 1, 0x000000},  // " Composer"
    {33210, -12, 700, 1, 0x000000},  // " Part names"
};

constexpr const char* kStandardFace = "Times New Roman";
constexpr uint8_t kStandardCharSet = 1;

}  // namespace

CETextStyleMgr::CETextStyleMgr() : m_styles(kStandardStyleCount) {
  // The array was just made with room for every standard style.
  (void)SetDefaultStyles();
}

bool CETextStyleMgr::IsIndex(int i) const { return i >= 0 && i < GetSize(); }

// The assert is gone in builds with NDEBUG, so the caller must keep the index in range.
const tagETextStyle& CETextStyleMgr::GetAt(int i) const {
  assert(IsIndex(i));
  return m_styles[static_cast<size_t>(i)];
}

// The reference may dangle after Add, RemoveAt or SetSize, since the vector can move or drop its
// elements.
tagETextStyle& CETextStyleMgr::ElementAt(int i) {
  assert(IsIndex(i));
  return m_styles[static_cast<size_t>(i)];
}

bool CETextStyleMgr::SetAt(int i, const tagETextStyle& style) {
  if (!IsIndex(i)) return false;
  m_styles[static_cast<size_t>(i)] = style;
  return true;
}

int CETextStyleMgr::Add(const tagETextStyle& style) {
  m_styles.push_back(style);
  return GetSize() - 1;
}

// Later styles move down by one: after removing 6, the old 7 is 6, and stored indices above 6 need
// the same shift.
bool CETextStyleMgr::RemoveAt(int i) {
  if (!IsIndex(i)) return false;
  m_styles.erase(m_styles.begin() + i);
  return true;
}

bool CETextStyleMgr::SetSize(int n) {
  if (n < 0) return false;
  m_styles.resize(static_cast<size_t>(n));
  return true;
}

bool CETextStyleMgr::SetDefaultStyles() {
  // Checked before the first write, so a short array is left untouched.
  if (GetSize() < kStandardStyleCount) return false;
  for (int i = 0; i < kStandardStyleCount; ++i) {
    const TStandardStyle& standard = kStandardStyles[i];
    tagETextStyle& style = m_styles[static_cast<size_t>(i)];
    // The string table is UTF-8; the names are plain ASCII.
    style.SetName(LoadString(standard.nameStringId));
    style.lf.SetNumber(TFontRecord::kHeight, standard.height);
    style.lf.SetByte(TFontRecord::kCharSet, kStandardCharSet);
    style.lf.SetNumber(TFontRecord::kWeight, standard.weight);
    style.lf.SetByte(TFontRecord::kItalic, standard.italic);
    style.crColor = standard.color;
    style.lf.SetFaceNameBytes(kStandardFace);
  }
  return true;
}

int CETextStyleMgr::FindStyle(const tagETextStyle& style) const {
  for (int i = 0; i < GetSize(); ++i) {
    if (StylesEqual(m_styles[static_cast<size_t>(i)], style)) return i;
  }
  return -1;
}

int CETextStyleMgr::FindOrAddFrom(const CETextStyleMgr& other, int i) {
  if (!other.IsIndex(i)) return -1;
  const tagETextStyle& style = other.GetAt(i);
  int found = FindStyle(style);
  return found >= 0 ? found : Add(style);
}

void CETextStyleMgr::MergeFrom(const CETextStyleMgr& other, std::map<int, int>& map) {
  // If this array has 7 styles and other's entry 5 is new, it is appended as 7 and map gets (5,
  // 7); an equal entry 6 then finds that copy and also maps to 7. The style is looked up or
  // appended before emplace checks the key, even if map already holds i.
  for (int i = 0; i < other.GetSize(); ++i) map.emplace(i, FindOrAddFrom(other, i));
}

int CETextStyleMgr::FindRecognitionStyle(int size, bool italic) const {
  // The search skips the standard styles, so an upright size 16 does not match entry 0, whose
  // height is also -16. The name is not compared, so a style made in another way can match.
  for (int i = kStandardStyleCount; i < GetSize(); ++i) {
    const tagETextStyle& style = m_styles[static_cast<size_t>(i)];
    if (style.lf.GetHeight() == -size && style.lf.IsItalic() == italic) return i;
  }
  return -1;
}

int CETextStyleMgr::AddRecognitionStyle(int size, bool italic) {
  // The array can be empty, for instance after RemoveAll, and then there is no style to copy.
  if (!IsIndex(0)) return -1;
  // This is a copy, so the changes below leave style 0 alone and its other fields carry over.
  tagETextStyle style = GetAt(0);
  char name[tagETextStyle::kNameSize];
  std::snprintf(name, sizeof name, "Recognition %i", size);
  style.SetName(name);
  // Size 12 is stored as height -12, the form FindRecognitionStyle compares with.
  style.lf.SetNumber(TFontRecord::kHeight, -size);
  style.lf.SetByte(TFontRecord::kItalic, italic ? 1 : 0);
  return Add(style);
}

int CETextStyleMgr::FindOrAdd(int size, bool italic) {
  int found = FindRecognitionStyle(size, italic);
  return found >= 0 ? found : AddRecognitionStyle(size, italic);
}
