// TFilter: a key-addressed table that opens showing no rows and is narrowed by key lookups or
// by its filter language (varFilter lines with named parameters).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/query/dm_table.h"
#include "data/query/var_filter.h"

namespace radod::data::query {

// A parameter of the filter lines: created with the type of the field it is compared with.
struct FilterParam {
  std::string name;
  FieldType type = FieldType::String;
  Value value;
};

enum class TFilterIndex { fiCurrent, fiFirst };
enum class TUpdateMode { upWhereKeyOnly };
enum class TTableType { ttDefault };

class TFilter : public TDMTable {
 public:
  using TDMTable::TDMTable;

  // Filter lines; setting them re-applies the filter.
  void SetVarFilter(std::vector<std::string> lines);
  const std::vector<std::string>& VarFilter() const { return lines_; }

  // The parameters the filter lines name. SetParams copies values by name and re-applies the
  // filter; SetParam sets one value (brought into the parameter's type) without re-applying.
  const std::vector<FilterParam>& Params() const { return params_; }
  void SetParams(const std::vector<std::pair<std::string, Value>>& values);
  void SetParam(std::string_view name, Value value);
  const Value& ParamValue(std::string_view name) const;

  // Nesting counter: true increments, false decrements; while above 0 no filter is applied,
  // and when it returns to 0 the filter is applied once.
  void SetDelayUpdate(bool delay);
  bool DelayUpdate() const { return delayUpdate_ > 0; }

  void SetCloseOnFilterChange(bool on) { closeOnFilterChange_ = on; }
  bool CloseOnFilterChange() const { return closeOnFilterChange_; }
  // LIKE conditions become case-insensitive prefix matches.
  void SetCaseInsensitiveFilter(bool on) { caseInsensitiveFilter_ = on; }
  bool CaseInsensitiveFilter() const { return caseInsensitiveFilter_; }
  // The table shows no rows while fewer parameters than this hold a value.
  void SetSelectabilityTreshold(int count) { selectabilityTreshold_ = count; }
  int SelectabilityTreshold() const { return selectabilityTreshold_; }
  // Setting the index re-applies the filter.
  void SetIndexName(std::string_view name);

  // Stored with the definition; they change nothing.
  TUpdateMode UpdateMode() const { return TUpdateMode::upWhereKeyOnly; }
  TTableType TableType() const { return TTableType::ttDefault; }
  TFilterIndex FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(TFilterIndex index) { filterIndex_ = index; }
  bool IgnoreTableAliases() const { return ignoreTableAliases_; }
  void SetIgnoreTableAliases(bool on) { ignoreTableAliases_ = on; }

  // Parses changed lines and filters the open table by them.
  void ApplyFilter();
  // Opens a closed table and applies the filter; does nothing on an open table.
  void OpenFiltered();
  // The filter that matches no row.
  void ShowNoRows();

 protected:
  AdaptOptions Adaptation() const override;
  void OpenRows() override { ShowNoRows(); }

 private:
  void Parse();
  FilterParam* FindParam(std::string_view name);

  std::vector<std::string> lines_;
  bool linesChanged_ = false;
  std::vector<VarCondition> conditions_;
  std::vector<FilterParam> params_;
  int delayUpdate_ = 0;
  bool closeOnFilterChange_ = false;
  int appliesSinceOpen_ = 0;
  bool caseInsensitiveFilter_ = false;
  int selectabilityTreshold_ = 0;
  TFilterIndex filterIndex_ = TFilterIndex::fiCurrent;
  bool ignoreTableAliases_ = false;
};

}  // namespace radod::data::query
