#pragma once
// The custom-field titles of lbsz (bh 6 to 20) onto the record panel.

#include "admin/field_store.h"

namespace mx {

class RecordPanel;

// Start-up (and after the titles are saved): the captions b1标签 ... b15标签
// from lbsz, CustomFieldNumbers refilled, and the edit box and button of a
// field without a caption hidden.
void LoadFieldTitles(RecordPanel* panel);

}  // namespace mx
