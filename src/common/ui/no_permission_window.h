#pragma once
#include <QDialog>

class QLabel;
class QTimer;

namespace mx {

// Says "您没有此操作权限!" and closes itself after one second.
class NoPermissionWindow : public QDialog {
    Q_OBJECT
public:
    explicit NoPermissionWindow(QWidget* parent = nullptr);

private:
    QLabel* 标签1 = nullptr;
    QTimer* 时钟1 = nullptr;
};

}  // namespace mx
