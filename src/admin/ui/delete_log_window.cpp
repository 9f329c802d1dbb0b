#include "admin/ui/delete_log_window.h"

#include "common/log_store.h"
#include "common/ui/session_checks.h"
#include "groups/ui/window_parts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

QDateEdit* LogDateBox(const char* objectName, const QDate& date, QWidget* parent)
{
    auto* box = new QDateEdit(date, parent);
    box->setObjectName(QString::fromUtf8(objectName));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}

DeleteLogWindow::DeleteLogWindow(DocumentDatabase& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("DeleteLogWindow"));
    setWindowTitle(QStringLiteral("删除日志"));
    setModal(true);

    QLabel* 标签1 = NamedLabel("标签1", QStringLiteral("日期"), this);
    QLabel* 标签2 = NamedLabel("标签2", QStringLiteral("-"), this);
    日期框2 = LogDateBox("日期框2", QDate::currentDate(), this);
    日期框1 = LogDateBox("日期框1", 日期框2->date().addMonths(-1), this);
    platform::SetCaption(标签1, 日期框1);
    platform::SetCaption(标签2, 日期框2);
    日期框1->setAccessibleName(QStringLiteral("日期（起）"));
    日期框2->setAccessibleName(QStringLiteral("日期（止）"));
    const OkCancelRow buttons = MakeOkCancelRow(this);
    确定按钮 = buttons.ok;
    取消按钮 = buttons.cancel;

    auto* dates = new QHBoxLayout;
    dates->addWidget(标签1);
    dates->addWidget(日期框1, 1);
    dates->addWidget(标签2);
    dates->addWidget(日期框2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addStretch(1);
    layout->addLayout(buttons.row);
    resize(349, 143);

    connect(确定按钮, &QPushButton::clicked, this, &DeleteLogWindow::确定按钮_clicked);
}

void DeleteLogWindow::确定按钮_clicked()
{
    const QDate from = 日期框1->date();
    const QDate to = 日期框2->date();
    if (from > to) {
        platform::MessageBox(QStringLiteral("起始日期不能晚于结束日期!"), QStringLiteral("提示"), platform::Icon::Information);
        日期框1->setFocus();
        return;
    }
    if (platform::MessageBox(QStringLiteral("确定清除 ") + LogDayText(from) + QStringLiteral(" 至 ") + LogDayText(to)
                                 + QStringLiteral(" 的日志吗?"),
                             QStringLiteral(" 提示"), platform::Icon::Question, platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    if (!DeleteLogRange(db_, from, to)) {
        platform::MessageBox(QStringLiteral("删除日志失败!"), QStringLiteral("提示"), platform::Icon::Error);
        return;
    }
    // The deletion leaves its own trace, written after the entries are gone.
    LogWriter(LogDeletedText(from, to));
    platform::MessageBox(QStringLiteral("清除日志成功!"), QStringLiteral("提示"), platform::Icon::Information);
    accept();
}

}  // namespace mx
