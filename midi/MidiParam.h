#pragma once
// The value of one cell of the MIDI event grid: it turns the value into text
// and back, checks typed text, lists the entries of a drop-down list where
// the cell offers one, and hands itself to its event to make the undoable
// change. An event's CreateParam makes the parameter of a column; the view
// owns it and builds the editor window from it.

#include <cstdint>
#include <string>
#include <vector>

class CEditTransaction;
class CMidiTrackEvent;

class CMidiParam {
 public:
  CMidiParam(CMidiTrackEvent* event, int32_t column, std::string title)
      : m_column(column), m_title(std::move(title)), m_event(event) {}
  CMidiParam(const CMidiParam&) = delete;
  CMidiParam& operator=(const CMidiParam&) = delete;
  virtual ~CMidiParam() = default;

  virtual CMidiTrackEvent* GetEvent() const { return m_event; }
  // The characters an edit box takes; empty for any.
  virtual std::string GetAllowedChars() const { return {}; }
  virtual std::string Format() const { return {}; }
  virtual bool Validate(const std::string& text) const;
  // False, with the value unchanged, for text that gives none.
  virtual bool Parse(const std::string& text);
  virtual bool IsChanged() const { return true; }
  // The event takes the value in the transaction; afterwards the parameter
  // reads the event again, so that a second Apply does nothing. False
  // without an event, without a change, or when the event refused.
  virtual bool Apply(CEditTransaction& transaction);
  // Reads the value back from the event's text of the column.
  virtual void Refresh();

  // The drop-down list of the cell: its entries (none for an edit box), the
  // entry of the value, and the value of a chosen entry.
  virtual std::vector<std::string> GetEntries() const { return {}; }
  virtual int32_t GetSelectedEntry() const { return -1; }
  virtual bool SelectEntry(int32_t index);

  int32_t GetColumn() const { return m_column; }
  const std::string& GetTitle() const { return m_title; }
  // 1: the play tick and play length; any other value: tick and length.
  int32_t GetTimeSelector() const { return m_timeSelector; }
  void SetTimeSelector(int32_t selector) { m_timeSelector = selector; }

 private:
  int32_t m_column;
  std::string m_title;
  CMidiTrackEvent* m_event;
  int32_t m_timeSelector = 1;
};

class CMidiNumericParam : public CMidiParam {
 public:
  CMidiNumericParam(int32_t value, CMidiTrackEvent* event, int32_t column, std::string title, int32_t radix = 10);

  std::string GetAllowedChars() const override;
  std::string Format() const override;
  // A nonzero number, or a number that ends the text.
  bool Validate(const std::string& text) const override;
  // The leading number; "12abc" gives 12, "0x" fails.
  bool Parse(const std::string& text) override;
  bool IsChanged() const override { return m_value != m_reference; }
  void Refresh() override;
  bool SelectEntry(int32_t index) override;

  virtual int32_t GetValue() const { return m_value; }
  virtual bool IsInRange(int32_t /*value*/) const { return true; }
  virtual void SetValue(int32_t value) { m_value = value; }
  int32_t GetReferenceValue() const { return m_reference; }
  int32_t GetRadix() const { return m_radix; }

 protected:
  // The value and the reference both, as read from the event.
  void TakeValue(int32_t value);
  // strtol in the radix; false when the text gives no number.
  bool ReadNumber(const std::string& text, int32_t& value) const;

 private:
  int32_t m_value;
  int32_t m_reference;
  int32_t m_radix;
};

class CMidiNumericBoundParam : public CMidiNumericParam {
 public:
  // The value is kept as given; option id n (not 0) chooses the display by
  // the application's setting n: 0 shows percentages of the range.
  CMidiNumericBoundParam(int32_t value, int32_t minimum, int32_t maximum, CMidiTrackEvent* event, int32_t column,
                         std::string title, int32_t radix = 10, int32_t optionId = 0);

  std::string Format() const override;
  // A percentage always succeeds; a plain number is clamped.
  bool Parse(const std::string& text) override;
  bool SelectEntry(int32_t index) override;
  bool IsInRange(int32_t value) const override { return m_minimum <= value && value <= m_maximum; }
  // Clamped to the bounds.
  void SetValue(int32_t value) override;
  int32_t GetMinimum() const { return m_minimum; }
  int32_t GetMaximum() const { return m_maximum; }
  // The value shown as a percentage of the range, as the option chooses.
  bool ShowsPercent() const;

 protected:
 private:
  int32_t m_minimum;
  int32_t m_maximum;
  int32_t m_optionId;
};

class CMidiStringParam : public CMidiParam {
 public:
  // A negative maximum length takes texts of any length.
  CMidiStringParam(std::string value, CMidiTrackEvent* event, int32_t column, std::string title,
                   int32_t maximumLength = -1);

  std::string Format() const override { return m_value; }
  bool Validate(const std::string& /*text*/) const override { return true; }
  bool Parse(const std::string& text) override;
  bool IsChanged() const override { return m_value != m_reference; }
  void Refresh() override;

  const std::string& GetValue() const { return m_value; }

