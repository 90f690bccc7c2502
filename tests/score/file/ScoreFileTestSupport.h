#pragma once
// A small score built in memory with parts, staves, bar columns, measures,
// rests, chords, clefs and signatures, and the loading of bytes as a file.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/progress/ProgressDlg.h"
#include "app/progress/ProgressTask.h"
#include "editing/undo/DirectTransaction.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/ArpeggioChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "support/RichSampleScore.h"

// Fills the document with two parts: a piano of two staves and three bar
// columns in 3/4, then 2/4, with clefs, a key signature, rests, chords and a
// lyric; and a one-cell violin part.
inline void BuildSample(FileDocument& d) {
  CEditTransaction& t = d.Transaction();
  d.score->SetTitle("Sonatine");
  d.score->SetComposer("Anon.");
  d.score->SetDefaultTempoDirect(4, 1, 88);
  EXPECT_TRUE(d.doc.GetProperties()->SetPropInt(8242, 5));
  EXPECT_TRUE(d.doc.GetProperties()->SetSettingBool(8252, true));
  d.doc.GetPaletteState().SetValid(true);
  d.doc.GetPaletteState().checked[7] = 1;
  d.Shape(2, 3);
  d.part->SetNameDirect("Piano");
  d.grid->GetStaff(1)->SetName("left hand");
  d.grid->GetSystem(0)->SetTimeSignature(t, 3, 4);
  d.grid->GetSystem(2)->SetTimeSignature(t, 2, 4);
  d.grid->GetSystem(1)->SetWidth(12345);
  d.grid->GetSystem(1)->GetRightBarline()->SetParam(0, 2);

  CMeasure* first = d.Measure(0, 0);
  first->SetStartClefLink(AddClef(*first, d.doc.NewObjectId(), 0));
  auto* key = new CKeySignatureChunk(d.doc.NewObjectId());
  key->AddMeasure(first);
  CVerticalEventChunk* c1 = AddColumn(*first, d.doc.NewObjectId(), 0x1000);
  CStemChunk* chord = AddChord(*c1, d.doc.NewObjectId(), 0);
  for (int32_t position : {0x88000, 0x88004}) chord->NewHead(d.doc.NewObjectId())->SetPosition(position, true);
  AddRest(*c1, d.doc.NewObjectId(), 1, 3);
  c1->SetLyricText(DirectTransaction(), 0, "la", ' ');
  CVerticalEventChunk* c2 = AddColumn(*first, d.doc.NewObjectId(), 0x4000);
  AddChord(*c2, d.doc.NewObjectId(), 0)->SetDots(1);
  c2->SetArpeggio(std::make_unique<CArpeggioChunk>(d.doc.NewObjectId(), 1));

  CMeasure* bass = d.Measure(1, 0);
  bass->SetStartClefLink(AddClef(*bass, d.doc.NewObjectId(), 0, CClefChunk::kBass));
  AddRest(*AddColumn(*bass, d.doc.NewObjectId(), 0x1000), d.doc.NewObjectId(), 0, 2);
  d.Measure(1, 2)->SetParam(CMeasure::kParamLineCount, 4);
  d.grid->RelinkAllKeySignaturesAndClefs();

  auto violin = std::make_unique<CPart>(d.doc.NewObjectId());
  violin->CreateDefaultGrid(d.score);
  violin->SetNameDirect("Violin");
  d.score->AddPart(std::move(violin));
  d.History().DeleteAll();
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the bytes into the document as the file at the path would be opened.
inline ELoadStatus LoadBytes(FileDocument& d, const std::vector<uint8_t>& bytes, const std::string& name = "t.zid") {
  const std::filesystem::path path = d.folders.Root() / name;
  WriteFile(path, bytes);
  // The open result tells more than the answer of the open itself.
  (void)d.doc.OnOpenDocument(path.string());
  return d.doc.GetOpenResult().status;
}

// Every object the score holds (a part's own collection leaves out the
// measures), each once.
inline CScoreObjectList AllObjects(CScore& score) {
  CScoreObjectList all;
  for (int i = 0; i < score.GetPartCount(); ++i) {
    score.GetPartAt(i)->GetGrid()->CollectOwned(all);
    score.GetPartAt(i)->Collect(all);
  }
  std::set<CScoreObject*> seen;
  CScoreObjectList list;
  for (CScoreObject* object : all) {
    if (seen.insert(object).second) list.push_back(object);
    // A column's collection leaves out its arpeggio.
    const auto* column = dynamic_cast<const CVerticalEventChunk*>(object);
    if (column && column->GetArpeggio() && seen.insert(column->GetArpeggio()).second) {
      list.push_back(column->GetArpeggio());
    }
  }
  return list;
}

// The ids that more than one of the score's objects and the document's
// instruments carry.
inline std::vector<uint32_t> SharedIds(CVarentolio4Doc& doc) {
  std::map<uint32_t, int> uses;
  for (const CScoreObject* object : AllObjects(*doc.GetScore())) ++uses[object->GetId()];
  const CMidiInstrumentSet& set = doc.GetInstrumentSet();
  for (int i = 0; i < set.GetCount(); ++i) ++uses[set.GetInstrument(i)->GetId()];
  std::vector<uint32_t> shared;
  for (const auto& [id, count] : uses) {
    if (count > 1) shared.push_back(id);
  }
  return shared;
}

// What runs in place of the modal progress window, for the life of a test.
class ModalRunnerScope {
 public:
  explicit ModalRunnerScope(CProgressDlg::ModalRunner runner)
      : m_installer(CProgressDlg::ModalRunnerHook(), std::move(runner)) {}

 private:
  CHookInstaller<CProgressDlg::ModalRunner> m_installer;
};

class RunInlineScope {
 public:
  RunInlineScope() : m_installer(CProgressTask::RunInlineHook(), true) {}

 private:
  CHookInstaller<bool> m_installer;
};
