#pragma once
// FieldOptionsWindow "字段选项设置": the option lists of the custom fields.
// In picker use (opened by a "…" button of the record panel, its tag the
// field's bh) it shows only the options, titled "双击选择项目", and a double
// click writes the option into the field's edit box. In editing use (opened
// by the global parameters) the options of the field chosen are edited and
// saved into nr of xx.

#include <QDialog>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace mx {

class RecordPanel;

class FieldOptionsWindow : public QDialog {
    Q_OBJECT
public:
    // tag: the bh of the field to pick for (picker use); empty for editing
    // use. panel: the record panel whose field receives the pick.
    FieldOptionsWindow(QWidget* parent, const QString& tag, RecordPanel* panel = nullptr);

    QString tag() const { return tag_; }
    bool pickerUse() const { return picker_; }

    // What "字段改名" opens (FieldRenameWindow, modally over this window):
    // the caller hands in the workspace's hook; unset, the button does nothing.
    void SetFieldRenameWindow(std::function<void(QWidget* parent)> open) { openFieldRename_ = std::move(open); }

    // Refills the field chooser from xx (after the titles were renamed).
    void FillFieldChooser();
    // After "字段改名" saved: the chooser refilled and, in editing use, the
    // list filled for its first field again.
    void TitlesRenamed();

private:
    void fillOptions(const QString& bh);
    void 组合框1_activated(int index);
    void 列表框1_currentRowChanged(int row);
    void 列表框1_itemDoubleClicked(QListWidgetItem* item);
    void 插入项目按钮_clicked();
    void 删除按钮_clicked();
    void 保存按钮_clicked();

    std::function<void(QWidget*)> openFieldRename_;
    QString tag_;
    bool picker_ = false;
    RecordPanel* panel_ = nullptr;
    QLabel* 标签1 = nullptr;
    QComboBox* 组合框1 = nullptr;
    QPushButton* 字段改名超级按钮 = nullptr;
    QListWidget* 列表框1 = nullptr;
    QFrame* 外形框1 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    QPushButton* 插入项目按钮 = nullptr;
    QPushButton* 删除按钮 = nullptr;
    QPushButton* 保存按钮 = nullptr;
    QPushButton* 关闭按钮 = nullptr;
};

}  // namespace mx
