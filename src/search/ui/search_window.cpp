/*
 * Builds conditions from a field, an operator and a value, and turns them into one ListCondition
 * for the main window. Choosing a field sets the operators and the value unit for its type;
 * 增加按钮_clicked gathers these into a SearchTerm and appends the resulting line. Each condition
 * lives at the same index in 内容列表框, SQL列表框 and lines_, so whatever adds, removes or replaces one
 * must change all three. Saving takes the texts of the two list boxes, while searching takes
 * lines_. The main window is reached through hooks_, whose callbacks may be unset.
 */
#include "search/ui/search_window.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "content/content_index_store.h"
#include "db/content_match.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"
#include "search/distinct_value_model.h"
#include "search/search_condition.h"
#include "search/search_store.h"
#include "search/ui/condition_picker_window.h"
#include "search/ui/save_condition_window.h"
#include "search/value_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

namespace mx {

namespace {

// The one registered window, shared by the constructor, the destructor and openWindow. As a
// QPointer it turns null by itself when the window is destroyed.
QPointer<SearchWindow>& instance()
{
    static QPointer<SearchWindow> window;
    return window;
}

QStringList itemTexts(const QListWidget* list)
{
    QStringList out;
    out.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// A unit of the window by its name and place.
template <typename T, typename... Args>
T* makeUnit(const char* name, const QRect& geometry, QWidget* parent, Args&&... args)
{
    // The parent goes last, after the caller's arguments, because the Qt constructors used here
    // take it in that place.
    auto* unit = new T(std::forward<Args>(args)..., parent);
    unit->setObjectName(QString::fromUtf8(name));
    unit->setGeometry(geometry);
    return unit;
}

QPushButton* makeButton(const char* name, const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* button = makeUnit<QPushButton>(name, geometry, parent, text);
    // Otherwise Enter typed in a value box could press whichever button the dialog had taken as
    // its default.
    button->setAutoDefault(false);
    return button;
}

// A field with its caption label above it.
template <typename T>
T* makeField(const char* name, const QRect& geometry, QLabel* caption, QWidget* parent)
{
    auto* field = makeUnit<T>(name, geometry, parent);
    platform::SetCaption(caption, field);
    return field;
}

}  // namespace

SearchWindow::SearchWindow(DocumentDatabase& db, SearchHooks hooks, QWidget* parent)
    : QDialog(parent), db_(db), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("SearchWindow"));
    setWindowTitle(QStringLiteral("搜索"));
    setModal(true);
    setFixedSize(600, 392);
    // The units are connected here, before the fields are loaded, so choosing the first row
    // further down already runs 字段列表框_selected.
    buildUnits();
    instance() = this;

    // 1. Only an operator who may set passwords sees protected groups.
    选择框2->setChecked(!PermissionCheck(QStringLiteral("设置密码")));
    // 2. Every field of wj, also the custom fields that are not in use.
    QList<SearchField> fields = ReadSearchFields(db_);
    // The content field is appended last, so the fields before it keep the positions that
    // SearchFieldTypeAt is asked about.
    if (HasContentIndex(db_))
        fields.append({QString::fromUtf16(kContentFieldTitle), QString::fromLatin1(kContentFieldColumn)});
    // One position stands for the same field in both units and in columns_. All three must be full
    // before a row is chosen, since 字段列表框_selected looks the column up by that position.
    for (const SearchField& f : fields) {
        字段列表框->addItem(f.title);
        搜索字段组合框->addItem(f.title);
        columns_.append(f.column);
    }
    // 3. The first field chosen.
    if (字段列表框->count() > 0)
        字段列表框->setCurrentRow(0);
    组合框1->setFocus();
    // 4. Nothing to remove, save or search yet.
    enableConditionButtons(false);
}

SearchWindow::~SearchWindow()
{
    // Compared with this first, so that a window registered later is not taken off the record by
    // an older one going away.
    if (instance() == this)
        instance() = nullptr;
}

SearchWindow* SearchWindow::openWindow()
{
    // The constructor registers the window before exec shows it, so a registered window counts as
    // open only while it is visible.
    SearchWindow* window = instance();
    return window && window->isVisible() ? window : nullptr;
}

