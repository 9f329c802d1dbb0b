#pragma once
// The record editing panel `外形框1` (640 x 232): the fields of one file
// record, the "…" and "▼" buttons with their date boxes, and the states of
// the toolbar labels 增加, 删除, 修改, 保存, 取消 (viewing and editing); the
// wiring connects the labels.
// The units are made in record_panel_units.cpp, storing is in
// record_panel_save.cpp.

#include "files/file_store.h"

#include <QFrame>
#include <QList>

class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mx {

namespace platform {
class ClickLabel;
class TreeBox;
}  // namespace platform
struct Workspace;

class RecordPanel : public QFrame {
    Q_OBJECT
public:
    // The panel works with the other panes of the workspace.
    RecordPanel(Workspace& workspace, QWidget* parent = nullptr);
    Workspace& workspace() const { return workspace_; }

    // Empties every box and removes the icon view's entry.
    void ClearRecordPanel();
    // The viewing state: boxes read-only, 保存 and 取消 disabled.
    void ShowViewState();
    // The editing state: boxes editable, the buttons shown, 保存 and 取消 enabled.
    void ShowEditState();
    // Reads the counter and sets NextFileNumber (the box is not touched).
    void HandOutFileNumber();
    // A file number is shown and 保存 is enabled: the record has unsaved edits.
    bool HasUnsavedEdits() const;
    // The label "保存".
    void SaveRecord();
    void Save() { SaveRecord(); }
    // The label "取消": back to viewing; nothing is stored.
    void Cancel();

    // The label "增加", the tree menu entry "当前分组中增加文件" and the label "修改".
    void AddFile();
    void AddFileInCurrentGroup();
    void ChangeFile();

    // The edit mode kept in the panel's tag: "增加", "修改" or empty.
    QString EditMode() const;
    void SetEditMode(const QString& mode);

    // The texts of the boxes, and the boxes filled from a row.
    FileFields Fields() const;
    void ShowFields(const FileFields& fields);
    // Name, type and size read-only again (a file kept outside the database).
    void LockNameTypeSize();

    // The units.
    QLineEdit* numberBox() const { return 编号编辑框; }
    QLineEdit* nameBox() const { return 名称编辑框; }
    QLineEdit* groupBox() const { return 分组编辑框; }
    QLineEdit* typeBox() const { return 类型编辑框; }
    QLineEdit* sizeBox() const { return 大小编辑框; }
    // Field i (1 to 15): its caption label, edit box and "…" / "▼" button.
    QLabel* customLabel(int i) const { return customLabels_.value(i - 1); }
    QLineEdit* customBox(int i) const { return customBoxes_.value(i - 1); }
    QPushButton* customButton(int i) const { return customButtons_.value(i - 1); }
    QDateEdit* dateBox(int k) const { return dateBoxes_.value(k - 1); }  // 日期框1 ... 日期框3
    QPlainTextEdit* remarkEdit() const { return 备注编辑框; }
    // The remark box, whose height follows the panel's when the splitter moves.
    QWidget* remarkBox() const;
    // The text extracted from the shown file's contents, read-only.
    QPlainTextEdit* contentTextBox() const { return 内容文本框; }
    // Shows the stored text of row id (or why there is none); 0 empties it.
    void ShowContentText(qint64 id);

    // The file list asks to open its current file (double click, permitted).
    void OpenFromList(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUnits();
    void setBoxEditable(QWidget* box, bool editable);
    void setLabelState(const char* name, bool enabled);
    void showCustomFields(bool editing);
    bool askForSource(bool withTitle);
    bool checkNames();
    void saveNewFile(const FileFields& fields);
    void saveChangedFile(const FileFields& fields);
    // The shown file (named by the fields it was opened with) was changed or
    // deleted by another workstation; typed: the operator's values in the
    // boxes were not stored.
    void tellChangedElsewhere(UpdateResult why, const FileFields& file, bool typed);

    void 文件名称超级按钮_clicked();
    void 文件分组超级按钮_clicked();
    void 选项超级按钮_clicked(int field);
    void 日期超级按钮_clicked(int box);
    void 日期框_chosen(int box, const QDate& date);
    // The group box is filled by the group picker (the workspace's hook).
    void pickGroup();
    platform::ClickLabel* toolbarLabel(const char* name) const;
    platform::TreeBox* groupTreeBox() const;

    Workspace& workspace_;

    QLineEdit* 编号编辑框 = nullptr;
    QLineEdit* 名称编辑框 = nullptr;
    QLineEdit* 分组编辑框 = nullptr;
    QLineEdit* 类型编辑框 = nullptr;
    QLineEdit* 大小编辑框 = nullptr;
    QPlainTextEdit* 备注编辑框 = nullptr;
    QPlainTextEdit* 内容文本框 = nullptr;
    QPushButton* 文件名称超级按钮 = nullptr;
    QPushButton* 文件分组超级按钮 = nullptr;
    QList<QLabel*> customLabels_;
    QList<QLineEdit*> customBoxes_;
    QList<QPushButton*> customButtons_;
    QList<QDateEdit*> dateBoxes_;
};

}  // namespace mx
