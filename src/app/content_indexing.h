#pragma once
// The background indexing of the files' text while the program runs, with
// its progress in a part of the status bar of its own, "内容索引进度"
// ("正在建立内容索引 1,234 / 10,000"), shown while files are queued.

#include <QString>

class QObject;

namespace mx {

class DocumentDatabase;
struct Workspace;

// "正在建立内容索引 " + done + " / " + total, the numbers grouped by thousands.
QString IndexProgressText(qint64 done, qint64 total);
// "正在识别文字 12 / 40 页": the pages of a scan recognised so far.
QString OcrProgressText(int done, int total);

// Starts indexing the queued files of the open archive; it stops with owner.
void StartContentIndexing(QObject* owner, DocumentDatabase& db, Workspace& workspace);

}  // namespace mx
