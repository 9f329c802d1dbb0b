#pragma once
// CopyProgressWindow "进度复制…": runs one copy task on the copy worker and
// shows its phase in the caption, the file being copied on the upper bar and
// the items of the phase on the lower bar. The worker never touches the
// window: every change reaches it as a queued call. The window closes
// itself when the task ends; closing it earlier asks whether to force it,
// and a forced close stops the worker (between files, or inside a file) and
// waits for it before the window goes.

#include "admin/copy_job.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>

class QProgressBar;
class QThread;

namespace mx {

class CopyProgressWindow : public QDialog {
    Q_OBJECT
public:
    // The task runs on the worker with an observer that posts to this window
    // and the stop flag of the forced close.
    using Task = std::function<void(CopyObserver& observer, const std::atomic<bool>& stop)>;

    explicit CopyProgressWindow(Task task, QWidget* parent = nullptr);
    ~CopyProgressWindow() override;

    // 1 while the worker runs.
    int CopyRunning() const { return running_; }
    // The operator forced the close.
    bool forced() const { return forced_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class Poster;
    void start();
    void workerDone();
    void stopWorker();

    Task task_;
    QProgressBar* 进度条1 = nullptr;
    QProgressBar* 进度条2 = nullptr;
    std::unique_ptr<Poster> poster_;
    QThread* CopyWorker = nullptr;
    std::atomic<bool> stop_{false};
    int running_ = 0;
    bool started_ = false;
    bool forced_ = false;
};

}  // namespace mx
