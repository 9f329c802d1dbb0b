#pragma once
// SaveConditionWindow "保存条件": stores the search window's present
// condition lists under a name in tj, for the operator alone or for every
// operator. Opened from the search window it adds a new row; opened from
// the condition picker's 修改按钮 it replaces the picker's selected row.

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mx {

class ConditionPickerWindow;
class SearchWindow;

class SaveConditionWindow : public QDialog {
    Q_OBJECT
public:
    // picker null: new mode; otherwise replace mode on its selected row.
    SaveConditionWindow(SearchWindow* search, ConditionPickerWindow* picker, QWidget* parent = nullptr);

    bool replaceMode() const { return picker_ != nullptr; }
    void 确定按钮_clicked();

private:
    QPointer<SearchWindow> search_;
    QPointer<ConditionPickerWindow> picker_;
    qint64 rowId_ = 0;

    QLabel* 标签1 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    QRadioButton* 单选框1 = nullptr;
    QRadioButton* 单选框2 = nullptr;
    QGroupBox* 分组框1 = nullptr;
    QPushButton* 确定按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
};

}  // namespace mx