 private:
  std::string m_value;
  std::string m_reference;
  int32_t m_maximumLength;
};

// Bytes as upper-case hexadecimal pairs, each followed by a blank.
class CMidiHexDataParam : public CMidiParam {
 public:
  CMidiHexDataParam(const std::vector<uint8_t>& bytes, CMidiTrackEvent* event, int32_t column, std::string title,
                    int32_t extra = 0);

  std::string GetAllowedChars() const override;
  std::string Format() const override;
  bool Validate(const std::string& text) const override;
  // Tokens of up to three hexadecimal digits, one byte each (the low eight
  // bits); a longer token refuses the text.
  bool Parse(const std::string& text) override;
  bool IsChanged() const override { return m_value != m_reference; }
  void Refresh() override;

  const std::vector<uint8_t>& GetValue() const { return m_value; }
  int32_t GetExtra() const { return m_extra; }

 private:
  std::vector<uint8_t> m_value;
  std::vector<uint8_t> m_reference;
  int32_t m_extra;
};

// An absolute tick, shown as bar:beat:tick or as ticks by the application's
// setting; never below 0.
class CMidiTimeParam : public CMidiNumericParam {
 public:
  // Starts from the event's absolute play tick (0 outside a measure).
  CMidiTimeParam(CMidiTrackEvent* event, int32_t column);

  std::string GetAllowedChars() const override;
  std::string Format() const override;
  bool Validate(const std::string& text) const override;
  bool Parse(const std::string& text) override;
  void Refresh() override;
  void SetValue(int32_t value) override;

 protected:
  static bool ShowsTicks();
  // Takes a plain tick count typed while ticks are shown.
  bool ParseTicks(const std::string& text);
};

// A length in ticks from the event's tick, shown as bars:beats:ticks of the
// event's bar or as ticks.
class CMidiDurationParam : public CMidiTimeParam {
 public:
  // A note starts from its tied length.
  CMidiDurationParam(CMidiTrackEvent* event, int32_t column);

  std::string Format() const override;
  bool Validate(const std::string& text) const override;
  bool Parse(const std::string& text) override;
  void Refresh() override;
};

class CMidiPitchParam : public CMidiNumericBoundParam {
 public:
  CMidiPitchParam(int32_t pitch, CMidiTrackEvent* event, int32_t column);
  // The note names from 127 down to 0.
  std::vector<std::string> GetEntries() const override;
  int32_t GetSelectedEntry() const override { return 127 - GetValue(); }
  bool SelectEntry(int32_t index) override;
  void Refresh() override;
};

// A channel 0 to 15, or the voice slot 0 to 3 of an event on a staff's
// track; each entry carries its colour.
class CMidiChannelParam : public CMidiNumericBoundParam {
 public:
  CMidiChannelParam(int32_t channel, CMidiTrackEvent* event, int32_t column);
  bool IsVoiceMode() const { return m_voiceMode != 0; }
  std::vector<std::string> GetEntries() const override;
  int32_t GetSelectedEntry() const override { return GetValue() - GetMinimum(); }
  uint32_t GetEntryColour(int32_t index) const;
  void Refresh() override;

 private:
  uint8_t m_voiceMode;
};

class CMidiInstrumentParam : public CMidiNumericBoundParam {
 public:
  CMidiInstrumentParam(int32_t program, CMidiTrackEvent* event, int32_t column);
  // The instrument names of the event's name bank.
  std::vector<std::string> GetEntries() const override;
  int32_t GetSelectedEntry() const override { return GetValue(); }
  void Refresh() override;
};

class CMidiKeySignatureParam : public CMidiNumericBoundParam {
 public:
  CMidiKeySignatureParam(int32_t sharps, CMidiTrackEvent* event, int32_t column);
  // "3 b", "C", "2 #".
  std::string Format() const override;
  std::vector<std::string> GetEntries() const override;
  int32_t GetSelectedEntry() const override { return GetValue() + 7; }
  bool SelectEntry(int32_t index) override;
  void Refresh() override;
};

class CMidiTonalityParam : public CMidiNumericBoundParam {
 public:
  CMidiTonalityParam(int32_t mode, CMidiTrackEvent* event, int32_t column);
  std::string Format() const override;
  std::vector<std::string> GetEntries() const override;
  int32_t GetSelectedEntry() const override { return GetValue(); }
  void Refresh() override;
};

class CMidiMetrumNumerator : public CMidiNumericBoundParam {
 public:
  CMidiMetrumNumerator(int32_t numerator, CMidiTrackEvent* event, int32_t column);
  std::vector<std::string> GetEntries() const override;
  int32_t GetSelectedEntry() const override { return GetValue() - 1; }
  bool SelectEntry(int32_t index) override;
  void Refresh() override;
};

class CMidiMetrumDenominator : public CMidiNumericBoundParam {
 public:
  CMidiMetrumDenominator(int32_t denominator, CMidiTrackEvent* event, int32_t column);
  // "1", "2", "4" ... "64".
  std::vector<std::string> GetEntries() const override;
  int32_t GetSelectedEntry() const override;
  bool SelectEntry(int32_t index) override;
  void Refresh() override;
};
