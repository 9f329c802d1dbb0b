#pragma once
// ConditionPickerWindow "选择条件": the stored conditions this operator may
// use (his private ones and every shared one). A condition is opened into
// the search window, replaced by the search window's present conditions,
// or deleted; only its creator may replace or delete it.

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mx {

class SearchWindow;

class ConditionPickerWindow : public QDialog {
    Q_OBJECT
public:
    explicit ConditionPickerWindow(SearchWindow* search, QWidget* parent = nullptr);

    QTreeWidget* list() const { return 超级列表框1; }
    // The value (tj.id) of the selected row; 0 when none is selected.
    qint64 selectedRowId() const;
    // After a replace: the selected row's name and user.
    void UpdateSelectedRow(const QString& name, const QString& user);

    void 打开按钮_clicked();
    void 删除按钮_clicked();
    void 修改按钮_clicked();

private:
    QTreeWidgetItem* selectedRow() const;

    QPointer<SearchWindow> search_;
    QTreeWidget* 超级列表框1 = nullptr;
    QPushButton* 打开按钮 = nullptr;
    QPushButton* 删除按钮 = nullptr;
    QPushButton* 修改按钮 = nullptr;
    QPushButton* 关闭按钮 = nullptr;
};

}  // namespace mx
