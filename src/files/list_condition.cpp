/*
 * Builds conditions as plain values and decides, from a group path alone, whether a change there
 * can alter the rows they show. The static makers fill a fresh value, and the narrowing methods
 * return changed copies, so a condition already handed out stays as it was. Affects takes the
 * restrictions one after another and answers no at the first that rules the group out. What a path
 * cannot decide counts as a possible match.
 */
#include "files/list_condition.h"

#include <algorithm>

namespace mx {

namespace {

bool SameChar(QChar a, QChar b, Qt::CaseSensitivity cs)
{
    return a == b || (cs == Qt::CaseInsensitive && a.toCaseFolded() == b.toCaseFolded());
}

// Whether the text matches the like pattern ("%" any run, "_" any one
// character; the patterns of the list have no escape character).
bool LikeMatches(QStringView text, QStringView pattern, Qt::CaseSensitivity cs)
{
    // A used-up pattern matches only used-up text, so "ab" does not match "abc".
    if (pattern.isEmpty())
        return text.isEmpty();
    const QChar p = pattern.front();
    if (p == QLatin1Char('%')) {
        // Tries every length for the run, from nothing to the whole rest; "<=" lets a final "%"
        // match at the end of the text. For "%b" on "ab", i = 0 fails at "a" and i = 1 succeeds.
        // Every further "%" nests another such loop, so several of them get costly on long text.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (LikeMatches(text.mid(i), pattern.mid(1), cs))
                return true;
        }
        return false;
    }
    if (text.isEmpty())
        return false;
    if (p != QLatin1Char('_') && !SameChar(p, text.front(), cs))
        return false;
    return LikeMatches(text.mid(1), pattern.mid(1), cs);
}

// In the group or below it. A test that keeps rows may ignore case (like
// on the server); one that leaves rows out counts only where it surely does.
bool InSubtree(const QString& group, const QString& path, Qt::CaseSensitivity cs)
{
    // The added slash keeps siblings apart: for the path "a/b", "a/b/c" lies below it but "a/bc"
    // does not.
    return group == path || group.startsWith(path + QLatin1Char('/'), cs);
}

// Whether a file of the group could pass the line (any other column: it could).
bool LineCouldPass(const SearchLine& line, const QString& group)
{
    if (line.column != QLatin1String("fz"))
        return true;
    switch (line.test) {
    case SearchLine::Test::Like:
        return LikeMatches(group, line.value, Qt::CaseInsensitive);
    case SearchLine::Test::NotLike:
        // Case counts here because a match excludes: for "not like 'A%'" the group "abc" might
        // still pass, so the answer must stay yes.
        return !LikeMatches(group, line.value, Qt::CaseSensitive);
    case SearchLine::Test::Equal:
        // An unquoted value is compared as a number, which the group's text cannot settle, so the
        // line counts as passable.
        return !line.quoted || group == line.value;
    case SearchLine::Test::NotEqual:
        return !line.quoted || group != line.value;
    // The ordering and text-content tests are not worked out here; they count as passable.
    default:
        return true;
    }
}

// The lines as the statement reads them: "and" before "or".
bool LinesCouldPass(const QList<SearchLine>& lines, const QString& group)
{
    if (lines.isEmpty())
        return true;
    // "all" is the result of the current run of "and" lines, "any" whether an earlier run passed.
    // For no, or yes, and yes: the "or" stores no in "any" and restarts "all", which stays yes, so
    // the group could pass.
    bool any = false;
    bool all = true;
    for (const SearchLine& line : lines) {
        if (line.join == SearchLine::Join::Or) {
            any = any || all;
            all = true;
        }
        all = all && LineCouldPass(line, group);
    }
    return any || all;
}

}  // namespace

ListCondition ListCondition::All()
{
    return {};
}

ListCondition ListCondition::Group(const QString& path, const QStringList& leftOut)
{
    ListCondition c;
    c.scope_ = Scope::GroupAndSubGroups;
    c.path_ = path;
    c.leftOut_ = leftOut;
    return c;
}

ListCondition ListCondition::OneGroup(const QString& path)
{
    ListCondition c;
    c.scope_ = Scope::OneGroup;
    c.path_ = path;
    return c;
}

ListCondition ListCondition::Files(const QList<qint64>& ids)
{
    ListCondition c;
    c.scope_ = Scope::Files;
    c.ids_ = ids;
    return c;
}

ListCondition ListCondition::QuickFilter(const QString& field, const QString& term, const QStringList& leftOut)
{
    ListCondition c;
    c.filtered_ = true;
    c.field_ = field;
    c.term_ = term;
    c.leftOut_ = leftOut;
    return c;
}

