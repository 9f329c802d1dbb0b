// The record panel's states and its handlers for 增加, 当前分组中增加文件,
// 修改 and 取消, the "…" and "▼" buttons and the date boxes.

#include "files/ui/record_panel.h"

#include "admin/ui/field_options_window.h"
#include "common/date_text.h"
#include "common/session.h"
#include "content/content_index_store.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/ui/file_contents.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/icon_view_pane.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tree_box.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mx {

namespace {

// The background shows the operator at a glance which boxes accept typing; setBoxEditable applies
// it together with the read-only flag.
const QColor kReadOnlyBackground(253, 254, 222);
const QColor kEditableBackground(255, 255, 255);
// These two words serve both as permission names and as values of the edit mode, so changing one
// affects both uses.
const QString kAdd = QStringLiteral("增加");
const QString kChange = QStringLiteral("修改");

}  // namespace

RecordPanel::RecordPanel(Workspace& workspace, QWidget* parent) : QFrame(parent), workspace_(workspace)
{
    setObjectName(QStringLiteral("外形框1"));
    setFrameShape(QFrame::StyledPanel);
    resize(640, 232);
    // The boxes and buttons must exist first, because ShowViewState uses them without null tests.
    buildUnits();
    ShowViewState();
}

platform::ClickLabel* RecordPanel::toolbarLabel(const char* name) const
{
    return workspace_.toolbarLabel(QString::fromUtf8(name));
}

// The tree box of the main window's group tree (null when there is none).
platform::TreeBox* RecordPanel::groupTreeBox() const
{
    return workspace_.groupTree;
}

QWidget* RecordPanel::remarkBox() const
{
    return 备注编辑框;
}

void RecordPanel::pickGroup()
{
    // Without a hook nothing is picked and the group box keeps its text, which AddFile tests
    // afterwards.
    if (workspace_.hooks.pickGroupForPanel)
        workspace_.hooks.pickGroupForPanel(this);
}

void RecordPanel::OpenFromList(int)
{
    // The list has asked for the permission already.
    OpenCurrentFile(workspace_);
    // Runs whatever the opening returned, so the panel ends up read-only in either case.
    ShowViewState();
}

QString RecordPanel::EditMode() const
{
    // The mode lives in a dynamic property and is an empty string until first set. Cancel does not
    // reset it, so it describes a running edit only while the edit state is showing.
    return property("tag").toString();
}

void RecordPanel::SetEditMode(const QString& mode)
{
    setProperty("tag", mode);
}

// --- the boxes ---------------------------------------------------------------

FileFields RecordPanel::Fields() const
{
    FileFields f;
    f.bh = 编号编辑框->text();
    f.mc = 名称编辑框->text();
    f.fz = 分组编辑框->text();
    f.lx = 类型编辑框->text();
    f.dx = 大小编辑框->text();
    // The order of the custom boxes is the order of the values: entry i belongs to box i, and
    // ShowFields reads them back the same way.
    for (QLineEdit* box : customBoxes_)
        f.b.append(box->text());
    f.bz = 备注编辑框->toPlainText();
    return f;
}

void RecordPanel::ShowFields(const FileFields& f)
{
    编号编辑框->setText(f.bh);
    名称编辑框->setText(f.mc);
    分组编辑框->setText(f.fz);
    类型编辑框->setText(f.lx);
    大小编辑框->setText(f.dx);
    // value(i) gives an empty string past the end of the list, which is how an empty FileFields
    // clears all custom boxes.
    for (int i = 0; i < customBoxes_.size(); ++i)
        customBoxes_[i]->setText(f.b.value(i));
    备注编辑框->setPlainText(f.bz);
}

// An id of 0 empties the box. Otherwise the text tells apart a file without an index entry, one
// without any text, and one whose text could not be extracted, the last with its reason.
void RecordPanel::ShowContentText(qint64 id)
{
    QString text;
    if (id > 0 && session().db && HasContentIndex(*session().db)) {
        const std::optional<StoredText> stored = ReadFileText(*session().db, id);
        if (!stored)
            text = QStringLiteral("（内容索引尚未建立）");
        else if (stored->state == TextState::Text)
            text = stored->text.left(200000);  // enough to read; the rest is in the file
        else if (stored->state == TextState::NoText)
            text = QStringLiteral("（无文字）");
        else
            text = QStringLiteral("（未能提取文字：%1）").arg(stored->reason);
    }
    内容文本框->setPlainText(text);
}

