/*
 * Selects rows of wj and writes their contents to disk one by one. The readers fill ExportRow
 * values without the contents; ExportFiles then works out each target, checks it, and fetches the
 * contents by id or copies the outside file. Problems of a single row are counted and the run goes
 * on, while a failure to make a folder or write a file ends it. ExportSummaryText words the counts
 * afterwards.
 */
#include "batch/batch_export.h"

#include "db/document_database.h"
#include "db/stored_names.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/file_list_store.h"
#include "files/file_store.h"
#include "groups/group_store.h"
#include "platform/paths.h"


namespace mx {

namespace {

bool underGroup(const QString& fz, const QString& group)
{
    // The slash keeps siblings apart: for group "A", "A/B" is under it but "AB" is not.
    return fz == group || fz.startsWith(group + QLatin1Char('/'));
}

using namespace stored;

// What an exported row is read with: "select id,bh,mc,fz,lx,dx,lj from wj ...".
constexpr auto kExported = ColumnsOf(wj::id, wj::bh, wj::mc, wj::fz, wj::lx, wj::dx, wj::lj);
// The select list and the positions used in readExportRow both come from kExported, so a column
// added there must also be read there, but no index has to be renumbered.
const QString kSelectExported = QStringLiteral("select ") + kExported.list() + QStringLiteral(" from wj");

ExportRow readExportRow(DocumentDatabase& db, int h)
{
    ExportRow r;
    r.id = db.ReadInt(h, kExported.at(wj::id));
    r.bh = db.ReadText(h, kExported.at(wj::bh));
    r.mc = db.ReadText(h, kExported.at(wj::mc));
    r.fz = db.ReadText(h, kExported.at(wj::fz));
    r.lx = db.ReadText(h, kExported.at(wj::lx));
    r.dx = db.ReadText(h, kExported.at(wj::dx));
    r.lj = db.ReadText(h, kExported.at(wj::lj));
    return r;
}

}  // namespace

bool ReadExportRow(DocumentDatabase& db, qint64 id, ExportRow* row)
{
    const int h = db.OpenTable(kSelectExported + QStringLiteral(" where id=?"), {QString::number(id)});
    if (!h)
        return false;
    db.MoveFirst(h);
    const bool found = !db.IsEOF(h);
    // *row is written only when a record exists; the caller's value stays as it was otherwise.
    if (found)
        *row = readExportRow(db, h);
    db.CloseTable(h);
    return found;
}

bool ReadExportRows(DocumentDatabase& db, const QString& groupPath, const QStringList& closedGroups,
                    std::vector<ExportRow>* rows, int* closed, const QString& onlyOwner)
{
    const ListCondition files = groupPath.isEmpty() ? ListCondition::All() : ListCondition::Group(groupPath);
    const ListStatement where = ListWhere(db.Dialect(), files.withLimits({onlyOwner, onlyOwner.isEmpty()}), true);
    const int h = db.OpenTable(kSelectExported + where.sql + db.Dialect().InsertionOrder(), where.params);
    if (!h)
        return false;
    // Cleared only once the statement has opened, so after a false return the caller's rows and
    // count are unchanged.
    rows->clear();
    *closed = 0;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        ExportRow r = readExportRow(db, h);
        bool hidden = false;
        // The flag makes a row count once in *closed even when several closed groups cover it,
        // such as "A" and "A/B" for a file in "A/B".
        for (const QString& group : closedGroups)
            hidden = hidden || underGroup(r.fz, group);
        if (hidden)
            ++*closed;
        else
            rows->push_back(std::move(r));
    }
    db.CloseTable(h);
    return true;
}

QString ExportFolderOf(const QString& exportFolder, const ExportRow& row, bool subFolders)
{
    QString folder = exportFolder;
    // "D:/out//" becomes "D:/out", so joining with "/" below does not double the separator.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!subFolders || row.fz.isEmpty())
        return folder;
    // With "D:/out" and fz "A/B" the result is "D:/out/A/B". One refused part empties the whole
    // result, and ExportFiles takes that as an unsafe row.
    for (const QString& part : row.fz.split(QLatin1Char('/'))) {
        if (!IsSafePathPart(part))
            return {};
        folder += QLatin1Char('/') + part;
    }
    return folder;
}

