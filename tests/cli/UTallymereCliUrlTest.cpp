// Tallymere tests: tallymere-cli with a URL served by the test on 127.0.0.1.
#include "CliRun.h"
#include "LoopbackServer.h"

#include "QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

[[maybe_unused]] auto* const QtEnvironment = testing::AddGlobalTestEnvironment(new TQtEnvironment);

TEST(CliUrl, AFetchedPageIsCountedAsReceived) {
  // A fetched body keeps its own line breaks; a NUL byte ends it.
  const QByteArray Body("<title>T</title><body>one two\ntwo</body>\0ignored three", 55);
  TLoopbackServer Server("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
  const TCliRun Run = RunCli({"count", Server.Url("/page.html")});
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Out, "one\t1\ntwotwot\t1\n");
}

TEST(CliUrl, AFailedFetchGivesTheFetchMessage) {
  TLoopbackServer Server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  for (const char* Command : {"count", "text", "parse"}) {
    const TCliRun Run = RunCli({Command, Server.Url("/gone")});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, "Error, could not retrieve html page, please check url and internet connection\n");
  }
}

} // namespace
