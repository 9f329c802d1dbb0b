#include "admin/field_titles.h"

namespace mx {
void LoadFieldTitles(RecordPanel*) {}
}  // namespace mx
