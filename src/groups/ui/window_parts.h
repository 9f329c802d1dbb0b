#pragma once
// Parts shared by the small modal windows of the group and batch commands:
// named captions and edit boxes, and the 确定按钮 / 取消按钮 row.

#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mx {

// A label with its objectName and text.
QLabel* NamedLabel(const char* objectName, const QString& text, QWidget* parent);

// An edit box with its objectName, named for a screen reader by its caption
// (which becomes its buddy); masked shows "*" for what is typed.
QLineEdit* CaptionedEdit(const char* objectName, QLabel* caption, QWidget* parent, bool masked = false);

// The buttons "确定" (确定按钮, the default) and "取消" (取消按钮, closing
// the window without a change), right-aligned in row.
struct OkCancelRow {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* row = nullptr;
};
OkCancelRow MakeOkCancelRow(QDialog* window);

}  // namespace mx
