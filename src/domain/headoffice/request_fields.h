// The one-row request packets of the head office: a copy of a request with fields set (added
// when missing), and the reading of fields where missing, null and empty all count as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/dataset/data_set.h"

namespace radod::domain::headoffice {

// The request's first row with the values set; a field the request lacks is added.
data::DataSet WithValues(const data::DataSet& request,
                         const std::vector<std::pair<std::string, data::Value>>& values);

// The field's text, nothing when it is missing, null or blank.
std::optional<std::string> PresentText(const data::DataSet& request, const std::string& name);

}  // namespace radod::domain::headoffice
