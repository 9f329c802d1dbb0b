#pragma once
// What the file list shows, as a value: all files, a group with its
// sub-groups, the files of one group, a few files by id, the quick filter's
// field and term, or the lines of a search; each with the groups it leaves
// out (closed or protected groups) and the operator's limits (own files
// only without "全局参数"). The file list store turns it into its statement
// with every value bound (ListWhere); the value itself answers whether a
// change of a file in a group can change its rows. No widgets, no SQL.

#include <QList>
#include <QString>
#include <QStringList>

namespace mx {

// One condition line of the search window: its relation to the lines
// before it, the column (zdm), the test and its value.
struct SearchLine {
    enum class Join { First, And, Or };
    enum class Test {
        Greater, Less, AtLeast, AtMost, Equal, NotEqual,  // ">", "<", ">=", "<=", "=", "<>"
        Like, NotLike,                                    // "like", "not like": value is the pattern
        HasText, LacksText,                               // the field "文件内容": value is the term
    };
    Join join = Join::First;
    QString column;
    Test test = Test::Equal;
    QString value;        // a number's text, a yyyy-mm-dd day, a text, a like pattern or a term
    bool quoted = false;  // a comparison with a quoted text (texts, days), not a number

    bool operator==(const SearchLine&) const = default;
};

// Whose files the operator may see in the list.
struct ListLimits {
    QString operatorName;
    bool seesEveryOwner = true;  // holds "全局参数"; else own files (scr) only

    bool operator==(const ListLimits&) const = default;
};

class ListCondition {
public:
    enum class Scope { AllFiles, GroupAndSubGroups, OneGroup, Files };

    // Every file (the root of the tree).
    static ListCondition All();
    // The files of the group and of every group below it, but not those of
    // the groups left out nor of theirs (closed groups within).
    static ListCondition Group(const QString& path, const QStringList& leftOut = {});
    // The files of that one group (fz equal to the path).
    static ListCondition OneGroup(const QString& path);
    // The files with these ids.
    static ListCondition Files(const QList<qint64>& ids);
    // The quick filter: the field's text holds the term (a like pattern
    // "%term%", its wildcards as typed); the field "文件内容" looks in the
    // files' text (every file for an empty term). The groups left out go
    // with their sub-groups.
    static ListCondition QuickFilter(const QString& field, const QString& term, const QStringList& leftOut = {});
    // A search: its lines (the first with Join::First), the files whose
    // group path holds a protected group's path left out, and of files
    // named alike only the one with the lowest id.
    static ListCondition Search(const QList<SearchLine>& lines, const QStringList& protectedPaths = {},
                                bool oneFilePerName = false);

    // The same condition narrowed to a group and its sub-groups (none for "").
    ListCondition within(const QString& path) const;
    // The same condition without the files of these groups and of theirs.
    ListCondition leaving(const QStringList& paths) const;
    // The same condition narrowed to the files whose extracted text holds
    // the term (mx_tool list --content).
    ListCondition holdingText(const QString& term) const;
    // The same condition for an operator.
    ListCondition withLimits(const ListLimits& limits) const;

    // Whether a file of the group, added, changed or deleted, could be
    // among the rows before or after the change. Never false for a group
    // whose files the condition can show.
    bool Affects(const QString& group) const;

    Scope scope() const { return scope_; }
    const QString& path() const { return path_; }
    const QList<qint64>& ids() const { return ids_; }
    const QString& within() const { return within_; }
    const QString& textHeld() const { return textHeld_; }
    bool filtered() const { return filtered_; }
    const QString& field() const { return field_; }
    const QString& term() const { return term_; }
    bool searched() const { return searched_; }
    const QList<SearchLine>& lines() const { return lines_; }
    const QStringList& leftOut() const { return leftOut_; }
    const QStringList& notContaining() const { return notContaining_; }
    bool oneFilePerName() const { return oneFilePerName_; }
    const ListLimits& limits() const { return limits_; }

    bool operator==(const ListCondition&) const = default;

    // A short text of the value for test messages and logs (not SQL).
    QString Describe() const;

private:
    Scope scope_ = Scope::AllFiles;
    QString path_;
    QList<qint64> ids_;
    QString within_;  // also within this group and its sub-groups (empty: no such limit)
    QString textHeld_;  // also holding this text in their contents (empty: no such limit)
    bool filtered_ = false;
    QString field_;
    QString term_;
    bool searched_ = false;
    QList<SearchLine> lines_;
    QStringList leftOut_;        // groups left out with their sub-groups
    QStringList notContaining_;  // paths the group path may not hold
    bool oneFilePerName_ = false;
    ListLimits limits_;
};

}  // namespace mx
