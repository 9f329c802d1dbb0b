#pragma once
// The frame that batch import and batch export share: the two-line text
// 标签1, the progress bar 进度条1, the check box 选择框1, the size text
// 标签2 and the buttons 确定按钮 / 取消按钮, with the running flag behind the
// close box: while a run is on, the close box only asks it to stop after the
// current file; once the flag is off, it closes the window.

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace mx {

class BatchRunWindow : public QDialog {
    Q_OBJECT
public:
    QLabel* text() const { return 标签1; }
    QProgressBar* progress() const { return 进度条1; }
    QCheckBox* option() const { return 选择框1; }
    QLabel* sizeText() const { return 标签2; }
    QPushButton* okButton() const { return 确定按钮; }
    QPushButton* cancelButton() const { return 取消按钮; }
    bool runningFlag() const { return running_; }

protected:
    BatchRunWindow(const char* objectName, const QString& title, const QString& firstText, const QString& optionText,
                   bool optionChecked, QWidget* parent);

    // 确定 pressed while no run is going on.
    virtual void run() = 0;
    void setRunningFlag(bool on) { running_ = on; }
    // A run is going on: 确定 does nothing meanwhile.
    bool inRun() const { return inRun_; }

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void 确定按钮_clicked();
    // The close box (or Esc, or 取消 during a run): false while the flag was on.
    bool mayClose();

    bool running_ = false;
    bool inRun_ = false;
    QLabel* 标签1 = nullptr;
    QProgressBar* 进度条1 = nullptr;
    QCheckBox* 选择框1 = nullptr;
    QLabel* 标签2 = nullptr;
    QPushButton* 确定按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
};

}  // namespace mx
