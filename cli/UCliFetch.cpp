// Tallymere: the fetch of tallymere-cli, in a module loaded only for a URL source.
#include "UCliFetch.h"

#include "HttpFetch.h"

#include <QCoreApplication>

#include <memory>

extern "C" bool TallymereCliFetch(const char* Url, std::size_t UrlSize, std::string* Body) {
  std::unique_ptr<QCoreApplication> App;
  if (!QCoreApplication::instance()) {
    static int Argc = 1;
    static char Name[] = "tallymere-cli";
    static char* Argv[] = {Name, nullptr};
    App = std::make_unique<QCoreApplication>(Argc, Argv);
  }
  auto Fetched = UHttpFetch::FetchBlocking(std::string(Url, UrlSize));
  if (!Fetched)
    return false;
  *Body = std::move(*Fetched);
  return true;
}
