// mx_tool import, export and list: the batch import and export services and
// the file list's statement, with the operator's rights, the owner limit of
// the list and the protected groups as the windows apply them.

#include "admin/copy_job.h"
#include "admin/global_settings_store.h"
#include "batch/batch_export.h"
#include "batch/batch_import.h"
#include "cli/tool_list_content.h"
#include "cli/tool_list_store.h"
#include "cli/tool_session.h"
#include "cli/tool_verbs.h"
#include "common/size_text.h"
#include "db/content_match.h"
#include "files/file_contents_paths.h"
#include "files/file_list_store.h"
#include "groups/group_password.h"
#include "groups/group_store.h"
#include "auth/password_attempts.h"
#include "auth/password_throttle.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mx::cli {

namespace {

// Operators who hold this right see files of every owner; for the others both export and list
// narrow their rows to the files stored under the signed-in name.
const QString kSeesEveryOwner = QStringLiteral("全局参数");

// A group path as the tree shows it, without a leading or trailing "/".
QString groupPath(const QString& text)
{
    // Only the ends are trimmed, so "/A/B/" becomes "A/B", while "/" and "///" become "", which
    // the rest of the code takes as the whole tree.
    QString path = text;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// True for the group itself and for everything below it. The "/" added before the prefix test
// keeps "AB" out of group "A" while "A/B" is in it; an empty group contains every path.
bool inside(const QString& path, const QString& group)
{
    return group.isEmpty() || path == group || path.startsWith(group + QLatin1Char('/'));
}

// The groups of the tree and the protected ones that stay closed: those the
// group password (--group-password, a line of standard input) does not
// open. A group to work in that lies in a closed one is refused.
struct Groups {
    // readGroups fills both lists. createGroups later appends to this one alone, so a group made
    // during the run is found by exists() without reading the table again.
    std::vector<GroupEntry> all;
    QStringList closed;
    bool exists(const QString& path) const
    {
        for (const GroupEntry& g : all)
            if (g.path == path)
                return true;
        // "" names the whole tree, so it exists even when no row matches it.
        return path.isEmpty();
    }
};

// Loads the groups, tries the entered password on the protected ones and leaves the rest in
// closed. The verbs call it before they ask whether the group exists, so a made-up path below a
// closed group is answered as protected, not as missing.
int readGroups(ToolSession& s, const ToolCommand& command, const QString& group, Groups* groups)
{
    if (!ReadGroupPaths(s.db, &groups->all)) {
        PrintProblem("分组无法读取", "the groups cannot be read", s.db.LastError());
        return ExitFailed;
    }
    const bool given = command.has(QStringLiteral("--group-password"));
    // One line is read for the whole call, before the loop, and serves every group. If both A and
    // A/B are protected, working in A/B needs a line that matches both.
    const QString entered = given ? ReadInputLine() : QString();
    for (const GroupEntry& g : groups->all) {
        if (g.password.isEmpty())
            continue;
        // A group is on the path when the wanted group is it or lies below it: for "A/B" that
        // holds for "A" and "A/B", not for "A/B/C". With no group given nothing is on the path, so
        // nothing is refused here.
        const bool onPath = !group.isEmpty() && inside(group, g.path);
        if (given && onPath) {
            const AttemptSubject who = GroupAttempts(g.path);
            // The wait is looked up before the password is compared, so during the waiting time
            // even the right password is refused.
            const int wait = AttemptWaitSeconds(s.db, who, PasswordClockMs());
            if (wait > 0) {
                PrintProblem(PasswordWaitText(wait).toUtf8().constData(), "too many wrong passwords: try again later",
                             g.path);
                return ExitRefused;
            }
            if (GroupPasswordMatches(entered, g.password)) {
                // A match wipes the failures counted for this group, so earlier mistakes do not
                // add to later ones. The continue keeps the group out of closed.
                ClearFailedAttempts(s.db, who);
                continue;
            }
            RecordFailedAttempt(s.db, who, PasswordClockMs());
            PrintProblem("分组口令不对", "wrong group password", g.path);
            return ExitRefused;
        }
        if (given && GroupPasswordMatches(entered, g.password))
            continue;
        groups->closed.append(g.path);
    }
    // When a password was given, each protected group on the path has either matched or ended the
    // call above, so this loop refuses the case where the option was left out.
    for (const QString& closed : groups->closed) {
        if (!group.isEmpty() && inside(group, closed)) {
            PrintProblem("分组受密码保护，需要 --group-password", "the group is protected: give --group-password", closed);
            return ExitRefused;
        }
    }
    return ExitDone;
}

// Signs in for a verb on FOLDER (the first word).
int open(const ToolCommand& command, const QString& right, ToolSession* s)
{
    // at(0) does no check of its own: the number of words must have been tested against the verb's
    // shape before the verb runs.
    int code = ReadArchive(command.words.at(0), s);
    if (code == ExitDone)
        code = SignIn(s, command.value(QStringLiteral("--operator")), right);
    return code;
}

// Makes the missing groups of path (each level below the existing ones).
bool createGroups(ToolSession& s, Groups& groups, const QString& path)
{
    std::vector<GroupRow> rows;
    if (!ReadGroupRows(s.db, QStringLiteral("wjfz"), &rows) || rows.empty())
        return false;
    // A row names its parent by its position in rows, and position 0 is taken as the root. This is
    // why an empty table is refused above.
    int parent = 0;
    QString sofar;
    bool added = false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        // For "A/B/C" sofar runs through "A", "A/B" and "A/B/C", so a level is matched by its full
        // path and equal names in different branches stay apart.
        sofar = sofar.isEmpty() ? part : sofar + QLatin1Char('/') + part;
        auto found = std::find_if(groups.all.begin(), groups.all.end(), [&](const GroupEntry& g) { return g.path == sofar; });
        if (found != groups.all.end()) {
            parent = found->node;
            continue;
        }
        GroupRow row;
        row.parent = parent;
        row.text = part;
        row.image = 1;
        row.selectedImage = 2;
        rows.push_back(row);
        // The new row's position is the parent of the next level. With ten rows and A at node 3,
        // creating A/B/C puts B at 10 under 3 and C at 11 under 10. Rows must be appended, since
        // an insertion would shift the positions that other rows refer to.
        parent = int(rows.size()) - 1;
        groups.all.push_back({sofar, QString(), parent});
        added = true;
    }
    if (!added)
        return true;
    QString error;
    // rows holds the existing groups together with the new ones, so the rewrite gets the full
    // tree. The log entry follows only once it has succeeded.
    if (RewriteGroupTable(s.db, rows, &error) != RewriteResult::Done) {
        PrintProblem("分组无法建立", "the group cannot be made", path + QStringLiteral(": ") + error);
        return false;
    }
    s.Log(QStringLiteral("增加分组：") + path);
    return true;
}

// Answers the import service without a person at the screen: questions get fixed answers, problems
// become printed lines, and failed_ remembers them for the exit status. RunImport makes one object
// for each batch.
class ToolImportPrompts : public ImportPrompts {
public:
    ToolImportPrompts(ToolSession& s, bool addDuplicates, const QStringList& paths, Progress& progress)
        : s_(s), addDuplicates_(addDuplicates), paths_(paths), progress_(progress)
    {
    }
    void Tell(Notice notice) override
    {
        // Indexed by the numeric value of the notice, so the rows must stay in the order of its
        // enumerators and a new enumerator needs a row here.
        static const char* const texts[][2] = {
            {"文件夹无法建立", "a folder cannot be made"},
            {"上传文件取消", "the upload was cancelled"},
            {"同名外部文件无法删除", "the outside copy of the same name cannot be removed"},
            {"工作副本不见了", "the working copy is gone"},
            {"文件没有编号", "the file has no number"},
            {"工作副本无法建立", "the working copy cannot be made"},
            {"内容已损坏", "the contents are damaged"},
        };
        const int i = int(notice);
        // current_ is the path last announced through Importing, so the line names the file being
        // worked on, or nothing if no file has been announced yet.
        PrintProblem(texts[i][0], texts[i][1], current_);
        failed_ = true;
    }
    bool Ask(Question) override { return false; }  // never replace an outside copy of the same name
    bool CopyOutside(const QString& source, const QString& target) override
    {
        // The address of the stop flag goes along, so the copy can watch for a stop request
        // itself.
        return CopyOneFile(source, target, nullptr, &StopRequested());
    }
    // The staged copy is digested on the way and flushed before its row is
    // committed.
    bool CopyOutsideWithDigest(const QString& source, const QString& target, QString* digest) override
    {
        return DigestWhileCopying(digest, [&](const platform::CopiedBytes& seen) {
            // The callback ignores both byte counts; it is there for its return value, which turns
            // false once a stop has been requested.
            return platform::CopyFileWithProgress(
                source, target, [](qint64, qint64) { return !StopRequested().load(); }, seen);
        });
    }
    bool AskDuplicate(const DuplicateFile&) override { return addDuplicates_; }
    bool AskSameContents(const ContentTwin&) override { return addDuplicates_; }
    void Importing(int index, const QString& path, qint64) override
    {
        // Kept for the notices and failures that arrive without a path of their own.
        current_ = path;
        // index counts from 0 and the total is that of this batch. Two batches of 3 and 1 files
        // show 1/3 to 3/3, then 1/1.
        progress_.Show(QStringLiteral("%1/%2 %3").arg(index + 1).arg(paths_.size()).arg(path));
    }
    void Imported(int, const FileFields& f) override
    {
        const QString name = StoredFileName(f.mc, f.lx);
        s_.Log(QStringLiteral("批量增加：") + f.bh + QStringLiteral("，") + name);
        // The progress display is finished before the result line is printed, so that the two do
        // not run together on a terminal.
        progress_.Done();
        PrintLine(stdout, f.bh + QLatin1Char('\t') + name);
    }
    bool KeepRunning() override { return !StopRequested().load(); }
    void Failed(Failure failure) override
    {
        // Set before the switch, so a failure without a case of its own still reaches the exit
        // status.
        failed_ = true;
        switch (failure) {
        case Failure::InsertFailed:
            // LastError has to be read here, before another statement on the same database can
            // replace it.
            PrintProblem("文件无法保存", "the file cannot be stored", current_ + QStringLiteral(": ") + s_.db.LastError());
            break;
        case Failure::CounterFailed:
            PrintProblem("文件编号无法取得", "no file number can be had", s_.db.LastError());
            break;
        case Failure::GroupGone:
            PrintProblem("分组已不存在", "the group is gone", current_);
            break;
        }
    }
    bool failed() const { return failed_; }

private:
    ToolSession& s_;
    bool addDuplicates_;
    // Held by reference, like the session and the progress display: the list must outlive this
    // object, which it does as both are used within one turn of the batch loop.
    const QStringList& paths_;
    Progress& progress_;
    QString current_;
    bool failed_ = false;
};

}  // namespace

