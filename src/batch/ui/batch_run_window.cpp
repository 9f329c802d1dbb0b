/*
 * Lays out a modal frame for a batch run and decides when it may be closed while run() is busy.
 * Two flags share the work: inRun_ spans the whole call of run() and blocks a second start, while
 * running_, set by the derived class through setRunningFlag(), tells that the run can still be
 * asked to stop. The close event and reject() both go through mayClose(), so they follow the same
 * rule.
 */
#include "batch/ui/batch_run_window.h"

#include "groups/ui/window_parts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

BatchRunWindow::BatchRunWindow(const char* objectName, const QString& title, const QString& firstText,
                               const QString& optionText, bool optionChecked, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::fromUtf8(objectName));
    setWindowTitle(title);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    标签1 = NamedLabel("标签1", firstText, this);
    标签1->setWordWrap(true);
    // Height for two lines is reserved now, because the window's size is fixed below and a longer
    // text set later could not enlarge it.
    标签1->setMinimumHeight(标签1->fontMetrics().lineSpacing() * 2 + 4);
    进度条1 = new QProgressBar(this);
    进度条1->setObjectName(QStringLiteral("进度条1"));
    进度条1->setRange(0, 1);
    进度条1->setValue(0);
    进度条1->setAccessibleName(QStringLiteral("进度"));
    选择框1 = new QCheckBox(optionText, this);
    选择框1->setObjectName(QStringLiteral("选择框1"));
    选择框1->setChecked(optionChecked);
    标签2 = NamedLabel("标签2", QString(), this);
    const OkCancelRow buttons = MakeOkCancelRow(this);
    确定按钮 = buttons.ok;
    取消按钮 = buttons.cancel;
    // 取消 goes through reject(): during a run it only asks the run to stop.
    connect(确定按钮, &QPushButton::clicked, this, [this] { 确定按钮_clicked(); });

    auto* options = new QHBoxLayout;
    options->addWidget(选择框1);
    options->addStretch(1);
    options->addWidget(标签2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(标签1);
    layout->addWidget(进度条1);
    layout->addLayout(options);
    layout->addLayout(buttons.row);
    setMinimumWidth(460);
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

void BatchRunWindow::确定按钮_clicked()
{
    if (inRun_)
        return;
    inRun_ = true;
    run();
    inRun_ = false;
}

bool BatchRunWindow::mayClose()
{
    // With running_ on, the request clears it and is refused; with only inRun_ on, it is just
    // refused. A run that closes the window itself therefore needs accept() or done(), since
    // close() and reject() end here.
    if (running_) {
        running_ = false;
        return false;
    }
    // Not while a file is being written: the run ends after it and closes
    // the window itself.
    return !inRun_;
}

void BatchRunWindow::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // For a visible dialog the base handler calls reject(), which asks mayClose() again; both
    // flags are off by now, so the answer is the same.
    QDialog::closeEvent(event);
}

void BatchRunWindow::reject()
{
    if (mayClose())
        QDialog::reject();
}

}  // namespace mx