// Fields, content text, icon and the state of the shown file go together; leaving one behind would
// mix two files in the panel.
void RecordPanel::ClearRecordPanel()
{
    ShowFields(FileFields{});
    ShowContentText(0);
    if (IconViewPane* icons = workspace_.iconView)
        icons->RemoveEntry();
    ForgetShownFile();
}

void RecordPanel::setBoxEditable(QWidget* box, bool editable)
{
    // Both kinds of box are set read-only and not disabled, so their text can still be selected
    // and copied.
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setReadOnly(!editable);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(box))
        text->setReadOnly(!editable);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, editable ? kEditableBackground : kReadOnlyBackground);
    box->setPalette(p);
}

void RecordPanel::setLabelState(const char* name, bool enabled)
{
    platform::ClickLabel* label = toolbarLabel(name);
    if (!label)
        return;
    // The enabled state is more than looks: HasUnsavedEdits reads it from the save label to learn
    // whether an edit is running.
    label->setEnabled(enabled);
    label->setStyleSheet(enabled ? QStringLiteral("QLabel { color: rgb(236,236,236); background: transparent; }")
                                 : QStringLiteral("QLabel { color: rgb(128,128,128); background: transparent; }"));
}

// The fields titled by LoadFieldTitles are shown; their buttons only while editing.
void RecordPanel::showCustomFields(bool editing)
{
    // An empty label marks a custom field that is not in use; label, box and button share the same
    // index.
    for (int i = 0; i < customBoxes_.size(); ++i) {
        const bool titled = !customLabels_[i]->text().isEmpty();
        customBoxes_[i]->setVisible(titled);
        customButtons_[i]->setVisible(editing && titled);
    }
}

// The counterpart of ShowEditState. Each sets the boxes and toolbar labels it names and nothing
// resets the others, so a box or label added to one usually has to be added to the other.
void RecordPanel::ShowViewState()
{
    文件名称超级按钮->hide();
    文件分组超级按钮->hide();
    showCustomFields(false);
    for (QDateEdit* date : dateBoxes_)
        date->hide();
    for (QWidget* box : {static_cast<QWidget*>(名称编辑框), static_cast<QWidget*>(类型编辑框),
                         static_cast<QWidget*>(大小编辑框), static_cast<QWidget*>(分组编辑框),
                         static_cast<QWidget*>(编号编辑框), static_cast<QWidget*>(备注编辑框)})
        setBoxEditable(box, false);
    for (QLineEdit* box : customBoxes_)
        setBoxEditable(box, false);
    for (const char* name : {"增加透明标签", "删除透明标签", "修改透明标签", "搜索透明标签", "设置透明标签",
                             "关于透明标签", "退出透明标签"})
        setLabelState(name, true);
    setLabelState("保存透明标签", false);
    setLabelState("取消透明标签", false);
}

void RecordPanel::ShowEditState()
{
    文件名称超级按钮->show();
    文件分组超级按钮->show();
    showCustomFields(true);
    for (QWidget* box : {static_cast<QWidget*>(名称编辑框), static_cast<QWidget*>(类型编辑框),
                         static_cast<QWidget*>(大小编辑框), static_cast<QWidget*>(备注编辑框)})
        setBoxEditable(box, true);
    for (QLineEdit* box : customBoxes_)
        setBoxEditable(box, true);
    // The number is handed out by the program and the group comes from the picker or the tree, so
    // neither can be typed even while editing.
    setBoxEditable(分组编辑框, false);
    setBoxEditable(编号编辑框, false);
    for (const char* name : {"增加透明标签", "删除透明标签", "修改透明标签", "搜索透明标签", "设置透明标签",
                             "关于透明标签", "退出透明标签"})
        setLabelState(name, false);
    setLabelState("保存透明标签", true);
    setLabelState("取消透明标签", true);
}

// Must follow ShowEditState, which makes these three boxes editable again.
void RecordPanel::LockNameTypeSize()
{
    setBoxEditable(名称编辑框, false);
    setBoxEditable(类型编辑框, false);
    setBoxEditable(大小编辑框, false);
}

bool RecordPanel::HasUnsavedEdits() const
{
    const platform::ClickLabel* save = toolbarLabel("保存透明标签");
    // Typed values are not compared with stored ones: a number in the panel and an enabled save
    // label are enough, even when nothing has been typed yet.
    return !编号编辑框->text().isEmpty() && save && save->isEnabled();
}