void SearchWindow::buildUnits()
{
    标签1 = makeUnit<QLabel>("标签1", {8, 8, 150, 18}, this, QStringLiteral("字段"));
    字段列表框 = makeField<QListWidget>("字段列表框", {8, 28, 150, 356}, 标签1, this);

    标签2 = makeUnit<QLabel>("标签2", {170, 8, 130, 18}, this, QStringLiteral("搜索字段"));
    搜索字段组合框 = makeField<QComboBox>("搜索字段组合框", {170, 28, 130, 24}, 标签2, this);

    标签3 = makeUnit<QLabel>("标签3", {310, 8, 90, 18}, this, QStringLiteral("条件"));
    条件组合框 = makeField<QComboBox>("条件组合框", {310, 28, 90, 24}, 标签3, this);

    // The three value units share one place; the field's type shows one.
    标签4 = makeUnit<QLabel>("标签4", {410, 8, 180, 18}, this, QStringLiteral("内容"));
    values_ = new DistinctValueModel(this);
    组合框1 = makeField<QComboBox>("组合框1", {410, 28, 180, 24}, 标签4, this);
    组合框1->setEditable(true);
    // The list belongs to the values read from the database; without this, Enter would insert the
    // typed text as an item.
    组合框1->setInsertPolicy(QComboBox::NoInsert);
    // Neither the box nor its list measures every value: a field may have
    // 100,000 of them.
    组合框1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    组合框1->setMinimumContentsLength(12);
    组合框1->setModel(values_);
    if (auto* view = qobject_cast<QListView*>(组合框1->view()))
        view->setUniformItemSizes(true);
    编辑框1 = makeUnit<QLineEdit>("编辑框1", 组合框1->geometry(), this);
    编辑框1->setAccessibleName(标签4->text());
    日期框1 = makeUnit<QDateEdit>("日期框1", 组合框1->geometry(), this, QDate::currentDate());
    日期框1->setCalendarPopup(true);
    日期框1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    日期框1->setAccessibleName(标签4->text());

    标签5 = makeUnit<QLabel>("标签5", {170, 62, 36, 18}, this, QStringLiteral("关系"));
    关系组合框 = makeField<QComboBox>("关系组合框", {206, 60, 94, 24}, 标签5, this);
    关系组合框->addItems({AndWord(), OrWord()});
    关系组合框->setCurrentIndex(0);
    增加按钮 = makeButton("增加按钮", QStringLiteral("增加条件"), {310, 58, 90, 28}, this);
    删除按钮 = makeButton("删除按钮", QStringLiteral("删除条件"), {410, 58, 86, 28}, this);
    清空按钮 = makeButton("清空按钮", QStringLiteral("清空"), {504, 58, 86, 28}, this);

    标签6 = makeUnit<QLabel>("标签6", {170, 92, 200, 18}, this, QStringLiteral("条件列表"));
    内容列表框 = makeField<QListWidget>("内容列表框", {170, 112, 420, 200}, 标签6, this);
    SQL列表框 = makeUnit<QListWidget>("SQL列表框", 内容列表框->geometry(), this);
    SQL列表框->setAccessibleName(QStringLiteral("SQL"));
    SQL列表框->hide();

    选择框1 = makeUnit<QCheckBox>("选择框1", {170, 320, 150, 22}, this, QStringLiteral("不显示重名文件"));
    选择框2 = makeUnit<QCheckBox>("选择框2", {330, 320, 150, 22}, this, QStringLiteral("不包含加密分组"));

    保存条件按钮 = makeButton("保存条件按钮", QStringLiteral("保存条件"), {170, 352, 90, 30}, this);
    打开条件按钮 = makeButton("打开条件按钮", QStringLiteral("打开条件"), {268, 352, 90, 30}, this);
    搜索按钮 = makeButton("搜索按钮", QStringLiteral("搜索"), {402, 352, 90, 30}, this);
    取消按钮 = makeButton("取消按钮", QStringLiteral("取消"), {500, 352, 90, 30}, this);

    connect(字段列表框, &QListWidget::currentRowChanged, this, &SearchWindow::字段列表框_selected);
    // textEdited comes from the operator's typing and not from setText, so readValues can put the
    // text back without calling itself.
    connect(组合框1->lineEdit(), &QLineEdit::textEdited, this, &SearchWindow::readValues);
    // activated is sent for the operator's own choice alone. The setCurrentIndex in 字段列表框_selected
    // therefore does not come back here.
    connect(搜索字段组合框, &QComboBox::activated, this, [this](int p) { 字段列表框->setCurrentRow(p); });
    connect(内容列表框, &QListWidget::currentRowChanged, this, &SearchWindow::内容列表框_selected);
    connect(增加按钮, &QPushButton::clicked, this, &SearchWindow::增加按钮_clicked);
    connect(删除按钮, &QPushButton::clicked, this, &SearchWindow::删除按钮_clicked);
    connect(清空按钮, &QPushButton::clicked, this, &SearchWindow::清空按钮_clicked);
    connect(保存条件按钮, &QPushButton::clicked, this, &SearchWindow::保存条件按钮_clicked);
    connect(打开条件按钮, &QPushButton::clicked, this, &SearchWindow::打开条件按钮_clicked);
    connect(搜索按钮, &QPushButton::clicked, this, &SearchWindow::搜索按钮_clicked);
    connect(选择框2, &QCheckBox::clicked, this, &SearchWindow::选择框2_clicked);
    connect(取消按钮, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList SearchWindow::conditionLines() const
{
    // Read from the list box itself, so the order is the one shown, and entry i belongs to entry i
    // of conditionFragments.
    return itemTexts(内容列表框);
}

QStringList SearchWindow::conditionFragments() const
{
    return itemTexts(SQL列表框);
}

QString SearchWindow::fieldTag() const
{
    // The type name that 字段列表框_selected stored as a property on the list; valueText and
    // 增加按钮_clicked choose the value's source and type by it.
    return 字段列表框->property("tag").toString();
}

void SearchWindow::enableConditionButtons(bool on)
{
    for (QPushButton* b : {删除按钮, 清空按钮, 保存条件按钮, 搜索按钮})
        b->setEnabled(on);
}

void SearchWindow::selectLine(int row)
{
    // Both lists move together. Row -1 means no choice: the current row is unset and the selection
    // is cleared as well, so 删除按钮_clicked then finds nothing chosen.
    for (QListWidget* list : {内容列表框, SQL列表框}) {
        list->setCurrentRow(row);
        if (row < 0)
            list->clearSelection();
    }
}

namespace {

// The values 组合框1 lists at a time; typing narrows them.
constexpr int kValuesShown = 1000;

}  // namespace

void SearchWindow::字段列表框_selected(int position)
{
    // The list reports -1 when no row is current, and columns_ must not be read with it.
    if (position < 0 || position >= columns_.size())
        return;
    // 1. The field's title.
    搜索字段组合框->setCurrentIndex(position);
    // 2. Its distinct values. Only a text field shows 组合框1; a number or a
    // date field (ID and the times differ in every row) leaves it empty.
    // They are read a page at a time as the text typed narrows them.
    const bool content = columns_.at(position) == QLatin1String(kContentFieldColumn);
    // The content column is recognised by its name before the type is looked up by position, as it
    // is not one of the fields read from wj.
    const SearchFieldType type = content ? SearchFieldType::Text : SearchFieldTypeAt(position);
    // Dropped before anything else is decided, so for a number, date or content field it stays
    // null and readValues returns at once.
    valueList_.reset();
    QStringList values;
    // Only values of files the operator's lists can show: his own without
    // "全局参数", never those of a group still closed to him. The text of
    // the files has no list of values.
    if (type == SearchFieldType::Text && !content) {
        // An operator with "权限管理" is given no closed groups to leave out; for others the hook is
        // asked now, so groups opened since the last choice of a field count.
        const bool opensAll = PermissionCheck(QStringLiteral("权限管理"));
        const QStringList closed = !opensAll && hooks_.closedGroupPaths ? hooks_.closedGroupPaths() : QStringList();
        valueList_ = std::make_unique<ValueList>(
            db_, columns_.at(position), kValuesShown,
            ValueListCondition(session().OperatorName, PermissionCheck(QStringLiteral("全局参数")), closed));
        // The empty text is the beginning of every value, so this reads the first page, at most
        // kValuesShown of them.
        values = valueList_->valuesBeginning(QString());
    }
    values_->setValues(std::move(values));
    // No value is chosen in advance, and text left from the previous field can't slip into a
    // condition on this one.
    组合框1->setCurrentIndex(-1);
    组合框1->clearEditText();
    // 3. The operators and the value unit of its type.
    条件组合框->clear();
    条件组合框->addItems(content ? ContentSearchOperators() : SearchOperators(type));
    组合框1->setVisible(type == SearchFieldType::Text);
    编辑框1->setVisible(type == SearchFieldType::Number);
    日期框1->setVisible(type == SearchFieldType::Date);
    // Stored only after the matching unit is shown, in the same step, so the tag and the visible
    // value unit agree when a condition is added.
    字段列表框->setProperty("tag", SearchFieldTypeName(type));
    条件组合框->setCurrentIndex(0);
}

void SearchWindow::readValues(const QString& typed)
{
    if (!valueList_)
        return;
    // Read before the box is touched; the text, cursor and selection are then saved, because
    // replacing the model's values disturbs all of them.
    QStringList values = valueList_->valuesBeginning(typed);
    // New values clear the box's text: what was in it goes back, with the
    // completion the box offered selected as it was.
    QLineEdit* line = 组合框1->lineEdit();
    const QString text = line->text();
    const int cursor = line->cursorPosition();
    const int start = line->selectionStart();
    const int length = line->selectionLength();
    values_->setValues(std::move(values));
    组合框1->setCurrentIndex(-1);
    line->setText(text);
    // QLineEdit puts the cursor where a selection ends, so the direction must be restored too. Say
    // "ab" was typed and completed to "abcde": start is 2, length 3 and the cursor 2. As 2 + 3 is
    // not 2, setSelection(5, -3) selects backwards and leaves the cursor at 2, ready for the next
    // letter. With the cursor at 5 it would be setSelection(2, 3).
    if (start >= 0 && length > 0)
        line->setSelection(start + length == cursor ? start : start + length, start + length == cursor ? length : -length);
    else
        line->setCursorPosition(cursor);
}

QString SearchWindow::valueText() const
{
    // A date does not pass through here: for a date field this gives the text of the hidden 组合框1,
    // and the date itself goes into term.date.
    const QString tag = fieldTag();
    if (tag == SearchFieldTypeName(SearchFieldType::Number))
        return 编辑框1->text();
    return 组合框1->currentText();
}

void SearchWindow::增加按钮_clicked()
{
    const int position = 字段列表框->currentRow();
    if (position < 0 || position >= columns_.size())
        return;
    // The term takes a value from each source, whatever the type; term.type says which one counts.
    SearchTerm term;
    term.column = columns_.at(position);
    term.title = 字段列表框->item(position)->text();
    const QString tag = fieldTag();
    term.type = tag == SearchFieldTypeName(SearchFieldType::Number) ? SearchFieldType::Number
                : tag == SearchFieldTypeName(SearchFieldType::Date) ? SearchFieldType::Date
                                                                    : SearchFieldType::Text;
    term.op = 条件组合框->currentText();
    term.value = valueText();
    term.date = 日期框1->date();
    // 1. The first condition has no relation.
    if (内容列表框->count() > 0)
        term.relation = 关系组合框->currentText();
    ConditionLine line;
    // The line is checked and built before any list is touched, so a refused term leaves the three
    // lists as they were.
    const TermProblem problem = BuildConditionLine(term, &line);
    if (problem != TermProblem::None) {
        platform::MessageBox(TermProblemText(problem), QStringLiteral("提示"), platform::Icon::Warning);
        if (term.type == SearchFieldType::Number)
            编辑框1->setFocus();
        else
            组合框1->setFocus();
        return;
    }
    // 2. and 3.
    内容列表框->addItem(line.text);
    SQL列表框->addItem(line.sql);
    lines_.append(line.line);
    // Selected last, when the new line is present in all three lists.
    selectLine(内容列表框->count() - 1);
    enableConditionButtons(true);
}

void SearchWindow::内容列表框_selected(int row)
{
    if (row < 0)
        return;
    // Keeps the hidden list on the same row as the visible one. Row -1 was turned away above, so
    // clearing the lists does not enable the buttons.
    SQL列表框->setCurrentRow(row);
    enableConditionButtons(true);
}

void SearchWindow::删除按钮_clicked()
{
    // A current item need not be selected, so both are asked; a line that isn't highlighted is
    // never deleted.
    const int row = 内容列表框->currentItem() && 内容列表框->currentItem()->isSelected() ? 内容列表框->currentRow() : -1;
    if (row < 0) {
        // The first line is chosen for the next press; nothing goes unasked.
        platform::MessageBox(QStringLiteral("请选择需要删除的条件项!"), QStringLiteral("提示"));
        selectLine(0);
        return;
    }
    // takeItem hands the item over to the caller, who has to delete it. The same row goes from all
    // three lists.
    delete 内容列表框->takeItem(row);
    delete SQL列表框->takeItem(row);
    lines_.removeAt(row);
    if (row == 0) {
        // The new first line reads as a first condition.
        if (内容列表框->count() > 0) {
            // With two lines joined by 并且, deleting the first leaves the second with a relation to
            // nothing. AsFirstLine rewrites its text, its fragment and its SearchLine, and all
            // three are put back.
            const ConditionLine first =
                AsFirstLine({内容列表框->item(0)->text(), SQL列表框->item(0)->text(), lines_.first()});
            内容列表框->item(0)->setText(first.text);
            SQL列表框->item(0)->setText(first.sql);
            lines_.first() = first.line;
        }
        selectLine(-1);
    } else {
        // The line above is chosen, so repeated presses work upwards: after row 2 comes row 1,
        // then row 0. Deleting row 0 clears the choice, and the next press asks first.
        selectLine(row - 1);
    }
    if (内容列表框->currentRow() >= 0)
        enableConditionButtons(true);
}

void SearchWindow::清空按钮_clicked()
{
    内容列表框->clear();
    SQL列表框->clear();
    lines_.clear();
    enableConditionButtons(false);
}

void SearchWindow::选择框2_clicked(bool checked)
{
    // Ticking needs no permission; unticking, which lets protected groups into the result, needs
    // "设置密码".
    if (checked || PermissionCheck(QStringLiteral("设置密码")))
        return;
    // The tick goes back before the permission is asked for with this window as parent. setChecked
    // doesn't send clicked, so this step does not run again.
    选择框2->setChecked(true);
    RequirePermission(QStringLiteral("设置密码"), this);
}

void SearchWindow::保存条件按钮_clicked()
{
    if (内容列表框->count() == 0) {
        platform::MessageBox(QStringLiteral("当前没有条件! "), QStringLiteral("提示"), platform::Icon::Information);
        return;
    }
    // A null picker means new mode. The first argument is the source of the conditions, the last
    // the parent.
    SaveConditionWindow window(this, nullptr, this);
    window.exec();
}

void SearchWindow::打开条件按钮_clicked()
{
    ConditionPickerWindow window(this, this);
    window.exec();
}

// Clears the three lists and refills them in one loop, which keeps their indexes equal. The stored
// lines are taken as they come, without passing through BuildConditionLine.
void SearchWindow::ReplaceConditions(const QList<ConditionLine>& lines)
{
    内容列表框->clear();
    SQL列表框->clear();
    lines_.clear();
    for (const ConditionLine& line : lines) {
        内容列表框->addItem(line.text);
        SQL列表框->addItem(line.sql);
        lines_.append(line.line);
    }
    const int last = 内容列表框->count() - 1;
    selectLine(last);
    // Called directly, so the buttons are enabled even if setCurrentRow reports no change of row.
    内容列表框_selected(last);
}

ListCondition SearchWindow::SearchCondition() const
{
    // The paths are asked for at each search, so a group protected meanwhile is left out too. With
    // 选择框2 unticked the list stays empty and leaves nothing out.
    QStringList protectedPaths;
    if (选择框2->isChecked() && hooks_.protectedGroupPaths)
        protectedPaths = hooks_.protectedGroupPaths();
    return ListCondition::Search(lines_, protectedPaths, 选择框1->isChecked());
}

void SearchWindow::搜索按钮_clicked()
{
    // The window stays open after a search, so the conditions can be changed and searched again.
    if (hooks_.showFiles)
        hooks_.showFiles(SearchCondition());
}

}  // namespace mx
