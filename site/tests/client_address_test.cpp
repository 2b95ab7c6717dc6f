// Which client a request comes from behind trusted proxies: CIDR ranges read
// strictly, X-Forwarded-For believed only from a trusted peer and only as far
// as trusted proxies vouch for it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "site/core/client_address.h"
#include "site/web/trusted_proxies.h"

namespace korvex::site {
namespace {

using ::testing::HasSubstr;

TEST(AddressRangeTest, NetworksOfBothFamiliesContainExactlyTheirAddresses) {
  struct Case {
    const char* range;
    const char* address;
    bool contained;
  };
  const Case cases[] = {
      {"10.0.0.0/8", "10.255.1.2", true},
      {"10.0.0.0/8", "11.0.0.0", false},
      {"192.168.4.0/22", "192.168.7.255", true},
      {"192.168.4.0/22", "192.168.8.0", false},
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.2", false},
      {"0.0.0.0/0", "203.0.113.9", true},
      {"0.0.0.0/0", "2001:db8::1", false},  // a family holds only its own addresses
      {"2001:db8::/32", "2001:db8:ffff::1", true},
      {"2001:db8::/32", "2001:db9::", false},
      {"::1", "::1", true},
      {"::1/128", "::2", false},
      {"fd00::/8", "fdff::1", true},
      {"10.0.0.0/8", "::ffff:10.1.2.3", true},  // an IPv4-mapped peer is its IPv4 address
      {"::ffff:10.0.0.0/104", "10.1.2.3", true},
      {"::ffff:10.0.0.0/104", "11.1.2.3", false},
  };
  for (const auto& c : cases) {
    const auto address = IpAddress::Parse(c.address);
    ASSERT_TRUE(address) << c.address;
    EXPECT_EQ(AddressRange::Parse(c.range).Contains(*address), c.contained) << c.range << " " << c.address;
  }
}

TEST(AddressRangeTest, BadRangesAreRefusedSayingWhatIsWrong) {
  struct Case {
    const char* range;
    const char* says;
  };
  const Case cases[] = {
      {"", "is not an IPv4 or IPv6 address"},
      {"nginx", "is not an IPv4 or IPv6 address"},
      {"10.0.0/8", "is not an IPv4 or IPv6 address"},
      {"256.0.0.0/8", "is not an IPv4 or IPv6 address"},
      {"[::1]/128", "is not an IPv4 or IPv6 address"},
      {"10.0.0.0/33", "from 0 to 32"},
      {"10.0.0.0/", "from 0 to 32"},
      {"10.0.0.0/-1", "from 0 to 32"},
      {"10.0.0.0/8x", "from 0 to 32"},
      {"2001:db8::/129", "from 0 to 128"},
      {"::ffff:10.0.0.0/64", "96 or more"},
      {"10.0.0.1/8", "the network is 10.0.0.0/8"},
      {"2001:db8::1/32", "the network is 2001:db8::/32"},
  };
  for (const auto& c : cases) {
    try {
      AddressRange::Parse(c.range);
      ADD_FAILURE() << c.range << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.range;
      EXPECT_THAT(e.what(), HasSubstr(std::string("\"") + c.range + "\"")) << c.range;
    }
  }
  EXPECT_THROW(TrustedProxies({"127.0.0.1/32", "oops"}), std::invalid_argument);
}

TEST(ClientAddressTest, ForwardedForIsBelievedOnlyAsFarAsTrustedProxiesVouchForIt) {
  const TrustedProxies proxies({"127.0.0.1/32", "10.0.0.0/8", "2001:db8::/32"});
  struct Case {
    const char* peer;
    const char* forwarded_for;
    const char* client;
  };
  const Case cases[] = {
      {"203.0.113.5", "", "203.0.113.5"},                       // no proxy
      {"203.0.113.5", "198.51.100.1", "203.0.113.5"},           // a forged header from an untrusted peer
      {"127.0.0.1", "", "127.0.0.1"},                           // a trusted peer that names nobody
      {"127.0.0.1", "198.51.100.1", "198.51.100.1"},            // nginx names its client
      {"127.0.0.1", "6.6.6.6, 198.51.100.1", "198.51.100.1"},   // the client forged an entry; nginx appended
      {"127.0.0.1", "6.6.6.6,198.51.100.1, 10.1.1.1", "198.51.100.1"},  // two trusted hops
      {"127.0.0.1", "10.2.2.2, 10.1.1.1", "10.2.2.2"},          // every entry trusted: the farthest
      {"127.0.0.1", "198.51.100.1, nonsense", "127.0.0.1"},     // an unreadable entry stops the walk
      {"127.0.0.1", "198.51.100.1:4321", "127.0.0.1"},          // ports are not addresses
      {"127.0.0.1", "198.51.100.1,", "127.0.0.1"},              // an empty entry too
      {"127.0.0.1", "nonsense, 198.51.100.1", "198.51.100.1"},  // left of the client: never read
      {"127.0.0.1", " 2001:DB8:0::7 , 2001:0db9::1 ", "2001:db9::1"},
      {"2001:db8::5", "::ffff:198.51.100.1", "198.51.100.1"},
      {"::ffff:127.0.0.1", "198.51.100.1", "198.51.100.1"},      // a mapped peer is its IPv4 address
      {"::ffff:203.0.113.5", "198.51.100.1", "203.0.113.5"},
      {"not-an-address", "198.51.100.1", "not-an-address"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(proxies.ClientAddress(c.peer, c.forwarded_for), c.client) << c.peer << " / " << c.forwarded_for;

  const TrustedProxies none;
  EXPECT_EQ(none.ClientAddress("127.0.0.1", "198.51.100.1"), "127.0.0.1");
}

// One subscriber holds a whole IPv6 /64, so its limits count there.
TEST(ClientAddressTest, LimitsCountAnIpv6ClientByIts64AndAnIpv4ClientByItsAddress) {
  const struct {
    const char* address;
    const char* key;
  } cases[] = {
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"192.0.2.7", "192.0.2.7"},
      {"not an address", "not an address"},
  };
  for (const auto& c : cases) EXPECT_EQ(LimitKey(c.address), c.key) << c.address;
}

}  // namespace
}  // namespace korvex::site
