#pragma once
// ChangePasswordWindow "修改口令": the signed-in operator changes his own
// password. The current password is asked first, under the same growing
// wait after failed attempts as the sign-in.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace mx {

class DocumentDatabase;

class ChangePasswordWindow : public QDialog {
    Q_OBJECT
public:
    ChangePasswordWindow(DocumentDatabase& db, const QString& operatorName, QWidget* parent = nullptr);

private:
    void 按钮1_clicked();

    DocumentDatabase& db_;
    QString name_;
    QLineEdit* 编辑框1 = nullptr;
    QLineEdit* 当前口令编辑框 = nullptr;
    QLineEdit* 编辑框2 = nullptr;
    QLineEdit* 编辑框3 = nullptr;
    QPushButton* 按钮1 = nullptr;
    QPushButton* 按钮2 = nullptr;
};

}  // namespace mx
