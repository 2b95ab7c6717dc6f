#pragma once
// Reading back what the store keeps of processors and submissions, inside
// the store's own read transactions.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "site/core/store.h"
#include "site/store/driver.h"

namespace korvex::site {

std::optional<ProcessorFacts> ReadProcessor(db::Transaction& t, const std::string& id);
// The same read in parts, so that it can be sent with other statements: the
// statements, then the facts from their rows.
std::vector<db::Statement> ProcessorStatements(const std::string& id);
std::optional<ProcessorFacts> ProcessorFromRows(const std::string& id, const db::Rows* rows);
std::optional<ResultFacts> ReadResult(db::Transaction& t, const std::string& id);
// Every submission as published, oldest first, in pieces.
void ReadEveryResult(db::Transaction& t,
                     const std::function<void(const std::string& machine_hash, const ResultFacts& result)>& row);
// Every submission as sent, oldest first, in pieces.
void ReadEverySubmission(db::Transaction& t, const std::function<void(const NewScore&)>& row);

}  // namespace korvex::site
