// Filter texts applied to the rows of an in-memory data set, with the meaning they have as
// table filters: types, nulls, prefixes and the logical links.
#include "security/actionlog/data_set_filter.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace radod::security {
namespace {

using data::FieldDef;
using data::FieldType;
using data::Value;

data::DataSet History() {
  data::DataSet ds({FieldDef{"STATUS", FieldType::String, 255},
                    FieldDef{"NZV", FieldType::String, 255}, FieldDef{"N", FieldType::Int32},
                    FieldDef{"DAN", FieldType::Date}});
  ds.Open();
  ds.LoadRow({Value("0"), Value("Ana"), Value(1), Value(DateTime::FromDate(2026, 1, 1))});
  ds.LoadRow({Value("V"), Value(), Value(2), Value(DateTime::FromDate(2026, 2, 1))});
  ds.LoadRow({Value("P"), Value("Andrej"), Value(), Value()});
  ds.LoadRow({Value(""), Value("O'Brien"), Value(10), Value()});
  return ds;
}

std::string Statuses(const std::string& filter) {
  data::DataSet ds = History();
  data::DataSet out = FilteredCopy(ds, filter);
  std::string statuses;
  for (out.First(); !out.Eof(); out.Next()) statuses += "[" + out.Get(0).AsString() + "]";
  return statuses;
}

TEST(DataSetFilterTest, RowsAreNarrowedAsATableFilterWould) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "[0][V][P][]"},
      {"STATUS <> '0'", "[V][P][]"},
      {"status = 'V'", "[V]"},
      {"NZV = 'An*'", "[0][P]"},  // prefix
      {"NZV <> 'Ana'", "[P][]"},  // a null text satisfies no comparison
      {"NZV = NULL", "[V]"},
      {"NZV IS NOT NULL", "[0][P][]"},
      {"NZV = 'O''Brien'", "[]"},
      {"N > 1", "[V][]"},     // numbers compare as numbers: 10 > 1
      {"N >= '2'", "[V][]"},  // a text literal is brought into the field's type
      {"DAN < '15.01.2026'", "[0]"},
      {"STATUS = 'V' OR N = 1", "[0][V]"},
      {"NOT (STATUS = 'V' OR N = 1)", "[]"},  // NOT of an unknown stays unknown
      {"STATUS = 'V' AND N = 1", ""},
      {"STATUS >= 'P'", "[V][P]"},  // bytewise
  };
  for (const auto& [filter, statuses] : cases) EXPECT_EQ(Statuses(filter), statuses) << filter;
}

TEST(DataSetFilterTest, UnknownFieldsAndBadTextsAreErrors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"NOPE = '1'", "ecFieldNotFound"},
      {"STATUS <>", "ecFilterExpression"},
      {"STATUS = 'V'; DROP TABLE ACT", "ecFilterExpression"},
      {"N = 'x'", "ecInvalidInteger"},
  };
  for (const auto& [filter, name] : cases) {
    try {
      Statuses(filter);
      ADD_FAILURE() << filter;
    } catch (const RadodError& e) {
      EXPECT_EQ(e.Name(), name) << filter;
    }
  }
}

}  // namespace
}  // namespace radod::security