ListCondition ListCondition::Search(const QList<SearchLine>& lines, const QStringList& protectedPaths,
                                    bool oneFilePerName)
{
    ListCondition c;
    // Without lines the search sets no line test, but the protected paths and the one-per-name
    // rule still apply.
    c.searched_ = !lines.isEmpty();
    c.lines_ = lines;
    // An "or" on the first line would make LinesCouldPass count the empty run before it as passed,
    // and every group would then match.
    if (!c.lines_.isEmpty())
        c.lines_.first().join = SearchLine::Join::First;
    c.notContaining_ = protectedPaths;
    c.oneFilePerName_ = oneFilePerName;
    return c;
}

ListCondition ListCondition::within(const QString& path) const
{
    ListCondition c = *this;
    // Replaces an earlier within group, whereas leaving() adds to the groups already left out.
    c.within_ = path;
    return c;
}

ListCondition ListCondition::leaving(const QStringList& paths) const
{
    ListCondition c = *this;
    c.leftOut_ += paths;
    return c;
}

ListCondition ListCondition::holdingText(const QString& term) const
{
    ListCondition c = *this;
    c.textHeld_ = term;
    return c;
}

ListCondition ListCondition::withLimits(const ListLimits& limits) const
{
    ListCondition c = *this;
    c.limits_ = limits;
    return c;
}

// Ids, held text, operator limits and search lines on other columns say nothing about a group
// path, so none of them can turn the answer to no.
bool ListCondition::Affects(const QString& group) const
{
    // Which file is the first of its name can change by a file of any group.
    if (oneFilePerName_)
        return true;
    switch (scope_) {
    case Scope::AllFiles:
    case Scope::Files:  // a listed file may move to any group
        break;
    case Scope::GroupAndSubGroups:
        if (!InSubtree(group, path_, Qt::CaseInsensitive))
            return false;
        break;
    case Scope::OneGroup:
        if (group != path_)
            return false;
        break;
    }
    if (!within_.isEmpty() && !InSubtree(group, within_, Qt::CaseInsensitive))
        return false;
    // Only a filter on fz can be judged from the path. Wildcards typed in the term keep their
    // meaning: "a_c" becomes "%a_c%" and matches "x/abc".
    if (filtered_ && field_ == QLatin1String("fz")
        && !LikeMatches(group, QLatin1Char('%') + term_ + QLatin1Char('%'), Qt::CaseInsensitive))
        return false;
    if (searched_ && !LinesCouldPass(lines_, group))
        return false;
    for (const QString& out : leftOut_) {
        if (InSubtree(group, out, Qt::CaseSensitive))
            return false;
    }
    // Plain containment anywhere in the path, not a subtree test: "a/b" also rules out "x/a/b" and
    // "a/bc". An empty entry would rule out every group.
    return std::none_of(notContaining_.begin(), notContaining_.end(),
                        [&group](const QString& p) { return group.contains(p); });
}

QString ListCondition::Describe() const
{
    QStringList parts;
    switch (scope_) {
    case Scope::AllFiles:
        parts << QStringLiteral("all");
        break;
    case Scope::GroupAndSubGroups:
        parts << QStringLiteral("group[%1]").arg(path_);
        break;
    case Scope::OneGroup:
        parts << QStringLiteral("one group[%1]").arg(path_);
        break;
    case Scope::Files: {
        QStringList ids;
        for (qint64 id : ids_)
            ids << QString::number(id);
        parts << QStringLiteral("files[%1]").arg(ids.join(QLatin1Char(',')));
        break;
    }
    }
    if (!within_.isEmpty())
        parts << QStringLiteral("within[%1]").arg(within_);
    if (!textHeld_.isEmpty())
        parts << QStringLiteral("text[%1]").arg(textHeld_);
    if (filtered_)
        parts << QStringLiteral("filter[%1 holds %2]").arg(field_, term_);
    for (const SearchLine& l : lines_) {
        // Join and test appear as their enum numbers, so reordering those enums changes this text;
        // a first line testing fz like "a%" gives "line[0 fz 6 a%]". The value and the quoted mark
        // go in through one arg call, so a "%5" inside the value is not taken for a place mark.
        parts << QStringLiteral("line[%1 %2 %3 %4%5]")
                     .arg(int(l.join))
                     .arg(l.column)
                     .arg(int(l.test))
                     .arg(l.value, l.quoted ? QStringLiteral(" quoted") : QString());
    }
    if (!leftOut_.isEmpty())
        parts << QStringLiteral("leaving[%1]").arg(leftOut_.join(QLatin1Char('|')));
    if (!notContaining_.isEmpty())
        parts << QStringLiteral("not holding[%1]").arg(notContaining_.join(QLatin1Char('|')));
    if (oneFilePerName_)
        parts << QStringLiteral("one per name");
    if (!limits_.seesEveryOwner)
        parts << QStringLiteral("owner[%1]").arg(limits_.operatorName);
    return parts.join(QLatin1Char(' '));
}

}  // namespace mx
