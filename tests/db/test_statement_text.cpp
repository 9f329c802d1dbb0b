// Test runs: sqlite (reads the sources, no archive).
// No statement text outside db/ holds a value pasted in: every value goes to a
// "?" mark. The scan reads the sources under src/ (comments left out) and
// names each file:line where a text of SQL is joined to a value: a use of
// Sq(), a literal that ends in a comparison or an opened quote ("where id=",
// "fz='", "like '%") followed by "+" and something other than another
// literal, and a number (QString::number, .arg) joined into a statement.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Files that still paste values while their statements are rewritten by
// other work, each with a pattern its flagged lines must match ("" any line).
// Remove an entry once its file binds (everyAllowedFileStillPastes says so).
struct Allowed {
    // Relative to src/ with forward slashes. It is compared as a whole, so a folder name or a
    // differently written path matches nothing.
    const char* path;
    // Tried on the line as it stands in the source, comments and literals included, not on the
    // blanked text.
    const char* line;
    const char* why;
};
// An entry must keep earning its place: everyAllowedFileStillPastes fails as soon as Pastes finds
// nothing in the file, or the file can't be opened.
const Allowed kAllowed[] = {
    {"common/sql_text.h", "Sq\\(", "the quoting of the files below; goes with the last of them"},
    {"search/search_condition.cpp", "Sq\\(", "the saved condition's text for tj, which is kept as text"},
    {"admin/archive_migrate.cpp", "", "the migration, to go through the database seam"},
};

// The offsets hold in the source and in the blanked copy alike, because blanking replaces
// characters one for one and never changes the length.
struct Literal {
    // Outside raw strings the backslash of an escape is dropped and the next character is kept as
    // it is, which is enough to recognise an escaped quote.
    QString text;  // adjacent literals joined
    int start = 0;  // offset of the first quote
    int end = 0;    // offset after the last quote
};

