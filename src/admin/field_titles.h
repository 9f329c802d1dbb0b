#pragma once
namespace mx {
class RecordPanel;
// Start-up: the custom-field titles of lbsz (bh 6 to 20) onto the record panel.
void LoadFieldTitles(RecordPanel* panel);
}  // namespace mx
