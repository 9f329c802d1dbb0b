#pragma once
// The row of the global parameters that sets the recycle bin's days and
// the versions kept per file ("回收站保留 [ ] 天  历史版本 [ ] 个  保存"),
// read from the open database and stored with its own button.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace mx {

class RecycleSettingsRow : public QWidget {
    Q_OBJECT
public:
    explicit RecycleSettingsRow(QWidget* parent = nullptr);

    void 回收站保存按钮_clicked();

private:
    QLineEdit* 回收站天数编辑框 = nullptr;
    QLineEdit* 历史版本数编辑框 = nullptr;
    QPushButton* 回收站保存按钮 = nullptr;
};

}  // namespace mx
