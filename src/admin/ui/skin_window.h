#pragma once
// SkinWindow "智能换肤": the skin files of Hf/. A double click tries a skin
// for this session, "确定" keeps the selected one for the next start,
// "禁止换肤" switches skinning off now and at the next start; the menu
// "右键" deletes or renames a skin file.

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace mx {

class SkinWindow : public QDialog {
    Q_OBJECT
public:
    explicit SkinWindow(QWidget* parent = nullptr);

    void 删除_triggered();
    void 改名_triggered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void 列表框1_itemDoubleClicked(QListWidgetItem* item);
    void 确定按钮_clicked();
    void 按钮1_clicked();

    QListWidget* 列表框1 = nullptr;
    QPushButton* 确定按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
    QPushButton* 按钮1 = nullptr;
    QMenu* 右键 = nullptr;
};

}  // namespace mx
