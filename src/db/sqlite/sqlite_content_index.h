#pragma once
// The tables of the content index beside the rows of wj:
//   * nrwb holds the text extracted from a file's contents, one row per wj
//     row (id), with the extractor's version (bb), the state (zt: 0 text,
//     1 no text, 2 failed) and its reason (yy);
//   * nrwbsy is an FTS5 index of nrwb.wb with the mx_bigram tokenizer
//     (sqlite_bigram_tokenizer.h), kept by triggers on nrwb;
//   * nrwbdl is the queue of the rows whose text is to be (re)extracted:
//     triggers add a new row and a row whose contents change, in the same
//     transaction as the change, each time with a new mark n, so that a
//     change made while the file's text is being extracted keeps it queued;
//     deleting a row of wj removes its text and its place in the queue.

#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace mx::sqlite {

QStringList ContentIndexDefinitions();

}  // namespace mx::sqlite
