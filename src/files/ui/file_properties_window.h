#pragma once
// FilePropertiesWindow "文件属性": the fields of the file list's current
// file as a two-column table, in a brief form (the list's own columns) or a
// detailed form (every field in use, read from the database). It follows
// the list's current row while it is open.

#include <QDialog>
#include <QPointer>

class QAction;
class QPrinter;
class QRadioButton;
class QTableWidget;
class QToolBar;

namespace mx {

class FileListPane;

class FilePropertiesWindow : public QDialog {
    Q_OBJECT
public:
    explicit FilePropertiesWindow(FileListPane* list, QWidget* parent = nullptr);
    ~FilePropertiesWindow() override;
    // The window while it is open, else nullptr.
    static FilePropertiesWindow* openWindow();

    // Shows the current row again in the form the radio buttons choose.
    void Refresh();
    void ShowBriefProperties();
    void ShowDetailedProperties();

    QTableWidget* grid() const { return 高级表格1; }
    QRadioButton* briefButton() const { return 精简属性单选框; }
    QRadioButton* detailedButton() const { return 详细属性单选框; }
    QAction* printAction() const { return 打印按钮; }

    // The grid's print preview ("打印预览").
    void PrintPreview();
    // The grid as a table printed onto the printer (the preview's pages).
    void PrintGrid(QPrinter* printer) const;
    // The grid printed into a PDF file.
    bool PrintToPdf(const QString& path) const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void startTable();
    void addRow(const QString& title, const QString& value);

    QPointer<FileListPane> list_;
    QToolBar* 工具条1 = nullptr;
    QAction* 打印按钮 = nullptr;
    QRadioButton* 精简属性单选框 = nullptr;
    QRadioButton* 详细属性单选框 = nullptr;
    QTableWidget* 高级表格1 = nullptr;
};

}  // namespace mx
