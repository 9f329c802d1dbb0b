/*
 * A modal dialog that lists the operators and adds, changes or deletes them. mode_ steers it:
 * empty while idle, otherwise the action under way, 增加 or 修改. setIdle and setEditing switch
 * between these states and with them the toolbar, the list and the height of the window, which
 * shows the editing area only while editing. Saving checks the form, writes it through the
 * operator store, refills the list and goes idle. loadedName_ and loadedId_ remember the operator
 * being changed. After a change the dialog can accept with relogin_ set, when the user wants to
 * sign in again at once.
 */
#include "auth/ui/operator_admin_window.h"

#include "auth/operator_store.h"
#include "common/safe_name.h"
#include "common/ui/session_checks.h"
#include "db/permission_names.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace mx {

namespace {

constexpr int kWidth = 737;
const char* const kTitle = "墨匣文件管理系统";

// Icon 0: an operator who may sign in; icon 1: one who is blocked.
QIcon operatorIcon(bool enabled)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body = enabled ? QColor(0x2f, 0x7d, 0xc8) : QColor(0x8a, 0x8a, 0x8a);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QRectF(10, 3, 12, 12));
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(5, 17, 22, 13), 6, 6);
    p.drawPath(shoulders);
    // The red bar is drawn last so that it lies over the figure.
    if (!enabled) {
        p.setPen(QPen(QColor(0xc8, 0x2a, 0x2a), 3));
        p.drawLine(QPointF(4, 28), QPointF(28, 4));
    }
    return QIcon(pixmap);
}

}  // namespace

OperatorAdminWindow::OperatorAdminWindow(DocumentDatabase& db, const QString& signedIn, QWidget* parent)
    : QDialog(parent), db_(db), signedIn_(signedIn)
{
    setObjectName(QStringLiteral("OperatorAdminWindow"));
    setWindowTitle(QStringLiteral("操作员管理"));
    setModal(true);

    操作员工具条 = new QToolBar(this);
    操作员工具条->setObjectName(QStringLiteral("操作员工具条"));
    操作员工具条->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    操作员工具条->setIconSize(QSize(16, 16));
    操作员工具条->setGeometry(0, 0, kWidth, 30);
    auto add = [this](const char* text, QStyle::StandardPixmap icon) {
        QAction* a = 操作员工具条->addAction(style()->standardIcon(icon), QString::fromUtf8(text));
        a->setObjectName(QString::fromUtf8(text).trimmed());
        return a;
    };
    // The order of these calls fixes the positions that toolButton() uses, separators included: 0
    // separator, 1 增加, 2 修改, 3 删除, 4 separator, 5 保存, 6 放弃, 7 separator, 8 退出. An action put in
    // between shifts the numbers used in setIdle, setEditing, updateListButtons and 删除_clicked.
    操作员工具条->addSeparator();
    connect(add(" 增加 ", QStyle::SP_FileDialogNewFolder), &QAction::triggered, this, &OperatorAdminWindow::增加_clicked);
    connect(add("修改", QStyle::SP_FileDialogDetailedView), &QAction::triggered, this, &OperatorAdminWindow::修改_clicked);
    connect(add("删除", QStyle::SP_TrashIcon), &QAction::triggered, this, &OperatorAdminWindow::删除_clicked);
    操作员工具条->addSeparator();
    connect(add("保存", QStyle::SP_DialogSaveButton), &QAction::triggered, this, &OperatorAdminWindow::保存_clicked);
    // Giving up only goes idle: what was typed stays in the hidden form until the next 增加 or 修改
    // overwrites it.
    connect(add("放弃", QStyle::SP_DialogCancelButton), &QAction::triggered, this, &OperatorAdminWindow::setIdle);
    操作员工具条->addSeparator();
    connect(add("退出", QStyle::SP_DialogCloseButton), &QAction::triggered, this, &QDialog::reject);

    超级列表框1 = new QListWidget(this);
    超级列表框1->setObjectName(QStringLiteral("超级列表框1"));
    超级列表框1->setAccessibleName(QStringLiteral("操作员列表"));
    超级列表框1->setViewMode(QListView::IconMode);
    超级列表框1->setIconSize(QSize(32, 32));
    超级列表框1->setGridSize(QSize(96, 60));
    超级列表框1->setMovement(QListView::Static);
    超级列表框1->setResizeMode(QListView::Adjust);
    超级列表框1->setGeometry(4, 32, kWidth - 8, 182);
    connect(超级列表框1, &QListWidget::itemSelectionChanged, this, &OperatorAdminWindow::updateListButtons);
    connect(超级列表框1, &QListWidget::itemDoubleClicked, this, [this] {
        if (toolButton(2)->isEnabled())
            修改_clicked();
    });

    buildEditingArea();
    状态条1 = new QStatusBar(this);
    状态条1->setObjectName(QStringLiteral("状态条1"));
    状态条1->setSizeGripEnabled(false);

    // setIdle touches the toolbar, the list, the editing area and the status bar, so it must come
    // after all of them are built.
    setIdle();
    fillList();
}

