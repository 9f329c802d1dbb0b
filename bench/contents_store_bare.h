#pragma once
// The floor of contents_store: the same bytes stored through bare SQLite
// with the program's settings (16 KB pages, WAL, synchronous=FULL, a 20 MB
// cache), as the program stores them (a zero-filled value of the file's
// size, then the file streamed into it in 1 MB pieces with its SHA-256
// taken on the way, one committed transaction), its log copied into the
// file while the operator pauses, as the program's is. Nothing of the
// program runs: what is left between it and a copy is SQLite's own.

#include "bench_archive.h"

#include <QFile>

#include <sqlite3.h>

namespace mx::bench {

class BareSqlite {
public:
    explicit BareSqlite(const QString& path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK
            || sqlite3_exec(db_,
                            "PRAGMA page_size=16384; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                            "PRAGMA cache_size=-20000; PRAGMA wal_autocheckpoint=0;"
                            "create table c(id integer primary key, b blob)",
                            nullptr, nullptr, nullptr)
                   != SQLITE_OK)
            Fail("bare sqlite", QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    ~BareSqlite() { sqlite3_close(db_); }
    BareSqlite(const BareSqlite&) = delete;
    BareSqlite& operator=(const BareSqlite&) = delete;

    // The copy of the log into the file, as the program's idle checkpoint.
    void Checkpoint() { sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }

    // One file stored; the seconds.
    double TimeStore(const QString& source)
    {
        return TimeSeconds([&] {
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly) || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
                Fail("bare begin", source);
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db_, "insert into c(b) values (?)", -1, &insert, nullptr);
            sqlite3_bind_zeroblob64(insert, 1, sqlite3_uint64(in.size()));
            if (sqlite3_step(insert) != SQLITE_DONE)
                Fail("bare insert", QString::fromUtf8(sqlite3_errmsg(db_)));
            sqlite3_finalize(insert);
            sqlite3_blob* blob = nullptr;
            if (sqlite3_blob_open(db_, "main", "c", "b", sqlite3_last_insert_rowid(db_), 1, &blob) != SQLITE_OK)
                Fail("bare blob", QString::fromUtf8(sqlite3_errmsg(db_)));
            Sha256 hash;
            QByteArray buf(1 << 20, Qt::Uninitialized);
            int offset = 0;
            for (qint64 n; (n = in.read(buf.data(), buf.size())) > 0; offset += int(n)) {
                hash.Add(QByteArrayView(buf.constData(), n));
                sqlite3_blob_write(blob, buf.constData(), int(n), offset);
            }
            sqlite3_blob_close(blob);
            if (hash.Hex().size() != 64 || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                Fail("bare commit", QString::fromUtf8(sqlite3_errmsg(db_)));
        });
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace mx::bench
