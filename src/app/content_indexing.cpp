/*
 * Starts the background indexer and shows its progress in a status bar label made for it. The
 * indexer's signals set the label's text and visibility; without a status bar the indexing runs
 * with no display.
 */
#include "app/content_indexing.h"

#include "common/ui/workspace.h"
#include "content/content_indexer.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>

namespace mx {

QString IndexProgressText(qint64 done, qint64 total)
{
    // The fixed English locale gives 1,234 for 1234, whatever the system's language.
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
    // A part of its own at the status bar's end, shown while there is work:
    // the other parts keep their notices.
    QLabel* part = nullptr;
    // The bar is found as the parent of the first status part; if that parent is no QStatusBar,
    // part stays null.
    if (!workspace.statusParts.isEmpty()) {
        if (auto* bar = qobject_cast<QStatusBar*>(workspace.statusParts.front()->parentWidget())) {
            part = new QLabel(bar);
            part->setObjectName(QStringLiteral("内容索引进度"));
            bar->addPermanentWidget(part);
            part->hide();
        }
    }
    if (!part)
        return indexer->Start();
    // Connected before Start(), so no early signal is missed. With part as the context, the
    // connection ends when the label is destroyed.
    QObject::connect(indexer, &BackgroundIndexer::progress, part, [part](qint64 done, qint64 total) {
        part->setText(IndexProgressText(done, total));
        part->setVisible(done < total);
    });
    QObject::connect(indexer, &BackgroundIndexer::pagesRecognised, part, [part](int done, int total) {
        part->setText(OcrProgressText(done, total));
        part->setVisible(done < total);
    });
    QObject::connect(indexer, &BackgroundIndexer::idle, part, [part] { part->hide(); });
    indexer->Start();
}

}  // namespace mx
