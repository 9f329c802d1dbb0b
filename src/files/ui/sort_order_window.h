#pragma once
// SortOrderWindow "排序方式": a direction for each shown field; the chosen
// fields, in their fixed order, become the file list's sort expression.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;

namespace mx {

class FileListPane;

// SortFieldList: the sort key of each row of the grid, in row order.
QStringList& SortFieldList();

class SortOrderWindow : public QDialog {
    Q_OBJECT
public:
    explicit SortOrderWindow(FileListPane* list, QWidget* parent = nullptr);

    QTableWidget* grid() const { return 高级表格1; }
    // The direction cell of a data row (0 = the first field): "", "升序" or "降序".
    QString direction(int row) const;
    void setDirection(int row, const QString& text);

private:
    void 确定按钮_clicked();

    FileListPane* list_ = nullptr;
    QList<int> numbers_;  // bh of each data row
    QLabel* 标签 = nullptr;
    QTableWidget* 高级表格1 = nullptr;
    QPushButton* 确定按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
};

}  // namespace mx