void RecordPanel::HandOutFileNumber()
{
    // Without a database the session keeps the number it had.
    if (session().db)
        session().NextFileNumber = NextFileNumberText(*session().db);
}

// --- 增加, 当前分组中增加文件, 修改, 取消 ----------------------------------------

// Steps 3 to 6 of 增加: the number, the open dialog and the prepared source.
bool RecordPanel::askForSource(bool withTitle)
{
    HandOutFileNumber();
    编号编辑框->setText(PaddedFileNumber(session().NextFileNumber));
    const QString source = platform::GetOpenFileName(this, withTitle ? QStringLiteral("请选择一个文件") : QString(),
                                                     QString(), DialogFilterText(session().UploadFilter));
    // A cancelled dialog takes back the number and the group. The panel has not entered the edit
    // state yet, so there is no more to undo.
    if (source.isEmpty()) {
        编号编辑框->clear();
        分组编辑框->clear();
        return false;
    }
    SetEditMode(kAdd);
    // The edit state is entered only on a result of 1. The large-source flag is read after this
    // call, as it has to describe the source just chosen.
    if (PrepareUpload(workspace_, source) != 1)
        return false;
    ShowEditState();
    if (ShownFileState().sourceLarge)
        LockNameTypeSize();
    return true;
}

void RecordPanel::AddFile()
{
    if (!RequirePermission(kAdd, this))
        return;
    // Comes after the permission check, so a refusal leaves the shown file in place, and before
    // the group is filled in, which it would otherwise wipe.
    ClearRecordPanel();
    platform::TreeBox* tree = groupTreeBox();
    const int item = tree ? tree->Selected() : -1;
    // -1 means no selection, and item 0 is not accepted as a target either. These and a closed
    // group lead to the picker.
    if (item <= 0 || IsClosedGroup(tree, item)) {
        pickGroup();
        // The picker closed without a choice: no file goes in without a group.
        if (分组编辑框->text().isEmpty())
            return;
    } else {
        分组编辑框->setText(NodePath(tree, item));
    }
    askForSource(true);
}

void RecordPanel::AddFileInCurrentGroup()
{
    if (!RequirePermission(kAdd, this))
        return;
    ClearRecordPanel();
    platform::TreeBox* tree = groupTreeBox();
    const int item = tree ? tree->Selected() : -1;
    // Unlike AddFile, this command offers no picker: without a usable selection it stops with a
    // message.
    if (item <= 0) {
        platform::MessageBox(QStringLiteral("未选择分组或选择分组无效!!"), QStringLiteral("提示"),
                             platform::Icon::Information);
        return;
    }
    分组编辑框->setText(NodePath(tree, item));
    askForSource(false);
}

void RecordPanel::ChangeFile()
{
    if (!RequirePermission(kChange, this))
        return;
    FileListPane* list = workspace_.fileList;
    const int row = list ? list->currentRow() : -1;
    if (row < 0) {
        platform::MessageBox(QStringLiteral("没有选择记录!"), QStringLiteral("提示"));
        return;
    }
    // The change is stored into the file the panel shows: that must be the
    // current row's, as it is now. A file another workstation changed since
    // it was opened is opened again, so the operator edits what is stored.
    const ShownFile& before = ShownFileState();
    // True when the panel is empty, shows another file than the current row, or has no stored row
    // to compare with.
    bool open = 编号编辑框->text().isEmpty() || before.id != list->rowId(row) || !before.seen.taken();
    // The database is asked only when the file would otherwise stay as shown; a file about to be
    // opened is read afresh anyway. A deleted one ends the command before the edit state.
    if (!open && session().db) {
        const RowCheck check = CheckSeenRow(*session().db, before.seen);
        if (check == RowCheck::Deleted) {
            tellChangedElsewhere(UpdateResult::DeletedMeanwhile, before.seen.row.fields, false);
            return;
        }
        open = check == RowCheck::Changed;
    }
    if (open && !OpenCurrentFile(workspace_))
        return;
    // Set only once the file is certain to be the right one, since Cancel uses the mode to decide
    // whether to read the stored row again.
    SetEditMode(kChange);
    ShowEditState();
    const ShownFile& shown = ShownFileState();
    // Name, type and size are locked for a file stored outside as well as for one whose size
    // counts as large under the session's limit.
    if (shown.storedOutside() || IsLargeSize(FileSizeOf(OutsidePath()), session().SizeLimitMB))
        LockNameTypeSize();
}