// The text with its comments blanked (line breaks kept) and its string
// literals found; character literals are skipped.
QString Blanked(const QString& in, std::vector<Literal>* literals)
{
    QString out = in;
    const int n = int(in.size());
    int i = 0;
    // Takes the half-open range [from, to) and clamps it to the text, so callers may pass an end
    // beyond it.
    auto blank = [&](int from, int to) {
        for (int k = from; k < to && k < n; ++k) {
            if (out[k] != QLatin1Char('\n'))
                out[k] = QLatin1Char(' ');
        }
    };
    while (i < n) {
        const QChar c = in[i];
        if (c == QLatin1Char('/') && i + 1 < n && in[i + 1] == QLatin1Char('/')) {
            const int e = in.indexOf(QLatin1Char('\n'), i);
            blank(i, e < 0 ? n : e);
            i = e < 0 ? n : e;
        } else if (c == QLatin1Char('/') && i + 1 < n && in[i + 1] == QLatin1Char('*')) {
            const int e = in.indexOf(QLatin1String("*/"), i + 2);
            blank(i, e < 0 ? n : e + 2);
            i = e < 0 ? n : e + 2;
        } else if (c == QLatin1Char('\'')) {
            // Stepping over the whole character literal keeps a '"' from opening a string and '\''
            // from ending early. Its text stays unblanked.
            int j = i + 1;
            while (j < n && in[j] != QLatin1Char('\'')) {
                if (in[j] == QLatin1Char('\\'))
                    ++j;
                ++j;
            }
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            QString text;
            int j = i;
            if (j > 0 && in[j - 1] == QLatin1Char('R')) {
                // In a raw string the delimiter between the quote and "(" decides the end: for
                // R"x(a"b)x" close is )x" and text is a"b, so the inner quote ends nothing.
                const int open = in.indexOf(QLatin1Char('('), j);
                const QString close = QLatin1Char(')') + in.mid(j + 1, open - j - 1) + QLatin1Char('"');
                const int e = in.indexOf(close, open);
                text = in.mid(open + 1, e - open - 1);
                j = e + int(close.size());
            } else {
                ++j;
                while (j < n && in[j] != QLatin1Char('"')) {
                    if (in[j] == QLatin1Char('\\') && j + 1 < n) {
                        text += in[j + 1];
                        j += 2;
                        continue;
                    }
                    text += in[j++];
                }
                ++j;
            }
            // Only white space since the previous literal means the compiler joins the two, so
            // they become one entry. Its start stays at the first quote; only its end moves.
            if (!literals->empty() && QStringView(in).mid(literals->back().end, i - literals->back().end).trimmed().isEmpty()) {
                literals->back().text += text;
                literals->back().end = j;
            } else {
                literals->push_back({text, i, j});
            }
            // The quotes themselves stay, since Pastes looks for them to tell a literal from a
            // value. The content goes, so a ";" or "Sq(" inside a string is not taken for code.
            blank(i + 1, j - 1);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

bool LooksLikeSql(const QString& text)
{
    // A single SQL word is not enough, as messages use them too: "select" needs a "from" or the
    // end of the text, and "where", "and" or "or" followed by a name needs a comparison.
    static const QRegularExpression sql(
        QStringLiteral("(^|[^a-z0-9_])(select\\s.*\\bfrom\\b|select\\s*$|insert\\s+into\\s|update\\s+\\w+\\s+set\\s"
                       "|delete\\s+(\\*\\s+)?from\\s|where\\s*$|where\\s+[a-z0-9_.()]+\\s*(=|<>|<|>|like\\b|in\\b|not\\b|between\\b)"
                       "|\\b(and|or)\\s+[a-z0-9_.]+\\s*(=|<>|like\\b|between\\b))"),
        QRegularExpression::CaseInsensitiveOption);
    return sql.match(text).hasMatch();
}

// A literal after which a value goes straight into the statement.
bool OpensValue(const QString& text)
{
    // Everything hangs on the end of the text: "where id=" opens a value, while "where id=?" does
    // not, because its value is already bound to the mark.
    static const QRegularExpression opens(QStringLiteral(
        "('%?|[a-z0-9_)\\]]\\s*(=|<>|<=|>=|<|>)\\s*|\\blike\\s*|\\bin\\s*\\(\\s*|\\bbetween\\s*#?|\\band\\s*#"
        "|\\bvalues\\s*\\(\\s*|#)$"),
        QRegularExpression::CaseInsensitiveOption);
    return opens.match(text).hasMatch();
}

int LineAt(const QString& text, int offset)
{
    return int(QStringView(text).left(offset).count(QLatin1Char('\n'))) + 1;
}

// The places (line: what) where text pastes a value into a statement.
QStringList Pastes(const QString& source)
{
    // Three passes follow: uses of Sq, values joined after a literal, then numbers and .arg. The
    // result is in the order of the passes, not of the lines, and the rows of rule_data depend on
    // that.
    std::vector<Literal> literals;
    const QString code = Blanked(source, &literals);
    QStringList found;
    // The same finding twice on one line is listed once; different findings on that line are all
    // kept.
    auto note = [&](int offset, const QString& what) {
        const QString place = QString::number(LineAt(code, offset)) + QStringLiteral(": ") + what;
        if (!found.contains(place))
            found.append(place);
    };
    static const QRegularExpression sq(QStringLiteral("\\bSq\\s*\\("));
    for (auto m = sq.globalMatch(code); m.hasNext();)
        note(int(m.next().capturedStart()), QStringLiteral("Sq("));
    // A literal opening a value, followed by "+" and no literal.
    static const QRegularExpression joined(QStringLiteral("^[\\s)]*\\+\\s*(\\w+)?\\s*(\\(\\s*)?(\"|'|R\")?"));
    for (const Literal& l : literals) {
        if (!OpensValue(l.text))
            continue;
        // Matching starts right behind the closing quote and passes over closing brackets, such as
        // that of QStringLiteral, to reach the "+".
        const QRegularExpressionMatch m = joined.match(QStringView(code).mid(l.end));
        if (!m.hasMatch())
            continue;
        const QString word = m.captured(1);
        // A quote after the "+" counts as a literal only when it is bare or inside one of these
        // wrappers. With + QStringLiteral("?") the word is QStringLiteral and a quote follows;
        // with + Sq(name) there is no quote, so a value is joined.
        const bool literalNext = !m.captured(3).isEmpty()
                                 && (word.isEmpty() || word == QLatin1String("QStringLiteral")
                                     || word == QLatin1String("QLatin1String") || word == QLatin1String("QLatin1Char")
                                     || word == QLatin1String("u"));
        // Catches fragments without any SQL keyword around them: " czy like '%" fails LooksLikeSql
        // but ends in a comparison with an opened quote. "cannot open '" has no comparison before
        // its quote and passes.
        static const QRegularExpression comparedText(QStringLiteral("(=|<>|\\blike)\\s*'%?$"),
                                                     QRegularExpression::CaseInsensitiveOption);
        if (!literalNext && (LooksLikeSql(l.text) || comparedText.match(l.text).hasMatch()))
            note(l.start, QStringLiteral("value joined after \"") + l.text.trimmed() + QLatin1Char('"'));
    }
    // Numbers and .arg joined into a statement: per statement (up to ";").
    int from = 0;
    // Runs on across the statements: the literals are in source order, so none has to be looked at
    // twice.
    size_t next = 0;
    while (from < code.size()) {
        int to = int(code.indexOf(QLatin1Char(';'), from));
        if (to < 0)
            to = int(code.size());
        bool sql = false;
        for (; next < literals.size() && literals[next].start < to; ++next)
            sql = sql || (literals[next].start >= from && LooksLikeSql(literals[next].text));
        // One literal that looks like SQL marks the whole statement, so a number joined anywhere
        // in it is reported, even far from that literal.
        if (sql) {
            const QStringView part = QStringView(code).mid(from, to - from);
            // QString::number counts only with a "+" before or after it. As an element of a bound
            // list, {QString::number(id)}, it is left alone.
            static const QRegularExpression number(
                QStringLiteral("\\+\\s*QString::number\\s*\\(|QString::number\\s*\\([^()]*(\\([^()]*\\))?[^()]*\\)\\s*\\+"
                               "|\\)\\s*\\.arg\\s*\\("));
            for (auto m = number.globalMatch(part); m.hasNext();) {
                const QRegularExpressionMatch hit = m.next();
                // The hit's offset is relative to this statement, so from is added. An .arg hit
                // begins at the bracket before it: in a chain with each .arg on a new line, the
                // first is reported on the line above it.
                note(from + int(hit.capturedStart()), hit.captured(0).contains(QLatin1String("arg"))
                                                          ? QStringLiteral(".arg into a statement")
                                                          : QStringLiteral("a number joined into a statement"));
            }
        }
        from = to + 1;
    }
    return found;
}

// Null for a file not in the list, which leaves every paste in it reported.
const Allowed* AllowedFor(const QString& path)
{
    for (const Allowed& a : kAllowed) {
        if (path == QLatin1String(a.path))
            return &a;
    }
    return nullptr;
}

}  // namespace

// rule tries the scan on small samples; the other two tests run it on the real sources, found
// through MX_TEST_SOURCE_DIR.
class StatementTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row holds a piece of C++ and the complete list of findings for it. An empty list marks
    // code the scan must leave alone.
    void rule_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a quoted text")
            << "db.OpenTable(QStringLiteral(\"select mm from czygl where yhm='\") + Sq(name) + \"'\");"
            << QStringList{"1: Sq(", "1: value joined after \"select mm from czygl where yhm='\""};
        QTest::newRow("a number after a comparison")
            << "db.ExecuteSql(QStringLiteral(\"delete from wjbb where id=\")\n    + QString::number(v.id));"
            << QStringList{"1: value joined after \"delete from wjbb where id=\"", "2: a number joined into a statement"};
        QTest::newRow("a variable after a comparison")
            << "FirstRow row(db, QStringLiteral(\" from hsz where id=\") + n);"
            << QStringList{"1: value joined after \"from hsz where id=\""};
        QTest::newRow("a like of typed words")
            << "o = QStringLiteral(\" czy like '%\") + words + QStringLiteral(\"%' and \");"
            << QStringList{"1: value joined after \"czy like '%\""};
        QTest::newRow("numbers by arg")
            << "const QString sql = QStringLiteral(\"update zcbj set ms=%1,bjfs=%2 \")\n        .arg(s.ms)\n        .arg(s.bjfs);"
            << QStringList{"1: .arg into a statement", "2: .arg into a statement"};
        QTest::newRow("a number as a value list")
            << "sql = QStringLiteral(\"insert into wjfz(fxmid,xmmc) values (\") + QString::number(row.parent) + QStringLiteral(\",?)\");"
            << QStringList{"1: value joined after \"insert into wjfz(fxmid,xmmc) values (\"",
                           "1: a number joined into a statement"};
        QTest::newRow("bound values")
            << "db.ExecuteSql(QStringLiteral(\"update wj set xh=? where id=?\"), {QString::number(xh), QString::number(id)});"
            << QStringList{};
        // "select " and " from wj " look like SQL, but neither ends where a value would go, so
        // joining names or a ready condition is allowed.
        QTest::newRow("a column list and a condition made elsewhere")
            << "db.OpenTable(QStringLiteral(\"select \") + kColumns.list() + QStringLiteral(\" from wj \") + condition);"
            << QStringList{};
        QTest::newRow("literals joined")
            << "QString s = QStringLiteral(\"select id from wj where fz=\") + QStringLiteral(\"?\");" << QStringList{};
        QTest::newRow("a message with a number")
            << "text = QStringLiteral(\"版本 \") + QString::number(number);" << QStringList{};
        QTest::newRow("a message with a quoted path")
            << "text = QStringLiteral(\"cannot open '\") + path + QLatin1Char('\\'');" << QStringList{};
        QTest::newRow("a comment") << "// \"where id=\" + QString::number(id)\nint x = 0;" << QStringList{};
        QTest::newRow("a character literal") << "out += QLatin1Char('\\'') + value;" << QStringList{};
        QTest::newRow("literals over lines")
            << "db.OpenTable(QStringLiteral(\"select count(*) from p\"\n  \" where path='\") + path);"
            << QStringList{"1: value joined after \"select count(*) from p where path='\""};
    }

    void rule()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, found);
        QCOMPARE(Pastes(code), found);
    }

    // The sources of src/ outside db/, but for the files still allowed.
    void sourcesBindTheirValues()
    {
        // The variable must name the folder that holds src/; otherwise the check below stops the
        // test and shows the path it tried.
        const QString root = qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/src");
        QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
        QStringList found;
        int files = 0;
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(root).relativeFilePath(path);
            if (relative.startsWith(QLatin1String("db/")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const Allowed* allowed = AllowedFor(relative);
            const QString text = QString::fromUtf8(file.readAll());
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (const QString& paste : Pastes(text)) {
                // A finding begins with its line number, counted from 1: "12: Sq(" leads to
                // lines[11].
                const QString line = lines.value(paste.section(QLatin1Char(':'), 0, 0).toInt() - 1);
                // Being listed doesn't excuse a whole file: a finding whose line doesn't match the
                // entry's pattern still fails the test.
                if (allowed && line.contains(QRegularExpression(QString::fromLatin1(allowed->line))))
                    continue;
                found.append(relative + QLatin1Char(':') + paste);
            }
        }
        // Guards against a pass that means nothing: an almost empty source folder would give no
        // findings either.
        QVERIFY(files > 100);
        for (const QString& place : found)
            qInfo().noquote() << place;
        QVERIFY2(found.isEmpty(), "values pasted into statements (the lines above)");
    }

    // An allowed file that binds everything leaves the list.
    void everyAllowedFileStillPastes()
    {
        const QString root = qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/src/");
        for (const Allowed& a : kAllowed) {
            QFile file(root + QLatin1String(a.path));
            QVERIFY2(file.open(QIODevice::ReadOnly), a.path);
            // A single finding is enough to keep the entry.
            QVERIFY2(!Pastes(QString::fromUtf8(file.readAll())).isEmpty(),
                     qPrintable(QStringLiteral("%1 binds its values now: remove it from kAllowed").arg(QLatin1String(a.path))));
        }
    }
};

QTEST_GUILESS_MAIN(StatementTextTest)
#include "test_statement_text.moc"
