#include "app/content_indexing.h"

#include "common/ui/workspace.h"
#include "content/content_indexer.h"

#include <QLabel>
#include <QLocale>

namespace mx {

namespace {

// The last part of the status bar, which shows the slogan when idle.
constexpr int kProgressPart = 3;

}  // namespace

QString IndexProgressText(qint64 done, qint64 total)
{
    const QLocale grouped(QLocale::English);
    return QStringLiteral(" 正在建立内容索引 %1 / %2").arg(grouped.toString(done), grouped.toString(total));
}

QString OcrProgressText(int done, int total)
{
    return QStringLiteral(" 正在识别文字 %1 / %2 页").arg(done).arg(total);
}

void StartContentIndexing(QObject* owner, DocumentDatabase& db, Workspace& workspace)
{
    auto* indexer = new BackgroundIndexer(db, owner);
    indexer->setObjectName(QStringLiteral("内容索引"));
    const QString idleText = workspace.statusParts.size() > kProgressPart
                                 ? workspace.statusParts[kProgressPart]->text()
                                 : QString();
    Workspace* ws = &workspace;
    QObject::connect(indexer, &BackgroundIndexer::progress, indexer, [ws](qint64 done, qint64 total) {
        ws->SetStatusPart(kProgressPart, IndexProgressText(done, total));
    });
    QObject::connect(indexer, &BackgroundIndexer::pagesRecognised, indexer, [ws](int done, int total) {
        ws->SetStatusPart(kProgressPart, OcrProgressText(done, total));
    });
    QObject::connect(indexer, &BackgroundIndexer::idle, indexer,
                     [ws, idleText] { ws->SetStatusPart(kProgressPart, idleText); });
    indexer->Start();
}

}  // namespace mx