ExportSummary ExportFiles(DocumentDatabase& db, const std::vector<ExportRow>& rows, const QString& exportFolder,
                          bool subFolders, ExportPrompts& prompts)
{
    ExportSummary summary;
    for (const ExportRow& row : rows) {
        const QString folder = ExportFolderOf(exportFolder, row, subFolders);
        const QString name = StoredFileName(row.mc, row.lx);
        // The name is tested as well as the folder, and before any directory is made, so a refused
        // row leaves nothing on disk.
        if (folder.isEmpty() || !IsSafePathPart(name)) {
            ++summary.unsafe;
            prompts.Skipped(row, ExportPrompts::Skip::UnsafePath);
            if (!prompts.KeepRunning())
                break;
            continue;
        }
        if (!platform::MakeSureDirectoryPathExists(folder + QLatin1Char('/'))) {
            prompts.Failed(ExportPrompts::Failure::FolderFailed);
            summary.failed = true;
            return summary;
        }
        // The number passed is how many files are finished, 0 for the first; skipped rows do not
        // advance it.
        prompts.Exporting(summary.exported, row, folder);
        const QString target = folder + QLatin1Char('/') + name;
        // Damaged contents are left out; no file is written for them.
        auto skip = [&](ExportPrompts::Skip why, int* count) {
            // Counts and reports the row, then hands back whether to go on: the callers break on
            // false and continue with the next row on true.
            ++*count;
            prompts.Skipped(row, why);
            return prompts.KeepRunning();
        };
        if (!row.lj.isEmpty()) {
            const QString outside = ResolveOutsidePath(row.lj, row.bh);
            if (!FileThere(outside)) {
                if (!skip(ExportPrompts::Skip::OutsideMissing, &summary.missing))
                    break;
                continue;
            }
            // Checked before the copy, so damaged contents never reach the target. Any result
            // other than Damaged lets the copy proceed.
            if (CheckOutsideCopy(db, row.id, outside) == DigestCheck::Damaged) {
                if (!skip(ExportPrompts::Skip::Damaged, &summary.damaged))
                    break;
                continue;
            }
            if (!prompts.CopyOutside(outside, target)) {
                prompts.Failed(ExportPrompts::Failure::CopyFailed);
                summary.failed = true;
                return summary;
            }
        } else if (ReadFault fault; !ReadContents(db, row.id, target, &fault)) {
            // Only damage is confined to this row; another read or write fault ends the run, with
            // the counts so far kept in the summary.
            if (fault == ReadFault::Damaged) {
                if (!skip(ExportPrompts::Skip::Damaged, &summary.damaged))
                    break;
                continue;
            }
            prompts.Failed(ExportPrompts::Failure::WriteFailed);
            summary.failed = true;
            return summary;
        }
        ++summary.exported;
        summary.lastFolder = folder;
        prompts.Exported(row);
        // Asked after the row is complete, so a stop never cuts a file short. It leaves failed
        // false, as a full run does.
        if (!prompts.KeepRunning())
            break;
    }
    return summary;
}

QString ExportSummaryText(const ExportSummary& s)
{
    QString text = QStringLiteral("当前列表显示的 ") + QString::number(s.exported)
                   + QStringLiteral(" 个文件已成功导出到 ") + s.lastFolder;
    QStringList left;
    // ExportFiles does not set closed; the caller has to carry it over from ReadExportRows. With
    // closed 2 and damaged 1, two clauses are joined by "; ", and zero counts add none.
    if (s.closed > 0)
        left << QStringLiteral("%1 个文件属于未打开的加密分组").arg(s.closed);
    if (s.unsafe > 0)
        left << QStringLiteral("%1 个文件的分组或名称不能作为路径").arg(s.unsafe);
    if (s.missing > 0)
        left << QStringLiteral("%1 个文件的外部文件已丢失").arg(s.missing);
    if (s.damaged > 0)
        left << QStringLiteral("%1 个文件的内容已损坏").arg(s.damaged);
    if (!left.isEmpty())
        text += QStringLiteral("\r\n未导出: ") + left.join(QStringLiteral("; "));
    return text;
}

}  // namespace mx
