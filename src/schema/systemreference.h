#pragma once

#include <vector>

namespace schema {

struct TemplateEntry {
    const char* number;
    int category;
    const char* categoryName;
    const char* name;
    const char* file;
};

struct ImportField {
    const char* fieldId;
    const char* fieldName;
    const char* table;
};

// The print templates of the registry, in number order within each category 0 to 8.
const std::vector<TemplateEntry>& defaultTemplates();
// The fields the spreadsheet imports offer, per target table.
const std::vector<ImportField>& importFields();
// The tips of the day.
const std::vector<const char*>& defaultTips();

} // namespace schema
