/*
 * Checks how MIDI events turn into the bytes of a standard MIDI file and back, and which class the
 * factory makes for a status and type. Writing goes through WrittenBytes into a byte buffer, and
 * the result is compared with literal bytes. Reading goes through SetDataBytes or ReadData, which
 * take the data without the leading status, type and length. Time signatures are the exception
 * among the events: they hold no metre of their own but use that of the bar they are placed in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "import/buffer/MidiByteBuffer.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiEventFactory.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiTempo.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A failed write is reported here, and the bytes written so far are still returned for the
// comparison.
Bytes WrittenBytes(const CMidiTrackEvent& event, int selector = 0) {
  CMidiByteBuffer buffer;
  EXPECT_TRUE(event.WriteMessages(buffer, selector));
  return buffer.GetBytes();
}

// Events of a 6/8 bar; the time signature is in the bar, the others are
// free-standing unless a case puts them in.
class EventBytes : public ::testing::Test {
 protected:
  CMidiMeasure* Measure() { return m.part->GetFirstSystem()->GetFirstMeasure(); }
  template <class TEvent>
  TEvent* Placed(TEvent* event) {
    // Being in the bar is what gives a time signature its metre; outside one it writes 4/4.
    Measure()->InsertEvent(event);
    return event;
  }

  MidiModel m{{{6, 8}}};
};

TEST_F(EventBytes, EveryKindWritesItsStandardFileBytes) {
  struct Case {
    const char* name;
    // Each case builds its event when its turn comes, so none can carry state over from another.
    std::function<std::unique_ptr<CMidiTrackEvent>()> make;
    Bytes bytes;
  };
  CMidiInstrument* oboe = m.root.CreateInstrument();
  oboe->SetChannel(3);
  oboe->SetName("Oboe");
  const Case cases[] = {
      {"tempo", [] { return std::make_unique<CMidiTempo>(1); }, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
      {"slowest tempo",
       [] {
         auto tempo = std::make_unique<CMidiTempo>(1);
         // The value needs more than the three bytes the file has for it. It is held at FF FF FF,
         // not cut to its low bytes 23 45 67.
         tempo->SetMicrosecondsPerQuarter(0x1234567);
         return tempo;
       },
       {0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF}},
      {"time signature outside a bar",
       [] { return std::make_unique<CMidiTimeSignature>(1); },
       {0xFF, 0x58, 0x04, 0x04, 0x02, 0x78, 0x08}},
      {"key -3 minor",
       [] {
         auto key = std::make_unique<CMidiMetaKeySignature>(1);
         // Three flats are written as a signed byte, -3 being 0xFD.
         key->SetKeyAndMode(-3, 1);
         return key;
       },
       {0xFF, 0x59, 0x02, 0xFD, 0x01}},
      {"sequence number 1",
       [] {
         auto number = std::make_unique<CMidiMetaNumber>(1, 0, kMidiMetaSequenceNumber);
         number->SetValue(1);
         return number;
       },
       {0xFF, 0x00, 0x02, 0x00, 0x01}},
      {"channel prefix 5",
       [] {
         auto number = std::make_unique<CMidiMetaNumber>(1, 0, kMidiMetaChannelPrefix);
         number->SetValue(5);
         return number;
       },
       {0xFF, 0x20, 0x01, 0x05}},
      {"instrument name",
       [oboe] {
         auto name = std::make_unique<CMidiInstrumentNameText>(1);
         // Two messages come out: a channel prefix with the instrument's channel 3, then the name.
         // The 0x00 between them is the delta time that the file format wants before the second
         // message.
         name->SetInstrument(oboe);
         return name;
       },
       {0xFF, 0x20, 0x01, 0x03, 0x00, 0xFF, 0x04, 0x04, 'O', 'b', 'o', 'e'}},
      {"marker",
       [] {
         auto text = std::make_unique<CMidiMetaText>(1, kMidiMetaMarker);
         text->SetMetaText("A");
         return text;
       },
       {0xFF, 0x06, 0x01, 'A'}},
      {"SMPTE offset",
       [] {
         auto smpte = std::make_unique<CMidiMetaSMPTE>(1);
         // The packed time is written from its lowest byte up, so 0x04030201 gives 01 02 03 04,
         // followed by the separate 5.
         smpte->SetSmpte(0x04030201, 5);
         return smpte;
       },
       {0xFF, 0x54, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05}},
      {"end of track", [] { return std::make_unique<CMidiMetaEOT>(1); }, {0xFF, 0x2F, 0x00}},
      {"sequencer data",
       [] {
         auto data = std::make_unique<CMidiMetaData>(1, 127);
         data->SetData({0x41, 0x10});
         return data;
       },
       {0xFF, 0x7F, 0x02, 0x41, 0x10}},
      {"system exclusive",
       [] {
         auto sysex = std::make_unique<CMidiSysExEvent>(1);
         // The length of 5 counts the closing F7 but not the F0 in front.
         sysex->SetData({0x7E, 0x7F, 0x09, 0x01, 0xF7});
         return sysex;
       },
       {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
      {"song position",
       [] {
         // The type byte 242 is written as part of the data, so two data bytes give a length of 3.
         auto common = std::make_unique<CMidiSysCommon>(1, 242);
         common->SetData({0x10, 0x00});
         return common;
       },
       {0xF7, 0x03, 0xF2, 0x10, 0x00}},
      {"note without instrument", [] { return std::make_unique<CMidiNote>(1, 60, 100, 0, 10); }, {0x90, 0x3C, 0x64}},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<CMidiTrackEvent> event = c.make();
    EXPECT_EQ(WrittenBytes(*event), c.bytes) << c.name;
  }
}

TEST_F(EventBytes, ATimeSignatureWritesTheMetreOfItsBar) {
  auto* metre = Placed(new CMidiTimeSignature(m.root.NewObjectId()));
  // The denominator is written as a power of two: 8 is 2 to the 3rd.
  EXPECT_EQ(WrittenBytes(*metre), (Bytes{0xFF, 0x58, 0x04, 0x06, 0x03, 0x78, 0x08}));
  EXPECT_EQ(metre->GetShortMessage(0), 147u << 24 | 6u << 16 | 3u << 8);
}

TEST_F(EventBytes, DataBytesReadBackIntoTheirEvents) {
  CMidiMetaKeySignature key(1);
  // Nine sharps are held to the limit of 7, and the unknown mode 5 becomes 0. A list with one byte
  // is refused.
  ASSERT_TRUE(key.SetDataBytes({0x09, 0x05}));
  EXPECT_EQ(key.GetKey(), 7);
  EXPECT_EQ(key.GetMode(), 0);
  EXPECT_FALSE(key.SetDataBytes({0x09}));

  CMidiSysCommon common(1, 0);
  CMidiByteBuffer reader(Bytes{0xF2, 0x10, 0x00});
  // The length covers the type byte, so 3 reads F2 and two bytes of data.
  ASSERT_TRUE(common.ReadData(3, reader));
  EXPECT_EQ(common.GetTypeByte(), 242);
  EXPECT_EQ(common.GetData(), (Bytes{0x10, 0x00}));
  EXPECT_EQ(WrittenBytes(common), (Bytes{0xF7, 0x03, 0xF2, 0x10, 0x00}));
  CMidiByteBuffer empty;
  // A length of zero empties the data but keeps the type from the read before.
  ASSERT_TRUE(common.ReadData(0, empty));
  EXPECT_EQ(common.GetTypeByte(), 242);
  EXPECT_TRUE(common.GetData().empty());
  CMidiByteBuffer shortOne(Bytes{0xF2});
  // Two bytes are asked for and one is there, so the read fails, as it does for a negative length.
  EXPECT_FALSE(common.ReadData(2, shortOne));
  EXPECT_FALSE(common.ReadData(-1, shortOne));

  CMidiTempo tempo(1);
  EXPECT_EQ(tempo.GetDataBytes(), (Bytes{0x07, 0xA1, 0x20}));
  // 0x0F4240 is 1000000 microseconds a quarter, which is 60 beats a minute.
  ASSERT_TRUE(tempo.SetDataBytes({0x0F, 0x42, 0x40}));
  EXPECT_EQ(tempo.GetBpm(), 60);
  EXPECT_FALSE(tempo.SetDataBytes({0x0F, 0x42}));

  CMidiMetaNumber number(1, 0, kMidiMetaSequenceNumber);
  ASSERT_TRUE(number.SetDataBytes({0x01, 0x02}));
  EXPECT_EQ(number.GetValue(), 0x102);
  EXPECT_FALSE(number.SetDataBytes({0x01}));

  CMidiInstrumentNameText name(1);
  name.SetMetaText("Horn");
  EXPECT_EQ(name.GetDataBytes(), (Bytes{'H', 'o', 'r', 'n'}));
}

// The data changes the bar itself. Numerator 0 falls back to 4, and the exponents 7 and 255 give
// denominator 4, while exponent 3 gives 8.
TEST_F(EventBytes, ATimeSignatureReadIntoABarSetsItsMetreWithinBounds) {
  struct Case {
    Bytes data;
    int32_t numerator;
    int32_t denominator;
  };
  const Case cases[] = {
      {{3, 2, 24, 8}, 3, 4},
      {{0, 3, 24, 8}, 4, 8},
      {{5, 7, 24, 8}, 5, 4},
      {{2, 255, 24, 8}, 2, 4},
  };
  auto* metre = Placed(new CMidiTimeSignature(m.root.NewObjectId()));
  for (const Case& c : cases) {
    ASSERT_TRUE(metre->SetDataBytes(c.data));
    const CMidiSystem* bar = m.part->GetFirstSystem();
    EXPECT_EQ(bar->GetNumerator(), c.numerator);
    EXPECT_EQ(bar->GetDenominator(), c.denominator);
    EXPECT_EQ(bar->GetClickValue(), 24);
  }
}

// Types without a class of their own still make an event that keeps the type, and an exclusive
// asked for with type 0 reports 240.
TEST_F(EventBytes, TheFactoryMakesTheClassOfEachStatusAndType) {
  struct Case {
    int32_t status;
    int32_t type;
    int32_t metaType;
  };
  const Case cases[] = {{kMidiNoteOn, 0, 0},        {kMidiMeta, 0, 0},   {kMidiMeta, 33, 33}, {kMidiMeta, 9, 9},
                        {kMidiMeta, 5, 5},          {kMidiMeta, 47, 47}, {kMidiMeta, 84, 84}, {kMidiMeta, 99, 99},
                        {kMidiSysCommon, 243, 243}, {kMidiSysEx, 0, 240}};
  for (const Case& c : cases) {
    std::unique_ptr<CMidiTrackEvent> event = CreateEvent(7, c.status, c.type);
    ASSERT_NE(event, nullptr) << c.status << " " << c.type;
    EXPECT_EQ(event->GetId(), 7u);
    EXPECT_EQ(event->GetMetaType(), c.metaType);
  }
  // The cast is only compared with null, since the event dies with the temporary pointer at the
  // end of the statement.
  EXPECT_NE(dynamic_cast<CMidiInstrumentNameText*>(CreateEvent(1, 255, 4).get()),
            nullptr);
  // A note-off gets no event from the factory, nor does 0x12, which is below the range of status
  // bytes; callers must expect null.
  EXPECT_EQ(CreateEvent(1, kMidiNoteOff, 0), nullptr);
  EXPECT_EQ(CreateEvent(1, 0x12, 0), nullptr);
}

}  // namespace
