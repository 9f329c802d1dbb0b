#pragma once
// A main window over a group table and a few files, signed in as the
// operator, for the group editing, picker and batch tests.

#include "group_fixture.h"

#include "app/main_window.h"
#include "common/session.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_tree_pane.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMap>
#include <QtTest>
#include <memory>

namespace grouptest {

struct GroupScreen {
    mxtest::ProgramFolder folder;
    std::unique_ptr<mx::MainWindow> window;
    mx::GroupTreePane* tree = nullptr;
    mx::FileListPane* list = nullptr;

    bool open(const QString& name = QStringLiteral("Admin"), const QString& rights = QString(), bool allRights = true,
              const std::vector<Group>& groups = SampleGroups(), int idStep = 1)
    {
        if (!folder.openSession(name, rights, allRights) || !FillGroups(folder, groups, idStep))
            return false;
        mx::session().DisplayMode = 1;
        window = std::make_unique<mx::MainWindow>();
        window->resize(1280, 1000);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        window->ApplyDisplayMode();
        tree = window->groupTree();
        list = window->fileList();
        tree->LoadGroupTree(QStringLiteral("wjfz"));
        mx::BuildListColumns(list, QStringLiteral("wj"));
        return true;
    }

    // A file row named name in group fz, uploaded by the operator; its id.
    qint64 addFile(const QString& name, const QString& fz)
    {
        if (!folder.db().ExecuteSql(QStringLiteral("insert into wj(bh,mc,fz,scr) values (?,?,?,?)"),
                                    {name, name, fz, mx::session().OperatorName}))
            return 0;
        return folder.db().LastInsertId();
    }

    void trigger(const char* menu, const char* entry)
    {
        window->menuAction(QString::fromUtf8(menu), QString::fromUtf8(entry))->trigger();
    }

    // Shows the files of the condition and selects the rows whose id is listed.
    void showAndSelect(const mx::ListCondition& condition, const QList<qint64>& ids)
    {
        list->setListCondition(condition);
        mx::LoadFileList(list, QStringLiteral("wj"), condition, 0);
        list->clearSelection();
        QItemSelectionModel* sel = list->selectionModel();
        bool first = true;
        for (int row = 0; row < list->rowCountNow(); ++row) {
            if (!ids.contains(list->rowId(row)))
                continue;
            const QModelIndex index = list->model()->index(row, 0);
            sel->setCurrentIndex(index, first ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                              : QItemSelectionModel::Select | QItemSelectionModel::Rows);
            first = false;
        }
    }

    // The fz of every file, by name.
    QMap<QString, QString> groupsOfFiles()
    {
        QMap<QString, QString> out;
        mx::DocumentDatabase& db = folder.db();
        const int h = db.OpenTable(QStringLiteral("select mc,fz from wj"));
        for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
            out.insert(db.ReadText(h, 1), db.ReadText(h, 2));
        db.CloseTable(h);
        return out;
    }

    // The stored password of every group, by name.
    QMap<QString, QString> passwords()
    {
        QMap<QString, QString> out;
        mx::DocumentDatabase& db = folder.db();
        const int h = db.OpenTable(QStringLiteral("select xmmc,mm from wjfz"));
        for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
            out.insert(db.ReadText(h, 1), db.ReadText(h, 2));
        db.CloseTable(h);
        return out;
    }

    // The nodes as "text<parent text" in node order.
    QStringList shape() const
    {
        QStringList out;
        for (int i = 0; i < tree->Count(); ++i) {
            const int p = tree->Parent(i);
            out << tree->Text(i) + QLatin1Char('<') + (p < 0 ? QString() : tree->Text(p));
        }
        return out;
    }

    // Empty when wjfz holds the tree with ids 1 ... n in node order, the
    // parents' node indices, the texts and images, and every node's value
    // is its row's id; otherwise what differs.
    QString tableMismatch()
    {
        const QStringList table = GroupTable(folder);
        QStringList expected;
        for (int i = 0; i < tree->Count(); ++i) {
            if (tree->Value(i) != i + 1)
                return QStringLiteral("value of node %1 is %2").arg(i).arg(tree->Value(i));
            expected << QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(i + 1)
                            .arg(tree->Parent(i))
                            .arg(tree->Text(i))
                            .arg(tree->Image(i))
                            .arg(tree->SelectedImage(i));
        }
        QStringList stored;
        for (const QString& row : table)
            stored << row.section(QLatin1Char('|'), 0, 4);
        if (stored != expected)
            return QStringLiteral("table [%1] tree [%2]")
                .arg(stored.join(QLatin1String(", ")), expected.join(QLatin1String(", ")));
        if (mx::session().TreeLastItem != tree->Count() - 1)
            return QStringLiteral("TreeLastItem %1 of %2 nodes").arg(mx::session().TreeLastItem).arg(tree->Count());
        return {};
    }
};

}  // namespace grouptest
