#pragma once
// Small helpers of the file-list tests: wj rows put in with SQL and a main
// window whose panes are built (without the start-up sequence).

#include "app/main_window.h"
#include "common/session.h"
#include "common/size_text.h"
#include "common/sql_text.h"
#include "files/ui/file_list_pane.h"
#include "program_folder.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace listtest {

struct File {
    int xh = 0;
    QString bh;
    QString mc;
    QString fz;
    qint64 size = 0;
    QString scr = QStringLiteral("Admin");
    QString lx = QStringLiteral("txt");
};

// One wj row; its id is the next counter value.
inline bool AddFile(mxtest::ProgramFolder& folder, const File& f)
{
    using mx::Sq;
    return folder.exec(QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj) values (%1,'%2','%3','%4','%5','%6',%7,'%8','2024-05-06 07:08:09')")
                           .arg(f.xh)
                           .arg(Sq(f.bh), Sq(f.mc), Sq(f.fz), Sq(f.lx), mx::SizeText(f.size))
                           .arg(f.size)
                           .arg(Sq(f.scr)));
}

// The texts of one column of the list, top to bottom.
inline QStringList ColumnTexts(mx::FileListPane* list, int column)
{
    QStringList out;
    for (int r = 0; r < list->rowCountNow(); ++r)
        out.append(list->cellText(r, column));
    return out;
}

// The column showing a field's title, -1 when it is not shown.
inline int ColumnOf(mx::FileListPane* list, const QString& title)
{
    for (int c = 0; c < list->columnCountNow(); ++c) {
        if (list->columnTitle(c) == title)
            return c;
    }
    return -1;
}

// A main window with its panes and menus; the session must be open.
inline std::unique_ptr<mx::MainWindow> MakeMainWindow()
{
    auto window = std::make_unique<mx::MainWindow>();
    window->resize(1280, 1000);
    return window;
}

// Records the objectName of the next modal window and closes it. The
// watch ends with the spy, so it never reaches into a later test.
struct ModalSpy {
    QString name;
    QTimer timer;
    void arm()
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                timer.stop();
                name = modal->objectName();
                modal->close();
            }
        });
        timer.start(20);
    }
};

// A main window with the default columns and n files (xh i, mc "f" + i).
inline std::unique_ptr<mx::MainWindow> WindowWithFiles(mxtest::ProgramFolder& folder, int n)
{
    for (int i = 1; i <= n; ++i)
        AddFile(folder, {i, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), QStringLiteral("f%1").arg(i), QStringLiteral("组"), i});
    auto window = MakeMainWindow();
    mx::BuildListColumns(window->fileList(), QStringLiteral("wj"));
    mx::LoadFileList(window->fileList(), QStringLiteral("wj"), mx::ListCondition::All(), 0);
    return window;
}

}  // namespace listtest
