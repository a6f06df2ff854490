#pragma once

#include <vector>

namespace schema {

struct ColumnCaption {
    const char* table;
    const char* column;
    const char* caption;
};

// The captions of the columns that the screens show, in no particular order.
const std::vector<ColumnCaption>& columnCaptions();

} // namespace schema
