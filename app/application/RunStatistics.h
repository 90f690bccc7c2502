#pragma once
// The run statistics that the about box shows on request: the program's
// version, how often it was started, how long it has run in all, what it
// has recognised and converted, and when it was built.

#include <cstdint>
#include <string>

class CVarentolio4App;

// The version the about box names.
inline constexpr char kProgramVersionText[] = "4.0";

struct TRunStatistics {
  std::string version;
  int32_t starts = 0;
  // Seconds of all earlier runs and of this one so far.
  uint64_t runningSeconds = 0;
  int32_t recognitions = 0;
  int32_t midiConversions = 0;
  // The compiler's form: "Mmm dd yyyy", the day padded with a blank.
  std::string buildDate;
};

// The statistics as the settings hold them now: settings 146 (starts), 178
// (seconds of earlier runs, to which the whole seconds since this run's
// start tick are added), 144 (recognitions) and 145 (conversions).
TRunStatistics CollectRunStatistics(const CVarentolio4App& app, uint64_t nowTick);

// The form's places filled in order: %s the version, %d the starts,
// %d:%02d:%02d the running time, %d the recognitions, %d the conversions,
// %s the build date. Places the form has beyond those, and places of
// another kind than the value's, stay empty; "%%" is a percent sign.
std::string FormatRunStatistics(const std::string& form, const TRunStatistics& statistics);

// The date this file was compiled, in the compiler's form.
std::string GetBuildDate();
