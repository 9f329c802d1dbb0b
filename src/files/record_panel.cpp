/*
 * Builds the framed panel with its single child, the remark box, which the panel owns as its Qt
 * parent.
 */
#include "files/record_panel.h"

#include <QTextEdit>

namespace mx {

RecordPanel::RecordPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("外形框1"));
    setFrameShape(QFrame::StyledPanel);
    resize(640, 232);
    auto* remark = new QTextEdit(this);
    remark->setObjectName(QStringLiteral("备注编辑框"));
    // Top 160 plus height 64 ends at 224, leaving 8 of the 232.
    remark->setGeometry(8, 160, 624, 64);
    备注编辑框 = remark;
}

void RecordPanel::ClearRecordPanel() {}
void RecordPanel::ShowViewState() {}
bool RecordPanel::HasUnsavedEdits() const
{
    return false;
}
void RecordPanel::Save() {}
void RecordPanel::Cancel() {}

}  // namespace mx
