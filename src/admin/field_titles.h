#pragma once
// The custom-field titles of lbsz (bh 6 to 20) onto the record panel.

#include <QString>
#include <QStringList>

namespace mx {

class RecordPanel;

// Start-up (and after the titles are saved): the captions b1标签 ... b15标签
// from lbsz, CustomFieldNumbers refilled, and the edit box and button of a
// field without a caption hidden.
void LoadFieldTitles(RecordPanel* panel);

// The options of a field as stored in nr of xx ("A|B|C|"): split at every
// "|", empty pieces between two "|" kept, an empty piece after the last one
// dropped.
QStringList SplitFieldOptions(const QString& nr);

}  // namespace mx
