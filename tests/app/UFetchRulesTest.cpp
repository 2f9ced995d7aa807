// Tallymere tests: which texts are fetched and which replies count as a page.
#include "UFetchRules.h"

#include <gtest/gtest.h>

namespace {

// The scheme matches in any case and a host is required; a blank inside the query is accepted,
// while a leading blank, a line break or another scheme is not.
TEST(FetchRules, OnlyHttpAndHttpsUrlsWithAHostAreFetched) {
  const std::pair<const char*, bool> Cases[] = {
      {"http://example.com/", true},   {"https://example.com", true},  {"HTTP://Example.com/a?b=c d", true},
      {"hTTpS://127.0.0.1:8443/x", true}, {"ftp://example.com/", false}, {"file:///etc/passwd", false},
      {"www.example.com", false},      {"", false},                    {"http://", false},
      {"http:///path", false},         {"http://:80/", false},         {" http://example.com", false},
      {"http://exa\nmple.com", false}, {"javascript:alert(1)", false}};
  for (const auto& [Url, Fetched] : Cases)
    EXPECT_EQ(UFetchRules::IsFetchableUrl(Url), Fetched) << Url;
}

// Each case is status, transport error, page; no status (nullopt) is never a page, nor is a 2xx
// status with a transport error, and only 200 to 299 count, as 199 and 304 show.
TEST(FetchRules, OnlyA2xxReplyWithoutTransportErrorIsAPage) {
  const std::tuple<std::optional<int>, bool, bool> Cases[] = {
      {200, false, true},  {204, false, true}, {299, false, true},  {199, false, false},
      {301, false, false}, {302, false, false}, {304, false, false}, {404, false, false},
      {500, false, false}, {200, true, false}, {std::nullopt, false, false}};
  for (const auto& [Status, TransportError, Page] : Cases)
    EXPECT_EQ(UFetchRules::IsSuccessReply(Status, TransportError), Page)
        << Status.value_or(-1) << (TransportError ? " with transport error" : "");
}

// The default cap is 256 MiB; IsOverCap is a strict comparison, so a body of exactly 10 bytes
// passes a cap of 10 and 11 does not.
TEST(FetchRules, TheCapAllowsExactlyTheBound) {
  UFetchRules::TFetchBounds Bounds;
  EXPECT_EQ(Bounds.MaxBody, 256u * 1024 * 1024);
  Bounds.MaxBody = 10;
  EXPECT_FALSE(UFetchRules::IsOverCap(10, Bounds));
  EXPECT_TRUE(UFetchRules::IsOverCap(11, Bounds));
}

} // namespace
