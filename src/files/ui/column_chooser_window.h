#pragma once
// ColumnChooserWindow "选择显示列": which fields the file list shows, and in
// which order. Nothing is stored before 确定.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace mx {

class FileListPane;

class ColumnChooserWindow : public QDialog {
    Q_OBJECT
public:
    // The tag names the table whose columns are edited ("文件" for wj).
    ColumnChooserWindow(FileListPane* list, const QString& tag, QWidget* parent = nullptr);

    QListWidget* checkList() const { return 选择列表框1; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void 填充列表(const QString& orderColumn);
    void 多行显示选择框_clicked();
    void 选择框1_clicked(bool checked);
    void 向上移动按钮_clicked();
    void 向下移动按钮_clicked();
    void 全部复位按钮_clicked();
    void 确定按钮_clicked();
    void entryChanged();
    void moveEntry(int from, int insertAt, int deleteAt, int currentAfter);

    FileListPane* list_ = nullptr;
    QString tag_;
    bool filling_ = false;
    QLabel* 标签1 = nullptr;
    QListWidget* 选择列表框1 = nullptr;
    QGroupBox* 分组框1 = nullptr;
    QPushButton* 确定按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
    QPushButton* 向上移动按钮 = nullptr;
    QPushButton* 向下移动按钮 = nullptr;
    QPushButton* 全部复位按钮 = nullptr;
    QCheckBox* 多行显示选择框 = nullptr;
    QCheckBox* 选择框1 = nullptr;
};

}  // namespace mx
