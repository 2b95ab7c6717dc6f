#pragma once
// What the store needs of a database: transactions that run statements with
// bound parameters. The store's logic is written once over this; SQLite and
// PostgreSQL each implement it. Parameters are written $1, $2 ... in the SQL.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "site/store/dialect.h"

namespace korvex::site::db {

using Value = std::variant<std::int64_t, std::string>;
using Row = std::vector<Value>;
using Rows = std::vector<Row>;

struct Statement {
  std::string sql;
  std::vector<Value> params;
};

// How long a transaction may take: a request's transaction is bounded so
// the site answers quickly even when the database is stuck; a bulk one
// (schema upgrade, import) may run as long as it needs.
enum class Pace { kRequest, kBulk };

// One open transaction on one connection, rolled back unless committed.
// Every call throws StoreError, or StoreUnavailable when a time limit passed
// or the database cannot take writes now.
class Transaction {
 public:
  virtual ~Transaction() = default;
  // One or more statements without parameters or results.
  virtual void Execute(const std::string& sql) = 0;
  virtual Rows Query(const std::string& sql, const std::vector<Value>& params = {}) = 0;
  // A statement whose rows are not needed: it may wait to be sent with the
  // next statement whose rows are, or with the commit (PostgreSQL sends them
  // together, in one round trip), and its failure is thrown there.
  virtual void Send(const std::string& sql, const std::vector<Value>& params = {}) { Query(sql, params); }
  // Statements none of which needs another's rows, sent together; their rows
  // in order.
  virtual std::vector<Rows> QueryEach(const std::vector<Statement>& statements) {
    std::vector<Rows> rows;
    for (const auto& s : statements) rows.push_back(Query(s.sql, s.params));
    return rows;
  }
  // Ends the transaction with its changes kept: on disk when it returns.
  virtual void Commit() = 0;
  // QueryEach as the transaction's last statements, then Commit, sent
  // together with them.
  virtual std::vector<Rows> QueryEachAndCommit(const std::vector<Statement>& statements) {
    auto rows = QueryEach(statements);
    Commit();
    return rows;
  }
  // Ends the transaction with its changes kept and seen by readers, but may
  // return before they reach the disk; the call it returns waits until they
  // have (and throws StoreUnavailable when they cannot). A writer that need
  // not keep the next transaction waiting through a sync uses this.
  virtual std::function<void()> CommitBeforeSync() {
    Commit();
    return [] {};
  }
};

class Driver {
 public:
  virtual ~Driver() = default;
  // This database's part of the store's SQL.
  virtual const SqlDialect& sql_dialect() const = 0;
  // False when the database can be read but not written.
  virtual bool writable() const = 0;
  virtual std::unique_ptr<Transaction> Write(Pace pace = Pace::kRequest) = 0;
  // A consistent snapshot for reading; never waits behind a writer.
  virtual std::unique_ptr<Transaction> Read(Pace pace = Pace::kRequest) = 0;
};

std::int64_t Integer(const Value& value);
std::string Text(const Value& value);
// The first column of the first row; StoreError when there is none.
Value Single(const Rows& rows);

}  // namespace korvex::site::db