void OperatorAdminWindow::buildEditingArea()
{
    分组框1 = new QGroupBox(this);
    分组框1->setObjectName(QStringLiteral("分组框1"));
    分组框1->setGeometry(4, 218, kWidth - 8, 208);
    auto caption = [this](const char* text, QWidget* box, int top) {
        auto* label = new QLabel(QString::fromUtf8(text), 分组框1);
        label->setGeometry(12, top, 70, 22);
        platform::SetCaption(label, box);
    };
    auto lineBox = [this](const char* name, int top, bool password) {
        auto* box = new QLineEdit(分组框1);
        box->setObjectName(QString::fromUtf8(name));
        box->setGeometry(86, top, 180, 22);
        if (password)
            platform::ShowPasswordAsStars(box);
        return box;
    };
    用户名编辑框 = lineBox("用户名编辑框", 16, false);
    caption("登录名称:", 用户名编辑框, 16);
    密码编辑框 = lineBox("密码编辑框", 44, true);
    caption("密  　码:", 密码编辑框, 44);
    确认密码编辑框 = lineBox("确认密码编辑框", 72, true);
    caption("确认密码:", 确认密码编辑框, 72);
    状态组合框 = new QComboBox(分组框1);
    状态组合框->setObjectName(QStringLiteral("状态组合框"));
    // These texts are also the stored state: 保存_clicked writes the current text, fillList compares
    // it with 可用 and 修改_clicked looks it up again. 增加_clicked relies on 可用 being at index 0.
    状态组合框->addItems({QStringLiteral("可用"), QStringLiteral("停用")});
    状态组合框->setGeometry(86, 100, 180, 22);
    caption("当前状态:", 状态组合框, 100);
    描述编辑框 = new QPlainTextEdit(分组框1);
    描述编辑框->setObjectName(QStringLiteral("描述编辑框"));
    描述编辑框->setGeometry(86, 128, 180, 64);
    caption("描    述:", 描述编辑框, 128);

    auto* rightsCaption = new QLabel(QStringLiteral("操作权限:"), 分组框1);
    rightsCaption->setGeometry(284, 16, 70, 22);
    选择列表框1 = new QListWidget(分组框1);
    选择列表框1->setObjectName(QStringLiteral("选择列表框1"));
    选择列表框1->setFlow(QListView::TopToBottom);
    选择列表框1->setWrapping(true);
    选择列表框1->setResizeMode(QListView::Adjust);
    // The list takes the rest of the group box: 729 - 356 - 12 = 361 wide, which leaves 12 at the
    // right edge.
    选择列表框1->setGeometry(356, 16, kWidth - 8 - 356 - 12, 176);
    platform::SetCaption(rightsCaption, 选择列表框1);
    for (const QString& name : PermissionNames()) {
        auto* item = new QListWidgetItem(name, 选择列表框1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // Connected after the rows are filled, so that giving them their first unticked state does not
    // run the handler.
    connect(选择列表框1, &QListWidget::itemChanged, this, &OperatorAdminWindow::选择列表框1_itemChanged);
}

// value() gives null for an index past the end, and the callers use the result unchecked, so their
// numbers must match the toolbar.
QAction* OperatorAdminWindow::toolButton(int index) const
{
    return 操作员工具条->actions().value(index);
}

// Rebuilds the list from the database, which drops the selection. A row carries the operator's id
// under Qt::UserRole for selectedId and 删除_clicked; a state other than 可用 gets the blocked icon.
void OperatorAdminWindow::fillList()
{
    QList<OperatorEntry> entries;
    ListOperators(db_, &entries);
    超级列表框1->clear();
    const QIcon enabled = operatorIcon(true);
    const QIcon blocked = operatorIcon(false);
    for (const OperatorEntry& e : entries) {
        auto* item = new QListWidgetItem(e.zt == QStringLiteral("可用") ? enabled : blocked, e.yhm, 超级列表框1);
        item->setData(Qt::UserRole, e.id);
    }
    状态条1->showMessage(QStringLiteral(" 共有 ") + QString::number(entries.size()) + QStringLiteral(" 个操作员。"));
    updateListButtons();
}

// The status bar is in no layout, so it is moved by hand to the bottom 22 pixels whenever the
// height changes.
void OperatorAdminWindow::setExpanded(bool expanded)
{
    const int height = expanded ? kExpandedHeight : kCollapsedHeight;
    setFixedSize(kWidth, height);
    分组框1->setVisible(expanded);
    状态条1->setGeometry(0, height - 22, kWidth, 22);
}

// An empty mode_ lets updateListButtons work again; 修改 and 删除 come on with the next change of
// selection in the list.
void OperatorAdminWindow::setIdle()
{
    mode_.clear();
    toolButton(1)->setEnabled(true);
    for (int i : {2, 3, 5, 6})
        toolButton(i)->setEnabled(false);
    setExpanded(false);
    超级列表框1->setEnabled(true);
}

void OperatorAdminWindow::updateListButtons()
{
    // During editing the buttons belong to setEditing. fillList also comes through here while a
    // save is under way, with mode_ still set.
    if (!mode_.isEmpty())
        return;
    const bool one = !超级列表框1->selectedItems().isEmpty();
    if (!one)
        toolButton(1)->setEnabled(true);
    toolButton(2)->setEnabled(one);
    toolButton(3)->setEnabled(one);
}

// 0 stands for no selection, and 修改_clicked turns it away.
qint64 OperatorAdminWindow::selectedId() const
{
    const QList<QListWidgetItem*> items = 超级列表框1->selectedItems();
    return items.isEmpty() ? 0 : items.first()->data(Qt::UserRole).toLongLong();
}

// The list is locked as well, so that the selection cannot move away from the operator shown in
// the form.
void OperatorAdminWindow::setEditing(const QString& mode)
{
    mode_ = mode;
    for (int i : {1, 2, 3})
        toolButton(i)->setEnabled(false);
    toolButton(5)->setEnabled(true);
    toolButton(6)->setEnabled(true);
    setExpanded(true);
    超级列表框1->setEnabled(false);
}

// Checks exactly the items named in held; no item change is reported.
void OperatorAdminWindow::setAllChecked(const QStringList& held)
{
    // Without the blocker, unticking the administrator's right while a form is loaded would run
    // 选择列表框1_itemChanged, which could show its message and tick the row again.
    const QSignalBlocker block(选择列表框1);
    for (int i = 0; i < 选择列表框1->count(); ++i) {
        QListWidgetItem* item = 选择列表框1->item(i);
        item->setCheckState(held.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

void OperatorAdminWindow::增加_clicked()
{
    setEditing(QStringLiteral("增加"));
    用户名编辑框->clear();
    密码编辑框->clear();
    确认密码编辑框->clear();
    描述编辑框->clear();
    状态组合框->setCurrentIndex(0);
    setAllChecked({});
    loadedName_.clear();
    loadedId_ = 0;
    用户名编辑框->setFocus();
}

// The record is read by id before the mode changes, so an operator that cannot be read leaves the
// window idle.
void OperatorAdminWindow::修改_clicked()
{
    const qint64 id = selectedId();
    OperatorRecord record;
    if (id <= 0 || !ReadOperator(db_, id, &record))
        return;
    setEditing(QStringLiteral("修改"));
    用户名编辑框->setText(record.yhm);
    状态组合框->setCurrentIndex(状态组合框->findText(record.zt));
    描述编辑框->setPlainText(record.ms);
    // The rights are kept as one text with | between the names: a|b ticks the rows a and b.
    setAllChecked(record.qx.split(QLatin1Char('|'), Qt::SkipEmptyParts));
    密码编辑框->clear();
    确认密码编辑框->clear();
    loadedName_ = record.yhm;
    loadedId_ = id;
}

void OperatorAdminWindow::删除_clicked()
{
    const QList<QListWidgetItem*> items = 超级列表框1->selectedItems();
    if (items.isEmpty())
        return;
    QListWidgetItem* item = items.first();
    const QString name = item->text();
    if (name == signedIn_) {
        platform::MessageBox(QStringLiteral("不能删除当前登录的操作员!"), QStringLiteral("提示"), platform::Icon::Information);
        return;
    }
    if (OperatorHoldsAdmin(db_, item->data(Qt::UserRole).toLongLong())) {
        platform::MessageBox(QStringLiteral("禁止删除最后的一个管理员!"), QStringLiteral("提示"), platform::Icon::Information);
        return;
    }
    if (platform::MessageBox(QStringLiteral("确定删除[") + name + QStringLiteral("]吗？"), QStringLiteral("询问"),
                             platform::Icon::Warning, platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    // The row leaves the list only after the database has accepted the delete.
    if (!DeleteOperator(db_, name))
        return;
    LogWriter(db_, QStringLiteral("删除操作员：") + name);
    // Deleting a QListWidgetItem also takes it out of its list, so count() below is already the
    // new number.
    delete item;
    toolButton(2)->setEnabled(false);
    toolButton(3)->setEnabled(false);
    状态条1->showMessage(QStringLiteral(" 共有 ") + QString::number(超级列表框1->count()) + QStringLiteral(" 个操作员。"));
}

void OperatorAdminWindow::保存_clicked()
{
    const QString name = 用户名编辑框->text();
    if (name.isEmpty()) {
        platform::MessageBox(QStringLiteral("用户名不能为空!"), QStringLiteral("提示"));
        用户名编辑框->setFocus();
        return;
    }
    // When an operator is changed under the same name, both name checks are skipped: the name
    // belongs to the row being saved, and one that breaks the naming rule can still be kept.
    const bool newName = mode_ != QStringLiteral("修改") || name != loadedName_;
    if (newName && !IsSafePathName(name)) {
        platform::MessageBox(QStringLiteral("登录名称不能含有“/”“\\”“..”或控制字符，也不能以“.”开头，请重新输入!"),
                             QStringLiteral("提示"), platform::Icon::Warning);
        用户名编辑框->setFocus();
        return;
    }
    if (密码编辑框->text() != 确认密码编辑框->text()) {
        platform::MessageBox(QStringLiteral("两次输入的密码不同，请重新输入。"), QStringLiteral("提示"));
        密码编辑框->setFocus();
        return;
    }
    QStringList held;
    for (int i = 0; i < 选择列表框1->count(); ++i) {
        if (选择列表框1->item(i)->checkState() == Qt::Checked)
            held << 选择列表框1->item(i)->text();
    }
    const OperatorRecord record{name, 状态组合框->currentText(), 描述编辑框->toPlainText(), PermissionListText(held)};
    if (newName && OperatorNameTaken(db_, name)) {
        platform::MessageBox(QStringLiteral("用户名重复,已经存在'") + name + QStringLiteral("',请重新输入!"),
                             QStringLiteral("提示"));
        return;
    }
    if (mode_ == QStringLiteral("增加")) {
        // After a failure the form stays open with mode_ unchanged, so the entries can be
        // corrected and saved again.
        if (!InsertOperator(db_, record, 密码编辑框->text(), 确认密码编辑框->text())) {
            platform::MessageBox(QStringLiteral("添加操作员失败!"), QStringLiteral("提示"), platform::Icon::Error);
            return;
        }
        LogWriter(db_, QStringLiteral("增加操作员：") + name + QStringLiteral("，状态：") + record.zt
                           + QStringLiteral("，权限：") + record.qx);
        fillList();
        platform::MessageBox(QStringLiteral("添加成功!             "), QString::fromUtf8(kTitle));
        setIdle();
        return;
    }
    // The two boxes are equal by now. 修改_clicked empties them, so boxes left empty mean that the
    // stored password is to be kept.
    const bool keep = 密码编辑框->text().isEmpty() && 确认密码编辑框->text().isEmpty();
    if (!UpdateOperator(db_, loadedId_, record, keep, 密码编辑框->text(), 确认密码编辑框->text())) {
        platform::MessageBox(QStringLiteral("修改操作员失败!"), QStringLiteral("提示"), platform::Icon::Error);
        return;
    }
    // Who, under which name, with which state and rights; never the password.
    QString text = QStringLiteral("修改操作员：") + name;
    // The former name ties this entry to those logged before the rename.
    if (name != loadedName_)
        text += QStringLiteral("（原名：") + loadedName_ + QStringLiteral("）");
    text += QStringLiteral("，状态：") + record.zt + QStringLiteral("，权限：") + record.qx;
    if (!keep)
        text += QStringLiteral("，密码已更改");
    LogWriter(db_, text);
    fillList();
    platform::MessageBox(QStringLiteral("修改成功!  下次登录后生效。     "), QString::fromUtf8(kTitle));
    setIdle();
    if (platform::MessageBox(QStringLiteral("您现在就重新登录吗 ?"), QStringLiteral("询问"), platform::Icon::Question,
                             platform::Buttons::YesNo)
        == platform::AnswerYes) {
        // Set before accept(), so that the flag is in place when the dialog ends. Any other answer
        // leaves the window open and idle.
        relogin_ = true;
        accept();
    }
}

// Runs for every reported change of a row but acts only when the administrator's right is
// unticked. The count comes from the database, not from the ticks in the form, so changes not yet
// saved do not affect it.
void OperatorAdminWindow::选择列表框1_itemChanged(QListWidgetItem* item)
{
    if (!item || item->checkState() != Qt::Unchecked || item->text() != AdminPermission())
        return;
    if (AdminHolderCount(db_) == 1) {
        platform::MessageBox(QStringLiteral("至少要保留一个具有【权限管理】的用户!"), QStringLiteral("提示"),
                             platform::Icon::Information);
        // Keeps the tick put back here from calling this slot again.
        const QSignalBlocker block(选择列表框1);
        item->setCheckState(Qt::Checked);
    }
}

}  // namespace mx
