// The SQL texts of schema/ built into the executable (the build generates their definitions
// with scripts/embed_schema.py): tables, sequences, bootstrap rows and the demo data set.
#pragma once

#include <string_view>

namespace radod::data::schema {

extern const std::string_view kTablesSql;
extern const std::string_view kSequencesSql;
extern const std::string_view kBootstrapSql;
extern const std::string_view kDemoSql;

}  // namespace radod::data::schema
