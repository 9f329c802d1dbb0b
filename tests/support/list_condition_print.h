#pragma once
// The list condition in the tests: printed by QCOMPARE, read from and set
// on the main window's file list, and counted on the database.

#include "db/document_database.h"
#include "files/file_list_store.h"
#include "files/list_condition.h"
#include "files/ui/file_list_pane.h"

#include <QApplication>
#include <QByteArray>

namespace mx {

inline char* toString(const ListCondition& condition)
{
    return qstrdup(condition.Describe().toUtf8().constData());
}

}  // namespace mx

namespace mxtest {

// The main window's file list (文件超级列表框), if one is open.
inline mx::FileListPane* MainFileList()
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* list = qobject_cast<mx::FileListPane*>(w);
        if (list && list->objectName() == QStringLiteral("文件超级列表框"))
            return list;
    }
    return nullptr;
}

inline mx::ListCondition ShownCondition()
{
    mx::FileListPane* list = MainFileList();
    return list ? list->listCondition() : mx::ListCondition();
}

inline void SetShownCondition(const mx::ListCondition& condition)
{
    if (mx::FileListPane* list = MainFileList())
        list->setListCondition(condition);
}

// The files of the condition (every owner's); -1 when they cannot be counted.
inline qint64 CountOf(mx::DocumentDatabase& db, const mx::ListCondition& condition)
{
    const std::optional<mx::FileCounts> counts = mx::ReadFileCounts(db, condition);
    return counts ? counts->count : -1;
}

}  // namespace mxtest
