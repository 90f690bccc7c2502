#pragma once
// The score-level option pages (systems, score symbols, page numbers) that
// every document carries and that the application keeps as the starting
// values of new scores.

#include <cstdint>

class IPropertiesOwner;

// Option ids that code outside the dialogs reads.
namespace doc_option {
inline constexpr int32_t kPartNames = 8240;
inline constexpr int32_t kMeasureNumbers = 8243;
inline constexpr int32_t kRehearsalMarks = 8224;
inline constexpr int32_t kGraceNotes = 8320;
inline constexpr int32_t kMeasureNumbersRestored = 8299;
}  // namespace doc_option

// Declares pages 53002, 53001 and 54019 into the owner's property set, every
// option taken from the settings file when stored there.
void DeclareScoreOptionPages(IPropertiesOwner& owner);