// A change given up shows the file as it is stored again, not what was
// typed (a save the database refused leaves the typed values in the
// panel), and a file deleted meanwhile leaves the panel.
void RecordPanel::Cancel()
{
    ShownFile& shown = ShownFileState();
    if (EditMode() == kChange && session().db && shown.id > 0) {
        DocumentDatabase& db = *session().db;
        SeenRow now;
        if (ReadSeenRow(db, shown.id, &now)) {
            ShowFields(now.row.fields);
            // The comparison row is renewed with the fields, so the next ChangeFile checks against
            // what the panel now shows.
            shown.seen = now;
        } else {
            // A failed read does not say whether the row is gone or the database could not answer;
            // CheckSeenRow decides that. It works on a copy, and before ClearRecordPanel forgets
            // the shown file.
            SeenRow asked = shown.seen;
            asked.row.id = shown.id;
            const bool failed = CheckSeenRow(db, asked) == RowCheck::Failed;
            ClearRecordPanel();
            if (failed)
                platform::MessageBox(QStringLiteral("读取文件记录失败：") + db.LastError(), QStringLiteral("提示"),
                                     platform::Icon::Error);
        }
    }
    ShowViewState();
}

// --- the buttons ----------------------------------------------------------------

void RecordPanel::文件名称超级按钮_clicked()
{
    const QString source =
        platform::GetOpenFileName(this, QString(), QString(), DialogFilterText(session().UploadFilter));
    if (source.isEmpty()) {
        // While adding, a cancelled dialog gives up the number and the group. While changing, they
        // belong to the stored file and stay.
        if (EditMode() == kAdd) {
            编号编辑框->clear();
            分组编辑框->clear();
        }
        return;
    }
    if (PrepareUpload(workspace_, source) != 1)
        return;
    // Set in both directions, unlike LockNameTypeSize: a small source chosen after a large one
    // must unlock the boxes again.
    const bool locked = ShownFileState().sourceLarge;
    setBoxEditable(名称编辑框, !locked);
    setBoxEditable(类型编辑框, !locked);
    setBoxEditable(大小编辑框, !locked);
}

void RecordPanel::文件分组超级按钮_clicked()
{
    pickGroup();
}

void RecordPanel::选项超级按钮_clicked(int field)
{
    // Fields count from 1 and the list from 0, so field 1 takes element 0; a number out of range
    // gives a default value.
    FieldOptionsWindow window(this, session().CustomFieldNumbers.value(field - 1), this);
    window.exec();
}

void RecordPanel::日期超级按钮_clicked(int box)
{
    // Box 1 is element 0, and an unknown number gives a null pointer. A second click on the same
    // button hides the date box again.
    QDateEdit* date = dateBoxes_.value(box - 1);
    if (!date)
        return;
    if (date->isVisible()) {
        date->hide();
        return;
    }
    date->show();
    date->raise();
    // The date box needs the focus, because losing it later is what makes eventFilter hide it. The
    // key event can live on the stack, as sendEvent delivers it before returning.
    date->setFocus(Qt::OtherFocusReason);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(date, &down);
}

void RecordPanel::日期框_chosen(int box, const QDate& date)
{
    // The date boxes belong to custom boxes from index 12 on: box 1 gives 11 + 1 = 12, box 2 gives
    // 13.
    QLineEdit* field = customBoxes_.value(11 + box);
    QDateEdit* dateBox = dateBoxes_.value(box - 1);
    if (!field || !dateBox)
        return;
    field->setText(DateText(QDateTime(date, QTime(0, 0)), QStringLiteral("-")));
    dateBox->hide();
}

bool RecordPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* date = qobject_cast<QDateEdit*>(watched);
    // indexOf gives -1 for an object that is not a date box, so k is 0 for those and otherwise the
    // number, counted from 1, that 日期框_chosen expects.
    const int k = dateBoxes_.indexOf(date) + 1;
    if (k > 0) {
        // Opening the calendar popup also takes the focus away; hiding the date box for that
        // reason would take the popup's owner from the screen.
        if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            date->hide();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                日期框_chosen(k, date->date());
                // Enter is used up here, so it does not travel on to the date box or its parents.
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace mx
