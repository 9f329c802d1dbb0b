#pragma once
// DeletingWindow "正在删除文件..." (573 x 67): the progress bar `进度条1`
// across the window while the selected files are deleted.

#include <QWidget>

class QProgressBar;

namespace mx {

class DeletingWindow : public QWidget {
    Q_OBJECT
public:
    explicit DeletingWindow(QWidget* owner = nullptr);
    void SetMaximum(int maximum);
    // The bar advanced to done, drawn at once.
    void SetDone(int done);
    QProgressBar* progressBar() const { return 进度条1; }

private:
    QProgressBar* 进度条1 = nullptr;
};

}  // namespace mx
