#pragma once
// What every handler reads of a request, made once when it arrives: the
// decoded path, the root that leads back from it, the query's fields, and
// the address the request counts against.

#include <optional>
#include <string>
#include <vector>

#include "site/core/query_fields.h"
#include "site/web/query.h"
#include "site/web/request.h"

namespace korvex::site {

struct RequestContext {
  const Request& request;
  std::string client;      // the peer, or the client a trusted proxy names
  std::string path;        // percent-decoded, from "/"
  std::string root;        // from the path's folder to the site's root ("", "../", or "/" beyond any depth)
  QueryFields fields;      // the query's, for core's rules, which name a badly escaped key themselves
  // The fields as UTF-8, for the web's own pages; nullopt when any is badly
  // escaped or a value holds a control character.
  std::optional<std::vector<QueryPair>> query;
  std::string tail;        // what the route's "*" stands for

  // nullopt for a path that is badly escaped, does not start with "/", or
  // escapes a letter, digit or "-._~": such a path names a page robots.txt
  // keeps crawlers from in a spelling it does not.
  static std::optional<RequestContext> Read(const Request& request, std::string client);
  // "GET /korvex/cpulist.php", for the log.
  std::string What() const { return request.method + " " + path; }
};

}  // namespace korvex::site
