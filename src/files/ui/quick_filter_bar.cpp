/*
 * Turns the text box and the field chooser into a list condition and emits it; loading the list is
 * left to the receiver. With the check box off, a change of the text starts the filter; with it
 * on, a key press caught by the event filter does. The text colour tells the placeholder from
 * typed text, so the order in which colour and text are set decides whether the filter runs. The
 * session's column list runs parallel to the chooser's entries and translates the chosen index
 * into a field.
 */
#include "files/ui/quick_filter_bar.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "content/content_index_store.h"
#include "db/content_match.h"
#include "files/list_layout_store.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ini_file.h"
#include "platform/ui/ui_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>

namespace mx {

QString QuickFilterBar::placeholderText()
{
    return QStringLiteral("输入内容查询");
}

QuickFilterBar::QuickFilterBar(Workspace& workspace, QWidget* parent) : QFrame(parent), workspace_(workspace)
{
    setObjectName(QStringLiteral("外形框2"));
    resize(1024, 24);
    标签6 = new QLabel(QStringLiteral("速查"), this);
    标签6->setObjectName(QStringLiteral("标签6"));
    标签6->setGeometry(8, 2, 40, 20);
    组合框1 = new QComboBox(this);
    组合框1->setObjectName(QStringLiteral("组合框1"));
    组合框1->setGeometry(48, 1, 192, 22);
    编辑框1 = new QLineEdit(this);
    编辑框1->setObjectName(QStringLiteral("编辑框1"));
    编辑框1->setGeometry(248, 1, 600, 22);
    选择框1 = new QCheckBox(QStringLiteral("回车确认"), this);
    选择框1->setObjectName(QStringLiteral("选择框1"));
    选择框1->setGeometry(900, 2, 72, 20);
    platform::SetCaption(标签6, 组合框1);
    编辑框1->setAccessibleName(QStringLiteral("输入内容查询"));
    // As designed: the grey placeholder.
    setTextColour(placeholderColour());
    // Set before textChanged is connected, so building the bar starts no filter.
    编辑框1->setText(placeholderText());
    编辑框1->installEventFilter(this);
    connect(编辑框1, &QLineEdit::textChanged, this, &QuickFilterBar::编辑框1_textChanged);
    connect(选择框1, &QCheckBox::clicked, this, &QuickFilterBar::选择框1_clicked);
}

void QuickFilterBar::setTextColour(const QColor& colour)
{
    // The event filter and the textChanged handler compare this member and never read the style
    // sheet. The placeholder grey is written there as "#c0c0c0".
    colour_ = colour;
    // A style sheet of the box itself, so that a skin cannot hide the state.
    编辑框1->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void QuickFilterBar::FillFieldChooser()
{
    // Each entry is added to the chooser and its column to the list in the same step;
    // RunQuickFilter needs equal indexes in both.
    QStringList& columns = session().QuickSearchColumns;
    columns.clear();
    组合框1->clear();
    for (const DetailField& f : ReadQuickSearchFields(Db())) {
        组合框1->addItem(f.title);
        columns.append(f.field);
    }
    // The text of the files, on an archive that indexes it.
    if (HasContentIndex(Db())) {
        组合框1->addItem(QString::fromUtf16(kContentFieldTitle));
        columns.append(QString::fromLatin1(kContentFieldColumn));
    }
    // Five entries select index 2, two entries select index 1, and an empty chooser gets -1.
    组合框1->setCurrentIndex(组合框1->count() > 2 ? 2 : 组合框1->count() - 1);
    编辑框1->setFocus();
}

void QuickFilterBar::ReadEnterSetting()
{
    // setChecked does not emit clicked, so reading the setting does not write it back. A value
    // other than "1" leaves the box unchecked.
    选择框1->setChecked(platform::ReadConfig(QStringLiteral("cx"), QStringLiteral("hc"), QStringLiteral("0"))
                        == QLatin1String("1"));
}

void QuickFilterBar::选择框1_clicked(bool checked)
{
    platform::WriteConfig(QStringLiteral("cx"), QStringLiteral("hc"), checked ? QStringLiteral("1") : QStringLiteral("0"));
}

bool QuickFilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != 编辑框1)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The colour goes first: emptying the box then runs the filter on "".
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && colour_ == placeholderColour()
            && 编辑框1->text() == placeholderText()) {
            setTextColour(Qt::black);
            编辑框1->setText(QString());
        }
        break;
    case QEvent::FocusOut:
        if (colour_ == QColor(Qt::black) && 编辑框1->text().isEmpty()) {
            // Grey comes first here: the textChanged caused by the placeholder then finds a colour
            // other than black and does not search for the placeholder's own words.
            setTextColour(placeholderColour());
            编辑框1->setText(placeholderText());
        }
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys without text, such as the arrows, edit nothing. Tab, Backtab and Escape are named
        // because they can carry text without changing the box.
        const bool edits = !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab
                           && key->key() != Qt::Key_Escape;
        // With the check box off, keys that edit nothing pass straight on, without a question
        // about permission.
        if (!选择框1->isChecked() && !edits)
            break;
        // A key that would change the text needs the right first; refused,
        // it changes nothing (the grey placeholder included).
        if (!RequirePermission(QStringLiteral("搜索文件"), window()))
            return edits;
        // Reached by the keyboard, the placeholder goes as it does on a click.
        if (edits && colour_ == placeholderColour() && 编辑框1->text() == placeholderText()) {
            // With the check box off, emptying the box runs the filter on "" through textChanged,
            // and the key's own character then runs it again.
            setTextColour(Qt::black);
            编辑框1->setText(QString());
        }
        // Every key runs the filter, on the text before the key changes it.
        if (选择框1->isChecked())
            RunQuickFilter();
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void QuickFilterBar::编辑框1_textChanged()
{
    // With the check box on, the key handler runs the filter instead. The permission is asked for
    // here too, as text can change without a key, for instance by pasting from the context menu.
    if (选择框1->isChecked() || colour_ != QColor(Qt::black))
        return;
    if (RequirePermission(QStringLiteral("搜索文件"), window()))
        RunQuickFilter();
}

void QuickFilterBar::RunQuickFilter()
{
    const Session& s = session();
    const int index = 组合框1->currentIndex();
    // An index of -1, or one beyond the columns, gives an empty field name.
    const QString field = index >= 0 && index < s.QuickSearchColumns.size() ? s.QuickSearchColumns[index] : QString();
    QStringList excluded;
    // A user who holds this permission gets no exclusions, and neither does a workspace without a
    // tree. For others, each node with the lock image adds its path.
    if (!PermissionCheck(QStringLiteral("设置密码")) && workspace_.groupTree) {
        // Every protected group, opened with its password in this run or not.
        const GroupTreePane* tree = workspace_.groupTree;
        for (int i = 0; i < tree->Count(); ++i) {
            if (tree->Image(i) == LockImage)
                excluded.append(NodePath(tree, i));
        }
    }
    const ListCondition condition = ListCondition::QuickFilter(field, 编辑框1->text(), excluded);
    // Both signals carry the same condition; directly connected receivers of the first finish
    // before filterRun is emitted.
    emit listConditionChosen(condition);
    emit filterRun(condition);
}

}  // namespace mx
