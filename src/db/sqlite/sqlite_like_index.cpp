#include "db/sqlite/sqlite_like_index.h"

#include "db/sqlite/sqlite_bigram_tokenizer.h"
#include "db/sqlite/sqlite_tokens.h"

namespace mx::sqlite {

namespace {

// The texts of wj that the substring index holds: every text column but the
// outside path lj.
const char* const kIndexed[] = {"bh",  "mc",  "fz",  "lx",  "dx",  "b1",  "b2",  "b3",  "b4",
                                "b5",  "b6",  "b7",  "b8",  "b9",  "b10", "b11", "b12", "b13",
                                "b14", "b15", "bz",  "scr", "scsj", "xgr", "xgsj"};

QString IndexedList(const char* prefix)
{
    QString out;
    for (const char* c : kIndexed)
        out += (out.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1String(prefix) + QLatin1String(c);
    return out;
}

bool IsIndexed(const Tokens& t, int i)
{
    for (const char* c : kIndexed) {
        if (t.is(i, QLatin1String(c)))
            return true;
    }
    return false;
}

QString Quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// The literal runs of a like pattern between its wildcards, and its literal
// beginning. False when the pattern is malformed (an escape at its end).
bool LiteralRuns(const QString& pattern, QChar escape, QStringList* runs, QString* prefix, bool* wildcardSeen)
{
    QString run;
    *wildcardSeen = false;
    const QList<uint> chars = pattern.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        uint c = chars[i];
        if (!escape.isNull() && c == escape.unicode()) {
            if (++i >= chars.size())
                return false;
            c = chars[i];
        } else if (c == '%' || c == '_') {
            if (!*wildcardSeen)
                *prefix = run;
            *wildcardSeen = true;
            runs->append(run);
            run.clear();
            continue;
        }
        run += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    if (!*wildcardSeen)
        *prefix = run;
    runs->append(run);
    return true;
}

int CodePoints(const QString& s)
{
    return int(s.toUcs4().size());
}

// "c : "run" AND c : "run2"" for the runs of three characters or more.
QString MatchQuery(const QString& column, const QStringList& runs)
{
    QString query;
    for (QString run : runs) {
        if (CodePoints(run) < 3)
            continue;
        run.replace(QLatin1Char('"'), QLatin1String("\"\""));
        query += (query.isEmpty() ? QString() : QStringLiteral(" AND ")) + column + QLatin1String(" : \"") + run
                 + QLatin1Char('"');
    }
    return query;
}

// "c : "合同" AND c : "同"*" for the runs of one or two characters that are
// all CJK, which the pair index finds wherever they stand.
QString ShortMatchQuery(const QString& column, const QStringList& runs)
{
    QString query;
    for (const QString& run : runs) {
        const int n = CodePoints(run);
        if (n < 1 || n > 2 || !IsCjkTerm(run))
            continue;
        query += (query.isEmpty() ? QString() : QStringLiteral(" AND ")) + column + QLatin1String(" : ")
                 + BigramMatchPhrase(run);
    }
    return query;
}

// The text just above every text that begins with the ASCII-lowered prefix,
// in NOCASE order: the prefix with its last character raised by one.
QString UpperBound(const QString& lowered)
{
    QList<uint> chars = lowered.toUcs4();
    if (chars.isEmpty() || chars.last() >= 0x10FFFF)
        return {};
    uint& last = chars.last();
    last = last == 0xD7FF ? 0xE000 : last + 1;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
}

QString AsciiLowered(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return out;
}

struct Where {
    int from = -1;  // first token after "where"
    int to = -1;    // one past the last token of the condition
};

// The where clause of "select ... from wj where ..." at the top level, when
// wj is the only table.
Where QueryOnRows(const Tokens& t)
{
    if (!t.is(0, QLatin1String("select")))
        return {};
    int from = -1;
    for (int i = 1; i < t.size(); ++i) {
        if (t.list[size_t(i)].depth != 0)
            continue;
        if (t.is(i, QLatin1String("from"))) {
            if (from >= 0)
                return {};  // a compound select
            from = i;
        }
    }
    if (from < 0 || !t.is(from + 1, QLatin1String("wj")) || !t.is(from + 2, QLatin1String("where")))
        return {};
    Where w{from + 3, t.size()};
    for (int i = w.from; i < t.size(); ++i) {
        if (t.list[size_t(i)].depth == 0
            && (t.is(i, QLatin1String("group")) || t.is(i, QLatin1String("order")) || t.is(i, QLatin1String("limit"))
                || t.punct(i, ';'))) {
            w.to = i;
            break;
        }
    }
    return w;
}

// Whether tokens [first, last] form one of the "and" terms of the group they
// stand in, and that group (up through its parentheses) one of the top-level
// "and" terms of the where clause.
bool TopLevelTerm(const Tokens& t, const Where& w, int first, int last)
{
    while (true) {
        const int depth = t.list[size_t(first)].depth;
        int open = -1;
        int close = w.to;
        if (depth > 0) {
            for (open = first - 1; open >= w.from; --open) {
                if (t.punct(open, '(') && t.list[size_t(open)].depth == depth - 1)
                    break;
            }
            if (open < w.from)
                return false;
            close = t.afterClose(open) - 1;
        }
        const int groupFrom = depth > 0 ? open + 1 : w.from;
        for (int i = groupFrom; i < close; ++i) {
            if (t.list[size_t(i)].depth == depth && t.is(i, QLatin1String("or")))
                return false;
        }
        const bool startsTerm = first == groupFrom || t.is(first - 1, QLatin1String("and"));
        const bool endsTerm = last + 1 == close || t.is(last + 1, QLatin1String("and"));
        if (!startsTerm || !endsTerm)
            return false;
        if (depth == 0)
            return true;
        first = open;
        last = close;
    }
}

}  // namespace

Walk WalkedInOrder(const QString& sql)
{
    const Tokens t(sql);
    const Where w = QueryOnRows(t);
    if (w.from < 0)
        return Walk::No;
    // "... limit n": the first rows found in any order.
    if (w.to + 2 == t.size() && t.is(w.to, QLatin1String("limit")) && t.list[size_t(w.to + 1)].kind == Token::Number)
        return Walk::Limited;
    if (w.to + 2 >= t.size() || !t.is(w.to, QLatin1String("order")) || !t.is(w.to + 1, QLatin1String("by")))
        return Walk::No;
    int i = w.to + 2;
    if (!(t.is(i, QLatin1String("xh")) || t.is(i, QLatin1String("id")) || t.is(i, QLatin1String("mc"))
          || t.is(i, QLatin1String("fz"))))
        return Walk::No;
    ++i;
    if (i < t.size() && (t.is(i, QLatin1String("asc")) || t.is(i, QLatin1String("desc"))))
        ++i;
    return i == t.size() ? Walk::Ordered : Walk::No;
}

namespace {

// The walked form: every fz of the where clause written "+fz", so that
// SQLite finds no rows by wj_fz or wj_fz_nocase (for "fz = p" and for a
// like with a literal beginning alike) and walks the order's index; "+"
// changes no comparison of a text column of the default collation.
QString WalkedForm(const QString& sql, const Tokens& t, const Where& w)
{
    QString out;
    int copied = 0;
    for (int i = w.from; i < w.to; ++i) {
        if (!t.is(i, QLatin1String("fz")) || t.punct(i - 1, '.') || t.punct(i - 1, '+') || t.punct(i + 1, '('))
            continue;
        const int from = t.list[size_t(i)].start;
        out += QStringView(sql).mid(copied, from - copied);
        out += QLatin1Char('+');
        copied = from;
    }
    if (copied == 0)
        return sql;
    out += QStringView(sql).mid(copied);
    return out;
}

}  // namespace

QString UseLikeIndexes(const QString& sql, LikeIndexUse use, QStringList* counts, int cap, bool pairIndex,
                       const std::vector<SqlParam>* params)
{
    const Tokens t(sql);
    const Where w = QueryOnRows(t);
    if (w.from < 0)
        return sql;
    if (use == LikeIndexUse::Filter)
        return WalkedForm(sql, t, w);
    // The pattern of the like at i: its text, or the text value of its "?"
    // (the marks before it tell which value).
    auto pattern = [&](int i, QString* value) {
        const Token& p = t.list[size_t(i)];
        if (p.kind == Token::Text) {
            *value = t.value(i);
            return true;
        }
        if (p.kind != Token::Param || !params)
            return false;
        const int ordinal = t.params(0, i);
        if (ordinal >= int(params->size()))
            return false;
        const auto* text = std::get_if<QString>(&(*params)[size_t(ordinal)]);
        if (text)
            *value = *text;
        return text != nullptr;
    };
    QString out;
    int copied = 0;
    for (int i = w.from + 1; i + 1 < w.to; ++i) {
        const int column = i - 1;
        QString likePattern;
        if (!t.is(i, QLatin1String("like")) || !IsIndexed(t, column) || t.punct(column - 1, '.')
            || !pattern(i + 1, &likePattern))
            continue;
        int last = i + 1;
        QChar escape;
        if (t.is(last + 1, QLatin1String("escape")) && last + 2 < w.to && t.list[size_t(last + 2)].kind == Token::Text) {
            const QString e = t.value(last + 2);
            if (e.size() != 1)
                continue;
            escape = e.at(0);
            last += 2;
        }
        if (!TopLevelTerm(t, w, column, last))
            continue;
        QStringList runs;
        QString prefix;
        bool wildcard = false;
        if (!LiteralRuns(likePattern, escape, &runs, &prefix, &wildcard))
            continue;
        const QString name = t.text(column).toString();
        QString companion;
        const QString lowered = AsciiLowered(prefix);
        const QString upper = UpperBound(lowered);
        if (t.is(column, QLatin1String("fz")) && !prefix.isEmpty() && !upper.isEmpty()) {
            const QString range = QLatin1String("fz collate nocase >= ") + Quoted(lowered)
                                  + QLatin1String(" and fz collate nocase < ") + Quoted(upper);
            companion = QLatin1String(" and ") + range;
            if (counts)
                counts->append(QStringLiteral("select count(*) from (select 1 from wj where %1 limit %2)")
                                   .arg(range, QString::number(cap)));
        } else {
            // Runs of three characters and more by the trigram index, else
            // the short Chinese ones by the pair index.
            QString table = QStringLiteral("wjsy");
            QString query = MatchQuery(name.toLower(), runs);
            if (query.isEmpty() && pairIndex) {
                table = QStringLiteral("wjdc");
                query = ShortMatchQuery(name.toLower(), runs);
            }
            if (query.isEmpty())
                continue;
            const QString found = QLatin1String("select rowid from ") + table + QLatin1String(" where ") + table
                                  + QLatin1String(" match ") + Quoted(query);
            companion = QLatin1String(" and wj.id in (") + found + QLatin1Char(')');
            if (counts)
                counts->append(QStringLiteral("select count(*) from (%1 limit %2)").arg(found, QString::number(cap)));
        }
        const int at = t.list[size_t(last)].end;
        out += QStringView(sql).mid(copied, at - copied);
        out += companion;
        copied = at;
        i = last;
    }
    if (copied == 0)
        return sql;
    out += QStringView(sql).mid(copied);
    return out;
}

QStringList LikeIndexDefinitions()
{
    const QString columns = IndexedList("");
    return {
        QStringLiteral("create index if not exists wj_xh on wj(xh)"),
        QStringLiteral("create index if not exists wj_mc_lx on wj(mc,lx)"),
        QStringLiteral("create index if not exists wj_fz on wj(fz)"),
        QStringLiteral("create index if not exists wj_fz_nocase on wj(fz collate nocase,dxsz)"),
        // The few rows that name an outside copy (the backup's list of them).
        QStringLiteral("create index if not exists wj_lj on wj(lj) where lj<>''"),
        QStringLiteral("create virtual table if not exists wjsy using fts5(%1, content='wj', content_rowid='id',"
                       " tokenize='trigram')")
            .arg(columns),
        QStringLiteral("create trigger if not exists wjsy_follow_insert after insert on wj begin"
                       " insert into wjsy(rowid,%1) values (new.id,%2); end")
            .arg(columns, IndexedList("new.")),
        QStringLiteral("create trigger if not exists wjsy_follow_delete after delete on wj begin"
                       " insert into wjsy(wjsy,rowid,%1) values ('delete',old.id,%2); end")
            .arg(columns, IndexedList("old.")),
        QStringLiteral("create trigger if not exists wjsy_follow_update after update of %1 on wj begin"
                       " insert into wjsy(wjsy,rowid,%1) values ('delete',old.id,%2);"
                       " insert into wjsy(rowid,%1) values (new.id,%3); end")
            .arg(columns, IndexedList("old."), IndexedList("new.")),
        // The pair index of the same texts, for terms of one and two
        // Chinese characters.
        QStringLiteral("create virtual table if not exists wjdc using fts5(%1, content='wj', content_rowid='id',"
                       " tokenize='%2')")
            .arg(columns, QLatin1String(kBigramTokenizer)),
        QStringLiteral("create trigger if not exists wjdc_follow_insert after insert on wj begin"
                       " insert into wjdc(rowid,%1) values (new.id,%2); end")
            .arg(columns, IndexedList("new.")),
        QStringLiteral("create trigger if not exists wjdc_follow_delete after delete on wj begin"
                       " insert into wjdc(wjdc,rowid,%1) values ('delete',old.id,%2); end")
            .arg(columns, IndexedList("old.")),
        QStringLiteral("create trigger if not exists wjdc_follow_update after update of %1 on wj begin"
                       " insert into wjdc(wjdc,rowid,%1) values ('delete',old.id,%2);"
                       " insert into wjdc(rowid,%1) values (new.id,%3); end")
            .arg(columns, IndexedList("old."), IndexedList("new.")),
    };
}

namespace {

bool Missing(sqlite3* db, const char* name)
{
    sqlite3_stmt* probe = nullptr;
    const bool missing = sqlite3_prepare_v2(db, "select 1 from sqlite_master where name=?", -1, &probe, nullptr) == SQLITE_OK
                         && sqlite3_bind_text(probe, 1, name, -1, SQLITE_STATIC) == SQLITE_OK
                         && sqlite3_step(probe) != SQLITE_ROW;
    sqlite3_finalize(probe);
    return missing;
}

}  // namespace

QStringList LikeIndexNames()
{
    return {QStringLiteral("wj_xh"),          QStringLiteral("wj_mc_lx"),           QStringLiteral("wj_fz"),
            QStringLiteral("wj_fz_nocase"),   QStringLiteral("wjsy"),               QStringLiteral("wjsy_follow_insert"),
            QStringLiteral("wjsy_follow_delete"), QStringLiteral("wjsy_follow_update"), QStringLiteral("wjdc"),
            QStringLiteral("wjdc_follow_insert"), QStringLiteral("wjdc_follow_delete"), QStringLiteral("wjdc_follow_update")};
}

bool AddMissingLikeIndexes(sqlite3* db, QString* error)
{
    // A new substring index is filled from the rows there are.
    const bool fillTrigrams = Missing(db, "wjsy");
    const bool fillPairs = Missing(db, "wjdc");
    // A file of an older layout had an index on mc alone; wj_mc_lx serves it.
    QStringList statements = LikeIndexDefinitions();
    statements.prepend(QStringLiteral("drop index if exists wj_mc"));
    if (fillTrigrams)
        statements.append(QStringLiteral("insert into wjsy(wjsy) values ('rebuild')"));
    if (fillPairs)
        statements.append(QStringLiteral("insert into wjdc(wjdc) values ('rebuild')"));
    for (const QString& sql : statements) {
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

}  // namespace mx::sqlite
