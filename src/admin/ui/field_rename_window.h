#pragma once
// FieldRenameWindow "字段改名": the titles of the fifteen custom fields in a
// grid, edited by a double click in the title column and saved together.

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace mx {

class DocumentDatabase;

class FieldRenameWindow : public QDialog {
    Q_OBJECT
public:
    explicit FieldRenameWindow(DocumentDatabase& db, QWidget* parent = nullptr);

    // "保存": asks, writes the fifteen titles in one transaction, reports.
    void 保存按钮_clicked();

Q_SIGNALS:
    // The titles were committed; emitted before "修改完成!" is shown, so the
    // windows that show titles are refreshed in the order of connection.
    void titlesSaved();

private:
    DocumentDatabase& db_;
    QTableWidget* 高级表格1 = nullptr;
    QPushButton* 保存按钮 = nullptr;
};

}  // namespace mx
