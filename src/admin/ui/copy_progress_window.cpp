#include "admin/ui/copy_progress_window.h"

#include "platform/ui/dialogs.h"

#include <QCloseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

namespace mx {

// Posts what the worker reports to the window as queued calls; a call that
// arrives after the window has gone is dropped with it.
class CopyProgressWindow::Poster : public CopyObserver {
public:
    explicit Poster(CopyProgressWindow* window) : window_(window) {}
    void Caption(const QString& text) override
    {
        post([text](CopyProgressWindow* w) { w->setWindowTitle(text); });
    }
    void ItemRange(int maximum) override
    {
        post([maximum](CopyProgressWindow* w) {
            w->进度条2->setRange(0, qMax(maximum, 1));
            w->进度条2->setValue(0);
        });
    }
    void ItemPosition(int position) override
    {
        post([position](CopyProgressWindow* w) { w->进度条2->setValue(position); });
    }
    void FilePercent(int percent) override
    {
        post([percent](CopyProgressWindow* w) { w->进度条1->setValue(percent); });
    }

private:
    template <typename F>
    void post(F f)
    {
        CopyProgressWindow* window = window_;
        QMetaObject::invokeMethod(window, [window, f] { f(window); }, Qt::QueuedConnection);
    }
    CopyProgressWindow* window_;
};

CopyProgressWindow::CopyProgressWindow(Task task, QWidget* parent)
    : QDialog(parent), task_(std::move(task)), poster_(std::make_unique<Poster>(this))
{
    setObjectName(QStringLiteral("CopyProgressWindow"));
    setWindowTitle(QStringLiteral("进度复制…"));
    setModal(true);
    setFixedSize(462, 133);
    进度条1 = new QProgressBar(this);
    进度条1->setObjectName(QStringLiteral("进度条1"));
    进度条1->setGeometry(28, 28, 405, 22);
    进度条1->setRange(0, 100);
    进度条1->setValue(0);
    进度条2 = new QProgressBar(this);
    进度条2->setObjectName(QStringLiteral("进度条2"));
    进度条2->setGeometry(28, 72, 405, 22);
    进度条2->setRange(0, 1);
    进度条2->setValue(0);
}

CopyProgressWindow::~CopyProgressWindow()
{
    stopWorker();
}

void CopyProgressWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!started_) {
        started_ = true;
        start();
    }
}

void CopyProgressWindow::start()
{
    running_ = 1;
    CopyWorker = QThread::create([this] {
        task_(*poster_, stop_);
        // The worker's last act: the window closes once it has the news.
        QMetaObject::invokeMethod(this, &CopyProgressWindow::workerDone, Qt::QueuedConnection);
    });
    CopyWorker->start();
}

void CopyProgressWindow::workerDone()
{
    stopWorker();
    accept();
}

void CopyProgressWindow::stopWorker()
{
    if (!CopyWorker)
        return;
    stop_ = true;
    CopyWorker->wait();
    delete CopyWorker;
    CopyWorker = nullptr;
    running_ = 0;
}

void CopyProgressWindow::closeEvent(QCloseEvent* event)
{
    if (running_ == 1) {
        const int answer = platform::MessageBox(QStringLiteral("正在复制文件中，是否强制关闭？"), QString(),
                                                platform::Icon::Warning, platform::Buttons::YesNo);
        if (answer != platform::AnswerYes || running_ != 1) {
            event->ignore();
            return;
        }
        forced_ = true;
        stopWorker();
    }
    QDialog::closeEvent(event);
}

void CopyProgressWindow::reject()
{
    // Escape and the close box take the same way as closing the window.
    if (running_ == 1) {
        close();
        return;
    }
    QDialog::reject();
}

}  // namespace mx
