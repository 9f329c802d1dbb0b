#pragma once
// A main window on a fresh program folder for the record panel and content
// tests: the panes built (without the start-up sequence), a few groups, the
// list's columns, and helpers that drive the panel like an operator.

#include "admin/ui/field_titles.h"
#include "app/main_window.h"
#include "common/session.h"
#include "db/document_database.h"
#include "files/ui/file_contents.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/icon_view_pane.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/paths.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"
#include "program_folder.h"
#include "stored_rows.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

namespace recordtest {

using mx::platform::DialogHook;

// Node order of the sample tree: 0 文件服务器, 1 人事, 2 合同 (人事/合同),
// 3 档案 (protected, closed).
class Desk {
public:
    explicit Desk(const QString& operatorName = QStringLiteral("Admin"), const QString& rights = QString(),
                  bool allRights = true)
    {
        mxtest::InstallHooks();
        mx::IconViewPane::IconSource() = {};
        ok_ = folder.valid() && folder.openSession(operatorName, rights, allRights);
        folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'人事',1,2,'')"));
        folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (1,'合同',1,2,'')"));
        folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'档案',1,2,'x')"));
        window = std::make_unique<mx::MainWindow>();
        mx::session().TreeLastItem = window->groupTree()->LoadGroupTree(QStringLiteral("wjfz"));
        mx::BuildListColumns(list(), QStringLiteral("wj"));
        mx::LoadFieldTitles(panel());
        panel()->ShowViewState();
        window->resize(1280, 1000);
        window->show();
        ok_ = ok_ && QTest::qWaitForWindowExposed(window.get());
        DialogHook::clearShown();
    }
    ~Desk()
    {
        window.reset();
        mx::IconViewPane::IconSource() = {};
    }
    bool ok() const { return ok_; }

    mx::RecordPanel* panel() const { return window->recordPanel(); }
    mx::FileListPane* list() const { return window->fileList(); }
    mx::IconViewPane* icons() const { return window->iconView(); }
    mx::GroupTreePane* tree() const { return window->groupTree(); }
    mx::DocumentDatabase& db() { return folder.db(); }

    QLineEdit* box(const char* name) const { return window->findChild<QLineEdit*>(QString::fromUtf8(name)); }
    mx::platform::ClickLabel* label(const char* name) const
    {
        return window->findChild<mx::platform::ClickLabel*>(QString::fromUtf8(name));
    }
    // A left click on a toolbar label (nothing happens when it is disabled).
    void click(const char* labelName) const { QTest::mouseClick(label(labelName), Qt::LeftButton); }

    // A source file outside the program folder.
    QString source(const QString& name, const QByteArray& bytes) { return folder.writeSource(name, bytes); }
    // Without a seed the bytes follow from the name: files of different
    // names differ in contents too (the same contents are asked about).
    QString source(const QString& name, qint64 size, quint32 seed = 0)
    {
        return source(name, Bytes(size, seed ? seed : quint32(qHash(name)) | 1u));
    }
    static QByteArray Bytes(qint64 size, quint32 seed)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator random(seed);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(random.bounded(256));
        return bytes;
    }

    // Selects a node of the group tree (as the program does, by index).
    void selectGroup(int node) { tree()->SetSelected(node); }

    // 增加 with the source and the answers to the save questions; returns
    // true when the panel went into its editing state.
    bool add(const QString& path)
    {
        DialogHook::queueFile(path);
        click("增加透明标签");
        return panel()->EditMode() == QStringLiteral("增加") && label("保存透明标签")->isEnabled();
    }
    // 保存 answering Yes to every question of the list.
    void save(int yesAnswers = 1)
    {
        for (int i = 0; i < yesAnswers; ++i)
            DialogHook::queueAnswer(mx::platform::AnswerYes);
        click("保存透明标签");
    }
    // Adds and stores a file in the group 人事/合同; returns its id. A file
    // of stored contents needs a second Yes.
    qint64 store(const QString& path, int yesAnswers = 1)
    {
        selectGroup(2);
        if (!add(path))
            return 0;
        save(yesAnswers);
        return folder.scalar(QStringLiteral("select max(id) from wj")).toLongLong();
    }

    void loadList() { mx::LoadFileList(list(), QStringLiteral("wj"), mx::ListCondition::All(), 0); }
    int rowOf(qint64 id) const
    {
        for (int r = 0; r < list()->rowCountNow(); ++r)
            if (list()->rowId(r) == id)
                return r;
        return -1;
    }
    void makeCurrent(qint64 id) { list()->setCurrentRow(rowOf(id)); }
    // The file menu "打开" for the row of id.
    void open(qint64 id)
    {
        makeCurrent(id);
        window->menuAction(QStringLiteral("文件"), QStringLiteral("打开"))->trigger();
    }

    QByteArray storedBytes(qint64 id)
    {
        return mxtest::StoredBytes(db(), id);
    }
    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString largeFolder(const QString& bh) const { return folder.path() + QStringLiteral("/Data/Lf/") + bh; }
    QString workingFolder(const QString& bh) const
    {
        return mx::platform::TempFolder() + mx::session().OperatorName + QLatin1Char('/') + bh + QLatin1Char('/');
    }
    // Every file below Data but the database, as paths below Data
    // ("Lf/0000000001/a.bin"): the outside copies and anything staged or
    // set aside.
    QStringList outsideFiles() const
    {
        const QString data = folder.path() + QStringLiteral("/Data/");
        QStringList files;
        QDirIterator it(data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next().mid(data.size());
            if (!path.startsWith(QLatin1String("files.dat")) && path != QLatin1String(".lock"))
                files << path;
        }
        files.sort();
        return files;
    }
    QStringList logs() { return column(QStringLiteral("select nr from rz order by id")); }
    QStringList column(const QString& sql)
    {
        QStringList out;
        const int h = db().OpenTable(sql);
        for (db().MoveFirst(h); h && !db().IsEOF(h); db().MoveNext(h))
            out.append(db().ReadText(h, 1));
        db().CloseTable(h);
        return out;
    }

    mxtest::ProgramFolder folder;
    std::unique_ptr<mx::MainWindow> window;

private:
    bool ok_ = false;
};

}  // namespace recordtest