// Works in stages: every word is resolved to files and target groups, missing groups are made, and
// only then are files stored. A mistyped path therefore stops the verb before the archive is
// changed.
int RunImport(const ToolCommand& command)
{
    QString duplicates;
    // "skip" stands first and is thus the value when the option is absent. A wrong value ends the
    // verb before the archive is opened.
    if (!ChoiceOf(command, QStringLiteral("--duplicates"), {QStringLiteral("skip"), QStringLiteral("add")}, &duplicates))
        return ExitUsage;
    ToolSession s;
    int code = open(command, QStringLiteral("批量导入"), &s);
    if (code != ExitDone)
        return code;
    const QString group = groupPath(command.words.at(1));
    Groups groups;
    if ((code = readGroups(s, command, group, &groups)) != ExitDone)
        return code;
    const bool recursive = command.has(QStringLiteral("--recursive"));
    const bool create = command.has(QStringLiteral("--create-groups"));
    // The files by the group each goes into.
    QList<QPair<QString, QStringList>> batches;
    auto add = [&](const QString& into, const QString& file) {
        // A new batch starts only when the target differs from that of the last file. Files for A,
        // A, A/B and A give three batches: A with two files, A/B with one, A with one.
        if (batches.isEmpty() || batches.last().first != into)
            batches.append({into, {}});
        batches.last().second.append(file);
    };
    for (const QString& item : command.words.mid(2)) {
        const QFileInfo info(item);
        if (info.isFile()) {
            add(group, info.absoluteFilePath());
        } else if (info.isDir()) {
            QDirIterator it(info.absoluteFilePath(), QDir::Files | QDir::NoDotAndDotDot,
                            recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
            QStringList files;
            while (it.hasNext())
                files.append(it.next());
            // The directory iterator promises no order, so sorting makes the import order, and
            // with it the batches, repeatable.
            files.sort();
            const QString base = info.absoluteFilePath();
            for (const QString& file : files) {
                // The part of the file's folder below base. For base /in, /in/a/b/x.pdf gives
                // "a/b", which becomes "G/a/b" under group G. For /in/x.pdf, mid starts past the
                // end and gives "", so the file goes into the group itself.
                const QString sub = QFileInfo(file).absolutePath().mid(base.size() + 1);
                add(sub.isEmpty() ? group : (group.isEmpty() ? sub : group + QLatin1Char('/') + sub), file);
            }
        } else {
            PrintProblem("文件不存在", "no such file or folder", item);
            return ExitFailed;
        }
    }
    for (const auto& batch : batches) {
        // Also true for a group that an earlier turn of this loop has just created, so a repeated
        // target is not made twice. If a later group fails, those already made stay.
        if (groups.exists(batch.first))
            continue;
        if (!create) {
            PrintProblem("分组不存在（--create-groups 可建立）", "no such group (--create-groups makes it)", batch.first);
            return ExitFailed;
        }
        for (const QString& closed : groups.closed) {
            if (inside(batch.first, closed)) {
                PrintProblem("分组受密码保护，需要 --group-password", "the group is protected: give --group-password", closed);
                return ExitRefused;
            }
        }
        if (!createGroups(s, groups, batch.first))
            return ExitFailed;
    }
    UploadSettings upload;
    ReadUploadSettings(s.db, &upload);
    InstallStopSignals();
    Progress progress;
    ImportSummary total;
    bool failed = false;
    for (const auto& batch : batches) {
        ImportSettings settings;
        settings.groupPath = batch.first;
        settings.checkDuplicates = duplicates == QLatin1String("add");
        settings.sizeLimitMB = SizeLimitFromText(upload.sizeText);
        settings.operatorName = s.operatorName;
        // A fresh object for each batch, because the path list and its count differ; its failure
        // state is carried over into failed below.
        ToolImportPrompts prompts(s, settings.checkDuplicates, batch.second, progress);
        const ImportSummary summary = ImportFiles(s.db, batch.second, settings, prompts);
        total.files += summary.files;
        total.duplicates += summary.duplicates;
        total.imported += summary.imported;
        total.total += summary.total;
        // Once true it stays true. A batch that ran to its end but had a problem still makes the
        // exit status a failure, yet does not keep the next batch from running.
        failed = failed || prompts.failed() || summary.end != ImportSummary::End::Done;
        // A batch that did not end normally, or a stop request, leaves the remaining batches
        // untouched.
        if (summary.end != ImportSummary::End::Done || StopRequested().load())
            break;
    }
    progress.Done();
    // The summary goes to stderr, so stdout carries just the number and name of each imported file
    // and can be piped. It is printed before the stop is reported, so a stopped run shows its
    // counts too.
    PrintLine(stderr, ImportSummaryText(total)
                          + QStringLiteral(" / %1 file(s), %2 skipped as duplicates, %3 imported")
                                .arg(total.files)
                                .arg(total.duplicates)
                                .arg(total.imported));
    if (StopRequested().load()) {
        PrintProblem("导入已中止（已导入的文件保留）", "the import was stopped (the files imported stay)");
        return ExitFailed;
    }
    return failed ? ExitFailed : ExitDone;
}

namespace {

// The export counterpart of ToolImportPrompts: it prints each exported file on stdout and keeps
// failed_ for the exit status.
class ToolExportPrompts : public ExportPrompts {
public:
    ToolExportPrompts(ToolSession& s, int count, Progress& progress) : s_(s), count_(count), progress_(progress) {}
    void Exporting(int done, const ExportRow& row, const QString&) override
    {
        // done counts from 0; count_ is the number of rows left after the owner limit, so the last
        // file reads n/n.
        progress_.Show(QStringLiteral("%1/%2 %3").arg(done + 1).arg(count_).arg(StoredFileName(row.mc, row.lx)));
    }
    bool CopyOutside(const QString& source, const QString& target) override
    {
        return CopyOneFile(source, target, nullptr, &StopRequested());
    }
    void Exported(const ExportRow& row) override
    {
        const QString name = StoredFileName(row.mc, row.lx);
        s_.Log(QStringLiteral("批量导出：") + row.bh + QStringLiteral("，") + name);
        progress_.Done();
        PrintLine(stdout, row.bh + QLatin1Char('\t') + name);
    }
    void Skipped(const ExportRow& row, Skip why) override
    {
        // A skipped file makes the exit status a failure even if other files were written, so a
        // script can tell a partial export from a full one.
        failed_ = true;
        const QString what = row.bh + QLatin1Char(' ') + StoredFileName(row.mc, row.lx);
        switch (why) {
        case Skip::UnsafePath:
            PrintProblem("分组路径不能用作文件夹", "the group path cannot be a folder", what);
            break;
        case Skip::OutsideMissing:
            PrintProblem("外部文件缺失", "the outside copy is missing", what);
            break;
        case Skip::Damaged:
            PrintProblem("内容与校验值不符", "the contents differ from their digest", what);
            break;
        }
    }
    void Failed(Failure failure) override
    {
        failed_ = true;
        // Indexed by the value of the failure, so the order of the rows must follow the
        // enumerators.
        static const char* const texts[][2] = {{"目标文件夹无法建立", "a destination folder cannot be made"},
                                               {"外部文件无法复制", "an outside copy cannot be copied"},
                                               {"文件无法写出", "the file cannot be written"}};
        PrintProblem(texts[int(failure)][0], texts[int(failure)][1]);
    }
    bool KeepRunning() override { return !StopRequested().load(); }
    bool failed() const { return failed_; }

private:
    ToolSession& s_;
    int count_;
    Progress& progress_;
    bool failed_ = false;
};

}  // namespace

// Collects the rows first and writes afterwards: closed groups are passed to the row query, then
// foreign owners are filtered out, and only the remaining rows reach the export service.
int RunExport(const ToolCommand& command)
{
    ToolSession s;
    int code = open(command, QStringLiteral("批量导出"), &s);
    if (code != ExitDone)
        return code;
    const QString group = groupPath(command.words.at(1));
    Groups groups;
    if ((code = readGroups(s, command, group, &groups)) != ExitDone)
        return code;
    if (!groups.exists(group)) {
        PrintProblem("分组不存在", "no such group", group);
        return ExitFailed;
    }
    const QString folder = QFileInfo(command.words.at(2)).absoluteFilePath();
    // mkpath also succeeds for a folder that is already there. It runs before the rows are read,
    // so exporting an empty group still leaves the folder behind.
    if (!QDir().mkpath(folder)) {
        PrintProblem("目标文件夹无法建立", "the destination folder cannot be made", folder);
        return ExitFailed;
    }
    std::vector<ExportRow> rows;
    int closed = 0;
    if (!ReadExportRows(s.db, group, groups.closed, &rows, &closed)) {
        PrintProblem("文件记录无法读取", "the file rows cannot be read", s.db.LastError());
        return ExitFailed;
    }
    // What the operator's own list shows: his files only without the right.
    if (!s.holds(kSeesEveryOwner)) {
        std::vector<ExportRow> own;
        for (const ExportRow& row : rows) {
            // One query per row. FileOwner gives "" when the row is gone or the query fails, so
            // for an operator with a name such a file is left out.
            if (FileOwner(s.db, row.id) == s.operatorName)
                own.push_back(row);
        }
        rows.swap(own);
    }
    InstallStopSignals();
    Progress progress;
    // Must follow the owner filter, as the count is taken from rows here.
    ToolExportPrompts prompts(s, int(rows.size()), progress);
    const ExportSummary summary = ExportFiles(s.db, rows, folder, command.has(QStringLiteral("--subfolders")), prompts);
    progress.Done();
    PrintLine(stderr, ExportSummaryText(summary) + QStringLiteral(" / %1 file(s) exported").arg(summary.exported));
    if (StopRequested().load()) {
        PrintProblem("导出已中止", "the export was stopped");
        return ExitFailed;
    }
    return summary.failed || prompts.failed() ? ExitFailed : ExitDone;
}

// Builds one condition from group, filter, closed groups, owner limit and content term, and uses
// it for both the rows and the closing counts, so the two describe the same selection.
int RunList(const ToolCommand& command)
{
    QString format;
    if (!ChoiceOf(command, QStringLiteral("--format"), {QStringLiteral("tsv"), QStringLiteral("json")}, &format))
        return ExitUsage;
    ToolSession s;
    int code = open(command, QString(), &s);
    if (code != ExitDone)
        return code;
    const QString group = groupPath(command.value(QStringLiteral("--group")));
    Groups groups;
    if ((code = readGroups(s, command, group, &groups)) != ExitDone)
        return code;
    if (!groups.exists(group)) {
        PrintProblem("分组不存在", "no such group", group);
        return ExitFailed;
    }
    // This list sets the selected fields, the titles and the order in which cells are read, so all
    // three must keep using it unchanged.
    const QList<ListColumn> columns = ReadListColumns(s.db, QStringLiteral("wj"));
    ListCondition condition = ToolListCondition(group, command.value(QStringLiteral("--filter")), groups.closed)
                                  .withLimits({s.operatorName, s.holds(kSeesEveryOwner)});
    // Trimmed, so a term of blanks counts as none: no content condition and no snippet column.
    const QString term = command.value(QStringLiteral("--content")).trimmed();
    ContentColumn content;
    if (!term.isEmpty()) {
        if (!ReadContentColumn(s.db, term, s.operatorName, s.holds(kSeesEveryOwner), groups.closed, &content))
            return ExitFailed;
        condition = condition.holdingText(term);
    }
    const int h = OpenListRows(
        s.db, FullListStatement(s.db, QStringLiteral("wj"), ListFieldText(columns), condition, ReadSortExpression(s.db)));
    if (!h) {
        PrintProblem("文件列表无法读取", "the file list cannot be read", s.db.LastError());
        return ExitFailed;
    }
    qint64 count = 0;
    QJsonArray array;
    if (format == QLatin1String("tsv")) {
        QStringList titles;
        for (const ListColumn& c : columns)
            titles << c.title;
        if (!term.isEmpty())
            titles << QString::fromUtf16(kContentFieldTitle);
        PrintLine(stdout, titles.join(QLatin1Char('\t')));
    }
    for (s.db.MoveFirst(h); !s.db.IsEOF(h); s.db.MoveNext(h)) {
        ++count;
        QStringList cells;
        QJsonObject object;
        for (int c = 0; c < columns.size(); ++c) {
            // Columns count from 1 and the first holds the row's id, read further down for the
            // snippet. The shown columns thus start at 2: c = 0 reads column 2.
            QString text = ValueText(s.db.ReadColByIndex(h, c + 2));
            if (format == QLatin1String("json")) {
                object.insert(columns[c].field, text);
                // JSON escapes tabs and line breaks itself, so its values keep them and skip the
                // replacement below.
                continue;
            }
            // One row a line: tabs and line breaks inside a value are blanks.
            text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
            cells << text;
        }
        if (!term.isEmpty()) {
            // Looked up by row id. A row without an entry gets an empty snippet, which keeps the
            // number of cells equal to the number of titles.
            const QString snippet = content.snippets.value(s.db.ReadInt(h, 1));
            if (format == QLatin1String("json"))
                object.insert(QStringLiteral("snippet"), snippet);
            else
                cells << QString(snippet).replace(QLatin1Char('\t'), QLatin1Char(' '));
        }
        if (format == QLatin1String("json"))
            array.append(object);
        else
            PrintLine(stdout, cells.join(QLatin1Char('\t')));
    }
    s.db.CloseTable(h);
    // TSV rows are printed as they are read, but JSON is collected and written as one array, so an
    // empty list still prints a valid document.
    if (format == QLatin1String("json"))
        std::fputs(QJsonDocument(array).toJson(QJsonDocument::Indented).constData(), stdout);
    // Counts that cannot be read only leave their part of the line empty; the list is already out
    // and the exit status stays ExitDone.
    const std::optional<FileCounts> counts = ReadFileCounts(s.db, condition, true);
    PrintLine(stderr, (counts ? FileCountsText(*counts).trimmed() : QString())
                          + QStringLiteral(" / %1 file(s)").arg(count));
    return ExitDone;
}

}  // namespace mx::cli
