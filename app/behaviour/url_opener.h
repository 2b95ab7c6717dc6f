#pragma once
// The one way the program opens a web address: the desktop's default handler
// in the program, a recorder in tests. An address that could not be opened is
// never dropped without a word: NoticingOpener shows it to the user, who can
// copy it and open it by hand.

#include <string>
#include <string_view>

namespace korvex::app {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands the address over; whether the desktop took it (a browser that then
  // fails to load the page is not observed).
  virtual bool OpenUrl(const std::string& address) = 0;
};

// Tells the user that an address could not be opened, showing it so that it
// can be copied.
class UnopenedAddressNotice {
 public:
  virtual ~UnopenedAddressNotice() = default;
  virtual void ShowUnopenedAddress(const std::string& address) = 0;
};

inline constexpr std::string_view kUnopenedAddressTitle = "Korvex: the address did not open";
inline constexpr std::string_view kUnopenedAddressSentence =
    "Korvex could not open this address in your web browser. Copy it and open it in your browser yourself:";
// The sentence, with the address on a line of its own after a blank line.
std::string UnopenedAddressText(std::string_view address);

// Opens through `opener`; an address it refuses goes to `notice`.
class NoticingOpener final : public UrlOpener {
 public:
  NoticingOpener(UrlOpener& opener, UnopenedAddressNotice& notice) : opener_(opener), notice_(notice) {}
  bool OpenUrl(const std::string& address) override;

 private:
  UrlOpener& opener_;
  UnopenedAddressNotice& notice_;
};

}  // namespace korvex::app
