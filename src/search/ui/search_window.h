#pragma once
// SearchWindow "搜索": the operator builds conditions on the file fields
// one at a time, joined by 并且 or 或者, and shows the matching files in
// the main window's list. Each condition is held twice: its readable line
// in 内容列表框 and its fragment in the hidden SQL列表框, line for line.

#include "files/list_condition.h"
#include "search/search_condition.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace mx {

class DistinctValueModel;
class DocumentDatabase;
class ValueList;

// What the search needs of the main window.
struct SearchHooks {
    // The paths of the main tree's protected groups (opened or not).
    std::function<QStringList()> protectedGroupPaths;
    // The paths of the protected groups not opened in this session.
    std::function<QStringList()> closedGroupPaths;
    // Shows the condition's files as the list condition (ShowList).
    std::function<void(const ListCondition& condition)> showFiles;
};

class SearchWindow : public QDialog {
    Q_OBJECT
public:
    SearchWindow(DocumentDatabase& db, SearchHooks hooks, QWidget* parent = nullptr);
    ~SearchWindow() override;

    // The search window now shown, if any (the group tree leaves the list
    // alone while there is one).
    static SearchWindow* openWindow();

    DocumentDatabase& database() const { return db_; }
    const QStringList& SearchFieldColumns() const { return columns_; }
    QStringList conditionLines() const;
    QStringList conditionFragments() const;
    QString fieldTag() const;

    // The list condition a search gives now: the lines, the protected
    // groups left out when 选择框2 is ticked, one file per name when 选择框1 is.
    ListCondition SearchCondition() const;

    // Replaces both condition lists (a stored set), selects the last line
    // and runs the line-selected steps.
    void ReplaceConditions(const QList<ConditionLine>& lines);

    // The steps of the units, as their events run them.
    void 字段列表框_selected(int position);
    void 增加按钮_clicked();
    void 删除按钮_clicked();
    void 清空按钮_clicked();
    void 内容列表框_selected(int row);
    void 选择框2_clicked(bool checked);
    void 保存条件按钮_clicked();
    void 打开条件按钮_clicked();
    void 搜索按钮_clicked();

private:
    void buildUnits();
    void enableConditionButtons(bool on);
    void selectLine(int row);
    QString valueText() const;
    // 组合框1's values that begin with the text typed so far (a page of
    // them), the typed text and its selection kept.
    void readValues(const QString& typed);

    DocumentDatabase& db_;
    SearchHooks hooks_;
    QStringList columns_;  // SearchFieldColumns: zdm parallel to 字段列表框
    DistinctValueModel* values_ = nullptr;
    std::unique_ptr<ValueList> valueList_;  // of the text field chosen, for 组合框1
    QList<SearchLine> lines_;  // what the lines of SQL列表框 stand for, line for line

    QLabel* 标签1 = nullptr;
    QLabel* 标签2 = nullptr;
    QLabel* 标签3 = nullptr;
    QLabel* 标签4 = nullptr;
    QLabel* 标签5 = nullptr;
    QLabel* 标签6 = nullptr;
    QComboBox* 搜索字段组合框 = nullptr;
    QComboBox* 条件组合框 = nullptr;
    QComboBox* 组合框1 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    QDateEdit* 日期框1 = nullptr;
    QComboBox* 关系组合框 = nullptr;
    QListWidget* 字段列表框 = nullptr;
    QListWidget* 内容列表框 = nullptr;
    QListWidget* SQL列表框 = nullptr;
    QPushButton* 增加按钮 = nullptr;
    QPushButton* 删除按钮 = nullptr;
    QPushButton* 清空按钮 = nullptr;
    QPushButton* 保存条件按钮 = nullptr;
    QPushButton* 打开条件按钮 = nullptr;
    QCheckBox* 选择框1 = nullptr;
    QCheckBox* 选择框2 = nullptr;
    QPushButton* 搜索按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
};

}  // namespace mx
