/*
 * Builds the notice's text and wraps another opener, passing on an address only when that opener
 * returns false.
 */
#include "app/behaviour/url_opener.h"

namespace korvex::app {

std::string UnopenedAddressText(std::string_view address) {
  std::string text(kUnopenedAddressSentence);
  text += "\n\n";
  text += address;
  return text;
}

bool NoticingOpener::OpenUrl(const std::string& address) {
  if (opener_.OpenUrl(address)) return true;
  notice_.ShowUnopenedAddress(address);
  return false;
}

}  // namespace korvex::app
