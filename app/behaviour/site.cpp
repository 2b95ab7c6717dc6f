/*
 * Joins paths to the base address compiled in through KORVEX_SITE_BASE_URL, adding no slash
 * between them.
 */
#include "app/behaviour/site.h"

namespace korvex::app {

std::string_view SiteBaseUrl() { return KORVEX_SITE_BASE_URL; }

std::string SiteAddress(std::string_view path) {
  std::string address(SiteBaseUrl());
  address += path;
  return address;
}

}  // namespace korvex::app
