#pragma once
// A main window over a few files and groups with SearchWindow open beside
// it (not modal, so that the test can also reach the main window), and the
// steps an operator takes in the search window.

#include "../groups/group_screen.h"

#include "app/main_window.h"
#include "common/session.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"
#include "program_folder.h"
#include "search/ui/search_command.h"
#include "search/ui/search_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace searchtest {

struct File {
    QString mc;
    QString fz = QStringLiteral("公开");
    QString scr = QStringLiteral("Admin");
    QString scsj = QStringLiteral("2024-05-06 07:08:09");
    qint64 size = 10;
};

inline bool AddFile(mxtest::ProgramFolder& folder, const File& f)
{
    static int xh = 0;
    ++xh;
    return folder.db().ExecuteSql(QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj) values (%1,?,?,?,'txt','',%2,?,?)")
                                      .arg(xh)
                                      .arg(f.size),
                                  {QStringLiteral("%1").arg(xh, 10, 10, QLatin1Char('0')), f.mc, f.fz, f.scr, f.scsj});
}

// The root alone: a tree without groups.
inline std::vector<grouptest::Group> RootOnly()
{
    return {{-1, mx::RootGroupText(), {}}};
}

struct Screen {
    grouptest::GroupScreen main;
    mxtest::ProgramFolder& folder = main.folder;
    std::unique_ptr<mx::MainWindow>& window = main.window;
    std::unique_ptr<mx::SearchWindow> search;

    // Signs in, stores the groups and files, builds the main window with
    // its tree and list columns, and opens the search window.
    bool open(const QList<File>& files, const QString& name = QStringLiteral("Admin"), const QString& rights = QString(),
              bool allRights = true, const std::vector<grouptest::Group>& groups = RootOnly())
    {
        if (!main.open(name, rights, allRights, groups))
            return false;
        for (const File& f : files) {
            if (!AddFile(folder, f))
                return false;
        }
        reopen();
        return true;
    }

    // A new search window (the operator closed the last one and opens it again).
    void reopen()
    {
        search.reset();
        search = std::make_unique<mx::SearchWindow>(folder.db(), mx::SearchHooksFor(window->workspace()), window.get());
        search->setWindowModality(Qt::NonModal);
        search->show();
    }

    template <typename T>
    T* unit(const char* name) const
    {
        return search->findChild<T*>(QString::fromUtf8(name));
    }
    QListWidget* fields() const { return unit<QListWidget>("字段列表框"); }
    QListWidget* lines() const { return unit<QListWidget>("内容列表框"); }
    QListWidget* fragments() const { return unit<QListWidget>("SQL列表框"); }
    QPushButton* button(const char* name) const { return unit<QPushButton>(name); }

    void chooseField(const QString& title)
    {
        const QList<QListWidgetItem*> found = fields()->findItems(title, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(title));
        fields()->setCurrentItem(found.first());
    }

    // One condition added as the operator does: field, operator, relation, value.
    void add(const QString& title, const QString& op, const QString& value, const QString& relation = QStringLiteral("并且"))
    {
        chooseField(title);
        unit<QComboBox>("条件组合框")->setCurrentText(op);
        unit<QComboBox>("关系组合框")->setCurrentText(relation);
        if (unit<QLineEdit>("编辑框1")->isVisibleTo(search.get()))
            unit<QLineEdit>("编辑框1")->setText(value);
        else if (unit<QDateEdit>("日期框1")->isVisibleTo(search.get()))
            unit<QDateEdit>("日期框1")->setDate(QDate::fromString(value, Qt::ISODate));
        else
            unit<QComboBox>("组合框1")->setEditText(value);
        button("增加按钮")->click();
    }

    void runSearch() { button("搜索按钮")->click(); }

    // The names of the listed files, sorted.
    QStringList listed() const
    {
        mx::FileListPane* list = window->fileList();
        int column = -1;
        for (int c = 0; c < list->columnCountNow(); ++c) {
            if (list->columnTitle(c) == QStringLiteral("文件名称"))
                column = c;
        }
        QStringList names;
        for (int r = 0; r < list->rowCountNow(); ++r)
            names << list->cellText(r, column);
        names.sort();
        return names;
    }

    static QStringList texts(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

}  // namespace searchtest
