#pragma once
// BatchModifyWindow "批量修改": sets one of the user-titled fields b1 ... b15
// to one value, for the rows selected in the file list or for every row of wj.

#include "batch/batch_store.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace mx {

class FileListPane;

class BatchModifyWindow : public QDialog {
    Q_OBJECT
public:
    // list: the file list whose selected rows scope 选中记录 takes (may be null).
    explicit BatchModifyWindow(FileListPane* list, QWidget* parent = nullptr);

    QRadioButton* selectedScope() const { return 单选框1; }
    QRadioButton* allScope() const { return 单选框2; }
    QComboBox* fieldBox() const { return 组合框1; }
    QComboBox* valueBox() const { return 修改值组合框; }
    QDateEdit* dateBox() const { return 日期框1; }
    QPushButton* okButton() const { return 确定按钮; }
    QProgressBar* progress() const { return 进度条1; }
    const std::vector<BatchField>& fields() const { return fields_; }

    // The field at this position of the list takes a date (b13, b14, b15).
    static bool IsDateField(int position);

    void 组合框1_changed(int position);
    void 确定按钮_clicked();

private:
    void modifySelected(const QString& column, const QString& value);
    void modifyAll(const QString& column, const QString& value);

    FileListPane* list_;
    std::vector<BatchField> fields_;
    QRadioButton* 单选框1 = nullptr;
    QRadioButton* 单选框2 = nullptr;
    QLabel* 标签2 = nullptr;  // the caption of the value input
    QComboBox* 组合框1 = nullptr;
    QComboBox* 修改值组合框 = nullptr;
    QDateEdit* 日期框1 = nullptr;
    QPushButton* 确定按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
    QProgressBar* 进度条1 = nullptr;
};

}  // namespace mx
