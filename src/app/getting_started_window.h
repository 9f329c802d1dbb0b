#pragma once
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace mx {

// "如何开始？": four steps of help and the choice not to show it again.
class GettingStartedWindow : public QDialog {
    Q_OBJECT
public:
    explicit GettingStartedWindow(QWidget* parent = nullptr);
    void 确定按钮_clicked();

private:
    QCheckBox* 选择框1 = nullptr;
    QPushButton* 确定按钮 = nullptr;
};

}  // namespace mx
