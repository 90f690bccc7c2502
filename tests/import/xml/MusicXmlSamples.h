#pragma once
// MusicXML texts for the tests and the fuzz seeds: the helpers that write a
// part-wise document, and one rich document that uses every element the
// reader knows.

#include <initializer_list>
#include <string>

// A part-wise document: the part list's score parts, then the parts.
inline std::string PartWise(const std::string& partList, const std::string& parts) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
         "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
         "<score-partwise version=\"3.1\"><part-list>" +
         partList + "</part-list>" + parts + "</score-partwise>";
}

inline std::string ScorePart(const std::string& id, const std::string& name, const std::string& extra = {}) {
  return "<score-part id=\"" + id + "\"><part-name>" + name + "</part-name>" + extra + "</score-part>";
}

// A part whose measures are the given contents.
inline std::string Part(const std::string& id, std::initializer_list<std::string> measures) {
  std::string text = "<part id=\"" + id + "\">";
  int number = 1;
  for (const std::string& m : measures) text += "<measure number=\"" + std::to_string(number++) + "\">" + m + "</measure>";
  return text + "</part>";
}

// One part "P1" of the given measures.
inline std::string OnePart(std::initializer_list<std::string> measures) {
  return PartWise(ScorePart("P1", "Flute"), Part("P1", measures));
}

constexpr const char* kFourFour =
    "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
    "<clef><sign>G</sign><line>2</line></clef></attributes>";

// Two parts (a piano of two staves with an instrument, and drums): keys,
// metres, clefs, transposition, beams and slurs across the staves, chords,
// ties, grace notes, tuplets, rests, backup, forward, directions (dynamics, a
// wedge, pedals), barlines, print and a
// percussion map.
inline std::string RichMusicXml() {
  const std::string instruments =
      "<score-instrument id=\"I1\"><instrument-name>Piano</instrument-name></score-instrument>"
      "<midi-instrument id=\"I1\"><midi-channel>1</midi-channel><midi-program>1</midi-program>"
      "<volume>80</volume><pan>-20</pan></midi-instrument>";
  const std::string drums =
      "<score-instrument id=\"D1\"><instrument-name>Snare</instrument-name></score-instrument>"
      "<midi-instrument id=\"D1\"><midi-unpitched>39</midi-unpitched></midi-instrument>";
  const std::string piano =
      "<attributes><divisions>4</divisions><key><fifths>2</fifths></key><time><beats>3</beats>"
      "<beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
      "<clef number=\"2\"><sign>F</sign><line>4</line></clef><transpose><chromatic>-2</chromatic></transpose>"
      "</attributes>"
      "<note><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice>"
      "<type>eighth</type><stem>up</stem><staff>1</staff><beam number=\"1\">begin</beam>"
      "<tie type=\"start\"/><notations><articulations><staccato/></articulations><slur type=\"start\" "
      "placement=\"below\"/></notations></note>"
      "<note><chord/><pitch><step>F</step><alter>1</alter><octave>5</octave></pitch><duration>2</duration>"
      "<accidental>sharp</accidental></note>"
      "<note><pitch><step>A</step><octave>3</octave></pitch><duration>2</duration><voice>1</voice>"
      "<type>eighth</type><staff>2</staff><beam number=\"1\">end</beam><notations><slur type=\"stop\"/>"
      "</notations></note>"
      "<note><grace/><pitch><step>E</step><octave>5</octave></pitch><voice>1</voice><type>16th</type></note>"
      "<note><pitch><step>D</step><octave>5</octave></pitch><duration>8</duration><voice>1</voice>"
      "<tie type=\"stop\"/><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
      "</time-modification><notations><tuplet type=\"start\"/></notations></note>"
      "<backup><duration>12</duration></backup>"
      "<direction><direction-type><dynamics><mf/></dynamics></direction-type><direction-type><wedge "
      "type=\"crescendo\"/></direction-type><direction-type><pedal type=\"start\"/></direction-type>"
      "<staff>2</staff></direction>"
      "<note><rest/><duration>4</duration><voice>5</voice><staff>2</staff></note>"
      "<direction><direction-type><wedge type=\"stop\"/></direction-type><direction-type><pedal "
      "type=\"stop\"/></direction-type><staff>2</staff></direction>"
      "<forward><duration>8</duration><voice>6</voice><staff>2</staff></forward>"
      "<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat direction=\"backward\" "
      "times=\"2\"/></barline><print new-system=\"yes\"/>";
  const std::string drum =
      "<attributes><divisions>1</divisions><clef><sign>percussion</sign></clef><staff-details>"
      "<staff-lines>1</staff-lines></staff-details></attributes>"
      "<note><unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched>"
      "<duration>3</duration><instrument id=\"D1\"/></note>";
  return PartWise(ScorePart("P1", "Piano", instruments) + ScorePart("P2", "Drums", drums),
                  Part("P1", {piano, piano}) + Part("P2", {drum, drum}));
}

