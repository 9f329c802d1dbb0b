#pragma once
// SystemLogWindow "系统日志": the activity log in a grid, newest entry
// first, narrowed by a date range, an operator and words of the entry; the
// shown entries go to a spreadsheet workbook or the printer, and
// DeleteLogWindow deletes the entries of a date range.

#include "common/log_store.h"

#include <QDialog>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QTableView;
class QToolBar;

namespace mx {

class DocumentDatabase;
class LogModel;

class SystemLogWindow : public QDialog {
    Q_OBJECT
public:
    explicit SystemLogWindow(DocumentDatabase& db, QWidget* parent = nullptr);

    LogModel* logModel() const { return model_; }

    // The five toolbar buttons.
    void 查询_triggered();
    void 导出_triggered();
    void 打印_triggered();
    void 删除_triggered();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load(const LogCondition& condition);

    LogCondition condition_;  // of the entries shown
    void showProgress(int rowsDone, int rows);
    QAction* addTool(const char* name, const QString& text, const char* themeIcon, int fallback);

    DocumentDatabase& db_;
    LogModel* model_ = nullptr;
    bool exporting_ = false;
    QDateEdit* 日期框1 = nullptr;
    QDateEdit* 日期框2 = nullptr;
    QComboBox* 组合框1 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    QToolBar* 工具条1 = nullptr;
    QProgressBar* 进度条1 = nullptr;
    QTableView* 高级表格1 = nullptr;
    QStatusBar* 状态条1 = nullptr;
    QLabel* 日志数标签 = nullptr;  // part 1 of the status bar
    QLabel* 工作簿标签 = nullptr;  // part 2: where the exported workbook is
};

// The entry "系统日志" of the menu "设置" and the button of the global
// parameters: the permission test, then SystemLogWindow modally.
void OpenSystemLog(DocumentDatabase& db, QWidget* parent);

}  // namespace mx
