/*
 * Turns the recognition settings into a database row and into program arguments, and back. Decode
 * is the one place where values are checked, and both the row and the arguments pass through it,
 * so the same limits hold for each. Storing writes the row and queues the affected files in one
 * transaction, so neither is kept without the other.
 */
#include "content/ocr_settings.h"

#include "content/content_index_store.h"
#include "db/document_database.h"

#include <QRegularExpression>

namespace mx {

namespace {

const QString kRow = QStringLiteral("文字识别");

// The defaults give "1|chi_sim+eng|50".
QString Encode(const OcrSettings& s)
{
    return QStringLiteral("%1|%2|%3")
        .arg(s.enabled ? 1 : 0)
        .arg(s.languages.join(QLatin1Char('+')))
        .arg(s.pageLimit);
}

// Each part that does not pass leaves its default. "0|eng+../x|20000" gives recognition off, the
// language eng alone and a limit of 10000; a value without exactly three parts gives all the
// defaults.
OcrSettings Decode(const QString& value)
{
    OcrSettings s;
    const QStringList parts = value.split(QLatin1Char('|'));
    if (parts.size() != 3)
        return s;
    s.enabled = parts[0] != QLatin1String("0");
    QStringList languages;
    for (const QString& name : parts[1].split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (IsOcrLanguageName(name))
            languages << name;
    }
    if (!languages.isEmpty())
        s.languages = languages;
    bool ok = false;
    const int limit = parts[2].toInt(&ok);
    if (ok && limit > 0)
        s.pageLimit = qMin(limit, 10000);
    return s;
}

}  // namespace

bool IsOcrLanguageName(const QString& name)
{
    // The name becomes a data file's name: letters, digits and '_' only.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{1,31}$"));
    return pattern.match(name).hasMatch();
}

OcrSettings ReadOcrSettings(DocumentDatabase& db)
{
    const int h = db.OpenTable(QStringLiteral("select nr from zdbh where xm = ?"), {kRow});
    if (!h)
        return {};
    db.MoveFirst(h);
    const QString value = db.IsEOF(h) ? QString() : db.ReadText(h, 1);
    db.CloseTable(h);
    return Decode(value);
}

bool StoreOcrSettings(DocumentDatabase& db, const OcrSettings& settings)
{
    const OcrSettings before = ReadOcrSettings(db);
    // Passed through Decode once, so what is compared and stored is what a later read gives back;
    // a limit of 20000 is already 10000 here.
    const OcrSettings after = Decode(Encode(settings));
    if (!db.BeginTrans())
        return false;
    bool ok = db.ExecuteSql(QStringLiteral("delete from zdbh where xm = ?"), {kRow})
              && db.ExecuteSql(QStringLiteral("insert into zdbh(xm, nr) values (?, ?)"), {kRow, Encode(after)});
    // Unchanged settings queue nothing, which spares reading the files again. A count of 0 is a
    // success; only -1 fails.
    if (ok && !(before == after) && HasContentIndex(db))
        ok = QueueRecognisedTexts(db) >= 0;
    if (ok && db.CommitTrans())
        return true;
    db.RollbackTrans();
    return false;
}

qint64 QueueRecognisedTexts(DocumentDatabase& db)
{
    // A file already in the queue is left as it is, so the statement can be repeated.
    if (!db.ExecuteSql(QStringLiteral("insert into nrwbdl(id) select id from nrwb"
                                      " where (zt = 1 or yy like ? or yy like ?) on conflict (id) do nothing"),
                       {QString::fromLatin1(kOcrReasonPrefix) + QLatin1Char('%'),
                        QStringLiteral("unsupported type: image/%")}))
        return -1;
    return db.ChangedRows();
}

QStringList OcrArguments(const OcrSettings& settings)
{
    // Languages and page limit are not passed when recognition is off, so OcrSettingsFromArguments
    // gives their defaults in that case.
    if (!settings.enabled)
        return {QStringLiteral("--no-ocr")};
    return {QStringLiteral("--ocr-languages"), settings.languages.join(QLatin1Char('+')),
            QStringLiteral("--ocr-pages"), QString::number(settings.pageLimit)};
}

OcrSettings OcrSettingsFromArguments(const QStringList& arguments)
{
    OcrSettings s;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const QString value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (a == QLatin1String("--no-ocr")) {
            s.enabled = false;
        } else if (a == QLatin1String("--ocr-languages")) {
            // Wrapped as a stored value so that Decode checks it. A missing value makes "1||1",
            // which keeps the default languages.
            s.languages = Decode(QStringLiteral("1|%1|1").arg(value)).languages;
            ++i;
        } else if (a == QLatin1String("--ocr-pages")) {
            s.pageLimit = Decode(QStringLiteral("1|eng|%1").arg(value)).pageLimit;
            ++i;
        }
    }
    return s;
}

}  // namespace mx
