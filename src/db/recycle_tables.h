#pragma once
// The tables of the recycle bin and of the earlier versions, in the types
// of either backend:
//   hsz   a deleted file's row, moved out of wj with its id (the file number
//         and id stay taken while it is there), plus who deleted it and
//         when (hsr, hssj). Its contents and digest stay where wj's rows
//         keep them, under the same id: deleting a row of wj leaves them
//         there while hsz holds that id.
//   wjbb  one earlier version of a file: the row's fields as they were (wjid
//         the file's id, bbh the version's number among the file's), lj its
//         outside copy (Lf.versions/, recycle/version_paths.h) or empty, zy
//         its digest, who made the change that replaced it and when (bbr,
//         bbsj). Its contents are kept under the key -id in the contents
//         table (DocumentDatabase::MoveContents), its digest in zy.

#include <QStringList>

namespace mx {

// The create statements of both tables and their indexes, with integer
// the backend's integer type and serialKey its auto-numbered primary key.
QStringList RecycleTables(const char* integer, const char* serialKey);

// The columns of a file row that hsz and wjbb keep as wj has them, in one
// list ("xh,bh,...,lj"; without id).
QString RecycledFileColumns();

}  // namespace mx
