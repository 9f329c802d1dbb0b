#pragma once
// ExcelExportWindow: copies what a list view shows, for the columns the
// operator ticks, into a new spreadsheet workbook; the choice of columns can
// be remembered in dc.dat.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;

namespace mx {

// What the export copies: the list view, its title (the key in dc.dat) and
// the table it shows (in the caption).
struct ExportRequest {
    QTableView* list = nullptr;
    QString listTitle;  // "文件列表"
    QString table;      // "wj"
};

class ExcelExportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ExcelExportWindow(const ExportRequest& request, QWidget* parent = nullptr);

    void 选择框1_clicked(bool checked);
    void 按钮1_clicked();
    // Remembers the ticked columns (or "0") as the window closes.
    void done(int result) override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void itemChanged(QListWidgetItem* item);
    void loadChoice();
    QList<int> tickedColumns() const;
    void showProgress(int rowsDone, int cellsDone, int rows);

    ExportRequest request_;
    bool running_ = false;
    QListWidget* 选择列表框1 = nullptr;
    QCheckBox* 选择框1 = nullptr;
    QCheckBox* 选择框2 = nullptr;
    QPushButton* 按钮1 = nullptr;
    QPushButton* 按钮2 = nullptr;
    QLabel* 标签1 = nullptr;
    QProgressBar* 进度条1 = nullptr;
    QLabel* 标签2 = nullptr;
    QProgressBar* 进度条2 = nullptr;
    QStatusBar* 状态条1 = nullptr;  // where the written workbook is
};

}  // namespace mx
