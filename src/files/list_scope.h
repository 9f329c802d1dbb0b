#pragma once
// Which groups' files a list condition can show. A shared archive tells the
// other workstations only the group (fz) of a file that was added, changed
// or deleted; a list whose condition leaves that group out cannot change by
// it and need not be read again. No widgets.

#include <QList>
#include <QString>

namespace mx {

class ListGroupScope {
public:
    // Reads the tests of fz that every row of the condition passes: the
    // parts joined by "and" at the top of the where clause, such as
    //   fz='a'   fz <> 'a'   fz [not] like 'a%'   fz [not] like '%a%'
    // with or without " escape '\'", and a group with its sub-groups
    //   (fz='a' or fz like 'a/%')
    // Whatever else the condition holds is taken to pass for a file of any
    // group; a condition with any other "or" at its top, or with a select
    // in it (whose rows may come from any group), or one that is not read
    // to its end, holds no test: every group.
    explicit ListGroupScope(const QString& condition);

    // Whether a file of the group could be a row of the condition, before
    // or after its change. Never false for a group the condition can show.
    bool covers(const QString& group) const;

private:
    enum class Kind { Equal, Prefix, Contains, Subtree };
    struct Test {
        Kind kind = Kind::Equal;
        bool negated = false;
        bool exact = false;  // "=" / "<>": compared as stored (like may ignore case)
        QString text;
    };

    QList<Test> tests_;
};

}  // namespace mx
