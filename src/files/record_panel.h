#pragma once
// The record editing panel `外形框1` (640 x 232).

#include <QFrame>

class QTextEdit;

namespace mx {

class RecordPanel : public QFrame {
    Q_OBJECT
public:
    explicit RecordPanel(QWidget* parent = nullptr);
    void ClearRecordPanel();
    void ShowViewState();
    // A file number is shown and 保存 is enabled: the record has unsaved edits.
    bool HasUnsavedEdits() const;
    void Save();
    void Cancel();
    // The remark box, whose height follows the panel's when the splitter moves.
    QWidget* remarkBox() const { return 备注编辑框; }

private:
    QWidget* 备注编辑框 = nullptr;
};

}  // namespace mx
