#pragma once
// PositionWindow "调整位置": moves the file list's current file one place up
// or down by exchanging the stored sequence numbers (xh) of two neighbours.

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace mx {

class FileListPane;

class PositionWindow : public QDialog {
    Q_OBJECT
public:
    explicit PositionWindow(FileListPane* list, QWidget* parent = nullptr);

    void 向上超级按钮_clicked();
    void 向下超级按钮_clicked();

private:
    // Rows r and other exchange their xh, texts and item data.
    void swapWith(int r, int other);
    void currentRowChanged(int row);

    QPointer<FileListPane> list_;
    QPushButton* 向上超级按钮 = nullptr;
    QPushButton* 向下超级按钮 = nullptr;
};

}  // namespace mx
