/*
 * Checks two URL helpers with tables of inputs and expected results. RedactUrl must cut userinfo,
 * query and fragment while leaving the rest as written, even for text that is not a URL.
 * NormalizeWebUrl must either return a usable http or https URL or refuse it and fill in an error
 * text.
 */
#include "platform/web/url.h"

#include <gtest/gtest.h>

namespace estrada {
namespace {

TEST(RedactUrl, DropsUserinfoQueryAndFragment) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"https://db.example.com/7003.json?auth=0123456789abcdef",
       "https://db.example.com/7003.json"},
      {"https://user:pw@host.example/p?q=1#frag", "https://host.example/p"},
      {"https://user:p@ss@host.example/p", "https://host.example/p"},
      {"http://host.example", "http://host.example"},
      {"http://host.example#top", "http://host.example"},
      {"http://host.example?x=u@evil", "http://host.example"},  // '@' in the query is not userinfo
      {"http://host.example/a@b/c", "http://host.example/a@b/c"},  // nor in the path
      {"http://user@host.example:8080/x", "http://host.example:8080/x"},
      {"user:pw@host.example/x?k", "host.example/x"},
      {"?only=query", ""},
      {"@", ""},
      {"", ""},
      {"not a url", "not a url"},
  };
  for (const auto& c : cases) EXPECT_EQ(RedactUrl(c.in), c.out) << c.in;
}

TEST(NormalizeWebUrl, AcceptsHttpAndHttpsOnly) {
  struct Case {
    const char* in;
    const char* normalized;  // nullptr: refused
  };
  const Case cases[] = {
      {"http://127.0.0.1:7000/7001.json?auth=x", "http://127.0.0.1:7000/7001.json?auth=x"},
      {"HTTPS://Example.com/a", "https://Example.com/a"},
      {"https://[::1]:8443/", "https://[::1]:8443/"},
      {"ftp://example.com/x", nullptr},
      {"file:///etc/passwd", nullptr},
      {"scp://example.com/x", nullptr},
      {"example.com/x", nullptr},
      {"http://:80/", nullptr},
      {"http://host:99999/", nullptr},
      {"http://a b/", nullptr},
  };
  for (const auto& c : cases) {
    std::string error;
    auto got = NormalizeWebUrl(c.in, error);
    if (c.normalized == nullptr) {
      EXPECT_FALSE(got) << c.in;
      EXPECT_FALSE(error.empty()) << c.in;
    } else {
      // This has to be an ASSERT, since the next line dereferences the result.
      ASSERT_TRUE(got) << c.in << ": " << error;
      EXPECT_EQ(*got, c.normalized);
    }
  }
}

}  // namespace
}  // namespace estrada
