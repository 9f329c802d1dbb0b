#pragma once
// DeleteLogWindow "删除日志": deletes the log entries of a date range after
// a question, and records the deletion itself in the log.

#include <QDialog>

class QDateEdit;
class QPushButton;

namespace mx {

class DocumentDatabase;

class DeleteLogWindow : public QDialog {
    Q_OBJECT
public:
    explicit DeleteLogWindow(DocumentDatabase& db, QWidget* parent = nullptr);

    void 确定按钮_clicked();

private:
    DocumentDatabase& db_;
    QDateEdit* 日期框1 = nullptr;
    QDateEdit* 日期框2 = nullptr;
    QPushButton* 确定按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
};

// A date picker with a drop-down calendar showing yyyy-mm-dd.
QDateEdit* LogDateBox(const char* objectName, const QDate& date, QWidget* parent);

}  // namespace mx
