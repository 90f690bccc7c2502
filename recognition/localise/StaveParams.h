#pragma once
// What the localisers keep of one stave: so far the page recogniser's record of
// it (lines, samples, spacing and weight).

struct TStaveRecord;

class CStaveParams {
 public:
  explicit CStaveParams(TStaveRecord* record = nullptr) : m_record(record) {}

  TStaveRecord* GetStaveRecord() const { return m_record; }
  void SetStaveRecord(TStaveRecord* record) { m_record = record; }

 private:
  TStaveRecord* m_record;
};
