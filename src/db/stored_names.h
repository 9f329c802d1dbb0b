#pragma once
// The stored names: the tables and columns of the archive, each with what it
// holds (docs/architecture.md has the same glossary as a table). The short
// pinyin names are kept for the stored files and the saved conditions that
// name them.
//
// A store reads a row through a column list made of these names:
//
//     constexpr auto kSignIn = ColumnsOf(czygl::mm, czygl::qx);
//     db.OpenTable(QStringLiteral("select ") + kSignIn.list() + QStringLiteral(" from czygl where yhm=?"), {name});
//     db.ReadText(h, kSignIn.at(czygl::qx));
//
// so the select list and the positions it is read by come from one place;
// at() is evaluated while compiling, and a column the list lacks does not
// compile.

#include <QString>

#include <array>
#include <cstddef>

namespace mx::stored {

struct Column {
    const char* name;
    QLatin1String text() const { return QLatin1String(name); }
};

template <std::size_t N>
struct Columns {
    std::array<const Column*, N> columns;

    // The names joined by ",": "mm,qx" (or by another separator: ", ").
    QString list(QLatin1String separator = QLatin1String(",")) const
    {
        QString out;
        for (const Column* c : columns) {
            if (!out.isEmpty())
                out += separator;
            out += c->text();
        }
        return out;
    }
    // The 1-based position of c in the list. Columns are told apart by
    // their names (comparing the addresses of two constants is not a
    // constant expression under AddressSanitizer), so a list naming the
    // same column twice does not compile either.
    consteval int at(const Column& c) const
    {
        int found = 0;
        for (std::size_t i = 0; i < N; ++i) {
            if (sameName(columns[i]->name, c.name)) {
                if (found)
                    throw "the list names the column twice";
                found = int(i) + 1;
            }
        }
        if (!found)
            throw "the column is not in the list";
        return found;
    }
    static consteval bool sameName(const char* a, const char* b)
    {
        for (; *a && *a == *b; ++a, ++b) {
        }
        return *a == *b;
    }
    // The position after the last column (a statement that reads more after
    // the list, such as a sub-select).
    consteval int next() const { return int(N) + 1; }
};

template <typename... C>
constexpr auto ColumnsOf(const C&... c)
{
    return Columns<sizeof...(C)>{{&c...}};
}

// wj: the files, one row per stored file (the list).
namespace wj {
inline constexpr Column id{"id"};      // the key; the contents (wjnr) and digest (wjzy) share it
inline constexpr Column xh{"xh"};      // list order
inline constexpr Column bh{"bh"};      // the file number (ten digits)
inline constexpr Column mc{"mc"};      // the name, without its extension
inline constexpr Column fz{"fz"};      // the group path (names joined by "/", "" the root)
inline constexpr Column lx{"lx"};      // the type (the extension)
inline constexpr Column dx{"dx"};      // the size as shown
inline constexpr Column dxsz{"dxsz"};  // the size in bytes
inline constexpr Column b1{"b1"};      // the first of the custom fields b1 ... b15 (their titles in lbsz)
inline constexpr Column bz{"bz"};      // the remark
inline constexpr Column scr{"scr"};    // who added it
inline constexpr Column scsj{"scsj"};  // when it was added
inline constexpr Column xgr{"xgr"};    // who changed it last
inline constexpr Column xgsj{"xgsj"};  // when it was changed last
inline constexpr Column ylcs{"ylcs"};  // how often it was viewed
inline constexpr Column lj{"lj"};      // the outside copy's path ("" when the bytes are in wjnr)
}  // namespace wj

// wjzy: a file's SHA-256 digest, keyed by the file's id.
namespace wjzy {
inline constexpr Column id{"id"};  // the file's id (a version's contents: minus the version's id)
inline constexpr Column zy{"zy"};  // the digest as hexadecimal text
}  // namespace wjzy

// hsz: the recycle bin, the rows of deleted files with the columns of wj.
namespace hsz {
inline constexpr Column hsr{"hsr"};    // who deleted it
inline constexpr Column hssj{"hssj"};  // when it was deleted
}  // namespace hsz

// wjbb: the earlier versions of a file, with the columns of wj.
namespace wjbb {
inline constexpr Column id{"id"};      // the version's key; its contents are kept under minus it
inline constexpr Column wjid{"wjid"};  // the file's id
inline constexpr Column bbh{"bbh"};    // the version's number, counting from 1 per file
inline constexpr Column zy{"zy"};      // the digest of the version's bytes
inline constexpr Column bbr{"bbr"};    // who replaced it
inline constexpr Column bbsj{"bbsj"};  // when it was replaced
}  // namespace wjbb

// wjfz: the group tree, one row per group in tree order.
namespace wjfz {
inline constexpr Column id{"id"};          // the key, in tree order
inline constexpr Column fxmid{"fxmid"};    // the parent's position in the tree's pre-order (0 the root)
inline constexpr Column xmmc{"xmmc"};      // the group's name
inline constexpr Column tpid{"tpid"};      // its image (3 protected)
inline constexpr Column xztp{"xztp"};      // its image when selected
inline constexpr Column mm{"mm"};          // its password digest ("" for an open group)
}  // namespace wjfz

// lbsz: the list's columns: titles, visibility, order, widths, sort.
namespace lbsz {
inline constexpr Column bm{"bm"};    // the table the column belongs to ("wj")
inline constexpr Column bh{"bh"};    // the column's number (6 to 20 the custom fields)
inline constexpr Column zdm{"zdm"};  // the column of wj it shows
inline constexpr Column btm{"btm"};  // its title
inline constexpr Column xs{"xs"};    // whether it is shown
inline constexpr Column wz{"wz"};    // its place in the list
inline constexpr Column lk{"lk"};    // its width
inline constexpr Column px{"px"};    // its sort direction
}  // namespace lbsz

// xx: the option lists of the custom fields.
namespace xx {
inline constexpr Column xm{"xm"};  // the field's title
inline constexpr Column bh{"bh"};  // the field's number (as lbsz.bh)
inline constexpr Column nr{"nr"};  // the options joined by "|"
}  // namespace xx

// zdbh: named single values (the file-number counter, type filter, size limit, ...).
namespace zdbh {
inline constexpr Column xm{"xm"};  // the value's name
inline constexpr Column nr{"nr"};  // the value as text
}  // namespace zdbh

// zcbj: the interface settings, one row (id 1).
namespace zcbj {
inline constexpr Column pxfs{"pxfs"};  // the list's sort expression
inline constexpr Column ylcs{"ylcs"};  // whether views are counted (1) or not (0)
inline constexpr Column wz{"wz"};      // the banner's text
inline constexpr Column ms{"ms"};      // the display mode (1 or 2)
inline constexpr Column bjfs{"bjfs"};  // the banner's kind (1 colour, 2 picture)
inline constexpr Column bjys{"bjys"};  // the banner's colour
inline constexpr Column bjtp{"bjtp"};  // the banner's picture (bytes)
}  // namespace zcbj

// czygl: the operators.
namespace czygl {
inline constexpr Column id{"id"};      // the key
inline constexpr Column yhm{"yhm"};    // the name signed in with
inline constexpr Column mm{"mm"};      // the password digest
inline constexpr Column qrmm{"qrmm"};  // the confirmation's digest
inline constexpr Column zt{"zt"};      // the state (可用 or 停用)
inline constexpr Column ms{"ms"};      // the description
inline constexpr Column qx{"qx"};      // the permissions joined by "|"
}  // namespace czygl

// rz: the activity log.
namespace rz {
inline constexpr Column sj{"sj"};    // when (yyyy-mm-dd hh:mm:ss)
inline constexpr Column czy{"czy"};  // the operator
inline constexpr Column nr{"nr"};    // what was done
}  // namespace rz

// mmcw: counts of wrong passwords in a row, for the growing wait.
namespace mmcw {
inline constexpr Column lb{"lb"};  // the kind of subject (操作员 an operator, 分组 a group)
inline constexpr Column dx{"dx"};  // the subject: the operator's name or the group's path
inline constexpr Column cs{"cs"};  // the wrong passwords in a row
inline constexpr Column dd{"dd"};  // the end of the wait, in ms since the epoch
}  // namespace mmcw

// nrwb: the text extracted from a file's contents, one row per file (SQLite).
namespace nrwb {
inline constexpr Column id{"id"};  // the file's id
inline constexpr Column bb{"bb"};  // the extractor's version that read it
inline constexpr Column zt{"zt"};  // the state: 0 text, 1 no text, 2 failed
inline constexpr Column yy{"yy"};  // the reason (what failed, or the recognition's figures)
inline constexpr Column wb{"wb"};  // the text
}  // namespace nrwb

// nrwbdl: the files whose text is due.
namespace nrwbdl {
inline constexpr Column id{"id"};  // the file's id
inline constexpr Column n{"n"};    // a random mark per change, so a file changed while read stays queued
}  // namespace nrwbdl

}  // namespace mx::stored
