#pragma once
// The text of older Word (.doc) and Excel (.xls) files: compound files
// (OLE2) whose directory names a "WordDocument" stream (read by catdoc) or a
// "Workbook"/"Book" stream (read by xls2csv). The reader is a child process
// run with a fixed argument list, never through a shell, under a time
// limit, its output read as UTF-8; it dies with the extractor. Any other
// compound file (PowerPoint, Visio, ...) is unsupported.

#include "content/text_extract.h"

#include <QStringList>

namespace mx {

// The names of the streams in the directory of the compound file at path;
// empty with *error set when the file is no readable compound file.
QStringList CompoundStreamNames(const QString& path, QString* error);

// The text of the compound file at path; at most maxBytes of the reader's
// output are taken, and it runs at most timeoutMs.
ExtractedText OldOfficeText(const QString& path, qint64 maxBytes, int timeoutMs = 30000);

}  // namespace mx
