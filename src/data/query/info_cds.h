// In-memory client data sets of the modules: TDMBaseClientDataSet adapts its declared fields
// to the fields of the data it loads; TInfoCDS fills itself from a source data set on open.
#pragma once

#include <vector>

#include "data/dataset/data_set.h"
#include "data/query/field_adaptation.h"

namespace radod::data::query {

class TDMBaseClientDataSet : public DataSet {
 public:
  TDMBaseClientDataSet() = default;
  // Declared fields; they adapt to the fields of loaded data.
  void SetFields(std::vector<FieldDef> fields);
  void AddField(FieldDef def);

 protected:
  // Takes the structure of the given fields (adapted) and opens empty; answers, for each of
  // its fields, the index of the source field it reads (-1 for none).
  std::vector<int> OpenOver(const std::vector<FieldDef>& sourceFields);

 private:
  std::vector<FieldDef> declared_;
};

class TInfoCDS : public TDMBaseClientDataSet {
 public:
  TInfoCDS() = default;
  TInfoCDS(const TInfoCDS&) = delete;
  TInfoCDS& operator=(const TInfoCDS&) = delete;

  // The data set read on open; it must outlive this one while set.
  void SetSourceDataSet(const DataSet* source) { source_ = source; }
  const DataSet* SourceDataSet() const { return source_; }

  // With a source: loads all its stored rows (as unmodified rows). Without: opens empty.
  void Open();

 private:
  const DataSet* source_ = nullptr;
};

using TDMClientDataSet = TInfoCDS;
using TClientDataSetDM = TInfoCDS;

}  // namespace radod::data::query
